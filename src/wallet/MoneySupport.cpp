/*
 * Holds the pieces the money screens share: tagged alerts, reactions to failed replies, the amount
 * check and the common form widgets. A screen shows an alert with a tag through `showAlert` or the
 * failure helpers. When a button is tapped, the screen's delegate passes that tag to
 * `answerSharedAlert`, which handles the wrong-pay-password and login-invalid tags and returns
 * false for the rest. `amountWithinLimits` turns typed text into fen and refuses it with one
 * toast. The widget builders fix the forms' shared layout: the limit panel at y 140 and the amount
 * panel at y 187 just below it.
 */
#include "wallet/MoneySupport.h"

#include <cstdio>

#include "core/service/VNAccountService.h"
#include "core/service/VNUserService.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "wallet/MoneyTexts.h"
#include "wallet/VNForgetPayForPWDViewController.h"

namespace strido::money {

std::shared_ptr<VNCustomAlertView> showAlert(const ui::ViewPtr& host, const Text& title, const Text& message,
                                             std::weak_ptr<VNCustomAlertViewDelegate> delegate, const Text& cancel,
                                             const Text& other, int tag) {
    // The tag is set before the alert is shown, and the alert is returned so a caller can keep or
    // dismiss it.
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        title, message, std::move(delegate), cancel, other);
    alert->setTag(tag);
    alert->showAlertViewOn(host);
    return alert;
}

void logOutAndGoHome(const std::shared_ptr<VNViewController>& screen) {
    std::weak_ptr<VNViewController> weak = screen;
    // The reply is ignored. The two notifications are posted in every case, even when the screen
    // is already gone. Only the pop back to the root needs the screen, which is captured weakly
    // and locked at that moment.
    VNUserService::userLoginOutWithCallBack([weak](const VNResponse&) {
        auto& centre = platform::NotificationCenter::defaultCenter();
        centre.post(kNotificationLoginOut);
        centre.post(VNAccountService::kNotificationRefreshLeftMenu);
        if (auto self = weak.lock()) self->popToRootViewControllerAnimated(true);
    });
}

void showWrongPayPassword(VNViewController& screen, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
                          const std::string& message) {
    // The forgot-password title is passed as the second button. `answerSharedAlert` opens the
    // recovery screen only for button index 1 under this tag.
    showAlert(screen.view(), std::string(kWrongPayPasswordTitle), message, std::move(delegate),
              std::string(kButtonBack), std::string(kButtonForgetPassword), kTagWrongPayPassword);
}

void showLimitsFailure(VNViewController& screen, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
                       const VNResponse& reply) {
    // The tag has the same value as the reply code, 9902. The alert has no cancel button, and
    // `answerSharedAlert` logs out on any button under this tag.
    if (reply.responseCode == kLoginInvalidCode) {
        showAlert(screen.view(), std::string(kTitleWarmTip), reply.responseContent, std::move(delegate), std::nullopt,
                  std::string(kButtonOK), kTagLoginInvalid);
        return;
    }
    screen.showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
}

void showSendFailure(VNViewController& screen, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
                     const VNResponse& reply) {
    // Only code 8116 gets the alert with the forgot-password choice; every other failure becomes a
    // plain toast.
    if (reply.responseCode == kWrongPayPasswordCode) {
        showWrongPayPassword(screen, std::move(delegate), reply.responseContent);
        return;
    }
    screen.showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
}

// A true result means the tap was handled here. A wrong-pay-password alert counts as handled even
// on the back button, which only closes it.
bool answerSharedAlert(const std::shared_ptr<VNViewController>& screen, int tag, int buttonIndex) {
    switch (tag) {
        case kTagWrongPayPassword:
            if (buttonIndex == 1)
                screen->pushViewControlleranimated(std::make_shared<VNForgetPayForPWDViewController>(), true);
            return true;
        case kTagLoginInvalid: logOutAndGoHome(screen); return true;
        default: return false;
    }
}

std::optional<Fen> amountWithinLimits(VNViewController& screen, const std::string& typed, Fen least,
                                      const std::optional<Fen>& most, const AmountRefusals& refusals,
                                      const std::function<void()>& askLimits) {
    // The checks run in a fixed order and show exactly one toast. Unreadable text counts as too
    // small. For example, with least 100: "0.5" gives 50, which is too small. "5" gives 500, and
    // with `most` absent that shows the limits toast and asks for them again. With `most` at 300,
    // "5" is too large.
    const auto fen = parseTypedAmount(typed);
    if (!fen || *fen < least) {
        screen.showToastAlertWithMessage(std::optional<std::string>(refusals.tooSmall));
        return std::nullopt;
    }
    if (!most) {
        screen.showToastAlertWithMessage(std::optional<std::string>(refusals.limitsUnknown));
        askLimits();
        return std::nullopt;
    }
    if (*fen > *most) {
        screen.showToastAlertWithMessage(std::optional<std::string>(refusals.tooLarge));
        return std::nullopt;
    }
    return fen;
}

// Only the first "%s" is replaced, and a format without one comes back unchanged, with value
// dropped. For example, "本次转入%s元" with "12.50" gives "本次转入12.50元". A "%d" format is returned as it
// is.
std::string fill(const char* format, const std::string& value) {
    const std::string f = format;
    const auto at = f.find("%s");
    if (at == std::string::npos) return f;
    return f.substr(0, at) + value + f.substr(at + 2);
}

