/*
 * Keeps the shown texts and picture names of the history, ranking and share screens as constants
 * in one namespace. A few are formats or pieces that HistoryModels.cpp fills or joins: the
 * month-day axis label, the two ranking row texts and the share page's path. The rest are shown as
 * they stand.
 */
#pragma once
// The texts of the history, ranking and share screens, each written once.
namespace strido::historytexts {

// History screen.
inline constexpr const char* kTabDetails = "运动收益详情";
inline constexpr const char* kTabCharts = "数据图表";
inline constexpr const char* kNoEarlierData = "您没有更早的历史数据啦";

// Charts and the landscape panel.
inline constexpr const char* kWeekIncomeTitle = "连续7天累计收益 ";
inline constexpr const char* kWeekStepsTitle = "连续7天累计步数 ";
inline constexpr const char* kYuanUnit = " 元";
inline constexpr const char* kStepsUnit = " 步";
inline constexpr const char* kKindSteps = "步数";
inline constexpr const char* kKindIncome = "收益";
// Takes two %s in order, month then day, each a two-digit text from dateLabels; "03" and "07" fill
// the first axis label.
inline constexpr const char* kMonthDayLabel = "%s月%s";
inline constexpr const char* kPanelStartValue = "1000.00";
inline constexpr const char* kWeekHeaderTitle = "当周累计步数 ";
inline constexpr const char* kWeekHeaderValue = "00.00";

// Bottom panel.
inline constexpr const char* kTotalIncome = "累积收益:";
inline constexpr const char* kTotalSteps = "累积步数:";
inline constexpr const char* kYuan = "元";
inline constexpr const char* kStep = "步";

// List cell.
inline constexpr const char* kColumnIncome = "收益(元)";
inline constexpr const char* kColumnRate = "预期年化收益率";
inline constexpr const char* kColumnSteps = "步数";
inline constexpr const char* kColumnPrincipal = "本金(元)";

// Ranking.
inline constexpr const char* kRankBySteps = "按步数排名";
inline constexpr const char* kRankByIncome = "按收益排名";
// detailText prints the step count text into %s, or "0.0" when the value is not a count, into a
// 160-byte buffer.
inline constexpr const char* kRowSteps = "今日步数 %s 步";
inline constexpr const char* kRowIncome = "今日收益 %s 元";  // the sum with two decimals
inline constexpr const char* kBannerRank = "当前排名：";
inline constexpr const char* kBannerSteps = "今日步数：";
inline constexpr const char* kBannerIncome = "今日收益：";

// Share.
inline constexpr const char* kShareTitle = "分享";
inline constexpr const char* kShareJudge = "每天15000步 = 12%年化收益率";
inline constexpr const char* kShareDescription = "Strido，边走边赚！";
inline constexpr const char* kShareRateCaption = "预期年化收益率";
inline constexpr const char* kShareStepsCaption = "今日累计步数";
inline constexpr const char* kShareCardTitle = "首款运动型理财APP——Strido，边走边赚！";
inline constexpr const char* kShareEvent = "分享";
// shareLink appends this right after the base address with no separator, so the leading "/" is
// what joins them.
inline constexpr const char* kShareResultPath = "/strido/web/shareResult";

// Pictures.
inline constexpr const char* kImageClose = "clear";
inline constexpr const char* kImageHistoryRate = "history_rate";
inline constexpr const char* kImageHistorySteps = "history_steps";
inline constexpr const char* kImageBanner = "beitu";
inline constexpr const char* kImageGoldCrown = "Golden-Delicious";
inline constexpr const char* kImageSilverCrown = "Silver-crown";
inline constexpr const char* kImageCopperCrown = "Copper-Crown";
inline constexpr const char* kImageShareBackground = "shareBackground";
inline constexpr const char* kImageRate = "rate";
inline constexpr const char* kImageSteps = "steps";
inline constexpr const char* kShareIcon = "ShareICO";

}  // namespace strido::historytexts
