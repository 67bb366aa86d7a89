#pragma once
// The pay-security screens' own texts and names: password management, the
// pay password (set, reset, change), the security questions and the safety
// pages. A text shown in more than one place is defined here once; texts the
// account screens or the shell already define are taken from there.
#include "account/AccountTexts.h"
#include "core/service/PayPasswordStatus.h"
#include "core/widgets/ShellNotifications.h"

namespace strido::security {

// ---- screens' titles --------------------------------------------------------
inline constexpr const char* kTitlePasswordManagement = "密码管理";
inline constexpr const char* kTitleSetPayPassword = "设置支付密码";
inline constexpr const char* kTitleSetQuestions = "设置安全问题";
inline constexpr const char* kTitleCheckQuestions = "验证安全问题";
inline constexpr const char* kTitleResetPayPassword = "重置支付密码";
inline constexpr const char* kTitleChangePayPassword = "修改支付密码";
inline constexpr const char* kTitleSafety = "安全保障";

// ---- password management ------------------------------------------------------
inline constexpr const char* kRowFingerprint = "指纹密码";
inline constexpr const char* kRowGesture = "手势密码";
inline constexpr const char* kRowLoginPassword = "登录密码";
inline constexpr const char* kRowPayPassword = "支付密码";
inline constexpr const char* kButtonChange = "修改";
inline constexpr const char* kNotSetTitle = "密码未设置";
inline constexpr const char* kNotSetMessage = "您当前支付密码还没有设置，是否设置？";
inline constexpr const char* kButtonCancel = "取消";
inline constexpr const char* kButtonSet = "设置";
inline constexpr const char* kButtonOk = "Ok";

// ---- the pay-password forms ------------------------------------------------------
inline constexpr const char* kRowConfirmPayPassword = "确认支付密码";
inline constexpr const char* kPlaceholderPayPassword = "请输入6位支付密码";
inline constexpr const char* kPlaceholderConfirmPayPassword = "请再次输入确认您的支付密码";
inline constexpr const char* kRememberHint = "请记住支付密码，之后将作为转入转出所用";
inline constexpr const char* kRowOldPayPassword = "旧支付密码";
inline constexpr const char* kRowNewPayPassword = "新支付密码";
inline constexpr const char* kPlaceholderOldPayPassword = "6位旧支付密码";
inline constexpr const char* kPlaceholderNewPayPassword = "6位新支付密码";
inline constexpr const char* kPlaceholderConfirmNewPayPassword = "确认6位新支付密码";

// The checks of the set, reset and change screens (each screen has its own words).
inline constexpr const char* kSetTooShort = "支付密码至少6位";
inline constexpr const char* kSetDiffer = "两次输入密码不一致";
inline constexpr const char* kResetTooShort = "支付密码少于6位";
inline constexpr const char* kChangeNotSixDigits = "支付密码为6位有效数字";
inline constexpr const char* kTooSimple = "支付密码过于简单";
inline constexpr const char* kChanged = "支付密码修改成功";
inline constexpr const char* kReset = "重置支付密码成功";

// ---- the SMS step of the set screen ----------------------------------------------
inline constexpr const char* kRowMobile = "手机号码";
inline constexpr const char* kButtonSendSms = "发送短信验证码";
inline constexpr const char* kButtonNext = "下一步";

// ---- security questions -------------------------------------------------------------
inline constexpr const char* kRowQuestion1 = "问题1";
inline constexpr const char* kRowQuestion2 = "问题2";
inline constexpr const char* kRowQuestion3 = "问题3";
inline constexpr const char* kRowAnswer = "回答：";
inline constexpr const char* kAnswerTooLong = "您的答案不能超过15字";
inline constexpr const char* kQuestionsUnavailable = "获取问题列表失败";
// The question dictionary's keys and the answers' keys, in the order sent.
inline constexpr const char* kQuestionKeys[3] = {"q1", "q2", "q3"};
inline constexpr const char* kAnswerKeys[3] = {"a1", "a2", "a3"};

// ---- safety pages ---------------------------------------------------------------------
inline constexpr const char* kTabs[4] = {"公司介绍", "资金流向", "风控技术", "投资分布"};
// The pages' pictures, the legend and the tab highlights.
inline constexpr const char* kPagePictures[4] = {"1", "2", "3", "4"};
inline constexpr const char* kLegend = "分类";
inline constexpr const char* kLegendSmall = "分类_5";
inline constexpr const char* kTabLeft = "left";
inline constexpr const char* kTabCenter = "center";
inline constexpr const char* kTabRight = "right";

// Accessibility names the simulator and tests find views by.
inline constexpr const char* kIdFingerprintSwitch = "fingerprint-switch";
inline constexpr const char* kIdGestureSwitch = "gesture-switch";
inline constexpr const char* kIdLoginChange = "login-password-change";
inline constexpr const char* kIdPayChange = "pay-password-change";
inline constexpr const char* kIdPayPassword = "pay-password";
inline constexpr const char* kIdConfirmPayPassword = "confirm-pay-password";
inline constexpr const char* kIdOldPayPassword = "old-pay-password";
inline constexpr const char* kIdNewPayPassword = "new-pay-password";
inline constexpr const char* kIdQuestionRow = "question-";     // + 1, 2, 3
inline constexpr const char* kIdAnswer = "answer-";            // + 1, 2, 3
inline constexpr const char* kIdQuestionPicker = "question-picker";
inline constexpr const char* kIdSafetyPages = "safety-pages";
inline constexpr const char* kIdSafetyChart = "safety-chart";

}  // namespace strido::security
