#include <gtest/gtest.h>

#include <thread>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/SharedText.h"
#include "platform/gfx/Text.h"
#include "platform/gfx/TextFrame.h"
#include "platform/gfx/Utf8.h"

using namespace gfx;

TEST(TextTest, SingleLineSizes) {
    Font f = Font::systemFont(15);
    EXPECT_EQ(measureText("", f), (Size{0, 0}));
    Size zh = measureText("发送短信验证码", f);
    Size en = measureText("abc", f);
    EXPECT_GT(zh.width, en.width);
    EXPECT_GT(zh.width, 7 * 10);  // seven wide characters of about the font size each
    EXPECT_LT(zh.width, 7 * 17);
    EXPECT_GE(zh.height, 15);
    // Bigger fonts are bigger; named fonts resolve to something that measures.
    EXPECT_GT(measureText("123.45", Font::named("Eurostile", 30)).width, measureText("123.45", f).width);
    EXPECT_GT(measureText("预期年化收益率", Font::named("Heiti SC", 12)).width, 0);
    EXPECT_GT(measureText("abc", Font::boldSystemFont(15)).width, en.width);
    // Broken UTF-8 from outside still measures (with replacement characters).
    AttributedString broken(std::string("ab\xff\xfe中"), f);
    broken.addColor(Color::red(), {0, 10});
    EXPECT_GT(boundingSize(broken, 0).width, en.width);
}

TEST(TextTest, WrappingGrowsWithNarrowerWidthAndLineSpacing) {
    std::string text = "邀请好友一起走路赚钱，好友注册后双方都能获得奖励，快来试试吧";
    Font f = Font::systemFont(14);
    Size wide = boundingSize(text, f, 1000);
    Size narrow = boundingSize(text, f, 120);
    EXPECT_LE(narrow.width, 120);
    EXPECT_GT(narrow.height, wide.height * 2);

    ParagraphStyle spaced;
    spaced.lineSpacing = 6;
    Size withSpacing = boundingSize(text, f, 120, spaced);
    AttributedString s(text, f);
    int lines = lineCount(s, 120);
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(withSpacing.height - narrow.height, 6 * (lines - 1), 1.01);
    // A line limit caps the height.
    EXPECT_LT(boundingSize(text, f, 120, {}, 2).height, narrow.height);
}

TEST(TextTest, AttributedRangesCountUtf16) {
    AttributedString s("余额😀12.00元", Font::systemFont(14));
    EXPECT_EQ(s.length(), 10u);  // the emoji is two units
    s.addFont(Font::named("Eurostile", 30), {4, 5});
    s.addColor(Color::rgb(153, 204, 0), {9, 1});
    s.addColor(Color::red(), {8, 100});  // clipped at the end, never an error
    EXPECT_EQ(s.byteOffset(2), 6u);
    EXPECT_EQ(s.byteOffset(4), 10u);
    EXPECT_EQ(s.fontAt(5).name(), "Eurostile");
    EXPECT_EQ(s.fontAt(0).name(), "system");
    EXPECT_EQ(s.colorAt(9), Color::red());
    EXPECT_EQ(s.colorAt(0), Color::black());
    // The bigger run makes the whole string taller than its plain form.
    EXPECT_GT(boundingSize(s, 0).height, measureText(s.string(), Font::systemFont(14)).height);

    AttributedString joined("a", Font::systemFont(10));
    joined.append(AttributedString("中", Font::boldSystemFont(20), Color::blue()));
    EXPECT_EQ(joined.length(), 2u);
    EXPECT_EQ(joined.colorAt(1), Color::blue());
    EXPECT_TRUE(joined.fontAt(1).bold());
}

