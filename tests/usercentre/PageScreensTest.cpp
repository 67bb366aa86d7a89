// The help pages, about us with the brand story, and the feedback form in
// the running shell.
#include "UserCentreTestSupport.h"
#include "core/util/AppSettings.h"
#include "core/util/TextUnits.h"
#include "core/widgets/VNPublicErrorView.h"
#include "platform/ui/controls/TextView.h"
#include "usercentre/VNAboutUsViewController.h"
#include "usercentre/VNFeedBackViewController.h"
#include "usercentre/VNHelpViewController.h"
#include "usercentre/VNinviteViewController.h"

using namespace uctest;
using nlohmann::json;

namespace {

const char* kPage = "<html><head><title>帮助</title></head><body><p>每天走路</p></body></html>";

// Returns s written n times in a row, so repeat("好", 300) gives 300 characters, enough to go past
// the 250 limit; an n of zero or less returns an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// Adds helpers for the help screens on top of the shared user-centre fixture; every path they use
// sits under the web prefix that the scripted server answers.
class HelpTest : public UserCentreTest {
protected:
    // Pushes a fresh help controller without animation, with the given address and a fixed title.
    // It then waits half a second on the test clock so the web view has made its request before
    // the caller reads request() or pageText().
    std::shared_ptr<VNHelpViewController> openHelp(const std::string& url) {
        auto help = std::make_shared<VNHelpViewController>();
        help->setWebUrl(url);
        help->setPageTitle(std::string("帮助"));
        nav()->pushViewController(help, false);
        settleAndWait(0.5);
        return help;
    }
    // Turns a relative page name into a full address on the test server, e.g. page("help") ends in
    // /stridoApp/strido/web/help, the path scripted with kPage.
    std::string page(const std::string& path) { return server->baseURL("/stridoApp/strido/web/" + path); }
};

// Checks the index request and how link clicks are routed. A link whose query carries searchIndex
// pushes a separate detail page while the index keeps its own request. Other links load in place
// on the index.
TEST_F(HelpTest, SearchIndexLinksBecomeDetailPagesOncePerAppearance) {
    start();
    server->script("/stridoApp/strido/web/help", testsupport::Reply::raw(kPage, "text/html"));
    auto help = openHelp(page("help?search=走路"));
    EXPECT_EQ(help->title(), "帮助");
    const auto& asked = help->helpWebView->request();
    // The search word is sent percent-encoded as UTF-8 bytes rather than raw, so the test looks
    // for the escaped form in the query.
    EXPECT_NE(asked.url.find("search=%E8%B5%B0%E8%B7%AF"), std::string::npos);  // the word survives, escaped
    EXPECT_EQ(asked.cachePolicy, ui::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(asked.timeoutInterval, 5);
    EXPECT_EQ(help->helpWebView->pageText(), "每天走路");
    // Exactly one request reaches the help path, so opening the screen must not load the page a
    // second time.
    EXPECT_EQ(server->requestsTo("/stridoApp/strido/web/help").size(), 1u);

    help->helpWebView->clickLink(page("help/article?searchIndex=3"));
    settleAndWait(0.5);
    auto detail = topAs<VNHelpDetailViewController>();
    ASSERT_TRUE(detail);
    // The detail page gets no title of its own, unlike the index, which was given one in openHelp.
    EXPECT_EQ(detail->title(), "");
    EXPECT_EQ(detail->helpWebView->request().url, page("help/article?searchIndex=3"));
    EXPECT_EQ(detail->helpWebView->request().cachePolicy, ui::URLRequestCachePolicy::ReturnCacheDataElseLoad);
    EXPECT_EQ(help->helpWebView->request().url, asked.url);  // the help page stayed where it was

    // Back on the index: other links load in place, and so does a second such link while it stays.
    nav()->popViewControllerAnimated(false);
    settleAndWait(0.5);
    // Neither of these pushes a page: a path segment named searchIndex, as in help/searchIndex/1,
    // does not count as the searchIndex query.
    for (const std::string& link : {page("help/searchIndex/1"), page("help/topic?id=2")}) {
        help->helpWebView->clickLink(link);
        settle();
        EXPECT_EQ(top(), help) << link;
        EXPECT_EQ(help->helpWebView->request().url, link);
    }
    // After a detail page has been popped, the next searchIndex link pushes a new detail page
    // again.
    help->helpWebView->clickLink(page("help/article?searchIndex=4"));
    settleAndWait(0.5);
    ASSERT_TRUE(topAs<VNHelpDetailViewController>());
    nav()->popViewControllerAnimated(false);
    settleAndWait(0.5);
    // Two such links are clicked before the run loop settles. A detail page is pushed, and the
    // index's own request ends on the second link, as the comment at the top of this block says.
    help->helpWebView->clickLink(page("help/article?searchIndex=5"));
    help->helpWebView->clickLink(page("help/article?searchIndex=6"));
    settleAndWait(0.5);
    ASSERT_TRUE(topAs<VNHelpDetailViewController>());
    EXPECT_EQ(help->helpWebView->request().url, page("help/article?searchIndex=6"));
}

// A dropped connection leaves the error view inside the help screen, with its network text
// visible, and turns off the status-bar activity indicator.
TEST_F(HelpTest, AFailedLoadShowsTheErrorText) {
    start();
    server->script("/stridoApp/strido/web/help", testsupport::Reply::drop());
    auto help = openHelp(page("help"));
    // The predicate returns the result of dynamic_cast as its truth value, so it matches only
    // views that really are VNPublicErrorView.
    auto error = help->view()->findView([](const ui::View& v) { return dynamic_cast<const VNPublicErrorView*>(&v); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(shows("网络或者服务器异常，请检查您的网络设置，或者稍后再试~"));
    // The indicator is checked after the failure, so a failed load must not leave it spinning.
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
}

// The about-us rows and the invitation list's total on each screen: the
// 3.5-inch phone is in the small height class and looks as the 4-inch one.
TEST_F(UserCentreTest, AboutUsRowsAndTheInvitationTotalFollowTheScreensHeightClass) {
    // Each case gives a screen size and the row height and total font size expected on it. 320x480
    // and 320x568 share the smaller values, and 375x667 gets the larger ones.
    struct Case {
        double width, height;
        double rowHeight, totalFontSize;
    } cases[] = {{320, 480, 40, 10}, {320, 568, 40, 10}, {375, 667, 50, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each pass starts a new shell at the case's size, because the values follow the screen
        // the app is launched on.
        start(c.width, c.height);
        auto about = open<VNAboutUsViewController>();
        about->menuTableView->layoutIfNeeded();
        auto cells = about->menuTableView->visibleCells();
        ASSERT_FALSE(cells.empty());
        for (const auto& cell : cells) EXPECT_DOUBLE_EQ(cell->frame().height(), c.rowHeight);
        // The bottom view is built directly, 57 points tall at the bottom edge of the screen,
        // without opening the invitation list.
        auto bottom = VNInviteBottomView::initWithFrame(ui::Rect::make(0, c.height - 57, c.width, 57));
        EXPECT_DOUBLE_EQ(bottom->balanceLabel->font().pointSize(), c.totalFontSize);
        // Resets the shared application so the next case's start() does not find the previous
        // shell.
        ui::Application::resetShared();
    }
}

TEST_F(UserCentreTest, AboutUsCopiesTheAccountAndLeadsToItsPages) {
    start();
    auto about = open<VNAboutUsViewController>();
    EXPECT_EQ(about->title(), "关于我们");
    // Each fixed text on the about screen must be visible, not just present in the view tree.
    for (const char* t : {"微信号：Strido", "我是Strido", "安全保障", "意见反馈", "关注我们", "版本信息", "当前版本：V1.0.0"})
        EXPECT_TRUE(shows(t)) << t;
    EXPECT_TRUE(shows("客服热线：" + AppSettings::current().serviceHotline));
    EXPECT_TRUE(shows(VNAboutUsViewController::kHealthNote));
    const ui::Rect version = about->versionLabel->convertRectToView(about->versionLabel->bounds(), nullptr);
    // The version label's right edge sits 15 points in from the right side of the 375-point-wide
    // screen this test starts on.
    EXPECT_DOUBLE_EQ(version.maxX(), 375 - 15);
    // Row 4 has no accessory view, while row 0 does.
    auto last = about->menuTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(4, 0));
    EXPECT_FALSE(last->accessoryView());
    EXPECT_TRUE(about->menuTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))->accessoryView());

    // Tapping the view with this accessibility id copies the account name to the general
    // pasteboard and raises a system alert, which is dismissed before any row is tapped.
    ASSERT_TRUE(tapId("aboutWeChat"));
    EXPECT_EQ(ui::Pasteboard::general().string(), "Strido");
    ASSERT_TRUE(systemAlert());
    EXPECT_EQ(systemAlert()->title(), "温馨提示");
    EXPECT_EQ(systemAlert()->message(), "微信号已经复制，您可以直接去微信客户端搜索公众号关注");
    systemAlert()->tapButtonAtIndex(0);

    // Row 0 opens the story page. Its text is 378 UTF-16 units long, including 14 line breaks, and
    // starts with one.
    about->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    settleAndWait(0.5);
    auto story = topAs<VNSecurityViewController>();
    ASSERT_TRUE(story);
    EXPECT_EQ(story->title(), "从无到有，Strido为谁而生");
    const std::string text = story->textView()->text();
    // The length is counted in UTF-16 units, not bytes, because the text is mostly Chinese, which
    // UTF-8 stores in three bytes per character.
    EXPECT_EQ(textunits::utf16Length(text), 378u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    EXPECT_EQ(text.front(), '\n');
    nav()->popViewControllerAnimated(false);

    about->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    settleAndWait(0.5);
    // Row 1 is checked by its class name only.
    EXPECT_EQ(topClass(), "VNSafetyViewController");
    nav()->popViewControllerAnimated(false);
    about->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(2, 0));
    settleAndWait(0.5);
    EXPECT_TRUE(topAs<VNFeedBackViewController>());
    nav()->popViewControllerAnimated(false);
    // Settles after the pop so the about screen is on top again before rows 3 and 4 are tapped.
    settle();
    // Rows 3 and 4 are tapped back to back. Between them nothing is pushed, and exactly one
    // address is opened outside the app: the configured microblog page.
    about->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(3, 0));
    about->menuTableView->tapRowAtIndexPath(ui::IndexPath::forRow(4, 0));
    settleAndWait(0.5);
    EXPECT_EQ(top(), about);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{AppSettings::current().microblogPageURL});
}

