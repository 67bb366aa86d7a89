// The stand-in's rules in numbers and its cryptography, without HTTP.

#include <gtest/gtest.h>

#include "Crypto.h"
#include "Rules.h"

using namespace standin;

TEST(StandinRules, RateRisesWithStepsUpToTheMaximumAt15000) {
    struct Case {
        long steps;
        int rate;
    } cases[] = {{-5, 400}, {0, 400}, {7500, 800}, {14999, 1199}, {15000, 1200}, {40000, 1200}};
    // The rate rises in a straight line from 400 at zero steps to 1200 at 15000: 7500 steps give
    // 400 + 7500 × 800 / 15000 = 800. 14999 gives 1199.94, cut to 1199. Negative steps count as 0,
    // and anything over 15000 stays at 1200.
    for (auto c : cases) EXPECT_EQ(rules::rateForSteps(c.steps), c.rate) << c.steps;
}

TEST(StandinRules, DailyIncomeIsPrincipalTimesRateOverAYearRoundedDown) {
    EXPECT_EQ(rules::dailyIncome(100000, 400), 10);      // 1000 yuan at 4 %: 0.1095 yuan
    // 10000000 × 1200 / 10000 / 365 = 3287.67 fen, rounded down to 3287.
    EXPECT_EQ(rules::dailyIncome(10000000, 1200), 3287); // 100000 yuan at 12 %
    EXPECT_EQ(rules::dailyIncome(0, 1200), 0);
}

TEST(StandinRules, AmountsInYuanBecomeFen) {
    struct Case {
        const char* text;
        std::optional<int64_t> fen;
    } cases[] = {{"100", 10000}, {"100.5", 10050}, {"0.01", 1}, {"12.34", 1234}, {"0", std::nullopt},
                 {"-1", std::nullopt}, {"1.234", std::nullopt}, {"1e3", std::nullopt}, {"", std::nullopt},
                 {".5", std::nullopt}, {"5.", std::nullopt}, {"99999999999", std::nullopt}};
    for (auto c : cases) EXPECT_EQ(rules::parseYuan(c.text), c.fen) << c.text;
    EXPECT_EQ(rules::yuan(123456), "1234.56");
    // Negative fen keep the sign in front of the whole amount.
    EXPECT_EQ(rules::yuan(-5), "-0.05");
}

TEST(StandinRules, DaysAndDateTimes) {
    auto d = rules::parseDay("2024-02-29");
    ASSERT_TRUE(d);
    EXPECT_EQ(rules::dayText(*d), "2024-02-29");
    // 2023 has no 29 February, and days need two-digit months.
    EXPECT_FALSE(rules::parseDay("2023-02-29"));
    EXPECT_FALSE(rules::parseDay("2023-1-01"));
    EXPECT_EQ(rules::dateTimeText(0, 8 * 3600), "1970-01-01 08:00:00");
    // 86400 − 28800 seconds is 16:00 UTC on the first day, which at +8 hours is midnight of day 1.
    EXPECT_EQ(rules::dayOf(86400 - 8 * 3600, 8 * 3600), 1);
}

TEST(StandinCrypto, SecretsAreSaltedAndVerified) {
    auto a = crypto::hashSecret("135790", 10), b = crypto::hashSecret("135790", 10);
    // Two hashes of one secret differ, so a random salt goes into each hash, and verifySecret
    // reads it back from the stored text.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("135790"), std::string::npos);
    EXPECT_TRUE(crypto::verifySecret("135790", a));
    EXPECT_FALSE(crypto::verifySecret("135791", a));
    EXPECT_FALSE(crypto::verifySecret("135790", "garbage"));
}

TEST(StandinCrypto, PayCipherRoundTripsAndRejectsWhatItCannotRead) {
    std::string c = crypto::payCipher("135790", "ABCDEFGHijkl", "12345678");
    // Six bytes fill one 8-byte block, which Base64 turns into twelve characters.
    EXPECT_EQ(c.size(), 12u);  // one block: twelve Base64 characters
    // Only the first 8 key bytes count, so keys differing after byte 8 decipher alike.
    EXPECT_EQ(crypto::payDecipher(c, "ABCDEFGHxxxx", "12345678"), "135790");  // only 8 key bytes count
    EXPECT_NE(crypto::payDecipher(c, "ZZZZZZZZ", "12345678"), std::optional<std::string>("135790"));
    // A long text gets a blank after 60 characters, which the reader skips.
    std::string longText(50, 'x');
    std::string lc = crypto::payCipher(longText, "ABCDEFGH", "12345678");
    // 50 bytes fill seven blocks, whose Base64 is long enough to carry the blank at position 60.
    EXPECT_EQ(lc[60], ' ');
    EXPECT_EQ(crypto::payDecipher(lc, "ABCDEFGH", "12345678"), longText);
    for (const char* bad : {"", "!!!!", "QUJD", "abc", "QUJD REVG"})
        EXPECT_FALSE(crypto::payDecipher(bad, "ABCDEFGH", "12345678")) << bad;
    // A key shorter than 8 bytes gives nullopt instead of a result.
    EXPECT_FALSE(crypto::payDecipher(c, "short", "12345678"));
}
