/*
 * Checks TextField editing as the test window types, deletes and taps. It covers the ranges
 * reported to the delegate in UTF-16 units, deletion of whole characters, the maxLength limit,
 * filtering by keyboard type, editing events, secure display, and the side views and clear button.
 * LimitDelegate logs every shouldChange call and refuses any insertion once the text already holds
 * limit units. The fixture counts EditingChanged events in changes.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "platform/ui/controls/TextField.h"

namespace {

using ui::TextField;
using ui::TextRange;

// Records every check and refuses insertions beyond a limit of UTF-16 units,
// the way the forms limit their fields.
struct LimitDelegate : ui::TextFieldDelegate {
    std::size_t limit = 100;
    std::vector<std::pair<TextRange, std::string>> checks;
    // Deletions, which arrive as an empty string, always pass. The test measures the text before
    // the change, so an insertion passes while the length is under the limit even if it
    // overshoots: at limit 11 with ten units, a two-unit emoji would still be let in and make 12.
    bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& s) override {
        checks.emplace_back(range, s);
        if (s.empty()) return true;
        return ui::text16::length(field.text()) < limit;
    }
};

class TextFieldTest : public uictest::WindowTest {
protected:
    void SetUp() override {
        uictest::WindowTest::SetUp();
        field = std::make_shared<TextField>(ui::Rect::make(20, 20, 280, 40));
        delegate = std::make_shared<LimitDelegate>();
        field->setDelegate(delegate);
        field->addAction(ui::ControlEvent::EditingChanged, [this] { ++changes; });
        window->addSubview(field);
    }
    std::shared_ptr<TextField> field;
    std::shared_ptr<LimitDelegate> delegate;
    int changes = 0;
};

TEST_F(TextFieldTest, TypingGoesThroughTheDelegateWithUtf16Ranges) {
    struct Case {
        const char* typed;
        std::vector<TextRange> ranges;  // one check per typed character
        const char* text;
    };
    // Each range is where the next character goes, in UTF-16 units: after "a" and the two-unit
    // emoji, 中 goes in at 3. The flag is one check, and x follows at 4 because the flag is four
    // units.
    const Case cases[] = {
        {"ab", {{0, 0}, {1, 0}}, "ab"},
        {"a😀中", {{0, 0}, {1, 0}, {3, 0}}, "a😀中"},
        {"手机号", {{0, 0}, {1, 0}, {2, 0}}, "手机号"},
        {"🇨🇳x", {{0, 0}, {4, 0}}, "🇨🇳x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setText("");
        delegate->checks.clear();
        // Tapping the field starts editing, which typing needs.
        ASSERT_TRUE(window->tapView(*field));
        ASSERT_TRUE(field->isEditing());
        window->typeText(c.typed);
        std::vector<TextRange> seen;
        for (auto& [range, s] : delegate->checks) seen.push_back(range);
        EXPECT_EQ(seen, c.ranges);
        EXPECT_EQ(field->text(), c.text);
    }
}

TEST_F(TextFieldTest, DeleteRemovesWholeCharactersAndTheLimitHolds) {
    ASSERT_TRUE(field->becomeFirstResponder());
    window->typeText("中😀");
    delegate->checks.clear();
    window->pressDeleteBackward();
    ASSERT_EQ(delegate->checks.size(), 1u);
    // Deleting backward after 中 removes the whole emoji: location 1, length 2.
    EXPECT_EQ(delegate->checks[0].first, (TextRange{1, 2}));
    EXPECT_EQ(delegate->checks[0].second, "");
    EXPECT_EQ(field->text(), "中");

    // Eleven units at most: the twelfth digit is refused, a deletion still passes.
    delegate->limit = 11;
    field->setText("");
    // Once eleven digits are in, the length 11 is no longer under 11, so the twelfth digit is
    // refused.
    window->typeText("123456789012");
    EXPECT_EQ(field->text(), "12345678901");
    window->pressDeleteBackward();
    EXPECT_EQ(field->text(), "1234567890");
}

TEST_F(TextFieldTest, MaxLengthBoundsTheTextInUtf16Units) {
    struct Case {
        const char* name;
        std::size_t max;
        std::function<void(TextField&)> edit;
        const char* text;
    };
    // Turns a string into an edit step that types it into the field.
    auto typing = [this](const char* s) { return [this, s](TextField&) { window->typeText(s); }; };
    // With a limit of 4, "ab😀c" takes ab (2 units) and the emoji (2), leaving no room for c. The
    // 5-unit paste keeps 中, 😀 and 文 (4 units), because the second emoji would make 6. The
    // replacement case swaps bc (2 units) for the emoji (2), which keeps 3.
    const Case cases[] = {
        {"typing stops at the limit", 4, typing("123456"), "1234"},
        {"an emoji that does not fit is not typed", 4, typing("abc😀"), "abc"},
        {"an emoji that fits is", 4, typing("ab😀c"), "ab😀"},
        {"a family (eight units) fits whole or not at all", 8, typing("👨‍👩‍👧👨‍👩‍👧"), "👨‍👩‍👧"},
        {"a paste is cut to whole characters", 5,
         [](TextField& f) { f.replaceRange({0, 0}, "中😀文😀"); }, "中😀文"},
        {"a paste into a full field is refused", 2,
         [](TextField& f) { f.setText("ab"); f.replaceRange({2, 0}, "c"); }, "ab"},
        {"a replacement counts what it removes", 3,
         [](TextField& f) { f.setText("abc"); f.replaceRange({1, 2}, "😀"); }, "a😀"},
        {"set text is cut as well", 3, [](TextField& f) { f.setText("步数步数"); }, "步数步"},
        {"no limit", 0, typing("1234567890"), "1234567890"},
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const Case& c : cases) {
        // The new limit is applied only to an empty field, so it never trims text left over from
        // the case before.
        field->setMaxLength(0);
        field->setText("");
        field->setMaxLength(c.max);
        c.edit(*field);
        EXPECT_EQ(c.text, field->text()) << c.name;
        // The field's own length count must match an independent UTF-16 count of its text.
        EXPECT_EQ(ui::text16::length(field->text()), field->textLength()) << c.name;
    }
    // Deleting still works in a full field; lowering the limit cuts the text.
    field->setMaxLength(4);
    field->setText("1234");
    window->pressDeleteBackward();
    EXPECT_EQ("123", field->text());
    // Lowering the limit to 2 cuts "123" to "12".
    field->setMaxLength(2);
    EXPECT_EQ("12", field->text());
}

TEST_F(TextFieldTest, LongTypingKeepsEveryCharacterAndDeletesWholeOnes) {
    delegate.reset();  // the limiting delegate measures the whole text on every key
    ASSERT_TRUE(field->becomeFirstResponder());
    std::string family = "👨‍👩‍👧";
    std::string typed;
    for (int i = 0; i < 2000; ++i) typed += family + "步";
    window->typeText(typed);
    EXPECT_EQ(typed, field->text());
    // Each repetition adds the eight-unit family and one unit for 步, so 9 units.
    EXPECT_EQ(2000u * 9, field->textLength());
    window->pressDeleteBackward();
    window->pressDeleteBackward();
    // The first delete removes 步 (3 bytes in UTF-8), the second removes the whole family.
    EXPECT_EQ(typed.substr(0, typed.size() - family.size() - 3), field->text());
    EXPECT_EQ(1999u * 9, field->textLength());
    // Bytes that are not UTF-8 arrive as replacement characters.
    field->setText("ok\xB2\xBD");
    EXPECT_EQ("ok\xEF\xBF\xBD\xEF\xBF\xBD", field->text());
    // Each of the two invalid bytes becomes one replacement character, so 2 + 2 = 4 units.
    EXPECT_EQ(4u, field->textLength());
}

TEST_F(TextFieldTest, ReplaceRangeAndKeyboardKinds) {
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText("a😀b");
    EXPECT_TRUE(field->replaceRange({1, 2}, "步数"));
    EXPECT_EQ(field->text(), "a步数b");
    // The range {2, 9} runs past the four units of "a步数b".
    EXPECT_FALSE(field->replaceRange({2, 9}, "x"));  // out of range: refused, nothing asked
    EXPECT_EQ(field->text(), "a步数b");

    struct Case { ui::KeyboardType kind; const char* typed; const char* text; };
    // The number pad keeps only digits, the decimal pad also keeps the point, and the phone pad
    // keeps + and drops the space.
    const Case cases[] = {
        {ui::KeyboardType::NumberPad, "1a2.3", "123"},
        {ui::KeyboardType::DecimalPad, "1a2.3", "12.3"},
        {ui::KeyboardType::PhonePad, "+86 1", "+861"},
        {ui::KeyboardType::Default, "1a 2", "1a 2"},
    };
    for (const auto& c : cases) {
        field->setText("");
        field->setKeyboardType(c.kind);
        window->typeText(c.typed);
        EXPECT_EQ(field->text(), c.text);
    }
}

TEST_F(TextFieldTest, EditingEventsSecureTextAndFirstResponder) {
    std::vector<std::string> events;
    field->addAction(ui::ControlEvent::EditingDidBegin, [&] { events.push_back("begin"); });
    field->addAction(ui::ControlEvent::EditingDidEnd, [&] { events.push_back("end"); });
    field->addAction(ui::ControlEvent::EditingDidEndOnExit, [&] { events.push_back("return"); });
    field->setPlaceholder("登录密码");
    // With no text, the placeholder is what the field shows.
    EXPECT_EQ(field->displayedText(), "登录密码");

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), field.get());
    EXPECT_TRUE(window->isKeyboardVisible());
    field->setSecureTextEntry(true);
    // The newline is not inserted; it raises EditingDidEndOnExit. Three EditingChanged events
    // follow a, b and the emoji.
    window->typeText("ab😀\n");
    EXPECT_EQ(field->text(), "ab😀");
    // One dot per character: the two-unit emoji shows as a single dot.
    EXPECT_EQ(field->displayedText(), "•••");
    EXPECT_EQ(changes, 3);
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(window->isKeyboardVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "return", "end"}));
    // Not editing: typing goes nowhere.
    EXPECT_FALSE(window->typeText("x"));
    EXPECT_EQ(field->text(), "ab😀");
}

TEST_F(TextFieldTest, SideViewsAndTheClearButtonFollowTheirModes) {
    using M = ui::TextFieldViewMode;
    auto right = std::make_shared<ui::View>(ui::Rect::make(0, 0, 22, 24));
    field->setRightView(right);
    field->setText("138");
    struct Case { M mode; bool shownIdle; bool shownEditing; };
    const Case cases[] = {
        {M::Never, false, false}, {M::WhileEditing, false, true}, {M::UnlessEditing, true, false}, {M::Always, true, true}};
    for (const auto& c : cases) {
        field->setRightViewMode(c.mode);
        EXPECT_EQ(!right->isHidden(), c.shownIdle);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(!right->isHidden(), c.shownEditing);
        ASSERT_TRUE(field->resignFirstResponder());
    }
    // The clear button empties the field through the delegate's consent.
    field->setRightView(nullptr);
    field->setClearButtonMode(M::WhileEditing);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(field->isClearButtonShown());
    window->layoutTree();
    ui::Rect clear = field->clearButtonRectForBounds(field->bounds());
    // The clear button's centre is converted from field coordinates into the coordinates that
    // window->tap takes.
    window->tap(field->convertPointToView(clear.center(), nullptr));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isClearButtonShown());
}

}  // namespace
