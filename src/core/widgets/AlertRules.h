#pragma once
// Plain rules of the alert overlay and the web page, apart from their views.
#include <optional>
#include <string>

namespace strido {

// Blank as the overlay tests it: absent, or only white space other than newlines.
bool isBlankText(const std::optional<std::string>& text);

// The button row of an alert, from its two titles.
enum class AlertButtonRow {
    None,    // no titles: the alert leaves by itself
    Single,  // one button across the row
    Pair     // cancel on the left, other on the right
};
struct AlertButtons {
    AlertButtonRow row = AlertButtonRow::None;
    std::string singleTitle;  // the lone button's title
    int singleTag = 0;        // 203 for a lone other button, 200 for a lone cancel button
    bool dismissesAutomatically = true;
};
AlertButtons alertButtonsFor(const std::optional<std::string>& cancelTitle,
                             const std::optional<std::string>& otherTitle);
// The index a button reports: its tag - 200 (cancel 0, other 1, lone other 3).
inline int alertButtonIndexForTag(int tag) { return tag - 200; }

// The web page opens only http and https addresses with a host.
bool isOpenableWebAddress(const std::string& url);

}  // namespace strido
