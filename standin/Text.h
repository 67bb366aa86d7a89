#pragma once
// Checks and forms of texts the service takes and gives.

#include <cstddef>
#include <string>

namespace standin {

// true when the bytes are well-formed UTF-8 (no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(const std::string& s);
// Number of characters of a UTF-8 text.
size_t characters(const std::string& s);
bool allDigits(const std::string& s);
bool validPhone(const std::string& p);
bool hasControl(const std::string& s);
// true when a JSON text nests arrays and objects more than `levels` deep (the
// outermost counted), found without parsing it: brackets inside strings, and
// quotes escaped in them, count for nothing. Nothing else is checked.
bool jsonDeeperThan(const std::string& text, int levels);

// "138****5678"
std::string maskedPhone(const std::string& phone);
// A card number with every digit but the last four starred:
// "***************3445".
std::string maskedCard(const std::string& card);
// An identity number with its first three and last four characters shown:
// "110***********002X".
std::string maskedIdNo(const std::string& idNo);

}  // namespace standin
