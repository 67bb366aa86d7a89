/*
 * Holds the six pay-password fields, applies keyboard edits at the focus, and moves the focus
 * forward or back. takeReadyToSend reports completion once.
 */
#include "core/widgets/PayPasswordEntry.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace strido {

void PayPasswordEntry::focus(int index) {
    if (index >= 0 && index < kFields) focus_ = index;
}

void PayPasswordEntry::edit(const std::string& text) {
    // Edits are ignored once the keyboard has gone (focus -1), until a field is tapped again.
    if (focus_ < 0) return;
    if (text.empty()) {
        fields_[focus_].clear();
        // Delete at focus 2 clears fields 2 and 1 and leaves the focus on 1; at focus 0 only field
        // 0 is cleared.
        if (focus_ > 0) {
            --focus_;
            fields_[focus_].clear();
        }
        return;
    }
    int at = focus_;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0, n = static_cast<int32_t>(text.size());
    bool filledLast = false;
    while (i < n && at < kFields) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // Invalid UTF-8 gives a negative code point and is skipped like white space. Pasting 1 23
        // at focus 4 fills fields 4 and 5 with 1 and 2, and 3 is never read.
        if (c < 0 || u_isUWhiteSpace(c) || u_iscntrl(c)) continue;
        fields_[at] = text.substr(start, i - start);
        filledLast = (at == kFields - 1);
        ++at;
    }
    if (at == focus_) return;  // nothing usable was typed
    if (filledLast) {
        focus_ = -1;  // the sixth field resigns and the keyboard goes
        ready_ = complete();
    } else {
        focus_ = at;
    }
}

bool PayPasswordEntry::complete() const {
    for (const auto& f : fields_)
        if (f.empty()) return false;
    return true;
}

std::string PayPasswordEntry::password() const {
    std::string out;
    for (const auto& f : fields_) out += f;
    return out;
}

bool PayPasswordEntry::takeReadyToSend() {
    bool r = ready_;
    ready_ = false;
    return r;
}

}  // namespace strido
