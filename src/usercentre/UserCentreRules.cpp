/*
 * Holds the user centre's rules as plain functions over strings and reply JSON, with no shared
 * state. Text lengths are counted with textunits::utf16Length, and reply fields are read through
 * the net helpers, which turn missing or badly typed values into empty optionals that each
 * function replaces with its own default. The message functions keep at most ten entries, and the
 * link functions check pushed links against the service's base address by parsing both into
 * scheme, host, port and path.
 */
#include "usercentre/UserCentreRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "core/service/ReplyValues.h"
#include "core/util/StringUtils.h"
#include "core/util/TextUnits.h"
#include "platform/ui/controls/TextRange.h"

namespace strido::usercentre {

std::string remindText(long remaining) { return "还能输入" + std::to_string(remaining) + "字"; }

FeedbackOpinion feedbackOpinionAfterChange(const std::string& text) {
    FeedbackOpinion out;
    const long length = static_cast<long>(textunits::utf16Length(text));
    // Exactly 250 units is kept whole with 0 remaining. At 251 units the text is cut to a 250-unit
    // prefix, remaining is 0 and cut is set.
    if (length <= kFeedbackLimit) {
        out.text = text;
        out.remaining = kFeedbackLimit - length;
        return out;
    }
    out.text = ui::text16::prefix(text, static_cast<std::size_t>(kFeedbackLimit));
    out.remaining = 0;
    out.cut = true;
    return out;
}

std::optional<std::string> feedbackRefusal(const std::string& opinion, const std::string& contact) {
    if (opinion.empty()) return std::string(kFeedbackEmptyText);
    // An empty contact is allowed; only a non-empty contact is length-checked.
    if (!contact.empty() && static_cast<long>(textunits::utf16Length(contact)) > kContactLimit)
        return std::string(kFeedbackContactText);
    return std::nullopt;
}

std::string trimmedNickname(const std::string& text) { return textunits::trimWhitespaceAndNewlines(text); }

bool isNicknameTooLong(const std::string& text) {
    // The length is counted after trimming, so "  abcdefghijk " (11 letters) is too long, while 10
    // letters with any padding passes.
    return textunits::utf16Length(trimmedNickname(text)) >= kNicknameTooLongUnits;
}

std::optional<std::string> contactMobileNumber(const std::string& value) {
    std::string number;
    number.reserve(value.size());
    // Only hyphens are dropped, so "123-4567-8901" becomes "12345678901". Nothing checks that the
    // rest are digits.
    for (char c : value)
        if (c != '-') number.push_back(c);
    if (textunits::utf16Length(number) != 11) return std::nullopt;
    return number;
}

std::string contactName(const std::string& familyName, const std::string& givenName) { return familyName + givenName; }

bool isOwnNumber(const std::string& number, const std::optional<std::string>& ownMobile) {
    // When the user's own number is unknown, no number counts as the user's own.
    return ownMobile && number == *ownMobile;
}

namespace {

const nlohmann::json& field(const nlohmann::json& entry, const char* key) { return net::member(entry, key); }

// A friend's walking award, a sum in yuan sent as "x.xx元" (or as a bare
// figure), shown as a sum with its unit; none when it is empty or no sum.
std::optional<std::string> runAwardText(const nlohmann::json& award) {
    constexpr std::string_view kUnit = "元";
    nlohmann::json sum = award;
    // The "元" suffix is compared byte by byte on the UTF-8 text and removed, so "1.50元" is passed
    // on as "1.50". A value that is not a string is passed on as it is.
    if (award.is_string()) {
        std::string_view text = award.get_ref<const std::string&>();
        if (text.size() >= kUnit.size() && text.substr(text.size() - kUnit.size()) == kUnit)
            text.remove_suffix(kUnit.size());
        sum = std::string(text);
    }
    const auto yuan = net::yuanText(sum);
    if (!yuan) return std::nullopt;
    return *yuan + std::string(kUnit);
}

}  // namespace

InvitedRow invitedRow(const nlohmann::json& entry) {
    InvitedRow row;
    const auto& name = field(entry, "name");
    // Falls back to the unknown name when the value is null or empty, not a string, or only white
    // space. Otherwise the untrimmed name is kept.
    row.name = StringUtils::isNullOrEmpty(name) || !name.is_string() ||
                       textunits::trimWhitespaceAndNewlines(name.get<std::string>()).empty()
                   ? std::string(kUnknownFriendName)
                   : name.get<std::string>();
    row.mobile = net::textValue(field(entry, "mobile")).value_or("");
    // Without an award, the plain run image is shown and no ring is drawn. With an award, a
    // missing day count counts as 0; 0 to 7 days draws the ring, and 8 or more shows "runOver"
    // with no ring.
    if (const auto award = runAwardText(field(entry, "runAward")); !award) {
        row.runImage = "run";
    } else {
        row.runAward = *award;
        const auto days = net::countValue(field(entry, "runResult")).value_or(0);
        if (days < kRingDaysLimit)
            row.ringDays = static_cast<int>(days);
        else
            row.runImage = "runOver";
    }
    // Only a bind result of exactly 1 counts; a missing or unreadable value leaves the real-name
    // image and an empty reward.
    if (net::countValue(field(entry, "bindResult")) == 1) {
        row.realNameImage = "realNameOver";
        // A missing or unreadable amount is shown as 0 fen.
        row.reward = "+" + net::fenText(net::fenAmount(field(entry, "bindAmount")).value_or(0)) + "元";
    }
    return row;
}

// For example, 7 days gives 357 degrees. Since 8 days or more draws no ring, the ring stays under
// a full turn.
double ringDegrees(int days) { return static_cast<double>(kDegreesPerWalkingDay) * days; }

std::string totalRewardText(const nlohmann::json& totalIncome) {
    return net::fenText(net::fenAmount(totalIncome).value_or(0)) + "元";
}

std::vector<nlohmann::json> messageWindow(const nlohmann::json& result) {
    std::vector<nlohmann::json> out;
    // A missing or unreadable size counts as 0, which yields an empty window.
    const long size = static_cast<long>(net::countValue(net::member(result, "size")).value_or(0));
    const auto& list = net::member(result, "pushList");
    if (size <= 0 || !list.is_array()) return out;
    // Capped at the list's length, so a size of 15 with 12 entries examines only 12.
    const std::size_t take = std::min(static_cast<std::size_t>(size), list.size());
    for (std::size_t i = 0; i < take; ++i) {
        if (!list[i].is_object()) continue;
        // Drops the oldest entry when ten are held. With 12 object entries, the first two are
        // dropped; skipped non-objects take no place in the count.
        if (out.size() == kMessageWindow) out.erase(out.begin());
        out.push_back(list[i]);
    }
    return out;
}

namespace {

std::optional<std::string> messageId(const nlohmann::json& entry) { return net::textValue(net::member(entry, "id")); }

}  // namespace

std::vector<nlohmann::json> mergeMessages(const std::vector<nlohmann::json>& kept,
                                          const std::vector<nlohmann::json>& received) {
    std::vector<nlohmann::json> out;
    // Kept entries that are not objects are dropped before merging.
    for (const auto& k : kept)
        if (k.is_object()) out.push_back(k);
    for (const auto& r : received) {
        auto id = messageId(r);
        // A received message without an id is always appended. Because each received message is
        // added before the next is looked up, a second copy with the same id replaces the first.
        auto same = id ? std::find_if(out.begin(), out.end(), [&](const nlohmann::json& k) { return messageId(k) == id; })
                       : out.end();
        if (same != out.end())
            *same = r;
        else
            out.push_back(r);
    }
    // Keeps the last ten, so the most recently appended messages survive.
    if (out.size() > kMessageWindow) out.erase(out.begin(), out.end() - static_cast<long>(kMessageWindow));
    return out;
}

namespace {

struct Origin {
    std::string scheme, host, port, path;
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// scheme://host[:port][/path][?query][#fragment]; nothing for anything else.
std::optional<Origin> parseOrigin(const std::string& url) {
    // Any control character, space, DEL or backslash makes the address unparsable.
    for (unsigned char c : url)
        if (c <= ' ' || c == 127 || c == '\\') return std::nullopt;
    const auto sep = url.find("://");
    // A "://" at the very start means an empty scheme, which is refused.
    if (sep == std::string::npos || sep == 0) return std::nullopt;
    Origin o;
    o.scheme = lower(url.substr(0, sep));
    const auto rest = sep + 3;
    const auto authorityEnd = url.find_first_of("/?#", rest);
    std::string authority = url.substr(rest, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - rest);
    // An empty authority, or one carrying user information before "@", is refused.
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    // A bracketed host keeps its brackets, in lower case. After the "]" only ":port" may follow.
    if (authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        o.host = lower(authority.substr(0, close + 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            o.port = authority.substr(close + 2);
        }
    } else {
        // Splits at the first colon, so "a:b:c" gives host "a" and port "b:c", which then fails
        // the digit test.
        const auto colon = authority.find(':');
        o.host = lower(authority.substr(0, colon));
        if (colon != std::string::npos) o.port = authority.substr(colon + 1);
    }
    if (o.host.empty() || !std::all_of(o.port.begin(), o.port.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    if (o.port.empty()) o.port = o.scheme == "https" ? "443" : o.scheme == "http" ? "80" : "";
    if (authorityEnd != std::string::npos && url[authorityEnd] == '/') {
        const auto pathEnd = url.find_first_of("?#", authorityEnd);
        o.path = url.substr(authorityEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - authorityEnd);
    }
    return o;
}

bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace

bool isOpenableMessageLink(const std::string& link, const std::string& appServiceBaseURL) {
    auto page = parseOrigin(link);
    auto base = parseOrigin(appServiceBaseURL);
    if (!page || !base) return false;
    if (page->scheme != "https" && !(page->scheme == "http" && isLoopback(page->host))) return false;
    if (page->scheme != base->scheme || page->host != base->host || page->port != base->port) return false;
    // Under the service's own base path, with no way back out of it.
    std::string basePath = base->path;
    while (!basePath.empty() && basePath.back() == '/') basePath.pop_back();
    if (page->path.compare(0, basePath.size() + 1, basePath + "/") != 0) return false;
    // Refuses "/../" anywhere, any percent-encoded dot in either case, and a path ending in "/..".
    return page->path.find("/../") == std::string::npos && page->path.find("%2e") == std::string::npos &&
           page->path.find("%2E") == std::string::npos &&
           (page->path.size() < 3 || page->path.compare(page->path.size() - 3, 3, "/..") != 0);
}

std::string resolveMessageLink(const std::string& link, const std::string& appServiceBaseURL) {
    // Only a path rooted with a single slash is resolved. A "//host" link, a relative link, a full
    // address, or a base without "://" leaves the link unchanged.
    if (link.size() < 2 || link[0] != '/' || link[1] == '/') return link;
    const auto sep = appServiceBaseURL.find("://");
    if (sep == std::string::npos) return link;
    const auto hostEnd = appServiceBaseURL.find('/', sep + 3);
    return appServiceBaseURL.substr(0, hostEnd) + link;
}

}  // namespace strido::usercentre
