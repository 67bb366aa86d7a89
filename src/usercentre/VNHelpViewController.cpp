/*
 * Runs the help index and help article screens, both as full-width web views under the bar. The
 * index loads its escaped address, bypassing the cache, with a 5 s timeout. While isFirstTimes is
 * set, the first navigation whose query contains kSearchIndexWord is cancelled and pushed as a
 * detail screen instead. The detail screen loads its address as given and prefers cached data. On
 * both screens, progress shows until the load finishes or fails, and a failure adds the shared
 * error view.
 */
#include "usercentre/VNHelpViewController.h"

#include "core/util/StringUtils.h"
#include "core/widgets/VNPublicErrorView.h"
#include "platform/Device.h"

namespace strido {

namespace {

// The web view of both pages: under the bar, clear and then the screen's own
// background, pages scaled to fit, the screen as its delegate.
std::shared_ptr<ui::WebView> makeWebView(VNViewController& screen, std::weak_ptr<ui::WebViewDelegate> delegate) {
    auto& d = platform::Device::current();
    // Starts 64 pt down and takes the remaining height, so the page sits below the bar.
    auto web = std::make_shared<ui::WebView>(ui::Rect::make(0, 64, d.screenWidth, d.screenHeight - 64));
    web->setBackgroundColor(ui::Color::clear());
    web->setBackgroundColor(screen.view()->backgroundColor());
    web->setOpaque(false);
    web->setScalesPageToFit(true);
    // The delegate is held weakly, so the web view does not keep its screen alive.
    web->setDelegate(std::move(delegate));
    screen.view()->addSubview(web);
    return web;
}

void showLoadError(VNViewController& screen) {
    // The error view is added on top of the web view and covers the page.
    screen.view()->addSubview(VNPublicErrorView::initWithDescription(VNHtml5ViewController::kLoadFailedText));
}

}  // namespace

std::string queryOfURL(const std::string& url) {
    // Example: "a?x=1&searchIndex=2#top" gives "x=1&searchIndex=2". A '#' before the '?' is
    // ignored, because the search for '#' starts at the '?'.
    const auto q = url.find('?');
    if (q == std::string::npos) return {};
    const auto hash = url.find('#', q);
    return url.substr(q + 1, hash == std::string::npos ? std::string::npos : hash - q - 1);
}

void VNHelpViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(pageTitle);
    showProgress();
    auto self = std::static_pointer_cast<VNHelpViewController>(shared_from_this());
    // Requires the screen to be owned by a shared_ptr. The aliasing pointer shares that ownership
    // while exposing the delegate base.
    helpWebView = makeWebView(*this, std::shared_ptr<ui::WebViewDelegate>(self, static_cast<ui::WebViewDelegate*>(this)));
    // Escaped as UTF-8, so a Chinese search word survives; always from the network.
    ui::URLRequest request = ui::URLRequest::withURL(StringUtils::escapeURL(webUrl));
    request.cachePolicy = ui::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = kTimeout;
    helpWebView->loadRequest(request);
}

void VNHelpViewController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    // Re-arms the interception on every appearance, including a return from a detail page.
    isFirstTimes = true;
}

void VNHelpViewController::webViewDidStartLoad(ui::WebView&) {}

void VNHelpViewController::webViewDidFinishLoad(ui::WebView&) { hideProgress(); }

bool VNHelpViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                             ui::WebViewNavigationType) {
    if (!isFirstTimes) return true;
    const std::string& mainDocument = request.url;
    // Any substring match counts, so "q=mysearchIndex" also triggers.
    if (queryOfURL(mainDocument).find(kSearchIndexWord) == std::string::npos) return true;
    // Cleared before pushing, so further links load inside the index until the screen appears
    // again.
    isFirstTimes = false;
    auto detail = std::make_shared<VNHelpDetailViewController>();
    detail->setWebUrl(mainDocument);
    pushViewControlleranimated(detail, true);
    // Returning false cancels the navigation, so the index page stays where it was.
    return false;
}

void VNHelpViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::URLResponse&) {
    hideProgress();
    showLoadError(*this);
}

void VNHelpDetailViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    showProgress();
    auto self = std::static_pointer_cast<VNHelpDetailViewController>(shared_from_this());
    helpWebView = makeWebView(*this, std::shared_ptr<ui::WebViewDelegate>(self, static_cast<ui::WebViewDelegate*>(this)));
    ui::URLRequest request = ui::URLRequest::withURL(webUrl);
    // Prefers cached data over the index's no-cache policy, with the same timeout.
    request.cachePolicy = ui::URLRequestCachePolicy::ReturnCacheDataElseLoad;
    request.timeoutInterval = VNHelpViewController::kTimeout;
    helpWebView->loadRequest(request);
}

void VNHelpDetailViewController::webViewDidStartLoad(ui::WebView&) {}

void VNHelpDetailViewController::webViewDidFinishLoad(ui::WebView&) { hideProgress(); }

void VNHelpDetailViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::URLResponse&) {
    // The article could not be loaded: the progress goes and the page says so.
    hideProgress();
    showLoadError(*this);
}

}  // namespace strido
