/*
 * Drives the gesture pattern screen in two modes chosen at build time. The circle grid reports
 * each stroke back through CircleViewDelegate callbacks, and the view answers with label messages.
 * In set mode the first pattern lights a small preview and the second must match it before it is
 * saved under the final key, the user record's flag is set and the delegate is told. In verify
 * mode a match fades the view out, and each miss counts down until the delegate is told the tries
 * are used up. Subviews are made lazily by their getters, and build decides which of them join the
 * view.
 */
#include "account/VNGestureView.h"

#include "account/AccountTexts.h"
#include "account/PCCircleViewConst.h"
#include "account/TouchIDUtils.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/controls/AlertController.h"

namespace strido {

namespace {
// Seconds the view takes to fade out after a correct verify pattern.
constexpr double kVerifiedFade = 0.5;
constexpr ui::Color kLabelGrey = ui::Color::rgb(153, 153, 153);
constexpr ui::Color kButtonBlue = ui::Color::rgb(30, 135, 195);

// Replaces the first "%ld" or, failing that, the first "%d" with n in decimal; "left %d" with 3
// gives "left 3". A format with neither comes back unchanged.
std::string withNumber(const char* format, long n) {
    std::string text = format;
    for (const char* spec : {"%ld", "%d"}) {
        auto at = text.find(spec);
        if (at != std::string::npos) return text.replace(at, std::string(spec).size(), std::to_string(n));
    }
    return text;
}
}  // namespace

VNGestureView::VNGestureView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<VNGestureView> VNGestureView::initWithFramegestureTypetouchIDBtnHidden(const ui::Rect& frame,
                                                                                       int gestureType,
                                                                                       bool touchIDBtnHidden) {
    auto view = std::make_shared<VNGestureView>(frame);
    // build runs after make_shared, because the grid's delegate and the buttons' actions need
    // shared_from_this and weak_from_this.
    view->build(gestureType, touchIDBtnHidden);
    return view;
}

std::weak_ptr<CircleViewDelegate> VNGestureView::circleDelegate() {
    // The aliasing pointer shares the view's control block, so the weak pointer it turns into
    // stays valid for as long as the view lives.
    return std::shared_ptr<CircleViewDelegate>(shared_from_this(), static_cast<CircleViewDelegate*>(this));
}

void VNGestureView::build(int gestureType, bool touchIDBtnHidden) {
    auto background = std::make_shared<ui::ImageView>(frame());
    background->setImage(ui::Image::named("gesture_background"));
    addSubview(background);
    gestureType_ = gestureType;
    // Attempts start from the full allowance on every build.
    count_ = kGestureVerifyAttempts;
    // Stores nothing under the first-pattern key, so a stroke left from an earlier screen does not
    // count as a first pattern here.
    PCCircleViewConst::saveGestureKey(std::nullopt, kGestureOneSaveKey);
    if (gestureType == GestureTypeSet) {
        circleView()->setType(CircleViewTypeSetting);
        lockLabel()->setText(account::kGestureDraw);
        addSubview(infoView());
        // Only set mode adds the preview and the fingerprint button; the button is added even when
        // hidden.
        addSubview(setTouchIdBtn());
        setTouchIdBtn()->setHidden(touchIDBtnHidden);
    } else if (gestureType == GestureTypeVerify) {
        circleView()->setType(CircleViewTypeVerify);
        lockLabel()->setText(account::kGestureVerify);
        // Only verify mode adds the other-account button, which shares the fingerprint button's
        // frame.
        addSubview(loginOtherAcountBtn());
    }
}

std::shared_ptr<PCCircleView> VNGestureView::circleView() {
    if (!circleView_) {
        circleView_ = std::make_shared<PCCircleView>();
        // Set before addSubview, so the grid has its delegate from the start.
        circleView_->setDelegate(circleDelegate());
        circleView_->setArrow(false);
        circleView_->setClip(true);
        addSubview(circleView_);
    }
    return circleView_;
}

std::shared_ptr<PCLockLabel> VNGestureView::lockLabel() {
    if (!lockLabel_) {
        const double w = bounds().width();
        lockLabel_ = std::make_shared<PCLockLabel>(ui::Rect::make(0, 0, w, 14));
        lockLabel_->setTextColor(kLabelGrey);
        lockLabel_->setFont(ui::Font::systemFont(17));
        // Calls circleView() first, so the grid exists and the label sits 60 points above its top
        // edge.
        lockLabel_->setCenter({w / 2, circleView()->frame().minY() - 60});
        addSubview(lockLabel_);
    }
    return lockLabel_;
}

std::shared_ptr<PCCircleInfoView> VNGestureView::infoView() {
    if (!infoView_) {
        infoView_ = std::make_shared<PCCircleInfoView>(ui::Rect::make(0, 0, 42, 42));
        // Centered 41 points above the label's top, half its 42 height plus 20; with the label at
        // 200 the preview spans 138 to 180.
        infoView_->setCenter({platform::Device::current().screenWidth / 2, lockLabel()->frame().minY() - 21 - 20});
    }
    return infoView_;
}

// Every button made here gets the same 120 by 40 frame, centered horizontally and 80 points above
// the bottom; a width of 375 gives x = 127.5.
std::shared_ptr<ui::Button> VNGestureView::makeButton(const std::string& title) {
    const ui::Rect b = bounds();
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect::make(b.width() / 2 - 60, b.height() - 80, 120, 40));
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle(title);
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    button->setTitleColor(kButtonBlue);
    return button;
}

