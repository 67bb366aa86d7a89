/*
 * Builds the shared invitation page screen. viewDidLoad lays out a web view above a bar whose
 * button comes from bottomView, then loads the subclass's page path from the application service
 * base URL. The web view's load callbacks show and hide the progress indicator, and each subclass
 * decides what the bar button does.
 */
#include "usercentre/VNInviteRuleViewControllers.h"

#include "core/util/AppSettings.h"
#include "platform/Device.h"
#include "platform/WeakBind.h"
#include "usercentre/PayPasswordStatusCheck.h"
#include "usercentre/VNInviteFriendController.h"
#include "usercentre/VNinviteViewController.h"

namespace strido {

void VNInviteRuleViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    showRightBarButtonItemWithImage(ui::Image::named("invite_ruleBtn"));
    auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    // The page starts 64 points down and ends where the bar begins; e.g. on a 667-point-high
    // screen its height is 667 − 64 − 57 = 546.
    webView_ = std::make_shared<ui::WebView>(ui::Rect::make(0, 64, W, H - 64 - kBarHeight));
    webView_->setBackgroundColor(ui::Color::clear());
    webView_->setOpaque(false);
    webView_->setBackgroundColor(view()->backgroundColor());
    webView_->setScalesPageToFit(true);
    webView_->setScrollEnabled(false);
    auto self = std::static_pointer_cast<VNInviteRuleViewController>(shared_from_this());
    // Aliasing constructor: the delegate pointer shares the controller's own ownership, so it
    // stays valid exactly as long as the controller does.
    webView_->setDelegate(std::shared_ptr<ui::WebViewDelegate>(self, static_cast<ui::WebViewDelegate*>(this)));
    view()->addSubview(webView_);
    view()->addSubview(bottomView());
    webView_->loadRequest(ui::URLRequest::withURL(AppSettings::current().appServiceBaseURL + pagePath()));
}

std::shared_ptr<ui::View> VNInviteRuleViewController::bottomView() {
    // Built once; later calls return the same bar and button instead of making new ones.
    if (bottomView_) return bottomView_;
    auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    bottomView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - kBarHeight, W, kBarHeight));
    bottomView_->setBackgroundColor(ui::Color::black());
    // The button is inset 95 points on each side; e.g. on a 375-point-wide screen it is 375 − 190
    // = 185 wide.
    button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(95, 11, W - 190, 35));
    button_->setBackgroundColor(ui::Color::rgba01(0.6, 0.8, 0));
    button_->setTitle(buttonTitle());
    button_->setTitleColor(ui::Color::white());
    button_->titleLabel().setFont(ui::Font::systemFont(15));
    button_->layer().setCornerRadius(6);
    button_->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNInviteRuleViewController::btnClick));
    bottomView_->addSubview(button_);
    return bottomView_;
}

void VNInviteRuleViewController::rightBarButtonItemClick() {
    openHtml5ViewviewTitle(inviteRuleAddress(), VNinviteViewController::kRuleTitle);
}

void VNInviteRuleViewController::webViewDidStartLoad(ui::WebView&) { showProgress(); }
void VNInviteRuleViewController::webViewDidFinishLoad(ui::WebView&) { hideProgress(); }
void VNInviteRuleViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::URLResponse&) { hideProgress(); }

// Page A's button goes straight to the pay-password check, run from this screen.
void VNInviteRuleAViewController::btnClick() { checkSetPayforPassword(); }

void VNInviteRuleAViewController::checkSetPayforPassword() { checkSetPayforPasswordFrom(*this); }

// Page B's button pushes a new invitation form each time it is tapped.
void VNInviteRuleBViewController::btnClick() {
    pushViewControlleranimated(std::make_shared<VNInviteFriendController>(), true);
}

}  // namespace strido
