#pragma once
// The invitation programme as two web pages of the application service, each
// with one action under the page: page A, for a user without an ID number
// yet, leads by the pay-password status to setting the pay password or to the
// identity verification; page B, for a user who has invited no one who
// counts yet, opens the invitation form.
#include <memory>
#include <string>

#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/controls/WebView.h"

namespace strido {

// What both pages share: the title, the rules button, the page and the bar.
class VNInviteRuleViewController : public VNViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kTitle = "邀请好友";
    static constexpr double kBarHeight = 57;

    void viewDidLoad() override;
    void rightBarButtonItemClick() override;
    virtual void btnClick() = 0;

    // The black bar with its button, made on first use.
    std::shared_ptr<ui::View> bottomView();
    std::shared_ptr<ui::Button> bottomButton() const { return button_; }
    std::shared_ptr<ui::WebView> webView() const { return webView_; }

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::URLResponse& error) override;

protected:
    virtual std::string pagePath() const = 0;
    virtual std::string buttonTitle() const = 0;

private:
    std::shared_ptr<ui::View> bottomView_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::WebView> webView_;
};

class VNInviteRuleAViewController : public VNInviteRuleViewController {
public:
    static constexpr const char* kButtonTitle = "点击进行实名认证";
    void btnClick() override;
    void checkSetPayforPassword();

protected:
    std::string pagePath() const override { return "/strido/web/inviteRuleA"; }
    std::string buttonTitle() const override { return kButtonTitle; }
};

class VNInviteRuleBViewController : public VNInviteRuleViewController {
public:
    static constexpr const char* kButtonTitle = "立即邀请";
    void btnClick() override;

protected:
    std::string pagePath() const override { return "/strido/web/inviteRuleB"; }
    std::string buttonTitle() const override { return kButtonTitle; }
};

}  // namespace strido
