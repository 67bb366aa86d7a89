#pragma once
// The stand-in's business rules in numbers: rates, income, money texts and
// calendar days. Money is integer fen everywhere; rates are hundredths of a
// percent (4.00 % = 400).

#include <cstdint>
#include <optional>
#include <string>

namespace standin::rules {

constexpr int kMinRate = 400;             // 4.00 % a year
constexpr int kMaxRate = 1200;            // 12.00 % a year
constexpr int kStepsForMaxRate = 15000;
constexpr int kStepInterval = 50;
constexpr int kLockGraceSeconds = 3600;
constexpr int64_t kTrialFen = 1000000;    // 10000.00 yuan of trial money
constexpr int kTrialDays = 7;
constexpr int64_t kFirstRechargeRewardFen = 500;    // 5.00 yuan
constexpr int64_t kFirstRechargeMinFen = 10000;     // for a first recharge of at least 100.00
constexpr int64_t kRechargeMinFen = 100;            // 1.00 yuan
constexpr int64_t kRechargeMaxFen = 5000000;        // 50000.00 a recharge
constexpr int64_t kRechargeDayFen = 20000000;       // 200000.00 a day
constexpr int64_t kWithdrawMinFen = 100;            // 1.00 yuan
constexpr int64_t kWithdrawMaxFen = 5000000;        // 50000.00 a withdrawal
constexpr int kWithdrawsPerDay = 3;
constexpr int64_t kUnbindMaxBalanceFen = 100;       // 1.00 yuan
constexpr int64_t kInviteBindRewardFen = 500;       // 5.00 yuan when an invited friend binds a card
constexpr int kInviteIncomeSharePercent = 10;       // of an invited friend's daily income
constexpr int kWalkingDaySteps = 3000;              // a day that counts as walked
constexpr int kHistoryPageDays = 7;
constexpr int kMaxReportDays = 3700;              // one step report: a little over ten years of days

// The rate earned with a day's steps: rises linearly from the minimum to the
// maximum, reached at 15000 steps; negative counts earn the minimum.
int rateForSteps(int64_t steps);
// One day's income on the principal at a yearly rate, rounded down to the fen.
int64_t dailyIncome(int64_t principalFen, int rate);

// "12.34", "-0.05"
std::string yuan(int64_t fen);
double yuanNumber(int64_t fen);
// "7.20"
std::string rateText(int rate);
double rateNumber(int rate);
// An amount typed in yuan ("100", "100.5", "0.01") as fen; nothing for
// anything else, for zero and for amounts above a thousand million yuan.
std::optional<int64_t> parseYuan(const std::string& text);

// Calendar days as numbers since 1970-01-01.
int64_t dayOf(int64_t epochSeconds, int utcOffsetSeconds);
std::string dayText(int64_t day);
std::optional<int64_t> parseDay(const std::string& text);  // "yyyy-MM-dd"
std::string dateTimeText(int64_t epochSeconds, int utcOffsetSeconds);  // "yyyy-MM-dd HH:mm:ss"

}  // namespace standin::rules