std::shared_ptr<ui::Button> VNGestureView::setTouchIdBtn() {
    if (!setTouchIdBtn_) {
        setTouchIdBtn_ = makeButton(account::kButtonSetFingerprint);
        std::weak_ptr<View> weak = weak_from_this();
        // The action holds the view weakly, so a button it owns does not keep it alive.
        setTouchIdBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
            if (auto self = std::static_pointer_cast<VNGestureView>(weak.lock()))
                self->TouchIdBtnClick(static_cast<ui::Button&>(sender));
        });
    }
    return setTouchIdBtn_;
}

std::shared_ptr<ui::Button> VNGestureView::loginOtherAcountBtn() {
    if (!loginOtherAcountBtn_) {
        loginOtherAcountBtn_ = makeButton(account::kButtonOtherAccount);
        std::weak_ptr<View> weak = weak_from_this();
        loginOtherAcountBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
            if (auto self = std::static_pointer_cast<VNGestureView>(weak.lock()))
                self->loginOtherAcountBtnClick(static_cast<ui::Button&>(sender));
        });
    }
    return loginOtherAcountBtn_;
}

// ---- the grid's reports ----------------------------------------------------------

void VNGestureView::circleViewtypeconnectCirclesLessThanNeedWithGesture(PCCircleView&, int, const std::string&) {
    // An empty or missing first pattern means this was the first stroke, which gets the minimum
    // count; otherwise it was a short second stroke, which reads as a mismatch.
    auto first = PCCircleViewConst::getGestureWithKey(kGestureOneSaveKey);
    if (!first || first->empty())
        lockLabel()->showWarnMsgAndShake(withNumber(account::kGestureTooFewFormat, kCircleSetCountLeast));
    else
        lockLabel()->showWarnMsgAndShake(account::kGestureMismatch);
}

void VNGestureView::circleViewtypedidCompleteSetFirstGesture(PCCircleView& view, int, const std::string&) {
    lockLabel()->showWarnMsg(account::kGestureDrawAgain);
    // Lights the preview with the circles of the first pattern.
    infoViewSelectedSubviewsSameAsCircleView(view);
}

