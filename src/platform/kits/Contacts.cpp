/*
 * Process-wide contacts: an address book, an authorisation status and the scripted answer to the
 * next access request, all behind one mutex, plus a queue of picker requests. requestAccess
 * settles the status once and answers on the worker queue. Each picker hands its callback to
 * pickers_, and pickContact or pickCancel later supplies the outcome, which is forwarded to the
 * main run loop. contacts() honours the authorisation, but contactWithIdentifier and the pickers
 * search the whole book.
 */
#include "platform/kits/Contacts.h"

#include <algorithm>

#include "platform/RunLoop.h"
#include "platform/WorkerQueue.h"

namespace platform {

namespace {

// Whether the text holds a character of Chinese, Japanese or Korean script.
bool hasEastAsianScript(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is
        // 4. Any other lead byte is stepped over alone.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
        // A sequence cut short at the end stops the scan, so it counts as no East Asian character.
        if (i + length > text.size()) break;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
        // E9 87 91 gives 0x9, then 0x247, then 0x91D1, which falls in 0x2E80–0x9FFF, so the text
        // counts as East Asian.
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        // Hangul jamo and syllables, CJK radicals, kana and ideographs, compatibility ideographs,
        // halfwidth katakana and Hangul, and the supplementary ideographic planes.
        if ((c >= 0x1100 && c <= 0x11ff) || (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xa960 && c <= 0xa97f) ||
            (c >= 0xac00 && c <= 0xd7ff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff65 && c <= 0xffdc) ||
            (c >= 0x20000 && c <= 0x3ffff))
            return true;
        i += length;
    }
    return false;
}

}  // namespace

std::string Contacts::Contact::compositeName() const {
    // Either name in such script decides it: family "王", given "伟" gives "王伟".
    if (hasEastAsianScript(familyName) || hasEastAsianScript(givenName)) return familyName + givenName;
    // With one name empty, joining without a space gives the other alone; family "Li" and given
    // "Wei" instead give "Wei Li".
    if (familyName.empty() || givenName.empty()) return givenName + familyName;
    return givenName + " " + familyName;
}

std::string Contacts::Pick::value() const {
    if (property == kPhoneNumbersProperty)
        return valueIndex < contact.phoneNumbers.size() ? contact.phoneNumbers[valueIndex].number : "";
    if (property == kEmailsProperty) return valueIndex < contact.emails.size() ? contact.emails[valueIndex] : "";
    // Family then given name with nothing between, for every script, unlike compositeName.
    if (property == kNameProperty) return contact.familyName + contact.givenName;
    return "";
}

Contacts& Contacts::shared() {
    static Contacts contacts;
    return contacts;
}

Contacts::Authorization Contacts::authorizationStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

void Contacts::requestAccess(std::function<void(bool)> completion) {
    log_.record("requestAccess");
    bool granted;
    {
        // Only an undecided user is asked; a decision stands until changed in the settings.
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_ == Authorization::NotDetermined)
            status_ = grant_ ? Authorization::Authorized : Authorization::Denied;
        // A status already Denied or Restricted answers false without consulting grant_.
        granted = status_ == Authorization::Authorized;
    }
    // granted is captured by value because status_ may change before the worker runs. A null
    // completion still settles the status.
    if (completion) WorkerQueue::global().async([completion, granted] { completion(granted); });
}

std::vector<Contacts::Contact> Contacts::contacts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy; any status other than Authorized yields an empty list, though the book
    // itself is kept.
    return status_ == Authorization::Authorized ? contacts_ : std::vector<Contact>{};
}

void Contacts::presentPicker(std::function<void(const std::optional<Pick>&)> completion) {
    log_.record("presentPicker");
    pickers_.ask([completion](const std::optional<Pick>& pick) {
        if (completion) RunLoop::main().post([completion, pick] { completion(pick); });
    });
}

void Contacts::presentContactPicker(std::function<void(const std::optional<Contact>&)> completion) {
    log_.record("presentContactPicker");
    // Shares the queue with presentPicker; the tapped property and index are dropped and only the
    // contact is passed on.
    pickers_.ask([completion](const std::optional<Pick>& pick) {
        std::optional<Contact> chosen;
        if (pick) chosen = pick->contact;
        if (completion) RunLoop::main().post([completion, chosen] { completion(chosen); });
    });
}

// Searches the whole book whatever the authorisation.
std::optional<Contacts::Contact> Contacts::contactWithIdentifier(const std::string& identifier) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(contacts_.begin(), contacts_.end(),
                           [&](const Contact& c) { return c.identifier == identifier; });
    if (it == contacts_.end()) return std::nullopt;
    return *it;
}

void Contacts::setContacts(std::vector<Contact> contacts) {
    std::lock_guard<std::mutex> lock(mutex_);
    contacts_ = std::move(contacts);
}

void Contacts::setAuthorizationStatus(Authorization status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
}

void Contacts::setAccessAnswer(bool grant) {
    std::lock_guard<std::mutex> lock(mutex_);
    grant_ = grant;
}

void Contacts::pickContact(const std::string& identifier, const std::string& property, std::size_t valueIndex) {
    std::optional<Pick> pick;
    {
        // The picker shows the whole book, whatever the app may read itself.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(contacts_.begin(), contacts_.end(),
                               [&](const Contact& c) { return c.identifier == identifier; });
        // An unknown identifier leaves pick empty, so the waiting picker sees a cancel.
        if (it != contacts_.end()) pick = Pick{*it, property, valueIndex};
    }
    pickers_.answer(pick);
}

void Contacts::pickCancel() { pickers_.answer(std::nullopt); }

void Contacts::reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        contacts_.clear();
        status_ = Authorization::NotDetermined;
        // Back to granting the next request, as at start.
        grant_ = true;
    }
    pickers_.clear();
    log_.clear();
}

}  // namespace platform