// Checks three screen heights. 568 gets the small row height, note size and note offset, while 667
// and 736 share the larger ones. Only 736 raises the picture's height, from 148 to 222.
TEST_F(UserCentreTest, AboutUsByScreenHeight) {
    struct Case {
        double w, h;
        double rowHeight, noteSize, noteY, pictureHeight;
    } cases[] = {{320, 568, 40, 10, 10, 148}, {375, 667, 50, 13, 20, 148}, {414, 736, 50, 13, 20, 222}};
    for (const auto& c : cases) {
        // From the second pass on, the previous shell is torn down before start(); on the first
        // pass delegate is still empty.
        if (delegate) {
            ui::Application::resetShared();
            delegate.reset();
        }
        start(c.w, c.h);
        auto about = open<VNAboutUsViewController>();
        EXPECT_EQ(about->menuTableView->rowHeight(), c.rowHeight);
        auto footer = about->menuTableView->footerViewForSection(0);
        ASSERT_TRUE(footer);
        // The footer's first subview is taken as the note label. If it were another kind of view,
        // the cast would give null and the next line would fail.
        auto note = std::dynamic_pointer_cast<ui::Label>(footer->subviews().at(0));
        EXPECT_EQ(note->font().pointSize(), c.noteSize);
        EXPECT_EQ(note->frame().y(), c.noteY);
        // The picture is found by the name of its image, "pic", not by its position in the view
        // tree.
        auto picture = about->view()->findView([](const ui::View& v) {
            auto i = dynamic_cast<const ui::ImageView*>(&v);
            return i && i->image().name() == "pic";
        });
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->frame().height(), c.pictureHeight) << c.h;
    }
}

