/*
 * Builds the password-management form. Four rows stack from y 85, 20 points apart: fingerprint,
 * gesture, login password and pay password. The first two get a switch at the right and the last
 * two a green text button. A switch change goes first through handleFinger, which keeps the two
 * locks exclusive, and then reaches the delegate as on or off with the switch's tag. A button
 * press reaches the delegate as its tag, 1 or 2. Each switch starts as the user record stands when
 * build runs.
 */
#include "wallet/VNPWDManageVIew.h"

#include "core/store/VNUserModel.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(14, 14, 14);
constexpr ui::Color kGreen = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kLine = ui::Color::rgb(48, 48, 48);
constexpr double kFirstRowY = 85;
constexpr double kRowGap = 20;
constexpr double kRightMargin = 20;
}  // namespace

VNPWDManageVIew::VNPWDManageVIew(const ui::Rect& frame) : ui::View(frame) {}

// build needs weak_from_this, which works only once a shared_ptr owns the view, so construction
// goes through here.
std::shared_ptr<VNPWDManageVIew> VNPWDManageVIew::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNPWDManageVIew>(frame);
    view->build();
    return view;
}

void VNPWDManageVIew::build() {
    const double W = platform::Device::current().screenWidth;
    setBackgroundColor(kBackground);
    std::weak_ptr<View> weak = weak_from_this();
    // Recovers the typed view from the weak pointer, so the control actions never own the view
    // they report to.
    auto self = [weak] { return std::static_pointer_cast<VNPWDManageVIew>(weak.lock()); };

    auto fingerRow = VNControls::createBGViewWithOriginYandText(kFirstRowY, security::kRowFingerprint);
    auto gestureRow = VNControls::createBGViewWithOriginYandText(fingerRow->frame().maxY() + kRowGap, security::kRowGesture);
    auto loginRow =
        VNControls::createBGViewWithOriginYandText(gestureRow->frame().maxY() + kRowGap, security::kRowLoginPassword);
    auto payRow = VNControls::createBGViewWithOriginYandText(loginRow->frame().maxY() + kRowGap, security::kRowPayPassword);

    auto placeSwitch = [&](const std::shared_ptr<ui::View>& row, int tag, const char* id) {
        auto sw = VNControls::createSwitch();
        ui::Rect f = sw->frame();
        // Right-aligned with a 20-point margin and centred in the row; a 50-point row and a
        // 31-point switch give y 9.5.
        f.origin = {W - kRightMargin - f.width(), (row->frame().height() - f.height()) / 2};
        sw->setFrame(f);
        // The tag is what the delegate receives to tell the two switches apart.
        sw->setTag(tag);
        sw->setAccessibilityIdentifier(id);
        sw->addAction(ui::ControlEvent::ValueChanged, [self](ui::Control& sender) {
            if (auto v = self()) v->switchValueChanged(static_cast<ui::Switch&>(sender));
        });
        row->addSubview(sw);
        return sw;
    };
    fingerPrintSwitch = placeSwitch(fingerRow, kFingerprintTag, security::kIdFingerprintSwitch);
    gestureSwitch = placeSwitch(gestureRow, kGestureTag, security::kIdGestureSwitch);

    auto placeButton = [&](const std::shared_ptr<ui::View>& row, int tag, const char* id) {
        const ui::Font font = ui::Font::systemFont(15);
        // The button is exactly the size of its 15-point title, so its right edge sits at W - 20
        // like the switches.
        const ui::Size size = gfx::measureText(security::kButtonChange, font);
        auto b = std::make_shared<ui::Button>(
            ui::ButtonType::Custom,
            ui::Rect::make(W - kRightMargin - size.width, (row->frame().height() - size.height) / 2, size.width, size.height));
        b->setTitle(security::kButtonChange);
        b->titleLabel().setFont(font);
        b->setTitleColor(kGreen);
        b->setBackgroundColor(ui::Color::clear());
        // The tag doubles as the index passed to manageViewHandleWithIndex.
        b->setTag(tag);
        b->setAccessibilityIdentifier(id);
        b->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control& sender) {
            if (auto v = self()) v->changePWDBTNPress(static_cast<ui::Button&>(sender));
        });
        row->addSubview(b);
        return b;
    };
    loginPWDChangeButton = placeButton(loginRow, kLoginIndex, security::kIdLoginChange);
    payPWDChangeButton = placeButton(payRow, kPayIndex, security::kIdPayChange);

    for (const auto& row : {fingerRow, gestureRow, loginRow, payRow}) addSubview(row);

    // The switches as the record stands: the lock in use on, the other one off and disabled.
    const auto& record = VNUserModel::shareInstance();
    // If the record has both flags set, the second block runs last: gesture ends on and enabled,
    // fingerprint off and disabled.
    if (record.isOpenTouchID()) {
        fingerPrintSwitch->setOn(true);
        gestureSwitch->setOn(false);
        gestureSwitch->setEnabled(false);
    }
    if (record.isSetGesturePwd()) {
        gestureSwitch->setOn(true);
        gestureSwitch->setEnabled(true);
        fingerPrintSwitch->setOn(false);
        fingerPrintSwitch->setEnabled(false);
    }
}

void VNPWDManageVIew::switchValueChanged(ui::Switch& sender) {
    // Keeps the view alive while the delegate reacts, since the delegate may drop it.
    auto keepAlive = shared_from_this();
    // Enable states are settled before the delegate is told, so it sees them already updated.
    handleFinger(sender);
    if (auto d = delegate()) {
        if (sender.isOn())
            d->handleSwitchOpenChange(sender.tag());
        else
            d->handleSwitchCloseChange(sender.tag());
    }
}

void VNPWDManageVIew::handleFinger(ui::Switch& sender) {
    // Any sender other than the fingerprint switch takes the fingerprint switch as the other one.
    auto& other = &sender == fingerPrintSwitch.get() ? *gestureSwitch : *fingerPrintSwitch;
    if (sender.isOn()) {
        other.setEnabled(false);
    } else {
        // Turning a switch off makes both usable again.
        sender.setEnabled(true);
        other.setEnabled(true);
    }
}

void VNPWDManageVIew::changePWDBTNPress(ui::Button& sender) {
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->manageViewHandleWithIndex(sender.tag());
}

// Lets the controller set both enable states directly, apart from handleFinger's rule.
void VNPWDManageVIew::setFingerPrintEnableandGestureEnable(bool fingerprintEnabled, bool gestureEnabled) {
    fingerPrintSwitch->setEnabled(fingerprintEnabled);
    gestureSwitch->setEnabled(gestureEnabled);
}

std::shared_ptr<ui::View> VNPWDManageVIew::lineWithOriginY(double y) {
    // Full screen width and 1 point tall, in the separator colour.
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, y, platform::Device::current().screenWidth, 1));
    line->setBackgroundColor(kLine);
    return line;
}

}  // namespace strido
