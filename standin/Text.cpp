/*
 * Small byte-level helpers for texts: UTF-8 validity through ICU, character counts, digit and
 * phone checks, masking of numbers for display, and a bracket count that bounds JSON nesting
 * before any parser sees the text.
 */
#include "Text.h"

#include <unicode/ustring.h>

namespace standin {

bool validUtf8(const std::string& s) {
    if (s.empty()) return true;
    // Measuring the UTF-16 length converts nothing but checks every sequence.
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = 0;
    // ICU takes an int32_t length, so longer input is refused rather than cut short.
    if (s.size() > static_cast<size_t>(INT32_MAX)) return false;
    u_strFromUTF8(nullptr, 0, &len, s.data(), static_cast<int32_t>(s.size()), &err);
    // With no buffer, a well-formed nonempty text reports buffer overflow; a bad sequence reports
    // another error, which gives false.
    return err == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(err);
}

size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool validPhone(const std::string& p) { return p.size() == 11 && p[0] == '1' && allDigits(p); }

bool hasControl(const std::string& s) {
    for (unsigned char ch : s)
        if (ch < ' ' || ch == 127) return true;
    return false;
}

std::string maskedPhone(const std::string& phone) {
    return phone.size() == 11 ? phone.substr(0, 3) + "****" + phone.substr(7) : phone;
}

std::string maskedCard(const std::string& card) {
    if (card.size() <= 4) return card;
    return std::string(card.size() - 4, '*') + card.substr(card.size() - 4);
}

std::string maskedIdNo(const std::string& idNo) {
    if (idNo.size() <= 7) return idNo;
    // For 18 characters: three shown, eleven stars, four shown.
    return idNo.substr(0, 3) + std::string(idNo.size() - 7, '*') + idNo.substr(idNo.size() - 4);
}

bool jsonDeeperThan(const std::string& text, int levels) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote or a backslash included
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > levels) return true;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace standin
