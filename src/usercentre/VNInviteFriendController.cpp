/*
 * Builds the invite-a-friend screen and its form view. VNInviteFriendView creates its number
 * field, clear button, address-book button and invite button lazily, each getter building its part
 * once. Its button taps are passed to its weak delegate as an index: 0 for contacts, 1 for invite.
 * The controller answers as that delegate. It opens either the contact picker or the older people
 * picker, depending on system version. It takes a phone number from the choice, validates it with
 * the user-centre rules and fills the form. Invite rejects the user's own number, sends the number
 * (with the picked name when it still matches) to the invite service, and shows an alert whose
 * buttons either reset the form or open the invite list screen.
 */
#include "usercentre/VNInviteFriendController.h"

#include "core/store/VNUserModel.h"
#include "core/util/TextUnits.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/WeakBind.h"
#include "platform/ui/controls/AlertController.h"
#include "usercentre/UserCentreRules.h"
#include "usercentre/VNInviteFriendService.h"
#include "usercentre/VNinviteViewController.h"

namespace strido {

namespace {

// Copies the identifier, both name parts and every phone label/number pair, keeping the phones in
// their order.
ui::ContactCard cardOf(const platform::Contacts::Contact& c) {
    ui::ContactCard card;
    card.identifier = c.identifier;
    card.familyName = c.familyName;
    card.givenName = c.givenName;
    for (const auto& n : c.phoneNumbers) card.phoneNumbers.push_back({n.label, n.number});
    return card;
}

// Shown when the chosen property is not a phone number, or when the number fails validation.
void wrongNumberAlert() {
    auto alert = ui::AlertController::make(kTitleWarmTip, usercentre::kWrongContactNumberText);
    alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Default));
    alert->show();
}

}  // namespace

// ---- the form -----------------------------------------------------------------------------

std::shared_ptr<VNInviteFriendView> VNInviteFriendView::initWithFrame(const ui::Rect& frame) {
    // Callers always get a view whose field and button are already built and added.
    auto v = std::make_shared<VNInviteFriendView>(frame);
    v->build();
    return v;
}

void VNInviteFriendView::build() {
    setBackgroundColor(ui::Color::clear());
    // The field is added first. The button is placed 20 pt under the field, and inviteButton()
    // would create the field anyway if it did not exist.
    addSubview(phoneNumTextField());
    addSubview(inviteButton());
}

std::shared_ptr<ui::TextField> VNInviteFriendView::phoneNumTextField() {
    if (phoneNumTextField_) return phoneNumTextField_;
    const double W = platform::Device::current().screenWidth;
    phoneNumTextField_ = std::make_shared<ui::TextField>(ui::Rect::make(0, 20, W, 45));
    auto& f = *phoneNumTextField_;
    // The field spans the full screen width at y 20 and is 45 pt tall. Only digits are offered by
    // the number pad.
    f.setBackgroundColor(ui::Color::white(0.1333, 1));
    f.setKeyboardType(ui::KeyboardType::NumberPad);
    f.setTextColor(ui::Color::white(0.8, 1));
    f.setFont(ui::Font::systemFont(15));
    f.setPlaceholder(kPlaceholder);
    f.setAccessibilityIdentifier("inviteNumber");
    f.setLeftView(leftView());
    f.setLeftViewMode(ui::TextFieldViewMode::Always);
    f.setRightView(rightClearView());
    // The clear button appears only while editing. The address-book icon (a plain subview, see
    // below) is hidden during editing, so the two never show together.
    f.setRightViewMode(ui::TextFieldViewMode::WhileEditing);
    f.setDelegate(textFieldDelegate());
    f.addAction(ui::ControlEvent::EditingChanged,
                platform::weakBind(this, &VNInviteFriendView::phoneNumTextFieldEditingChanged));
    f.addSubview(rightAdressBookView());
    return phoneNumTextField_;
}

