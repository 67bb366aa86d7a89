#pragma once
// The user centre's rules, apart from the screens that apply them: the
// feedback limits, the nickname check, the contact number taken from a
// card, the invited friends' rows and totals, the message centre's window and
// which message links may be opened. Lengths count UTF-16 units, as the
// phone counts a text.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace strido::usercentre {

// ---- feedback -------------------------------------------------------------------
inline constexpr long kFeedbackLimit = 250;
inline constexpr long kContactLimit = 30;
inline constexpr const char* kFeedbackEmptyText = "请输入您的宝贵意见";
inline constexpr const char* kFeedbackContactText = "请正确输入联系方式";

// "还能输入%ld字".
std::string remindText(long remaining);
// The opinion after a change: cut to its first 250 units when longer (never
// inside a character), and the units still free.
struct FeedbackOpinion {
    std::string text;
    long remaining = kFeedbackLimit;
    bool cut = false;
};
FeedbackOpinion feedbackOpinionAfterChange(const std::string& text);
// What stops a submission, as the toast says it; nothing when it may go.
// The opinion is tested for no length at all (not trimmed); a contact of
// 31 units or more is refused.
std::optional<std::string> feedbackRefusal(const std::string& opinion, const std::string& contact);

// ---- nickname ---------------------------------------------------------------------
inline constexpr std::size_t kNicknameTooLongUnits = 11;
inline constexpr const char* kNicknameTooLongText = "您输入的昵称过长，精简下吧~";
// The name as it is checked and sent: without surrounding white space.
std::string trimmedNickname(const std::string& text);
// 11 units or more once trimmed.
bool isNicknameTooLong(const std::string& text);

// ---- a number taken from a contact card ---------------------------------------------
inline constexpr const char* kWrongContactNumberText = "请选择正确的手机号";
inline constexpr const char* kInviteSelfText = "不可邀请自己";
// The number with every "-" removed, when it is then exactly 11 units long
// (spaces and a country prefix are not removed, so such a number is refused).
std::optional<std::string> contactMobileNumber(const std::string& value);
// Family name then given name, nothing between.
std::string contactName(const std::string& familyName, const std::string& givenName);
// The user's own number may not be invited.
bool isOwnNumber(const std::string& number, const std::optional<std::string>& ownMobile);

// ---- invited friends ------------------------------------------------------------------
inline constexpr const char* kUnknownFriendName = "未知";
inline constexpr int kDegreesPerWalkingDay = 51;
inline constexpr int kRingDaysLimit = 8;
// How one invited friend's row looks.
struct InvitedRow {
    std::string name;           // or "未知"
    std::string mobile;         // as received
    std::string runImage = "run";
    std::string runAward;       // the small green text ("" when none)
    int ringDays = 0;           // the ring's days (0 when none is drawn)
    std::string realNameImage = "realName";
    std::string reward;         // "+%@元" after the real-name check, else "" (a sum that is no figure: 0)
};
InvitedRow invitedRow(const nlohmann::json& entry);
// The ring's end angle in degrees from the top, clockwise: 51 a day.
double ringDegrees(int days);
// "%.2f元" of the total reward given in fen, exactly; "0.00元" when it is
// missing, no figure, negative or out of range.
std::string totalRewardText(const nlohmann::json& totalIncome);

// ---- message centre ------------------------------------------------------------------------
inline constexpr const char* kNoMessageText = "暂时还没有消息哦~";
inline constexpr std::size_t kMessageWindow = 10;
// The entries of a list reply that are shown: the first "size" of
// "pushList" (never more than it holds), of which the last ten, in order.
// Entries that are not objects carry no message and are left out.
std::vector<nlohmann::json> messageWindow(const nlohmann::json& result);
// Messages kept from earlier visits merged with the new ones: a message
// already kept (same "id") takes the new copy in its place, the others are
// appended in order, and the last ten remain.
std::vector<nlohmann::json> mergeMessages(const std::vector<nlohmann::json>& kept,
                                          const std::vector<nlohmann::json>& received);
// Whether a pushed message's link may be opened in the app: the application
// service's own pages over https (same host and port as its base address),
// or, for the local stand-in, a loopback address over http or https. Never
// another scheme, host, or an address with user information.
bool isOpenableMessageLink(const std::string& link, const std::string& appServiceBaseURL);
// A link written as a path on the service's own host ("/stridoApp/...") made
// whole with the service's scheme, host and port; any other link unchanged.
std::string resolveMessageLink(const std::string& link, const std::string& appServiceBaseURL);

}  // namespace strido::usercentre