void VNGestureView::circleViewtypedidCompleteSetSecondGestureresult(PCCircleView&, int, const std::string& gesture,
                                                                    bool equal) {
    // Keeps the view alive through the delegate call, whose receiver may drop it.
    auto keepAlive = shared_from_this();
    if (!equal) {
        lockLabel()->showWarnMsgAndShake(account::kGestureMismatch);
        return;
    }
    // A false return means the final pattern was not stored; the first pattern and preview are
    // then cleared so the user starts again.
    if (!PCCircleViewConst::saveGestureKey(gesture, kGestureFinalSaveKey)) {
        // Nothing was kept: the user starts the pattern again.
        PCCircleViewConst::saveGestureKey(std::nullopt, kGestureOneSaveKey);
        infoViewDeselectedSubviews();
        lockLabel()->showWarnMsgAndShake(account::kGestureNotSaved);
        return;
    }
    lockLabel()->showWarnMsg(account::kGestureSetDone);
    // The record's flag is set and saved only after the pattern itself has been stored.
    VNUserModel::shareInstance().setIsSetGesturePwd(true);
    VNUserModel::saveLoginUserInfo();
    if (auto d = delegate()) d->didSetGesturePasswordSuessed(*this);
}

void VNGestureView::circleViewtypedidCompleteLoginGestureresult(PCCircleView&, int type, const std::string&,
                                                                bool equal) {
    // Only the verify type is handled; a report of any other type is ignored.
    if (type != CircleViewTypeVerify) return;
    auto keepAlive = shared_from_this();
    if (equal) {
        // Blocks further strokes while the view fades out; the completion removes it only if it
        // still exists.
        circleView()->setUserInteractionEnabled(false);
        std::weak_ptr<View> weak = weak_from_this();
        ui::View::animate(
            kVerifiedFade, [this] { setAlpha(0); },
            [weak](bool) {
                if (auto self = weak.lock()) self->removeFromSuperview();
            });
        return;
    }
    // A miss with more than one try left lowers count_ and shows the rest; starting from 3, misses
    // show 2, then 1, and the miss made at 1 ends the tries.
    if (count_ != 1) {
        --count_;
        lockLabel()->showWarnMsgAndShake(withNumber(account::kGestureWrongFormat, count_));
        return;
    }
    lockLabel()->showWarnMsgAndShake(account::kGestureTooManyTries);
    // No further stroke counts: the owner logs the user out.
    exhausted_ = true;
    // Further strokes are blocked before the delegate is told, so the owner acts on a fixed state.
    circleView()->setUserInteractionEnabled(false);
    if (auto d = delegate()) d->didCheckGesturePasswordFaild(*this);
}

// ---- buttons ----------------------------------------------------------------------

void VNGestureView::TouchIdBtnClick(ui::Button& button) {
    auto keepAlive = shared_from_this();
    // When fingerprint login is available the delegate handles the button; otherwise the utility's
    // message is shown in an alert with a single cancel button.
    TouchIDUtils::shareInstance().isSupperTouchID([&](bool available, const std::string& message) {
        if (available) {
            if (auto d = delegate()) d->setTouchIDOnButtonClick(button);
            return;
        }
        auto alert = ui::AlertController::make(kTitleWarmTip, message);
        alert->addAction(ui::AlertAction::make(account::kButtonGotIt, ui::AlertActionStyle::Cancel));
        alert->show();
    });
}

void VNGestureView::loginOtherAcountBtnClick(ui::Button&) {
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->loginOtherAccount(*this);
}

void VNGestureView::infoViewSelectedSubviewsSameAsCircleView(PCCircleView& circleView) {
    for (const auto& circle : circleView.circles()) {
        // Both the selected and the last-selected grid states light a preview circle, always as
        // plain selected.
        if (circle->state() != CircleStateSelected && circle->state() != CircleStateLastOneSelected) continue;
        // Preview circles are matched to grid circles by tag.
        for (const auto& preview : infoView()->circles())
            if (preview->tag() == circle->tag()) preview->setState(CircleStateSelected);
    }
}

void VNGestureView::infoViewDeselectedSubviews() {
    // Returns every preview circle to the normal state.
    for (const auto& preview : infoView()->circles()) preview->setState(CircleStateNormal);
}

}  // namespace strido
