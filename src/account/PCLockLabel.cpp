/*
 * Shows the gesture lock's messages in one centred 14-point line, and each style sets the text and
 * its colour together.
 */
#include "account/PCLockLabel.h"

#include "account/LayerAnim.h"

namespace strido {

namespace {
constexpr ui::Color kNormal = ui::Color::rgb(153, 153, 153);
constexpr ui::Color kWarn = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kError = ui::Color::rgb(243, 189, 0);
}  // namespace

// Both constructors end in viewPrepare, so the font and alignment hold however the label is made.
PCLockLabel::PCLockLabel() { viewPrepare(); }
PCLockLabel::PCLockLabel(const ui::Rect& frame) : ui::Label(frame) { viewPrepare(); }

void PCLockLabel::viewPrepare() {
    setFont(ui::Font::systemFont(14));
    setTextAlignment(ui::TextAlignment::Center);
}

void PCLockLabel::showNormalMsg(const std::string& message) {
    setText(message);
    setTextColor(kNormal);
}

void PCLockLabel::showWarnMsg(const std::string& message) {
    setText(message);
    setTextColor(kWarn);
}

void PCLockLabel::showWarnMsgAndShake(const std::string& message) {
    setText(message);
    setTextColor(kError);
    // The shake runs on the label's layer after the text and colour are set.
    Anim::shake(layer());
}

}  // namespace strido