std::shared_ptr<ui::View> VNInviteFriendView::leftView() {
    if (leftView_) return leftView_;
    leftView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, 100, 45));
    leftView_->setBackgroundColor(ui::Color::clear());
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, 0, 70, 45));
    label->setText(kInvitee);
    label->setTextColor(ui::Color::white(0.8, 1));
    label->setFont(ui::Font::systemFont(15));
    label->setTextAlignment(ui::TextAlignment::Center);
    leftView_->addSubview(label);
    return leftView_;
}

std::shared_ptr<ui::View> VNInviteFriendView::rightClearView() {
    if (rightClearView_) return rightClearView_;
    const ui::Image image = ui::Image::named("clear");
    // The container is 20 pt wider than the icon, leaving a gap on the icon's right.
    rightClearView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, image.size().width + 20, 45));
    rightClearView_->setBackgroundColor(ui::Color::clear());
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 10, image.size().width, 25));
    button->setImage(image);
    button->setAccessibilityIdentifier("inviteClear");
    button->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNInviteFriendView::clearBtnClick));
    rightClearView_->addSubview(button);
    return rightClearView_;
}

std::shared_ptr<ui::View> VNInviteFriendView::rightAdressBookView() {
    if (rightAdressBookView_) return rightAdressBookView_;
    const ui::Image image = ui::Image::named("address_book");
    const double fieldWidth = platform::Device::current().screenWidth;
    // Pinned to the right edge: an icon 24 pt wide on a 375 pt screen gives x = 331 and width 44,
    // ending at 375.
    rightAdressBookView_ = std::make_shared<ui::View>(
        ui::Rect::make(fieldWidth - 20 - image.size().width, 0, image.size().width + 20, 45));
    rightAdressBookView_->setBackgroundColor(ui::Color::clear());
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 10, image.size().width, 25));
    button->setImage(image);
    button->setTag(kContactsTag);
    button->setAccessibilityIdentifier("inviteContacts");
    // The tag is bound into the action, so report receives kContactsTag directly.
    button->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNInviteFriendView::report, kContactsTag));
    rightAdressBookView_->addSubview(button);
    return rightAdressBookView_;
}

std::shared_ptr<ui::Button> VNInviteFriendView::inviteButton() {
    if (inviteButton_) return inviteButton_;
    // The field ends at y 65, so the button starts at y 85.
    inviteButton_ = VNControls::createButtonWithTitleoriginY(kInviteTitle, phoneNumTextField()->frame().maxY() + 20);
    inviteButton_->titleLabel().setFont(ui::Font::systemFont(18));
    inviteButton_->setTag(kInviteTag);
    inviteButton_->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNInviteFriendView::report, kInviteTag));
    // inviteButton_ is already set at this point, so setInviteEnabled's call back into
    // inviteButton() returns it without recursing.
    setInviteEnabled(false);
    return inviteButton_;
}

void VNInviteFriendView::report(int tag) {
    // Tags are turned into indices relative to kContactsTag. Nothing happens if the delegate is
    // gone.
    if (auto d = delegate.lock()) d->inviteFriendViewindex(*this, tag - kContactsTag);
}

void VNInviteFriendView::setInviteEnabled(bool enabled) {
    inviteButton()->setBackgroundColor(enabled ? kActiveColor : kInertColor);
    inviteButton()->setUserInteractionEnabled(enabled);
}

// False before the button exists; being const, this never builds it.
bool VNInviteFriendView::isInviteEnabled() const { return inviteButton_ && inviteButton_->isUserInteractionEnabled(); }

void VNInviteFriendView::clearBtnClick() {
    phoneNumTextField()->setText("");
    setInviteEnabled(false);
}

void VNInviteFriendView::setPickedNumber(const std::string& number) {
    phoneNumTextField()->setText(number);
    // A picked number enables invite whatever its length.
    setInviteEnabled(true);
}

void VNInviteFriendView::phoneNumTextFieldEditingChanged() {
    // Length is counted in UTF-16 units, and invite is enabled at kNumberUnits or more.
    setInviteEnabled(textunits::utf16Length(phoneNumTextField()->text()) >= kNumberUnits);
}