void setConfirmReady(ui::Button& button, bool ready) {
    // The button is disabled as well as greyed, so a form that is not ready cannot be submitted by
    // a tap.
    button.setBackgroundColor(ready ? ui::Color::rgb(153, 204, 0) : ui::Color::rgb(197, 197, 197));
    button.setEnabled(ready);
}

std::shared_ptr<ui::Button> makeConfirmButton(const std::string& title) {
    auto button = VNControls::createButtonWithTitleoriginY(title, 5);
    button->titleLabel().setFont(ui::Font::boldSystemFont(18));
    button->setAccessibilityIdentifier(kIdConfirm);
    // Every new button starts grey and disabled until its screen calls `setConfirmReady` with
    // true.
    setConfirmReady(*button, false);
    return button;
}

std::shared_ptr<ui::Label> addRemindPanel(ui::View& host, double width, double labelWidth, ui::Color color) {
    // The panel is 47 high at y 140, so it ends at 187, where `addAmountPanel` places the amount
    // panel.
    auto panel = std::make_shared<ui::View>(ui::Rect::make(0, 140, width, 47));
    panel->setBackgroundColor(ui::Color::clear());
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, 0, labelWidth, 40));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(color);
    label->setFont(ui::Font::systemFont(13));
    panel->addSubview(label);
    host.addSubview(panel);
    return label;
}

void liftButtonBar(ui::View& bar, ui::Rect& saved) {
    // `saved` is overwritten on every lift, so a lift must be followed by a lower before the next
    // lift. Otherwise the lifted frame is saved, and lowering stops there.
    saved = bar.frame();
    ui::Rect f = saved;
    f.origin.y -= 150;
    bar.setFrame(f);
}

void lowerButtonBar(ui::View& bar, const ui::Rect& saved) { bar.setFrame(saved); }

std::shared_ptr<ui::TextField> makeAmountField(double width, const ui::Font& captionFont) {
    // The field is inset 20 pt from each side of the panel, hence `width - 40`.
    auto field = std::make_shared<ui::TextField>(ui::Rect::make(20, 0, width - 40, 47));
    field->setFont(ui::Font::systemFont(14));
    field->setTextColor(ui::Color::rgb(204, 204, 204));
    // The decimal pad offers digits and a point. Whatever text arrives is still refused by
    // `parseTypedAmount` unless it is a plain amount with at most two decimals.
    field->setKeyboardType(ui::KeyboardType::DecimalPad);
    field->setAccessibilityIdentifier(kIdAmount);
    auto caption = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 50, 47));
    caption->setText(kAmountCaption);
    caption->setFont(captionFont);
    caption->setTextColor(ui::Color::rgb(204, 204, 204));
    field->setLeftView(caption);
    // The 50-wide caption is shown in every editing state, including an empty field and one being
    // edited.
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    return field;
}

void addAmountPanel(ui::View& host, double width, const std::shared_ptr<ui::TextField>& field) {
    auto panel = std::make_shared<ui::View>(ui::Rect::make(0, 187, width, 47));
    panel->setBackgroundColor(ui::Color::rgb(26, 26, 26));
    panel->addSubview(field);
    host.addSubview(panel);
}

std::shared_ptr<ui::Label> makeSafetyLink(const ui::Rect& frame, const std::string& text, ui::Color color,
                                          bool greyLead) {
    auto label = std::make_shared<ui::Label>(frame);
    gfx::AttributedString a(text, ui::Font::systemFont(12), color);
    // The grey is laid over the start of the text only when `greyLead` is true. Otherwise the
    // whole text keeps `color`.
    if (greyLead) a.addColor(ui::Color::gray(), gfx::Range::make(0, 4));
    gfx::ParagraphStyle p;
    p.alignment = ui::TextAlignment::Center;
    a.setParagraphStyle(p);
    label->setFont(ui::Font::systemFont(12));
    label->setAttributedText(a);
    label->setTextAlignment(ui::TextAlignment::Center);
    // Labels take part in touches only with this set, so the text can act as a tappable link.
    label->setUserInteractionEnabled(true);
    return label;
}

std::shared_ptr<GoldCoinAnimationView> addRewardBag(const ui::ViewPtr& host,
                                                    std::weak_ptr<GoldCoinAnimationDelegate> delegate) {
    const auto& d = platform::Device::current();
    // The bag's frame is the device screen from the origin, whatever the host's own frame is.
    auto bag = GoldCoinAnimationView::initWithFrametype(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight),
                                                        GoldCoinAnimationView::kRewardBag);
    bag->setDelegate(std::move(delegate));
    host->addSubview(bag);
    return bag;
}

void showPayPasswordBox(const ui::ViewPtr& host, const std::string& title,
                        std::weak_ptr<VNCustomAlertViewDelegate> delegate) {
    // The box is not returned, so the typed password reaches the screen only through the delegate.
    auto box = VNCustomAlertView::initWithInputViewTitledelegate(title, std::move(delegate));
    box->showAlertViewOn(host);
}

}  // namespace strido::money
