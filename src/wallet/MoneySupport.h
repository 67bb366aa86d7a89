#pragma once
// What the money screens share: their alerts by tag, the logout after a
// login that is no longer valid, the form's safety link, the amount field and
// the confirm button's two looks.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/service/VNResponse.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextField.h"
#include "steps/GoldCoinAnimationView.h"
#include "wallet/MoneyRules.h"

namespace strido::money {

inline constexpr int kLoginInvalidCode = 9902;
inline constexpr int kWrongPayPasswordCode = 8116;
inline constexpr int kTagLoginInvalid = 9902;
inline constexpr int kTagWrongPayPassword = 1000;

using Text = std::optional<std::string>;

// An alert on host with the tag its delegate tells it by.
std::shared_ptr<VNCustomAlertView> showAlert(const ui::ViewPtr& host, const Text& title, const Text& message,
                                             std::weak_ptr<VNCustomAlertViewDelegate> delegate, const Text& cancel,
                                             const Text& other, int tag);
// The delegate side of a screen that is also an alert delegate.
template <class Screen>
std::weak_ptr<VNCustomAlertViewDelegate> alertDelegate(Screen& screen) {
    return std::shared_ptr<VNCustomAlertViewDelegate>(screen.shared_from_this(),
                                                      static_cast<VNCustomAlertViewDelegate*>(&screen));
}
// Logs out; then "kNotificationLoginOut", "kNotificationRefreshLeftMenu" and back to the home screen.
void logOutAndGoHome(const std::shared_ptr<VNViewController>& screen);
// The wrong-pay-password alert: "返回" / "忘记密码".
void showWrongPayPassword(VNViewController& screen, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
                          const std::string& message);
// A limits reply that failed: a login no longer valid gets "温馨提示" with
// "确定" and the tag kTagLoginInvalid; anything else the reply's text as a toast.
void showLimitsFailure(VNViewController& screen, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
                       const VNResponse& reply);
// A money request that failed: a wrong pay password gets its alert; anything
// else the reply's text as a toast.
void showSendFailure(VNViewController& screen, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
                     const VNResponse& reply);
// The alert taps the amount screens answer alike: "忘记密码" opens the pay
// password's recovery, a login no longer valid logs out. False for any other tag.
bool answerSharedAlert(const std::shared_ptr<VNViewController>& screen, int tag, int buttonIndex);

// Why an amount is not sent, one toast each.
struct AmountRefusals {
    const char* tooSmall;
    const char* limitsUnknown;
    const char* tooLarge;
};
// The typed amount in fen when it is at least least and at most most;
// otherwise the toast that says why, and nothing. Limits not read yet are
// asked for again with askLimits.
std::optional<Fen> amountWithinLimits(VNViewController& screen, const std::string& typed, Fen least,
                                      const std::optional<Fen>& most, const AmountRefusals& refusals,
                                      const std::function<void()>& askLimits);

// The printf-style texts of the screens, with one text argument.
std::string fill(const char* format, const std::string& value);

// The confirm button of the amount forms: 153/204/0 and enabled, or 197/197/197 and disabled.
void setConfirmReady(ui::Button& button, bool ready);
// The confirm button of the amount forms: bold 18-pt title, the "confirm"
// identifier, and not ready until an amount is typed.
std::shared_ptr<ui::Button> makeConfirmButton(const std::string& title);
// The panel of the limit line under the card at y 140, added to host: its
// clear 13-pt label, labelWidth wide, in color.
std::shared_ptr<ui::Label> addRemindPanel(ui::View& host, double width, double labelWidth, ui::Color color);
// The forms' button bar moves up 150 pt for a keyboard that would cover it,
// keeping where it was in saved, and back down to saved.
void liftButtonBar(ui::View& bar, ui::Rect& saved);
void lowerButtonBar(ui::View& bar, const ui::Rect& saved);
// The amount field of the recharge and withdrawal forms, with its "金额" label on the left.
std::shared_ptr<ui::TextField> makeAmountField(double width, const ui::Font& captionFont);
// The amount field's dark panel under the limit line, at y 187, added to host.
void addAmountPanel(ui::View& host, double width, const std::shared_ptr<ui::TextField>& field);
// A centred 12-pt link text: colour, with the first four characters in the system grey.
std::shared_ptr<ui::Label> makeSafetyLink(const ui::Rect& frame, const std::string& text, ui::Color color,
                                          bool greyLead);

// The coins falling into the bag over the whole screen, laid on host;
// delegate hears them stop.
std::shared_ptr<GoldCoinAnimationView> addRewardBag(const ui::ViewPtr& host,
                                                    std::weak_ptr<GoldCoinAnimationDelegate> delegate);

// The pay box's title on host, for a screen that is its delegate.
void showPayPasswordBox(const ui::ViewPtr& host, const std::string& title,
                        std::weak_ptr<VNCustomAlertViewDelegate> delegate);

}  // namespace strido::money