TEST(TextTest, BrokenUtf8IsRepairedWithReplacementCharacters) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::string R = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"well-formed text is kept", "步数 ok 😀", "步数 ok 😀"},
        {"GBK bytes of 中文", "\xD6\xD0\xCE\xC4", R + R + R + R},
        {"a stray continuation byte", "a\x80" "b", "a" + R + "b"},
        {"a sequence cut short, then text", "\xE4\xB8" "a", R + "a"},
        {"a sequence cut short at the end", "a\xF0\x9F\x98", "a" + R},
        {"an overlong slash", "\xC0\xAF", R + R},
        {"a surrogate half", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"NUL is text", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, validUtf8(c.in)) << c.name;
        EXPECT_EQ(c.in == c.out, isValidUtf8(c.in)) << c.name;
        EXPECT_TRUE(isValidUtf8(validUtf8(c.in))) << c.name;
    }
}

// A long text of many paragraphs is laid out in blocks; once measured it takes
// the size one layout of the whole text takes, ranges and line spacing included.
TEST(TextTest, ALongTextInBlocksMeasuresAsOneLayout) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "第" + std::to_string(i) + "天：步数 " + std::to_string(8000 + i) + "，收益已到账\n";
    text += "最后一行";
    AttributedString s(text, Font::systemFont(15));
    ParagraphStyle spaced;
    spaced.lineSpacing = 3;
    s.setParagraphStyle(spaced);
    s.addFont(Font::boldSystemFont(22), {1500, 4000});  // a range across several blocks
    s.addColor(Color::red(), {0, 20000});

    TextFrame frame(s, 200, 0);
    EXPECT_GT(frame.blockCount(), 3u);
    frame.measureSome(60);
    ASSERT_TRUE(frame.isComplete());
    EXPECT_EQ(boundingSize(s, 200), frame.boundingSize());
    // Unwrapped, left aligned: the same as well.
    TextFrame unwrapped(s, 0, 0);
    unwrapped.measureSome(60);
    EXPECT_EQ(boundingSize(s, 0), unwrapped.boundingSize());
    // A line limit keeps one layout.
    EXPECT_EQ(1u, TextFrame(s, 200, 3).blockCount());
}

// However its paragraphs end and whatever characters it holds, a long text in
// blocks measures as one layout of it does: ranges after four-byte characters
// land on the same characters, and broken bytes are replaced alike.
TEST(TextTest, LongTextsOfAnyShapeMeasureInBlocksAsOneLayout) {
    auto lines = [](const std::string& line, const std::string& separator) {
        std::string text;
        for (int i = 0; i < 300; ++i) text += std::to_string(i) + line + separator;
        return text + "完";
    };
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"crlf", lines("：今日步数 8000，收益已到账", "\r\n")},
        {"emoji", lines("👟走了很远的路，也拿到了收益👟", "\n")},
        {"broken", lines("步数\xff\xfe收益", "\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttributedString s(c.text, Font::systemFont(15));
        s.addFont(Font::boldSystemFont(24), {2000, 3000});
        TextFrame frame(s, 180, 0);
        EXPECT_GT(frame.blockCount(), 3u);
        frame.measureSome(60);
        ASSERT_TRUE(frame.isComplete());
        EXPECT_EQ(boundingSize(s, 180), frame.boundingSize());
    }
}

// A long text made and scanned on another thread reaches its laid-out frame
// without a copy, and measures as one layout of it; a broken one is laid out
// from its repaired form.
TEST(TextTest, ATextScannedOnAWorkerIsLaidOutFromTheSameBytes) {
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "第" + std::to_string(i) + "条\n";
    SharedText::Ptr good, broken;
    std::thread worker([&] {
        good = SharedText::make(lines + "完");
        broken = SharedText::make(lines + "\xff完");
        good->scan();
        broken->scan();
    });
    worker.join();

    TextFrame frame(AttributedString(good, Font::systemFont(15)), 200, 0);
    EXPECT_EQ(&frame.text().string(), &good->bytes());
    EXPECT_GT(frame.blockCount(), 3u);
    frame.measureSome(60);
    ASSERT_TRUE(frame.isComplete());
    EXPECT_EQ(boundingSize(AttributedString(lines + "完", Font::systemFont(15)), 200), frame.boundingSize());

    TextFrame repaired(AttributedString(broken, Font::systemFont(15)), 200, 0);
    EXPECT_EQ(repaired.text().string(), lines + "\xEF\xBF\xBD完");
}
