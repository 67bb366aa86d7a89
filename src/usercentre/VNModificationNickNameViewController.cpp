/*
 * Builds the nickname form and runs its save flow. The view keeps the save button's enabled state
 * in step with whether the text differs from the stored nickname, and moves that button between
 * two frames as the keyboard comes and goes. The controller owns the view and acts as its
 * delegate; on save it trims and checks the name, sends one request at a time, then stores the
 * result, posts the refresh notification, tells its refresh delegate and pops once the toast is
 * dismissed.
 */
#include "usercentre/VNModificationNickNameViewController.h"

#include "core/service/VNAccountService.h"
#include "core/service/VNPWDManageService.h"
#include "core/store/VNUserModel.h"
#include "core/util/TextUnits.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakBind.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "usercentre/UserCentreRules.h"

namespace strido {

namespace {

// The stored nickname, or an empty string when none is stored; it is the baseline against which
// save is enabled.
std::string recordNickName() { return VNUserModel::shareInstance().nickName().value_or(""); }

}  // namespace

// build calls shared_from_this, so it runs only after make_shared has produced the owning pointer.
std::shared_ptr<VNModificationNickNameView> VNModificationNickNameView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNModificationNickNameView>(frame);
    v->build();
    return v;
}

void VNModificationNickNameView::build() {
    auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    nickNameInputTextField = std::make_shared<ui::TextField>(ui::Rect::make(0, 84, W, 45));
    auto& field = *nickNameInputTextField;
    field.setFont(ui::Font::systemFont(15));
    field.setTextColor(ui::Color::white(0.8, 1));
    field.setBackgroundColor(ui::Color::rgb(21, 21, 21));
    auto spacer = std::make_shared<ui::View>(ui::Rect::make(0, 0, 20, 45));
    spacer->setBackgroundColor(ui::Color::clear());
    field.setLeftView(spacer);
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
    const ui::Image clearImage = ui::Image::named("clear");
    // The tap area is the icon's width plus 20 points, and the icon is centred in the 45-point
    // row; e.g. a 16-point-high icon sits at y = 14.5.
    auto clearArea = std::make_shared<ui::View>(ui::Rect::make(0, 0, clearImage.size().width + 20, 45));
    clearArea->setBackgroundColor(ui::Color::clear());
    auto clearIcon = std::make_shared<ui::ImageView>(clearImage);
    clearIcon->setFrame(ui::Rect::make(0, (45 - clearImage.size().height) / 2, clearImage.size().width,
                                       clearImage.size().height));
    clearArea->addSubview(clearIcon);
    clearArea->setAccessibilityIdentifier("nickNameClear");
    // The gesture holds only a weak pointer, so the field's right view does not keep its own
    // parent view alive.
    clearArea->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [weak = std::weak_ptr<VNModificationNickNameView>(std::static_pointer_cast<VNModificationNickNameView>(shared_from_this()))](
            ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->clearInputView();
        }));
    field.setRightView(clearArea);
    field.setRightViewMode(ui::TextFieldViewMode::Always);
    field.setText(recordNickName());
    field.setAccessibilityIdentifier("nickNameField");
    field.setDelegate(textFieldDelegate());
    addSubview(nickNameInputTextField);

    woringLable = std::make_shared<ui::Label>(ui::Rect::make(20, field.frame().maxY() + 10, W - 20, 12));
    woringLable->setText(kHint);
    woringLable->setFont(ui::Font::systemFont(12));
    woringLable->setTextColor(ui::Color::white(0.4, 1));
    addSubview(woringLable);

    communitButton = VNControls::createTheNewButtonWithTitleoriginY(kSaveTitle, 0);
    ui::Rect f = communitButton->frame();
    // The button rests 108 points above the screen bottom; nomalFrame puts it 100 points below the
    // field, which ends at 84 + 45 = 129, so at y = 229.
    f.origin.y = H - 108 - f.height();
    communitButton->setFrame(f);
    originFrame = f;
    nomalFrame = f;
    nomalFrame.origin.y = field.frame().maxY() + 100;
    setSaveEnabled(false);
    communitButton->addAction(ui::ControlEvent::TouchUpInside,
                              platform::weakBind(this, &VNModificationNickNameView::communitButtonPress));
    addSubview(communitButton);
}

void VNModificationNickNameView::setSaveEnabled(bool enabled) {
    communitButton->setEnabled(enabled);
    communitButton->setBackgroundColor(enabled ? kActiveColor : kInertColor);
}

void VNModificationNickNameView::upView() { communitButton->setFrame(nomalFrame); }
void VNModificationNickNameView::downView() { communitButton->setFrame(originFrame); }

