#pragma once
// The texts of the step road and the home screen, each written once.
namespace strido::stepstexts {

// Read access to the step counts.
inline constexpr const char* kStepSwitchTitle = "打开“步数”开关";
inline constexpr const char* kStepSwitchMessage = "请打开“步数”的读取开关";
inline constexpr const char* kStepSwitchPath = "步骤：健康-数据来源-Strido-打开步数读取开关";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kSystemTooOld = "iOS 系统低于8.0";

// Home screen.
inline constexpr const char* kHomeTitle = "Strido";
inline constexpr const char* kTrialMoneyExpired = "您有一份体验金已到期。";
inline constexpr const char* kIncomeRefreshed = "刷新今日收益成功";
inline constexpr const char* kTrialMoneyCredited = "10000元体验金已入账,有效期一周";
inline constexpr const char* kHelpTopicNoSteps = "步数为0";
inline constexpr const char* kHelpTopicTrialMoney = "体验金";
inline constexpr const char* kHelpTitle = "帮助";

// Analytics events of the home screen.
inline constexpr const char* kEventOpenMenu = "打开左边视图";
inline constexpr const char* kEventMessages = "消息中心";
inline constexpr const char* kEventHelp = "帮助";
inline constexpr const char* kEventSafety = "安全保障";
inline constexpr const char* kEventIncomeHistory = "历史收益情况";
inline constexpr const char* kEventTrialMoney = "点击体验金";

// Gauge.
inline constexpr const char* kIncomeCaption = "预期年化收益率";
inline constexpr const char* kLastIncomeTime = "最近收益计算时间 ";

// Step panel.
inline constexpr const char* kTodaySteps = "今日步数";
inline constexpr const char* kBurntEnergy = "燃烧热量";
inline constexpr const char* kCurrentRank = "当前排名";
inline constexpr const char* kStepsUnit = " 步";
inline constexpr const char* kEnergyUnit = " Kcal";
inline constexpr const char* kRankUnit = " 位";

// Account footer and its menu.
inline constexpr const char* kLogin = "登录";
inline constexpr const char* kRegister = "注册";
inline constexpr const char* kAccountAmount = "账户金额：";
inline constexpr const char* kYuan = "元";
inline constexpr const char* kTrialMoneyTag = " 体验金: %.f 元";
inline constexpr const char* kTransferIn = "转入";
inline constexpr const char* kTransferOut = "转出";
inline constexpr const char* kDetails = "详情";

// Titles of the screens the home screen opens (shown until those screens exist).
inline constexpr const char* kBillsTitle = "全部";
inline constexpr const char* kIdentityTitle = "身份认证";
inline constexpr const char* kCardBindingTitle = "银行卡绑定";
inline constexpr const char* kSetPayPasswordTitle = "设置支付密码";
inline constexpr const char* kHistoryTitle = "历史运动收益";
inline constexpr const char* kRankingTitle = "排名";
inline constexpr const char* kRegisterTitle = "快速注册";

}  // namespace strido::stepstexts
