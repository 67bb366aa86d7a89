#pragma once
// Names of the app-wide notices and user-defaults keys that the shell posts
// or writes and the screens read.
namespace strido {

inline constexpr const char* kNotificationAutoLogined = "kNotificationAutoLogined";
inline constexpr const char* kNotificationRefreshUserSteps = "kNotificationRefreshUserSteps";
inline constexpr const char* kNotificationLoginOut = "kNotificationLoginOut";
inline constexpr const char* kNotificationLogined = "kNotificationLogined";

inline constexpr const char* kDefaultsExits = "EXITS";
inline constexpr const char* kDefaultsIsFirstJoin = "ISFIRSTJOIN";
inline constexpr const char* kDefaultsEnterBackgroundDate = "EnterBackgroundDate";
inline constexpr const char* kDefaultsAdId = "ADDID";
inline constexpr const char* kDefaultsAdEntry = "ADDDIC";
inline constexpr const char* kDefaultsShowAd = "ISSHOWADD";
inline constexpr const char* kDefaultsSetReadAccess = "SET_READ_ACCESS";

inline constexpr const char* kTitleWarmTip = "温馨提示";
inline constexpr const char* kButtonOK = "确定";

}  // namespace strido