bool VNInviteFriendView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                const std::string& string) {
    // An empty replacement (a deletion) is always allowed. Otherwise the check reads the text
    // before the change, not the replacement's length.
    if (string.empty()) return true;
    return textunits::utf16Length(textField.text()) < kNumberUnits;
}

void VNInviteFriendView::textFieldDidBeginEditing(ui::TextField&) { rightAdressBookView()->setHidden(true); }

void VNInviteFriendView::textFieldDidEndEditing(ui::TextField&) { rightAdressBookView()->setHidden(false); }

// ---- the screen --------------------------------------------------------------------------------

std::shared_ptr<VNInviteFriendView> VNInviteFriendController::inviteFriendView() {
    if (inviteFriendView_) return inviteFriendView_;
    auto& d = platform::Device::current();
    // The form starts under the 64 pt bar. Building it needs the controller to be held by a
    // shared_ptr, because the delegate pointer shares that ownership.
    inviteFriendView_ = VNInviteFriendView::initWithFrame(ui::Rect::make(0, 64, d.screenWidth, d.screenHeight - 64));
    auto self = std::static_pointer_cast<VNInviteFriendController>(shared_from_this());
    inviteFriendView_->delegate = std::shared_ptr<VNInviteFriendViewDelegate>(self, static_cast<VNInviteFriendViewDelegate*>(this));
    return inviteFriendView_;
}

void VNInviteFriendController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    // Starts empty on each load. invite() compares the field against the number stored here.
    userDidctionary = nlohmann::json::object();
    view()->addSubview(inviteFriendView());
    showRightBarButtonItemWithImage(ui::Image::named("invite_ruleBtn"));
}

void VNInviteFriendController::rightBarButtonItemClick() {
    openHtml5ViewviewTitle(inviteRuleAddress(), VNinviteViewController::kRuleTitle);
}

void VNInviteFriendController::inviteFriendViewindex(VNInviteFriendView&, int index) {
    // Any index other than 0 or 1 is ignored.
    if (index == 0) openContacts();
    if (index == 1) invite();
}

void VNInviteFriendController::openContacts() {
    using Authorization = platform::Contacts::Authorization;
    auto& contacts = platform::Contacts::shared();
    // On system 9.0 and later, the contact store and its picker are used; earlier versions use the
    // address book.
    const bool contactStore = platform::Device::current().systemVersionNumber() >= 9.0;
    const Authorization status = contactStore ? contacts.authorizationStatus() : contacts.addressBookAuthorizationStatus();
    // Only an explicit denial stops here. Any other status goes on to the picker, which can ask
    // for access.
    if (status == Authorization::Denied) {
        VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
            std::string(kNotAuthorisedTitle), std::string(kNotAuthorisedMessage), {}, std::nullopt, std::string(kButtonOK))
            ->showAlertViewOn(view());
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (contactStore) {
        contacts.presentContactPicker([weak](const std::optional<platform::Contacts::Contact>& chosen) {
            auto self = std::static_pointer_cast<VNInviteFriendController>(weak.lock());
            // A cancelled picker delivers no contact, and nothing happens.
            if (self && chosen) self->contactPickerdidSelectContact(*chosen);
        });
        return;
    }
    // The people picker shows the chosen person's card inside itself.
    contacts.presentPicker([weak](const std::optional<platform::Contacts::Pick>& pick) {
        auto self = std::static_pointer_cast<VNInviteFriendController>(weak.lock());
        if (self && pick) self->peoplePickerNavigationControllerdidSelectPersonpropertyidentifier(*pick);
    });
}

void VNInviteFriendController::contactPickerdidSelectContact(const platform::Contacts::Contact& contact) {
    auto card = ui::ContactViewController::viewControllerForContact(cardOf(contact));
    // The card is read-only. It is kept weakly so that takeNumber can later pop it only if it is
    // still on top.
    card->allowsEditing = false;
    card->allowsActions = false;
    auto self = std::static_pointer_cast<VNInviteFriendController>(shared_from_this());
    card->setDelegate(std::shared_ptr<ui::ContactViewControllerDelegate>(self, static_cast<ui::ContactViewControllerDelegate*>(this)));
    card_ = card;
    pushViewControlleranimated(card, true);
}

