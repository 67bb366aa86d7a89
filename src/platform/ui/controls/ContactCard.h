#pragma once
// The system's contact card, as an app pushes it after the user chose a
// contact in the contacts picker: the name on top and one row per phone
// number with its label. A tap on a number asks the delegate whether the card
// should do its default action (calling the number, when actions are
// allowed); the app may take the number instead and answer no.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "platform/ui/controls/TableView.h"

namespace ui {

class ContactViewController;

// One contact as the card shows it.
struct ContactCard {
    struct Value {
        std::string label;  // "mobile", "home", "work", ... or a text of the user's own
        std::string value;  // as the user wrote it
    };
    std::string identifier;
    std::string familyName;
    std::string givenName;
    std::vector<Value> phoneNumbers;
    // Family name then given name, with nothing between them (how the card titles it).
    std::string displayName() const { return familyName + givenName; }
};

// The key of the phone-number property, as the contacts framework names it.
inline constexpr const char* kContactPhoneNumbersKey = "phoneNumbers";

class ContactViewControllerDelegate {
public:
    virtual ~ContactViewControllerDelegate() = default;
    // A value was tapped: the property's key, the value's index and text.
    // True lets the card do its default action.
    virtual bool contactViewControllerShouldPerformDefaultActionForContactProperty(ContactViewController& card,
                                                                                    const std::string& key,
                                                                                    std::size_t index,
                                                                                    const std::string& value) {
        (void)card; (void)key; (void)index; (void)value;
        return true;
    }
};

class ContactViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static std::shared_ptr<ContactViewController> viewControllerForContact(const ContactCard& contact);
    explicit ContactViewController(ContactCard contact) : contact_(std::move(contact)) {}

    const ContactCard& contact() const { return contact_; }
    // An editable card shows an edit button; a card with actions calls a tapped number.
    bool allowsEditing = true;
    bool allowsActions = true;
    std::shared_ptr<ContactViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactViewControllerDelegate> d) { delegate_ = std::move(d); }

    // What a tap on the number's row does.
    void tapPhoneNumberAtIndex(std::size_t index);
    std::shared_ptr<TableView> tableView() const { return table_; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    ViewPtr tableViewViewForHeaderInSection(TableView& tableView, int section) override;
    double tableViewHeightForHeaderInSection(TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    ContactCard contact_;
    std::weak_ptr<ContactViewControllerDelegate> delegate_;
    std::shared_ptr<TableView> table_;
};
using ContactViewControllerPtr = std::shared_ptr<ContactViewController>;

// The label a card shows for a stored phone label ("mobile" -> "手机", ...).
std::string localizedPhoneLabel(const std::string& label);

}  // namespace ui