void VNModificationNickNameView::clearInputView() { nickNameInputTextField->setText(""); }

void VNModificationNickNameView::communitButtonPress() {
    if (auto d = modificationDelegate.lock()) d->communitWithNickName(nickNameInputTextField->text());
}

bool VNModificationNickNameView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                        const std::string& string) {
    const std::string& text = textField.text();
    const std::size_t length = textunits::utf16Length(text);
    // For an insertion, the candidate is the current text with the typed string appended, and save
    // is enabled only when that candidate is non-empty and differs from the stored name; the
    // length check counts UTF-16 units of the text before the change.
    if (!string.empty()) {
        const std::string candidate = text + string;
        setSaveEnabled(!(candidate.empty() || candidate == recordNickName()));
        // Once the text already has kNicknameTooLongUnits or more units, further insertions are
        // refused with a toast, but the save state above has already been updated.
        if (length >= usercentre::kNicknameTooLongUnits) {
            showToastForViewWithMessage(std::string(usercentre::kNicknameTooLongText));
            return false;
        }
        return true;
    }
    // An empty replacement string means a deletion: below two units the save state is left as it
    // is, otherwise save is enabled.
    if (length < 2) return true;
    setSaveEnabled(true);
    return true;
}

void VNModificationNickNameView::textFieldDidEndEditing(ui::TextField& textField) {
    const std::string& text = textField.text();
    // When editing ends, the state is recomputed from the final text and replaces whatever the
    // per-keystroke checks set.
    setSaveEnabled(!text.empty() && text != recordNickName());
}

void VNModificationNickNameViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    canRequestflag = true;
    modificationNickNameView = VNModificationNickNameView::initWithFrame(view()->bounds());
    auto self = std::static_pointer_cast<VNModificationNickNameViewController>(shared_from_this());
    // Aliasing constructor: the view's weak delegate shares the controller's ownership, so it
    // expires together with the controller.
    modificationNickNameView->modificationDelegate =
        std::shared_ptr<modificationNickProtocol>(self, static_cast<modificationNickProtocol*>(this));
    view()->addSubview(modificationNickNameView);
}

void VNModificationNickNameViewController::viewDidAppear(bool animated) {
    VNViewController::viewDidAppear(animated);
    modificationNickNameView->nickNameInputTextField->becomeFirstResponder();
}

void VNModificationNickNameViewController::keyboardWillShow(const platform::Notification&) {
    if (modificationNickNameView) modificationNickNameView->upView();
}

void VNModificationNickNameViewController::keyboardWillHide(const platform::Notification&) {
    if (modificationNickNameView) modificationNickNameView->downView();
}

void VNModificationNickNameViewController::communitWithNickName(const std::string& nickName) {
    // Checked and sent without the white space around it.
    const std::string name = usercentre::trimmedNickname(nickName);
    // An empty or unchanged name sends nothing and just closes the screen; e.g. "  Tom  " with a
    // stored "Tom" trims to "Tom" and pops.
    if (name.empty() || name == recordNickName()) {
        popViewControllerAnimated(true);
        return;
    }
    if (usercentre::isNicknameTooLong(name)) {
        showToastAlertWithMessage(std::optional<std::string>(usercentre::kNicknameTooLongText));
        return;
    }
    // canRequestflag stops a second request while one is in flight; the callback resets it on both
    // success and failure.
    if (!canRequestflag) return;
    canRequestflag = false;
    showProgress();
    // The callback holds only a weak pointer, so a screen that has already been released is not
    // touched when the reply arrives.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::modifyNickNamecallback(name, [weak, name](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNModificationNickNameViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        self->canRequestflag = true;
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(kFailedText));
            return;
        }
        // The local model is updated and saved only after the server accepts the change, and it
        // stores the trimmed name rather than the field's text.
        VNUserModel::shareInstance().setNickName(name);
        VNUserModel::saveLoginUserInfo();
        platform::NotificationCenter::defaultCenter().post(VNAccountService::kNotificationRefreshLeftMenu);
        if (auto d = self->refreshDelegate.lock()) d->refreshNickNameWithNickName(name);
        // The toast's delegate is this controller, so alertViewDismissAutomaticFinshed pops the
        // screen once the toast has gone.
        VNCustomAlertView::initWithToastMessagedelegate(
            std::string(kChangedText),
            std::shared_ptr<VNCustomAlertViewDelegate>(self, static_cast<VNCustomAlertViewDelegate*>(self.get())))
            ->showAlertViewOn(self->view());
    });
}

void VNModificationNickNameViewController::alertViewDismissAutomaticFinshed() { popViewControllerAnimated(true); }

}  // namespace strido
