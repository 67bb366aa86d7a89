#pragma once
// What the web view shows of a page: its <title> and its readable text, tags
// stripped, scripts and styles left out, common entities decoded.

#include <string>
#include <string_view>

namespace ui::html {

std::string title(std::string_view page);
// The body's text: block elements and <br> start new lines, runs of blanks
// collapse to one space, blank lines are dropped.
std::string plainText(std::string_view page);
std::string decodeEntities(std::string_view text);

}  // namespace ui::html
