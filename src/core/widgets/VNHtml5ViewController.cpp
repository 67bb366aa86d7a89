/*
 * Shows the page at webUrl_ in a web view under the navigation bar. A progress overlay shows while
 * it loads, and an error view appears when the address is refused or loading fails. Analytics logs
 * the page view between appearing and disappearing, keyed by the screen title.
 */
#include "core/widgets/VNHtml5ViewController.h"

#include "core/widgets/AlertRules.h"
#include "core/widgets/VNPublicErrorView.h"
#include "platform/Device.h"
#include "platform/kits/AnalyticsClient.h"

namespace strido {

void VNHtml5ViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(pageTitle_.value_or(""));
    auto& d = platform::Device::current();
    // The view starts at y 54 and is 44 pt shorter than the screen.
    h5WebView_ = std::make_shared<ui::WebView>(ui::Rect::make(0, 54, d.screenWidth, d.screenHeight - 44));
    h5WebView_->setBackgroundColor(ui::Color::clear());
    h5WebView_->setScalesPageToFit(true);
    h5WebView_->setOpaque(false);
    auto self = std::static_pointer_cast<VNHtml5ViewController>(shared_from_this());
    // The delegate shares the controller's ownership instead of owning a separate object.
    h5WebView_->setDelegate(std::shared_ptr<ui::WebViewDelegate>(self, static_cast<ui::WebViewDelegate*>(this)));
    // Replaces the clear background set above with the controller's own.
    h5WebView_->setBackgroundColor(view()->backgroundColor());
    view()->addSubview(h5WebView_);
    // A refused address shows the error view and sends no request.
    if (!isOpenableWebAddress(webUrl_)) {
        showErrorView();
        return;
    }
    h5WebView_->loadRequest(ui::URLRequest::withURL(webUrl_));
}

void VNHtml5ViewController::viewDidAppear(bool animated) {
    VNViewController::viewDidAppear(animated);
    platform::AnalyticsClient::shared().beginLogPageView(title());
}

void VNHtml5ViewController::viewDidDisappear(bool animated) {
    VNViewController::viewDidDisappear(animated);
    platform::AnalyticsClient::shared().endLogPageView(title());
}

void VNHtml5ViewController::webViewDidStartLoad(ui::WebView&) { showProgress(); }

void VNHtml5ViewController::webViewDidFinishLoad(ui::WebView&) { hideProgress(); }

void VNHtml5ViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::URLResponse&) {
    hideProgress();
    showErrorView();
}

void VNHtml5ViewController::showErrorView() { view()->addSubview(VNPublicErrorView::initWithDescription(kLoadFailedText)); }

}  // namespace strido
