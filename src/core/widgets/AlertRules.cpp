/*
 * Pure rules with no state: the alert's button row is chosen from which of its two titles are
 * blank, and a web address is tested for an http or https scheme, a host and no control bytes.
 */
#include "core/widgets/AlertRules.h"

#include "core/util/StringUtils.h"

#include <algorithm>
#include <cctype>

namespace strido {

// Delegates to StringUtils::isNullOrEmpty, so a title of spaces and tabs is blank but one holding
// a newline is not.
bool isBlankText(const std::optional<std::string>& text) { return StringUtils::isNullOrEmpty(text); }

AlertButtons alertButtonsFor(const std::optional<std::string>& cancelTitle,
                             const std::optional<std::string>& otherTitle) {
    AlertButtons b;
    bool hasCancel = !isBlankText(cancelTitle), hasOther = !isBlankText(otherTitle);
    // The alert closes by itself only when both titles are blank; the row then stays None.
    b.dismissesAutomatically = !hasCancel && !hasOther;
    if (hasCancel && hasOther) {
        // For a pair, singleTitle and singleTag keep their defaults, since both titles are shown.
        b.row = AlertButtonRow::Pair;
    } else if (hasOther) {
        b.row = AlertButtonRow::Single;
        b.singleTitle = *otherTitle;
        b.singleTag = 203;
    } else if (hasCancel) {
        // A lone cancel button is shown too, so the alert can always be closed.
        b.row = AlertButtonRow::Single;
        b.singleTitle = *cancelTitle;
        b.singleTag = 200;
    }
    return b;
}

bool isOpenableWebAddress(const std::string& url) {
    auto sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    auto hostEnd = url.find_first_of("/?#", sep + 3);
    std::string authority = url.substr(sep + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - sep - 3);
    auto at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':') return false;
    // A space, DEL or any control byte anywhere in the address rejects it; bytes from 0x80 up
    // pass.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace strido
