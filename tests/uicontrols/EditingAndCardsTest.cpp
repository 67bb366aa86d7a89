// The editable text view, links tapped in a web page, and the contact card.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "ScriptedServer.h"
#include "platform/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/ContactCard.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/controls/WebView.h"

namespace {

// Records the text after each change and refuses any edit that would make the text longer than
// limit. An empty replacement, as used for a delete, always passes.
struct Typist : ui::TextViewDelegate {
    std::vector<std::string> changes;
    std::size_t limit = 100;
    bool textViewShouldChangeTextInRange(ui::TextView& v, ui::TextRange range, const std::string& text) override {
        // Worked: "好用\n😀" is 2+1+2 = 5 units, exactly the limit set below, so the emoji counts as
        // two. Any further insertion is then refused.
        return text.empty() || ui::text16::length(v.text()) - range.length + ui::text16::length(text) <= limit;
    }
    void textViewDidChange(ui::TextView& v) override { changes.push_back(v.text()); }
};

class EditingTest : public uictest::WindowTest {};

TEST_F(EditingTest, AnEditableTextViewTakesTypingDeletesAndPastes) {
    auto view = std::make_shared<ui::TextView>(ui::Rect::make(10, 10, 200, 100));
    auto typist = std::make_shared<Typist>();
    typist->limit = 5;
    view->setTextViewDelegate(typist);
    window->addSubview(view);

    // Read-only at first: no focus, no typing.
    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_FALSE(window->typeText("x"));

    view->setEditable(true);
    window->tapView(*view);
    ASSERT_TRUE(view->isFirstResponder());
    EXPECT_TRUE(window->isKeyboardVisible());
    window->typeText("好用\n😀");
    EXPECT_EQ(view->text(), "好用\n😀");
    // Five units arrive in four changes, because the emoji is one character and each typed
    // character is one delegate call.
    EXPECT_EQ(typist->changes.size(), 4u);  // one per character, the new line too
    window->typeText("abc");                // the delegate lets five units in
    EXPECT_EQ(view->text(), "好用\n😀");
    window->pressDeleteBackward();          // the emoji goes whole
    EXPECT_EQ(view->text(), "好用\n");
    // Worked: the range {0,3} covers both characters and the line break, so the replacement leaves
    // only the two new characters.
    EXPECT_TRUE(view->replaceRange(ui::TextRange{0, 3}, "不错"));
    EXPECT_EQ(view->text(), "不错");
    // The range ends at 9, past the current length of 2, so the replacement fails and the text
    // stays.
    EXPECT_FALSE(view->replaceRange(ui::TextRange{0, 9}, "x"));  // out of range
    view->setText("set by code");
    EXPECT_EQ(typist->changes.back(), "不错");  // no change reported for it
    window->endEditing(true);
    EXPECT_FALSE(view->isEditing());
}

struct LinkRecorder : ui::WebViewDelegate {
    std::vector<std::pair<std::string, ui::WebViewNavigationType>> asked;
    bool allow = true;
    bool webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& r, ui::WebViewNavigationType t) override {
        asked.emplace_back(r.url, t);
        return allow;
    }
};

// The first request carries a non-default cache policy and timeout. Each link tap must be offered
// to the delegate as LinkClicked with its resolved URL.
TEST_F(EditingTest, ALinkTapIsOfferedAsALinkAndKeepsThePagesPolicy) {
    testsupport::ScriptedServer server;
    auto web = std::make_shared<ui::WebView>(ui::Rect::make(0, 0, 320, 400));
    auto recorder = std::make_shared<LinkRecorder>();
    web->setDelegate(recorder);
    window->addSubview(web);
    auto first = ui::URLRequest::withURL(server.baseURL("/web/help/index?x=1"));
    first.cachePolicy = ui::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    first.timeoutInterval = 5;
    web->loadRequest(first);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 10));
    struct Case {
        std::string link, loads;
    } cases[] = {
        {server.baseURL("/web/help/a?searchIndex=1"), server.baseURL("/web/help/a?searchIndex=1")},
        {"/web/other", server.baseURL("/web/other")},
        {"page2?y=2", server.baseURL("/web/help/page2?y=2")},
    };
    for (const auto& c : cases) {
        recorder->asked.clear();
        // Refusing each link lets the test read the resolved URL without leaving the first page.
        recorder->allow = false;
        web->clickLink(c.link);
        ASSERT_EQ(recorder->asked.size(), 1u);
        EXPECT_EQ(recorder->asked[0].first, c.loads);
        EXPECT_EQ(recorder->asked[0].second, ui::WebViewNavigationType::LinkClicked);
        EXPECT_EQ(web->request().url, first.url);  // refused: the page stays
    }
    recorder->allow = true;
    web->clickLink("/web/other");
    EXPECT_EQ(web->request().url, server.baseURL("/web/other"));
    // An accepted link must keep the first request's cache policy and timeout.
    EXPECT_EQ(web->request().cachePolicy, first.cachePolicy);
    EXPECT_EQ(web->request().timeoutInterval, 5);
    // Waits for the second load to finish before the server goes out of scope at the end of the
    // test.
    platform::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 10);
}

// Records each tapped property as key#index:value and answers with perform, which decides whether
// the card runs its default action.
struct CardAnswer : ui::ContactViewControllerDelegate {
    bool perform = false;
    std::vector<std::string> taken;
    bool contactViewControllerShouldPerformDefaultActionForContactProperty(ui::ContactViewController&, const std::string& key,
                                                                            std::size_t index, const std::string& value) override {
        taken.push_back(key + "#" + std::to_string(index) + ":" + value);
        return perform;
    }
};

TEST_F(EditingTest, TheContactCardOffersATappedNumberBeforeDialling) {
    // Resets the shared application so openedURLs starts empty.
    ui::Application::resetShared();
    ui::ContactCard contact{"c1", "张", "三", {{"mobile", "138-0013-8001"}, {"home", "+86 10 6543 2100"}}};
    auto card = ui::ContactViewController::viewControllerForContact(contact);
    auto answer = std::make_shared<CardAnswer>();
    card->setDelegate(answer);
    auto nav = std::make_shared<ui::NavigationController>(card);
    window->setRootViewController(nav);
    // Half a second of virtual time, then an explicit layout, so every text-bearing view exists
    // before they are gathered.
    advance(0.5);
    window->layoutTree();
    auto shown = window->findAllViews([](const ui::View& v) { return !v.displayedText().empty(); });
    std::vector<std::string> texts;
    for (auto& v : shown) texts.push_back(v->displayedText());
    for (const char* t : {"张三", "手机", "138-0013-8001", "住宅", "+86 10 6543 2100"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

    // Row 1 of section 0 is the second number. It is reported under phoneNumbers with its value as
    // displayed.
    card->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(answer->taken, std::vector<std::string>{"phoneNumbers#1:+86 10 6543 2100"});
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());  // the app took it: no call
    answer->perform = true;
    card->tapPhoneNumberAtIndex(0);
    // With perform true, the default action opens a tel URL built from the number with its dashes
    // removed.
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"tel:13800138001"});
    // With actions turned off, and for an index past the two numbers, nothing more may be opened.
    card->allowsActions = false;
    card->tapPhoneNumberAtIndex(0);
    card->tapPhoneNumberAtIndex(7);  // no such number
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    // Detaches the navigation stack before TearDown removes the window's subviews.
    window->setRootViewController(nullptr);
}

}  // namespace
