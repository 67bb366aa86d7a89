/*
 * Gathers the fixed strings and accessibility names of the money screens, grouped by screen.
 * Titles and menu words shared with the steps library are aliases of its constants, so both places
 * show one text. Texts with "%s" are templates for `money::fill`, which replaces the first "%s"
 * only. The accessibility names are set on the controls so that scripts can find them.
 */
#pragma once
// The money-account screens' own texts and names: bills, recharge,
// withdrawal, identity verification, card binding and unbinding. Texts that
// the shell, the steps library or the pay-security screens already define are
// taken from there.
#include "core/widgets/ShellNotifications.h"
#include "steps/StepsTexts.h"
#include "wallet/SecurityTexts.h"

namespace strido::money {

// ---- titles ---------------------------------------------------------------------
inline constexpr const char* kTitleIdentity = stepstexts::kIdentityTitle;       // "身份认证"
// This is an alias, so changing the wording belongs in the steps library's constant.
inline constexpr const char* kTitleCardBinding = stepstexts::kCardBindingTitle;  // "银行卡绑定"
// The unbinding title has no counterpart in the steps library and is defined here.
inline constexpr const char* kTitleUnbinding = "银行卡解绑";

// ---- bills ----------------------------------------------------------------------
inline constexpr const char* kMenuAll = stepstexts::kBillsTitle;  // "全部"
// The transfer-in and transfer-out menu titles come from the steps library, as does the all title
// above.
inline constexpr const char* kMenuIn = stepstexts::kTransferIn;
inline constexpr const char* kMenuOut = stepstexts::kTransferOut;
inline constexpr const char* kMenuEarnings = "收益";
inline constexpr const char* kMenuReward = "奖励";
inline constexpr const char* kBillsNetworkError = "网络异常，请检查您的网络设置~";
// This has the same two-decimal form as `amountText`, followed by the unit in `kYuan`.
inline constexpr const char* kZeroYuan = "0.00元";
inline constexpr const char* kYuan = "元";
inline constexpr const char* kBillsLoadFailed = "账单加载失败，请稍后重试";

// ---- the card row and the safety link ----------------------------------------------
inline constexpr const char* kSafetyLinkArrow = "点击了解 “Strido” 安全保障>>";
// This is the same link text as the one above, but without the trailing ">>".
inline constexpr const char* kSafetyLink = "点击了解 “Strido” 安全保障";

// ---- recharge -------------------------------------------------------------------
inline constexpr const char* kAmountCaption = "金额";
inline constexpr const char* kRechargeNote = "1元起投。转入金额次日起计收益。";
inline constexpr const char* kConfirmRecharge = "确认转入";
// This is the agreement line shown on the recharge form, and `kAgreementTitle` repeats its title
// without the angle brackets.
inline constexpr const char* kAgreementLine = "我已同意 <<Strido运动理财支付协议>>";
inline constexpr const char* kAgreementTitle = "Strido运动理财支付协议";
inline constexpr const char* kAgreementPath = "/strido/web/recharge/agreement";
// "%s" is filled with `money::fill`. This is the limit line shown in the remind panel.
inline constexpr const char* kRechargeLimitLine = "该卡本次最多可以转入金额%s元。";
inline constexpr const char* kRechargePlaceholder = "建议转入%s元以上金额";
// This and the too-large and limits-unknown texts below fit the three fields of `AmountRefusals`
// for the recharge form.
inline constexpr const char* kRechargeTooSmall = "客官多充一点吧";
inline constexpr const char* kRechargeTooLarge = "转入金额超过了可转入金额";
inline constexpr const char* kRechargeLimitsUnknown = "暂未取得可转入金额，请稍后再试";
inline constexpr const char* kEnterPayPassword = "请输入支付密码";
inline constexpr const char* kRechargeDoneTitle = "转入成功";
inline constexpr const char* kRechargeDoneMessage = "本次转入%s元";
inline constexpr const char* kRewardNotice = "%s元奖励金已入账,请注意查收";
// `showWrongPayPassword` uses this title with `kButtonBack` as the cancel button and
// `kButtonForgetPassword` as the second button.
inline constexpr const char* kWrongPayPasswordTitle = "支付密码错误";
inline constexpr const char* kButtonBack = "返回";
inline constexpr const char* kButtonForgetPassword = "忘记密码";

// ---- withdrawal -------------------------------------------------------------------
inline constexpr const char* kWithdrawPlaceholder = "请输入转出金额";
inline constexpr const char* kConfirmWithdraw = "确认转出";
// "%s" is filled with `money::fill`.
inline constexpr const char* kWithdrawAvailable = "可转出金额%s元";
// This note holds "%d", not "%s", and `money::fill` returns such a format unchanged. The count
// must be put in by a printf-style call.
inline constexpr const char* kWithdrawNote = "每笔限额50000.00元，本日还可以转出%d次，预计1~3个工作日内到账。";
// These three withdrawal refusals fit `AmountRefusals` in the same order as the recharge ones.
inline constexpr const char* kWithdrawTooSmall = "提现金额太小了呢";
inline constexpr const char* kWithdrawTooLarge = "您没有那么多钱啦~";
inline constexpr const char* kWithdrawLimitsUnknown = "暂未取得可转出金额，请稍后再试";
inline constexpr const char* kWithdrawDoneTitle = "转出成功";
// "%s" is filled with `money::fill`. The rest of the sentence is fixed text.
inline constexpr const char* kWithdrawDoneMessage = "本次转出成功%s元，预计1~3个工作日内到账。";

// ---- identity ------------------------------------------------------------------------
inline constexpr const char* kHolderCaption = "持卡人信息";
inline constexpr const char* kRowName = "姓名";
inline constexpr const char* kRowIdNo = "身份证";
inline constexpr const char* kPlaceholderName = "请输入真实姓名";
inline constexpr const char* kPlaceholderIdNo = "请输入真实身份证号";
inline constexpr const char* kIdentityNote = "请填写本人基本信息，核实后不可更改。";
inline constexpr const char* kNextStep = "下一步";
inline constexpr const char* kConfirmCardCaption = "请确认以下绑卡信息";
inline constexpr const char* kSisterBrands = "“Lendmoor”与“Strido”同属Varnell旗下产品";
inline constexpr const char* kBadName = "姓名格式不正确";
inline constexpr const char* kBadIdNo = "请输入正确的身份证号码";
// The pattern admits ASCII letters, digits and characters in the range given by the bracket. Any
// other character, including a space, fails the match.
inline constexpr const char* kNamePattern = "^[A-Za-z0-9一-龥]+$";
// The pattern checks digit shapes only, with an 18- or 15-character form. The full form is 6
// digits + 19 or 20 + 2 + 2 + 2 + 3 + a digit or X, which is 18. Without the century and the final
// group it is 6 + 2 + 2 + 2 + 3, which is 15.
inline constexpr const char* kIdNoPattern = "^(\\d{6})(19|20)?(\\d{2})([01]\\d)([0123]\\d)(\\d{3})(\\d|[Xx])?$";

// ---- card binding ---------------------------------------------------------------------
inline constexpr const char* kCardCaption = "银行卡";
inline constexpr const char* kRowLegalName = "真实姓名";
inline constexpr const char* kRowCardNo = "银行卡号";
inline constexpr const char* kPlaceholderLegalName = "请输入您的真实姓名";
inline constexpr const char* kPlaceholderCardNo = "请输入借记卡号";
inline constexpr const char* kRowPhone = "手机号码";
inline constexpr const char* kPlaceholderPhone = "请输入银行预留手机号";
inline constexpr const char* kRowSmsCode = "验证码";
// The short placeholder and `kPlaceholderSms` below are two wordings for the SMS code field.
inline constexpr const char* kPlaceholderSmsShort = "验证码";
inline constexpr const char* kPlaceholderSms = "请输入手机验证码";
inline constexpr const char* kSendSms = "发送短信验证码";
inline constexpr const char* kButtonDone = "完成";
inline constexpr const char* kEmptyLegalName = "真实姓名不能为空";
inline constexpr const char* kEmptyCardNo = "银行卡号不能为空";
inline constexpr const char* kBadPhoneForSms = "请输入11位正确的手机号";
inline constexpr const char* kBadReservedPhone = "预留手机号长度不正确";
// The wording means the SMS code must have 6 digits.
inline constexpr const char* kShortSmsCode = "短信验证码不足6位";
inline constexpr const char* kSmsSent = "短信验证码已发送";
inline constexpr const char* kBindingDone = "银行卡绑定成功";

// ---- unbinding --------------------------------------------------------------------------
inline constexpr const char* kConfirmUnbinding = "确定解绑";
inline constexpr const char* kWarningTitle = "警告";
// This is the warning shown before unbinding, with the `kWarningTitle` heading.
inline constexpr const char* kWarningMessage = "该卡解绑后就不能再次被绑定，您确定这样做吗？";
inline constexpr const char* kBalanceTooHigh = "您的账户余额大于1，请提现后再进行操作！";
inline constexpr const char* kVerifyPayPassword = "验证支付密码";
inline constexpr const char* kUnbindDoneTitle = "解绑成功";
inline constexpr const char* kUnbindDoneMessage = "是否现在绑定新卡？";
inline constexpr const char* kUnbindFailedTitle = "卡安全解绑失败";

// ---- accessibility names (tests and the simulator's scripts) ---------------------------------
inline constexpr const char* kIdAmount = "money.amount";
// `makeConfirmButton` sets this name, and `makeAmountField` sets `kIdAmount`. A script that finds
// these controls depends on these exact strings.
inline constexpr const char* kIdConfirm = "money.confirm";
inline constexpr const char* kIdName = "money.name";
inline constexpr const char* kIdIdNo = "money.idNo";
inline constexpr const char* kIdNext = "money.next";
inline constexpr const char* kIdCardField = "money.card";
inline constexpr const char* kIdPhone = "money.phone";
inline constexpr const char* kIdSmsCode = "money.smsCode";
inline constexpr const char* kIdSendSms = "money.sendSms";
inline constexpr const char* kIdCommit = "money.commit";
inline constexpr const char* kIdUnbind = "money.unbind";
inline constexpr const char* kIdBillTitle = "bills.title";

}  // namespace strido::money
