#pragma once
// What the money screens share: their alerts by tag, the logout after a
// login that is no longer valid, the form's safety link, the amount field and
// the confirm button's two looks.
#include <memory>
#include <optional>
#include <string>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextField.h"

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
// The printf-style texts of the screens, with one text argument.
std::string fill(const char* format, const std::string& value);

// The confirm button of the amount forms: 153/204/0 and enabled, or 197/197/197 and disabled.
void setConfirmReady(ui::Button& button, bool ready);
// The amount field of the recharge and withdrawal forms, with its "金额" label on the left.
std::shared_ptr<ui::TextField> makeAmountField(double width, const ui::Font& captionFont);
// A centred 12-pt link text: colour, with the first four characters in the system grey.
std::shared_ptr<ui::Label> makeSafetyLink(const ui::Rect& frame, const std::string& text, ui::Color color,
                                          bool greyLead);

// The pay box's title on host, for a screen that is its delegate.
void showPayPasswordBox(const ui::ViewPtr& host, const std::string& title,
                        std::weak_ptr<VNCustomAlertViewDelegate> delegate);

}  // namespace strido::money
