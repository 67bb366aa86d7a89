/*
 * Shows the fingerprint unlock panel. It holds the user's avatar, a fingerprint image and a hint
 * that start the system prompt when tapped, and an other-account label that logs out. openTouchID
 * first asks TouchIDUtils whether fingerprints can be used; if not, it shows an alert whose button
 * reports failure to the delegate. Otherwise it starts one prompt and handles the answer on the
 * main loop. Success tells the app shell to ignore its next become-active event, then reports to
 * the delegate. prompting_ and loggingOut_ keep at most one prompt and one logout in flight.
 */
#include "account/VNTouchIDView.h"

#include "account/AccountTexts.h"
#include "account/TouchIDUtils.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/AppShell.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/ui/Gesture.h"

namespace strido {

namespace {
constexpr ui::Color kPanelBackground = ui::Color::white(14 / 255.0, 1);
constexpr ui::Color kHeadFrame = ui::Color::rgb(102, 102, 102, 0.08);
constexpr ui::Color kHintGreen = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kOtherBlue = ui::Color::rgb(30, 135, 195);

template <class F>
void onTap(const ui::ViewPtr& view, const std::weak_ptr<ui::View>& owner, F action) {
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([owner, action](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<VNTouchIDView>(owner.lock())) action(*self);
    }));
}
}  // namespace

VNTouchIDView::VNTouchIDView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNTouchIDView> VNTouchIDView::initWithFrame(const ui::Rect& frame) {
    // The plain initializer opens the prompt immediately.
    return initWithFramestartingPrompt(frame, true);
}

std::shared_ptr<VNTouchIDView> VNTouchIDView::initWithFramestartingPrompt(const ui::Rect& frame, bool startPrompt) {
    auto view = std::make_shared<VNTouchIDView>(frame);
    view->setBackgroundColor(kPanelBackground);
    view->initTouchIDView();
    // Passing false builds the panel without prompting until a tap.
    if (startPrompt) view->openTouchID();
    return view;
}

void VNTouchIDView::initTouchIDView() {
    const auto& device = platform::Device::current();
    const double W = device.screenWidth, H = device.screenHeight;
    std::weak_ptr<ui::View> weak = weak_from_this();

    auto headFrame = std::make_shared<ui::View>(ui::Rect::make(W / 2 - 50, 81, 100, 100));
    headFrame->setBackgroundColor(kHeadFrame);
    // A radius of half the 100-point side makes a circle; the 86-point image inset by 7 uses 43
    // likewise.
    headFrame->layer().setCornerRadius(50);
    headFrame->setClipsToBounds(true);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(7, 7, 86, 86));
    headImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    headImageView_->layer().setCornerRadius(43);
    headImageView_->setClipsToBounds(true);
    headFrame->addSubview(headImageView_);
    addSubview(headFrame);
    VNPublicStorage::newInstance().setIMGByURLtoImageVC(VNUserModel::shareInstance().headUrl(), headImageView_);

    fingerprintImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(W / 2 - 54, headFrame->frame().maxY() + 69, 108, 110));
    fingerprintImageView_->setImage(ui::Image::named("zhiwen"));
    onTap(fingerprintImageView_, weak, [](VNTouchIDView& self) { self.touchIDTapGestureAction(); });
    addSubview(fingerprintImageView_);

    hintLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, fingerprintImageView_->frame().maxY() + 30, W, 20));
    hintLabel_->setText(account::kFingerprintTapHint);
    hintLabel_->setTextAlignment(ui::TextAlignment::Center);
    hintLabel_->setTextColor(kHintGreen);
    hintLabel_->setFont(ui::Font::systemFont(15));
    onTap(hintLabel_, weak, [](VNTouchIDView& self) { self.touchIDTapGestureAction(); });
    addSubview(hintLabel_);

    otherAccountLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, H - 60, W, 20));
    otherAccountLabel_->setText(account::kButtonOtherAccount);
    otherAccountLabel_->setTextAlignment(ui::TextAlignment::Center);
    otherAccountLabel_->setTextColor(kOtherBlue);
    otherAccountLabel_->setFont(ui::Font::systemFont(15));
    onTap(otherAccountLabel_, weak, [](VNTouchIDView& self) { self.otherLoginTapGestureAction(); });
    addSubview(otherAccountLabel_);
}

void VNTouchIDView::openTouchID() {
    // The system shows one prompt at a time; a tap while it is up does nothing.
    if (prompting_) return;
    auto keepAlive = shared_from_this();
    bool available = false;
    std::string message;
    // available and message are read right after this call, so they hold the answer only if the
    // callback has run by then; otherwise available stays false and the error alert shows.
    TouchIDUtils::shareInstance().isSupperTouchID([&](bool ok, const std::string& why) {
        available = ok;
        message = why;
    });
    if (!available) {
        auto alert = ui::AlertController::make(account::kFingerprintErrorTitle, message);
        alert->addAction(ui::AlertAction::make(account::kButtonGotIt, ui::AlertActionStyle::Cancel));
        // The aliasing pointer shares the panel's ownership while pointing at its alert-delegate
        // base.
        alert->setDelegate(std::shared_ptr<ui::AlertViewDelegate>(shared_from_this(), static_cast<ui::AlertViewDelegate*>(this)));
        alert->show();
        return;
    }
    // Set before the prompt starts, so taps during it return early.
    prompting_ = true;
    std::weak_ptr<ui::View> weak = weak_from_this();
    TouchIDUtils::shareInstance().checkTouchIDWithReasonblock(account::kFingerprintReason, [weak](bool ok, const std::string&) {
        // The answer comes on the authentication queue; the panel and the
        // app's flag are only touched on the main loop.
        platform::dispatchMain([weak, ok] {
            if (auto self = std::static_pointer_cast<VNTouchIDView>(weak.lock())) self->promptAnswered(ok);
        });
    });
}

void VNTouchIDView::promptAnswered(bool success) {
    // Cleared on every answer, so a later tap can prompt again.
    prompting_ = false;
    // A rejected or cancelled fingerprint leaves the panel up: a tap tries again.
    if (!success) return;
    auto keepAlive = shared_from_this();
    // Set before the delegate hears of success, so the shell skips its next become-active
    // handling.
    if (auto shell = AppShell::current()) shell->setIgnoreNextApplicationDidBecomeActive(true);
    if (auto d = delegate()) d->didReturnSucceedForTouchID(*this);
}

void VNTouchIDView::touchIDTapGestureAction() { openTouchID(); }

void VNTouchIDView::alertViewClickedButtonAtIndex(ui::AlertController&, int) {
    auto keepAlive = shared_from_this();
    // Any button of the unavailable-fingerprint alert counts as a failure.
    if (auto d = delegate()) d->didReturnFaildForTouchID(*this);
}

void VNTouchIDView::otherLoginTapGestureAction() {
    // One logout at a time.
    if (loggingOut_) return;
    loggingOut_ = true;
    showProgress();
    std::weak_ptr<ui::View> weak = weak_from_this();
    VNUserService::userLoginOutWithCallBack([weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNTouchIDView>(weak.lock());
        if (!self) return;
        // Cleared before the result is handled, so after a failed logout another tap can retry.
        self->loggingOut_ = false;
        self->hideProgress();
        if (response.isSuccess) {
            if (auto d = self->delegate()) d->didClickedLoginOtherNumer(*self);
        } else {
            // A failed logout leaves the panel up and shows the reply's message.
            self->showToastForViewWithMessage(response.responseContent);
        }
    });
}

}  // namespace strido