bool VNInviteFriendController::contactViewControllerShouldPerformDefaultActionForContactProperty(
    ui::ContactViewController& card, const std::string& key, std::size_t, const std::string& value) {
    // Only a tapped phone number is taken. Other properties are ignored without an alert.
    if (key == ui::kContactPhoneNumbersKey)
        takeNumber(value, usercentre::contactName(card.contact().familyName, card.contact().givenName), true);
    // Returning false keeps the card from running its own action for the tapped property.
    return false;
}

void VNInviteFriendController::peoplePickerNavigationControllerdidSelectPersonpropertyidentifier(
    const platform::Contacts::Pick& pick) {
    // A person picked by a property other than a phone number gets the wrong-number alert.
    if (pick.property != platform::Contacts::kPhoneNumbersProperty) {
        wrongNumberAlert();
        return;
    }
    takeNumber(pick.value(), pick.contact.compositeName(), false);
}

void VNInviteFriendController::takeNumber(const std::string& value, const std::string& name, bool fromCard) {
    std::string cleaned;
    // Only '-' is removed: "12-34-5" becomes "12345". The validation below reads the raw value,
    // not this cleaned copy.
    for (char c : value)
        if (c != '-') cleaned.push_back(c);
    friendName = name;
    userDidctionary[kUserNumKey] = cleaned;
    // The name and cleaned number are recorded even when validation then fails.
    userDidctionary[kUserNameKey] = name;
    auto number = usercentre::contactMobileNumber(value);
    if (!number) {
        wrongNumberAlert();
        return;
    }
    inviteFriendView()->setPickedNumber(*number);
    if (fromCard) {
        // The card is popped only when it is still the top screen. If the user already left it,
        // the stack is not touched.
        if (auto card = card_.lock(); card && !viewControllers().empty() && viewControllers().back() == card)
            popViewControllerAnimated(true);
    }
}

void VNInviteFriendController::invite() {
    const std::string number = inviteFriendView()->phoneNumTextField()->text();
    // The user's own number is refused with a toast before any request is made.
    if (usercentre::isOwnNumber(number, VNUserModel::shareInstance().mobileNo())) {
        showToastAlertWithMessage(std::optional<std::string>(usercentre::kInviteSelfText));
        return;
    }
    const auto picked = userDidctionary.find(kUserNumKey);
    // The picked name is sent only when the field still holds exactly the stored cleaned number. A
    // typed or edited number is sent with an empty name.
    const bool stillPicked = picked != userDidctionary.end() && picked->is_string() && picked->get<std::string>() == number;
    const std::string name = stillPicked ? friendName : std::string();
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNInviteFriendService::inviteFriendWithPhoneNumpersonNameblock(number, name, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNInviteFriendController>(weak.lock());
        if (!self) return;
        // Clears every progress indicator before handling either outcome.
        self->hideAllProgress();
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        // The controller is the alert's delegate, with kAgainTitle as the cancel title and
        // kButtonOK as the other button.
        VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
            std::string(kTitleWarmTip), std::string(kInvitedText),
            std::shared_ptr<VNCustomAlertViewDelegate>(self, static_cast<VNCustomAlertViewDelegate*>(self.get())),
            std::string(kAgainTitle), std::string(kButtonOK))
            ->showAlertViewOn(self->view());
    });
}

void VNInviteFriendController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int buttonIndex) {
    // Index 0 clears the field and disables invite, so another number can be entered. Index 1
    // pushes VNinviteViewController. Any other index does nothing.
    if (buttonIndex == 0) {
        inviteFriendView()->clearBtnClick();
    } else if (buttonIndex == 1) {
        pushViewControlleranimated(std::make_shared<VNinviteViewController>(), true);
    }
}

}  // namespace strido
