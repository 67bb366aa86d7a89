#pragma once
// Stand-in for the phone's contacts, in both of its interfaces: the contact
// store (system 9.0 and later: its picker hands back the chosen contact, whose
// card the app then shows itself) and the older address book (its people
// picker shows the chosen person's card inside itself and hands back the
// tapped property). Both read the one address book and the one privacy
// setting. The script gives the address book, the authorisation and each
// picker's outcome (a contact, with the property tapped on its card, or
// cancel). Picker outcomes arrive on the main loop, authorisation answers on
// the worker queue.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/KitScript.h"

namespace platform {

class Contacts {
public:
    struct PhoneNumber {
        std::string label;   // "mobile", "home", ...
        std::string number;  // as the user wrote it, dashes and spaces included
        bool operator==(const PhoneNumber&) const = default;
    };
    struct Contact {
        std::string identifier;
        std::string familyName;
        std::string givenName;
        std::vector<PhoneNumber> phoneNumbers;
        std::vector<std::string> emails;
        bool operator==(const Contact&) const = default;
        // The address book's composite name: a name written in Chinese,
        // Japanese or Korean script is the family name then the given name with
        // nothing between; any other is the given name, a space, the family name
        // (either alone when the other is empty).
        std::string compositeName() const;
    };
    // What the user tapped on a contact's card.
    struct Pick {
        Contact contact;
        std::string property;  // kPhoneNumbersProperty, kEmailsProperty, ...
        std::size_t valueIndex = 0;
        // The tapped value's text ("" when the property has no such value).
        std::string value() const;
    };
    static constexpr const char* kPhoneNumbersProperty = "phoneNumbers";
    static constexpr const char* kEmailsProperty = "emailAddresses";
    static constexpr const char* kNameProperty = "name";

    enum class Authorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static Contacts& shared();

    // The contact store's authorisation for contacts.
    Authorization authorizationStatus() const;
    // The address book's authorisation (the same privacy setting, the same values).
    Authorization addressBookAuthorizationStatus() const { return authorizationStatus(); }
    // Asks the user; the answer (scripted) comes on the worker queue.
    void requestAccess(std::function<void(bool granted)> completion);
    // The address book, when the user allowed access; empty otherwise.
    std::vector<Contact> contacts() const;
    // The address book's people picker, with the person's card shown inside
    // it: the tapped property comes back; nullopt means the user cancelled.
    void presentPicker(std::function<void(const std::optional<Pick>&)> completion);
    // The contact store's picker: the chosen contact comes back (the property
    // the script names is the app's card's business); nullopt means cancel.
    void presentContactPicker(std::function<void(const std::optional<Contact>&)> completion);
    // The contact with that identifier in the whole book, if any.
    std::optional<Contact> contactWithIdentifier(const std::string& identifier) const;

    // ---- script (tests and the simulator) --------------------------------
    void setContacts(std::vector<Contact> contacts);
    void setAuthorizationStatus(Authorization status);
    // The user's answer to the next access request (granted at first).
    void setAccessAnswer(bool grant);
    // The outcome of the next picker: the contact with that identifier and
    // the tapped property; an unknown identifier or pickCancel() cancels.
    void pickContact(const std::string& identifier, const std::string& property = kPhoneNumbersProperty,
                     std::size_t valueIndex = 0);
    void pickCancel();
    bool isPickerShowing() const { return pickers_.hasPending(); }
    const CallLog& log() const { return log_; }
    void reset();

private:
    mutable std::mutex mutex_;
    std::vector<Contact> contacts_;
    Authorization status_ = Authorization::NotDetermined;
    bool grant_ = true;
    AnswerQueue<std::optional<Pick>> pickers_;
    CallLog log_;
};

}  // namespace platform