// Opens the about screen and then the feedback screen on top of it, so a successful submission can
// be checked by returning to about.
class FeedbackTest : public UserCentreTest {
protected:
    void SetUp() override {
        UserCentreTest::SetUp();
        start();
        about = open<VNAboutUsViewController>();
        screen = open<VNFeedBackViewController>();
    }
    // The button counts as active only when it takes touches and its background is exactly
    // kActiveColor; either one alone counts as inactive.
    bool buttonActive() const {
        return screen->submitButton->isUserInteractionEnabled() &&
               screen->submitButton->backgroundColor() == VNFeedBackViewController::kActiveColor;
    }
    std::shared_ptr<VNAboutUsViewController> about;
    std::shared_ptr<VNFeedBackViewController> screen;
};

// The counter starts at 250, and typing three characters brings it to 250 - 3 = 247. Any opinion
// text hides the hint and makes the button active.
TEST_F(FeedbackTest, TheCounterHintAndButtonFollowTheOpinion) {
    EXPECT_EQ(screen->title(), "意见反馈");
    EXPECT_TRUE(shows("还能输入250字"));
    EXPECT_TRUE(shows(VNFeedBackViewController::kHint));
    EXPECT_FALSE(buttonActive());
    ASSERT_TRUE(tapId("feedbackText"));
    type("很好用");
    EXPECT_TRUE(shows("还能输入247字"));
    EXPECT_FALSE(shows(VNFeedBackViewController::kHint));
    EXPECT_TRUE(buttonActive());
    // A paste of 300 characters is cut to 250.
    auto text = screen->feedbackTextView;
    // The three typed characters are replaced by 300. The field keeps 250 UTF-16 units and the
    // counter shows 0.
    text->replaceRange(ui::TextRange{0, 3}, repeat("好", 300));
    EXPECT_EQ(textunits::utf16Length(text->text()), 250u);
    EXPECT_TRUE(shows("还能输入0字"));
    // Replacing the full 250 with exactly 250 keeps the length, so reaching the limit exactly is
    // allowed.
    text->replaceRange(ui::TextRange{0, 250}, repeat("好", 250));
    EXPECT_EQ(textunits::utf16Length(text->text()), 250u);
    EXPECT_TRUE(shows("还能输入0字"));
    // Clearing the field brings back the hint and the full count, and makes the button inactive
    // again.
    text->replaceRange(ui::TextRange{0, 250}, "");
    EXPECT_TRUE(shows("还能输入250字"));
    EXPECT_TRUE(shows(VNFeedBackViewController::kHint));
    EXPECT_FALSE(buttonActive());
}

