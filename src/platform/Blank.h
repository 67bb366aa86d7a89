#pragma once
// What counts as a blank text, app-wide: nothing but spaces and tabs (or
// nothing at all). Newlines count as content.

#include <string_view>

namespace platform {

inline bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace platform
