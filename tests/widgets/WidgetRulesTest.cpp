/*
 * Checks the widget rules that need no window. These cover button layout and tags derived from
 * alert titles, which text counts as blank, which web addresses may be opened, the six-field
 * pay-password model, the back target for the set-up chain, and the screen registry. Most tests
 * run a table of cases through one free function.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/widgets/AlertRules.h"
#include "core/widgets/AppShell.h"
#include "core/widgets/VNViewController.h"
#include "core/widgets/PayPasswordEntry.h"
#include "core/widgets/VNPopIndex.h"

using namespace strido;

// A title that is absent or made only of spaces and tabs counts as missing: one title gives a
// single button, and none gives no buttons and automatic dismissal.
TEST(AlertButtons, RowAndIndicesFromTitles) {
    struct Case {
        std::optional<std::string> cancel, other;
        AlertButtonRow row;
        int singleIndex;
        bool automatic;
    } cases[] = {
        {"取消", "确定", AlertButtonRow::Pair, 0, false},
        {std::nullopt, "确定", AlertButtonRow::Single, 3, false},
        {"  ", "确定", AlertButtonRow::Single, 3, false},
        {"取消", std::nullopt, AlertButtonRow::Single, 0, false},
        {std::nullopt, std::nullopt, AlertButtonRow::None, 0, true},
        {"", " \t", AlertButtonRow::None, 0, true},
    };
    for (const auto& c : cases) {
        auto b = alertButtonsFor(c.cancel, c.other);
        EXPECT_EQ(b.row, c.row);
        EXPECT_EQ(b.dismissesAutomatically, c.automatic);
        if (b.row == AlertButtonRow::Single) {
            // The single button's tag maps to index 3 when only the other title is present and to
            // index 0 when only the cancel title is.
            EXPECT_EQ(alertButtonIndexForTag(b.singleTag), c.singleIndex);
        }
    }
    // In a pair, tag 200 is the cancel button at index 0 and tag 201 the other at index 1.
    EXPECT_EQ(alertButtonIndexForTag(200), 0);
    EXPECT_EQ(alertButtonIndexForTag(201), 1);
}

TEST(BlankText, NewlinesAreNotBlank) {
    EXPECT_TRUE(isBlankText(std::nullopt));
    EXPECT_TRUE(isBlankText(" \t "));
    // Only spaces and tabs are blank, so a lone newline counts as content.
    EXPECT_FALSE(isBlankText("\n"));
    EXPECT_FALSE(isBlankText(" a "));
}

// The scheme is matched without regard to case, a host must follow it, and an embedded space fails
// the check.
TEST(WebAddress, OnlyHttpAndHttps) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://127.0.0.1:8080/stridoApp/strido/web/help", true},
        {"HTTPS://example.com", true},
        {"https://example.com?x=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"example.com/path", false},
        {"http://", false},
        {"http:///path", false},
        {"", false},
        {"http://exa mple.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOpenableWebAddress(c.url), c.ok) << c.url;
}

TEST(PayPasswordEntry, TypingDeletingAndPasting) {
    PayPasswordEntry e;
    for (char c : std::string("12345")) e.edit(std::string(1, c));
    EXPECT_EQ(e.focused(), 5);
    EXPECT_EQ(e.password(), "12345");
    // An empty edit is a delete: it clears the last digit and moves the focus back one field.
    e.edit("");  // delete: the last digit typed goes, focus back on the fifth field
    EXPECT_EQ(e.focused(), 4);
    EXPECT_EQ(e.password(), "1234");
    EXPECT_FALSE(e.takeReadyToSend());
    e.edit("5");
    e.edit("6");
    EXPECT_EQ(e.focused(), -1);
    // The ready flag is taken once, so a second call gives false until the entry is completed
    // again.
    EXPECT_TRUE(e.takeReadyToSend());
    EXPECT_FALSE(e.takeReadyToSend());
    EXPECT_EQ(e.password(), "123456");

    PayPasswordEntry first;
    // A delete on an empty entry keeps the focus on the first field.
    first.edit("");
    EXPECT_EQ(first.focused(), 0);
    EXPECT_EQ(first.password(), "");

    PayPasswordEntry paste;
    // The space is skipped and only the first six digits are kept, one per field.
    paste.edit("12 3456789");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(paste.field(i).size(), 1u);
    EXPECT_EQ(paste.password(), "123456");
    EXPECT_TRUE(paste.takeReadyToSend());

    PayPasswordEntry ahead;  // the user taps ahead and leaves a field empty
    ahead.edit("12");
    ahead.focus(3);
    ahead.edit("4");
    // "56" fills the last two fields and the focus ends, but the third field is still empty, so
    // the entry is not complete and nothing is ready.
    ahead.edit("56");
    EXPECT_EQ(ahead.focused(), -1);
    EXPECT_FALSE(ahead.complete());
    EXPECT_FALSE(ahead.takeReadyToSend());
    ahead.focus(2);
    ahead.edit("3");
    // Filling the gap afterwards completes the password.
    EXPECT_EQ(ahead.password(), "123456");
}

TEST(SetUpChain, BackSkipsTheChainScreensBeneath) {
    struct Case {
        std::size_t stack;
        int popIndex;
        int target;
    } cases[] = {
        {2, 0, 0},   // the screen directly beneath
        {4, 0, 2},
        {4, 1, 1},   // the questions screen returns past the set screen
        {5, 2, 1},   // identity after questions and set
        {3, 5, 0},   // never below the root
        {1, 0, -1},  // nothing beneath
        {0, 0, -1},
    };
    // Every case fits target = stack − 2 − popIndex, floored at 0, and −1 with fewer than two
    // screens; for example, 5 screens with popIndex 2 give 1.
    for (const auto& c : cases)
        EXPECT_EQ(VNPopIndexScreen::backTargetIndex(c.stack, c.popIndex), c.target)
            << c.stack << " screens, popIndex " << c.popIndex;
}

// Screens of later parts are made by class name once registered, listed by name, and stood in
// for by a titled placeholder until then.
TEST(ScreenRegistry, MakesListsAndStandsIn) {
    // The registry is global, so a name used only by this test keeps other tests unaffected.
    registerScreen("TestRegisteredScreen", [] { return std::make_shared<VNViewController>(); });
    auto names = registeredScreenNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "TestRegisteredScreen"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "TestUnregisteredScreen"), names.end());
    EXPECT_NE(registeredScreen("TestRegisteredScreen"), nullptr);
    EXPECT_EQ(registeredScreen("TestUnregisteredScreen"), nullptr);
    // An unregistered name still gives a screen: a placeholder that records the requested class
    // name.
    auto standIn = std::dynamic_pointer_cast<VNPlaceholderViewController>(makeScreen("TestUnregisteredScreen", "标题"));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->screenClassName(), "TestUnregisteredScreen");
}