// The two scripted replies are used in order: the refusal with code 9001 for the first request
// that goes out, then the success reply.
TEST_F(FeedbackTest, ChecksThenSendsUntrimmedAndClosesAfterTheAlert) {
    reply("strido/common/commitAdvice", 9001, nullptr, "请输入反馈内容");
    reply("strido/common/commitAdvice", 0, nullptr, "感谢您的反馈");
    screen->feedbackTextView->becomeFirstResponder();
    // An opinion of three spaces is not trimmed away, so it passes the emptiness check.
    type("   ");
    screen->contactUsTextField->becomeFirstResponder();
    // A contact of 31 characters is one over the limit. The check runs in the app, and nothing is
    // sent.
    type(repeat("a", 31));
    screen->feedbackSubmitAction();
    EXPECT_TRUE(shows("请正确输入联系方式"));
    EXPECT_TRUE(sent("strido/common/commitAdvice").empty());
    // Lets 2.5 seconds pass on the test clock between submissions.
    advance(2.5);
    // One backward delete brings the contact from 31 to 30 characters, which is within the limit.
    delegate->window()->pressDeleteBackward();  // thirty characters go
    screen->feedbackSubmitAction();
    settle();
    // The service's message from the first scripted reply is shown, and the text fields keep what
    // was typed.
    EXPECT_TRUE(shows("请输入反馈内容"));  // the service's refusal, fields kept
    EXPECT_EQ(screen->feedbackTextView->text(), "   ");
    advance(2.5);
    screen->feedbackSubmitAction();
    settle();
    auto sentAdvice = sent("strido/common/commitAdvice");
    ASSERT_EQ(sentAdvice.size(), 2u);
    // The second request's body carries the opinion exactly as typed, spaces included, and the
    // 30-character contact.
    EXPECT_EQ(sentAdvice[1].jsonBody(), json({{"content", "   "}, {"contactInfo", repeat("a", 30)}}));
    ASSERT_TRUE(overlay());
    EXPECT_TRUE(shows("提交成功"));
    EXPECT_TRUE(shows("谢谢您的意见反馈"));
    // Confirming the success overlay pops back to the about screen and empties both fields of the
    // feedback screen.
    ASSERT_TRUE(tap("确定"));
    settleAndWait(0.6);
    EXPECT_EQ(top(), about);
    EXPECT_EQ(screen->feedbackTextView->text(), "");
    EXPECT_EQ(screen->contactUsTextField->text(), "");
}

TEST_F(FeedbackTest, AnEmptyOpinionIsNotSent) {
    screen->contactUsTextField->becomeFirstResponder();
    type("qq12345");
    // Only the opinion field decides whether the button is active; a filled contact alone leaves
    // it inactive.
    EXPECT_FALSE(buttonActive());  // the contact alone does not make the button active
    screen->feedbackSubmitAction();
    // Submitting anyway is refused in the app, and no request goes out.
    EXPECT_TRUE(shows("请输入您的宝贵意见"));
    EXPECT_TRUE(sent("strido/common/commitAdvice").empty());
}
