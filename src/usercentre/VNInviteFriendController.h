#pragma once
// "邀请好友" (the form): invites one friend by mobile number, typed or taken
// from a contact's card, through the invitation service; after a success the
// user invites another friend or opens the invited list.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/widgets/VNBaseView.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/kits/Contacts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/ContactCard.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

class VNInviteFriendView;

// index 0: open the contacts; 1: invite.
class VNInviteFriendViewDelegate {
public:
    virtual ~VNInviteFriendViewDelegate() = default;
    virtual void inviteFriendViewindex(VNInviteFriendView& view, int index) {
        (void)view;
        (void)index;
    }
};

class VNInviteFriendView : public VNBaseView {
public:
    static constexpr const char* kPlaceholder = "手机号码";
    static constexpr const char* kInvitee = "被邀请人";
    static constexpr const char* kInviteTitle = "确定";
    static constexpr int kContactsTag = 1000;
    static constexpr int kInviteTag = 1001;
    static constexpr std::size_t kNumberUnits = 11;
    static constexpr ui::Color kActiveColor = ui::Color::rgba01(0.6, 0.8, 0);
    static constexpr ui::Color kInertColor = ui::Color::rgba01(0.7725, 0.7725, 0.7725);

    static std::shared_ptr<VNInviteFriendView> initWithFrame(const ui::Rect& frame);
    using VNBaseView::VNBaseView;

    // Each made on first use.
    std::shared_ptr<ui::TextField> phoneNumTextField();
    std::shared_ptr<ui::Button> inviteButton();
    std::shared_ptr<ui::View> leftView();
    std::shared_ptr<ui::View> rightClearView();
    std::shared_ptr<ui::View> rightAdressBookView();
    std::weak_ptr<VNInviteFriendViewDelegate> delegate;

    // The number picked from a card: into the field, the invite button active.
    void setPickedNumber(const std::string& number);
    // Empties the field; the invite button grey and inert.
    void clearBtnClick();
    void phoneNumTextFieldEditingChanged();
    void setInviteEnabled(bool enabled);
    bool isInviteEnabled() const;

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;

private:
    void build();
    void report(int tag);
    std::shared_ptr<ui::TextField> phoneNumTextField_;
    std::shared_ptr<ui::Button> inviteButton_;
    std::shared_ptr<ui::View> leftView_, rightClearView_, rightAdressBookView_;
};

class VNInviteFriendController : public VNViewController,
                                 public VNInviteFriendViewDelegate,
                                 public VNCustomAlertViewDelegate,
                                 public ui::ContactViewControllerDelegate {
public:
    static constexpr const char* kTitle = "邀请好友";
    static constexpr const char* kNotAuthorisedTitle = "未授权通讯录";
    static constexpr const char* kNotAuthorisedMessage = "请在设置-隐私-通讯录中开启授权";
    static constexpr const char* kInvitedText = "邀请好友成功";
    static constexpr const char* kAgainTitle = "继续邀请";
    static constexpr const char* kUserNumKey = "USERNUM";
    static constexpr const char* kUserNameKey = "USERNAME";

    // Made on first use.
    std::shared_ptr<VNInviteFriendView> inviteFriendView();
    std::string friendName;
    nlohmann::json userDidctionary = nlohmann::json::object();

    void viewDidLoad() override;
    void rightBarButtonItemClick() override;

    void inviteFriendViewindex(VNInviteFriendView& view, int index) override;
    // Opening the contacts, by system version.
    void openContacts();
    // The contact store's picker chose a contact: its card is pushed.
    void contactPickerdidSelectContact(const platform::Contacts::Contact& contact);
    // The address book's picker: a property tapped on the person's card.
    void peoplePickerNavigationControllerdidSelectPersonpropertyidentifier(const platform::Contacts::Pick& pick);
    bool contactViewControllerShouldPerformDefaultActionForContactProperty(ui::ContactViewController& card,
                                                                            const std::string& key, std::size_t index,
                                                                            const std::string& value) override;
    // A number taken from a card, with the contact's name.
    void takeNumber(const std::string& value, const std::string& name, bool fromCard);
    void invite();
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

    // The card pushed for the chosen contact, while it is shown.
    std::shared_ptr<ui::ContactViewController> contactCard() const { return card_.lock(); }

private:
    std::shared_ptr<VNInviteFriendView> inviteFriendView_;
    std::weak_ptr<ui::ContactViewController> card_;
};

}  // namespace strido
