#pragma once
// The account screens' and the app lock's own texts, keys and names. A text
// shown in more than one place is defined here once.
#include <string>

namespace strido::account {

// ---- screens' titles ------------------------------------------------------
inline constexpr const char* kTitleLogin = "登录";
inline constexpr const char* kTitleRegister = "快速注册";
inline constexpr const char* kTitleForgetPassword = "忘记密码";
inline constexpr const char* kTitleChangePhone = "手机号码修改";
inline constexpr const char* kTitleChangeLoginPassword = "修改登录密码";
inline constexpr const char* kTitleGesturePassword = "手势密码";

// ---- form placeholders and captions -----------------------------------------
inline constexpr const char* kPlaceholderMobile = "手机号";
inline constexpr const char* kPlaceholderLoginPassword = "登录密码";
inline constexpr const char* kPlaceholderMobile11 = "请输入11位手机号";
inline constexpr const char* kPlaceholderSmsCode = "4位验证码";
inline constexpr const char* kPlaceholderNewLoginPassword = "登录密码:8~16位数字和字母的组合";
inline constexpr const char* kPlaceholderNewMobile = "请输入您的新手机号码";
inline constexpr const char* kPlaceholderOldPassword = "输入原始密码";
inline constexpr const char* kPlaceholderNewPassword = "输入新密码";
inline constexpr const char* kPlaceholderConfirmPassword = "请再次输入确认您的登录密码";
inline constexpr const char* kCaptionNewMobile = "新手机号码";
inline constexpr const char* kCaptionSmsCode = "验证码";
inline constexpr const char* kCaptionOldPassword = "原密码";
inline constexpr const char* kCaptionNewPassword = "新密码";
inline constexpr const char* kCaptionConfirmPassword = "确认新密码";
inline constexpr const char* kRegisterHint = "完成验证后，您可以用该手机登录或找回密码。";

// ---- buttons and links -----------------------------------------------------
inline constexpr const char* kButtonLogin = "登录";
inline constexpr const char* kLinkRegister = "用户注册";
inline constexpr const char* kLinkForgetPassword = "忘记密码";
inline constexpr const char* kButtonFinishRegister = "完成注册";
inline constexpr const char* kAgreementLead = "点击“完成注册”意味着同意";
inline constexpr const char* kAgreementLink = "《“Strido”理财用户服务协议》";
inline constexpr const char* kAgreementTitle = "“Strido”理财用户服务协议";
inline constexpr const char* kButtonConfirm = "确认";
inline constexpr const char* kButtonDone = "完成";

// ---- form checks -------------------------------------------------------------
inline constexpr const char* kMobileLengthWrong = "手机号码长度不正确";
inline constexpr const char* kPasswordTooShort = "密码至少需要8位";
inline constexpr const char* kPasswordLettersAndDigits = "密码为数字和字母组合";
inline constexpr const char* kPasswordTooSimple = "您的密码过于简单";
inline constexpr const char* kSmsCodeTooShort = "验证码不足4位";
inline constexpr const char* kPasswordsDiffer = "您输入的密码和确认密码不一致";
inline constexpr const char* kPasswordsSame = "新旧密码不能相同";
inline constexpr const char* kOldPasswordTooShort = "原密码至少需要8位";
inline constexpr const char* kNewPasswordTooShort = "新密码至少需要8位";

// ---- replies -------------------------------------------------------------------
inline constexpr const char* kSmsCodeSent = "短信验证码已发送";
inline constexpr const char* kPasswordResetDone = "恭喜你，重置密码成功";
inline constexpr const char* kPhoneChangedDone = "修改手机号码成功";
inline constexpr const char* kLoginPasswordChangedDone = "修改登录密码成功!";

// ---- gesture lock --------------------------------------------------------------
inline constexpr const char* kGestureDraw = "绘制手势密码";
inline constexpr const char* kGestureVerify = "验证手势密码";
inline constexpr const char* kGestureTooFewFormat = "最少连接%d个点，请重新输入";
inline constexpr const char* kGestureMismatch = "与上次绘制不一致，请重新绘制";
inline constexpr const char* kGestureDrawAgain = "再次绘制解锁图案";
inline constexpr const char* kGestureSetDone = "设置成功";
inline constexpr const char* kGestureWrongFormat = "密码错误,还可以再输入%ld次";
inline constexpr const char* kGestureTooManyTries = "验证次数超限,请重新登录";
// Shown when the confirmed pattern could not be kept (the keychain refused it).
inline constexpr const char* kGestureNotSaved = "手势密码保存失败，请重新绘制";
inline constexpr const char* kButtonSetFingerprint = "设置指纹密码";
inline constexpr const char* kButtonOtherAccount = "登录其他账户";
inline constexpr const char* kButtonGotIt = "知道了";

// ---- fingerprint -----------------------------------------------------------------
inline constexpr const char* kFingerprintNotEnrolled = "您的设备没有录入指纹";
inline constexpr const char* kFingerprintNoPasscode = "您的设备未开启指纹密码";
inline constexpr const char* kFingerprintNotAvailable = "您的设备不支持";
inline constexpr const char* kFingerprintUnknown = "未知错误";
inline constexpr const char* kFingerprintSystemCancel = "系统取消指纹验证";
inline constexpr const char* kFingerprintFallback = "您选择输入密码";
inline constexpr const char* kFingerprintUserCancel = "您取消指纹验证";
inline constexpr const char* kFingerprintFailed = "Touch ID验证失败";
inline constexpr const char* kFingerprintTapHint = "点击进行指纹解锁";
inline constexpr const char* kFingerprintErrorTitle = "错误提示";
inline constexpr const char* kFingerprintReason = "请验证已有指纹";

// ---- analytics events --------------------------------------------------------------
inline constexpr const char* kEventRegister = "用户注册";
inline constexpr const char* kEventForgetPassword = "忘记密码";
inline constexpr const char* kEventAgreement = "“Strido”理财用户服务协议";

// ---- service values ------------------------------------------------------------------
// SMS-code check types: a registration (the service also checks that the
// number is new) and every other use.
inline constexpr int kSmsCheckTypeRegister = 100;
inline constexpr int kSmsCheckTypeOther = 110;
// The agreement page under the application service's base address.
inline constexpr const char* kAgreementPath = "/strido/web/regist/agreement";

// ---- stored keys -------------------------------------------------------------------
// The user default that marks a fresh registration's trial money for the home
// screen: a flag under the mobile number followed by this suffix.
inline constexpr const char* kIsFirstLoginSuffix = "ISFIRSTLOGIN";
inline std::string isFirstLoginKey(const std::string& mobileNo) { return mobileNo + kIsFirstLoginSuffix; }

// Accessibility names the simulator and tests find views by.
inline constexpr const char* kGestureGridId = "gesture-grid";

}  // namespace strido::account
