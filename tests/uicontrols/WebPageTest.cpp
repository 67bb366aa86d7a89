/*
 * Tests HTML title and text extraction, web page loading through a scripted local server, reading
 * and measuring long pages, and the shared image loader with its memory cache. The WebPageTest
 * fixture clears the URL cache and the image memory before each test, so server request counts
 * start from nothing. It then puts a WebView in the window whose delegate appends one word per
 * callback. Tests load a page, pump the main run loop until enough words have arrived, and compare
 * the whole word list, so any missing or extra callback fails.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "ScriptedServer.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageCompare.h"
#include "platform/ui/Render.h"
#include "platform/ui/controls/HtmlText.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/controls/WebView.h"

namespace {

using testsupport::Reply;

TEST(HtmlText, TitleAndTextOfAPage) {
    // Each case pairs a page with its expected title and text. Entities are decoded, with &nbsp;
    // becoming U+00A0. Style, script and comment content is dropped, and block tags and <br>
    // become newlines. The title is trimmed, and a page without a title gives an empty one. In the
    // last case the unknown entity stays literal and the unclosed "<b" tail is dropped.
    struct Case { const char* page; const char* title; const char* text; };
    const Case cases[] = {
        {"<html><head><title> 用户协议 &amp; 规则 </title><style>p{color:red}</style></head>"
         "<body><h1>第一条</h1><p>Hello <b>big</b>&nbsp;world</p><script>alert('x')</script>"
         "<!-- note --><p>a &lt; b &#20320;&#x597D;</p></body></html>",
         "用户协议 & 规则", "第一条\nHello big\u00a0world\na < b 你好"},
        {"plain text, no tags", "", "plain text, no tags"},
        {"<TITLE>Up</TITLE><BODY>line<BR>next</BODY>", "Up", "line\nnext"},
        {"<p>broken &bogus; 1 < 2 <b", "", "broken &bogus; 1 < 2"},
    };
    for (const auto& c : cases) {
        // Labels each failure with its page, because all the cases run inside one loop.
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ui::html::title(c.page), c.title);
        EXPECT_EQ(ui::html::plainText(c.page), c.text);
    }
}

// Records each delegate callback, in order, as a short word. allow is the answer given to "should
// start", and error keeps the error of the latest failure.
struct WebRecorder : ui::WebViewDelegate {
    std::vector<std::string> events;
    // Not reset between cases in FailuresAndRefusals. Every case there ends in a failure, so each
    // one overwrites it.
    ui::URLError error = ui::URLError::None;
    bool allow = true;
    bool webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest&, ui::WebViewNavigationType) override {
        events.push_back("should");
        return allow;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(ui::WebView&, const ui::URLResponse& e) override {
        events.push_back("fail");
        error = e.error;
    }
};

class WebPageTest : public uictest::WindowTest {
protected:
    // Both caches are emptied so that an earlier test's fetched pages or images cannot satisfy a
    // request or lower a server request count. The web view sits at y 54 with a size of 320 by
    // 426.
    void SetUp() override {
        uictest::WindowTest::SetUp();
        platform::net::URLCache::shared().removeAll();
        platform::net::ImageLoader::shared().clearMemory();
        web = std::make_shared<ui::WebView>(ui::Rect::make(0, 54, 320, 426));
        recorder = std::make_shared<WebRecorder>();
        web->setDelegate(recorder);
        window->addSubview(web);
    }
    // Pumps the main loop until the recorder has heard `count` events.
    bool waitForEvents(std::size_t count) {
        // Gives up after 10 seconds and returns false. Callers wrap it in ASSERT so that a hung
        // load stops the test instead of comparing partial events.
        return platform::RunLoop::main().runUntil([&] { return recorder->events.size() >= count; }, 10.0);
    }
    testsupport::ScriptedServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<WebRecorder> recorder;
};

TEST_F(WebPageTest, LoadsAPageAndShowsItsTitleAndText) {
    server.script("/agreement", Reply::raw("<html><title>注册协议</title><body><p>第一条 规则</p></body></html>", "text/html"));
    web->loadRequest(ui::URLRequest::withURL(server.baseURL("/agreement")));
    // The view already reports loading right after loadRequest, before the run loop has had a
    // turn.
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should", "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "注册协议");
    EXPECT_EQ(web->pageText(), "第一条 规则");
    EXPECT_EQ(web->statusCode(), 200);
    EXPECT_EQ(server.requestCount(), 1u);

    // From the cache when asked for it: no second request.
    auto request = ui::URLRequest::withURL(server.baseURL("/agreement"));
    // The events are not cleared, so this second load is awaited at six events. The cache policy
    // allows the stored reply to be used, and the request count staying at 1 shows that no request
    // was sent.
    request.cachePolicy = ui::URLRequestCachePolicy::ReturnCacheDataElseLoad;
    web->loadRequest(request);
    ASSERT_TRUE(waitForEvents(6));
    EXPECT_EQ(server.requestCount(), 1u);
}

// A page in GBK (here "用户协议" and "第一条") shows as the text it is.
TEST_F(WebPageTest, APageInGbkShowsItsChinese) {
    // The charset parameter in the content type names the encoding of these bytes. The view must
    // decode them into the UTF-8 strings checked below.
    server.script("/gbk", Reply::raw("<html><title>\xd3\xc3\xbb\xa7\xd0\xad\xd2\xe9</title><p>\xb5\xda\xd2\xbb\xcc\xf5</p>",
                                     "text/html; charset=gbk"));
    web->loadRequest(ui::URLRequest::withURL(server.baseURL("/gbk")));
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "用户协议");
    EXPECT_EQ(web->pageText(), "第一条");
}

TEST_F(WebPageTest, FailuresAndRefusals) {
    // The case lists show two kinds of failure. The file and javascript schemes fail with no
    // "start", so they are refused before any load begins. The other three start first: closed
    // port 1 cannot connect, /slow answers after 2 s against a 0.3 s timeout, and /cut drops the
    // connection.
    struct Case { std::string url; double timeout; std::vector<std::string> events; ui::URLError error; };
    server.script("/slow", Reply::raw("late", "text/html").after(2.0));
    server.script("/cut", Reply::drop());
    const Case cases[] = {
        {"file:///etc/passwd", 5, {"should", "fail"}, ui::URLError::UnsupportedURL},
        {"javascript:alert(1)", 5, {"should", "fail"}, ui::URLError::UnsupportedURL},
        {"http://127.0.0.1:1/closed", 5, {"should", "start", "fail"}, ui::URLError::CannotConnectToHost},
        {server.baseURL("/slow"), 0.3, {"should", "start", "fail"}, ui::URLError::TimedOut},
        {server.baseURL("/cut"), 5, {"should", "start", "fail"}, ui::URLError::NetworkConnectionLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared per case so that the comparison covers only this load's callbacks.
        recorder->events.clear();
        auto request = ui::URLRequest::withURL(c.url);
        request.timeoutInterval = c.timeout;
        web->loadRequest(request);
        ASSERT_TRUE(waitForEvents(c.events.size()));
        EXPECT_EQ(recorder->events, c.events);
        EXPECT_EQ(recorder->error, c.error);
        // After every kind of failure the view must no longer report loading.
        EXPECT_FALSE(web->isLoading());
    }
    // The delegate may refuse: nothing starts, nothing is sent.
    recorder->events.clear();
    // With allow false, "should start" returns false. Only one event will ever arrive, so the loop
    // is run until idle rather than waited on for a count.
    recorder->allow = false;
    std::size_t before = server.requestCount();
    web->loadRequest(ui::URLRequest::withURL(server.baseURL("/agreement")));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should"}));
    EXPECT_EQ(server.requestCount(), before);
}

// A page of many paragraphs: short lines first, then long paragraphs that wrap
// (so that heights estimated from the first lines are far off further down).
std::string longPage(int shortLines, int longParagraphs) {
    std::string page = "<html><head><title>帮助中心</title></head><body>";
    for (int i = 0; i < shortLines; ++i) page += "<p>第" + std::to_string(i) + "条</p>";
    // Each long paragraph repeats the same phrase 12 times after its number.
    for (int i = 0; i < longParagraphs; ++i) {
        page += "<p>第" + std::to_string(i) + "段：";
        for (int k = 0; k < 12; ++k) page += "每天走路赚取收益，";
        page += "</p>";
    }
    return page + "</body></html>";
}

TEST_F(WebPageTest, ALongPageIsReadOffTheMainLoopAndShowsItsText) {
    // Holds 30000 short paragraphs and no long ones. The ASSERT makes sure the page really is over
    // 256 KiB.
    const std::string page = longPage(30000, 0);
    ASSERT_GT(page.size(), 256u * 1024);
    web->loadHTMLString(page);
    // The text is still empty immediately after loadHTMLString, which shows the page was not read
    // synchronously. One frame of 1/60 s later, both title and text must be complete.
    EXPECT_EQ(web->pageText(), "");  // still being read
    advance(1.0 / 60);
    EXPECT_EQ(web->pageTitle(), "帮助中心");
    EXPECT_EQ(web->pageText(), ui::html::plainText(page));
    // For example, 30000 paragraphs at more than 15 points each gives over 450000 points of
    // content height.
    EXPECT_GT(web->contentSize().height, 30000 * 15.0);

    // The first lines are drawn under the title.
    gfx::Image shot = ui::renderToImage(*window, 1);
    // Counts dark pixels (red below 0.5) on a 2-pixel grid with x from 12 to 98 and y from 100 to
    // 298. More than 50 of them means text has been drawn there rather than a blank page.
    int inked = 0;
    for (int y = 100; y < 300; y += 2) {
        for (int x = 12; x < 100; x += 2) inked += shot.pixelAt(x, y).r < 0.5 ? 1 : 0;
    }
    EXPECT_GT(inked, 50);
}

// Scrolled far down before the text is all measured: as the estimated heights
// above are corrected, the lines in sight stay where they are.
TEST_F(WebPageTest, TheLinesInSightStayPutWhileTheHeightsAboveAreCorrected) {
    web->loadHTMLString(longPage(300, 200));
    // Lays out at once, so the height read next is the estimate made before all the text has been
    // measured.
    web->layoutIfNeeded();
    const double estimated = web->contentSize().height;
    web->setContentOffset(ui::Point{0, 8000});
    gfx::Image before = ui::renderToImage(*window, 1);

    advance(10.0);  // measured meanwhile
    // After measuring, the height is under 80% of the estimate, yet the before and after pictures
    // must match. That can only hold if the offset is shifted by the same amount the content above
    // shrank.
    EXPECT_LT(web->contentSize().height, estimated * 0.8);  // the long paragraphs took less than guessed
    gfx::Image after = ui::renderToImage(*window, 1);
    auto diff = gfx::compareImages(after, before);
    EXPECT_TRUE(diff.match) << diff.summary;
}

TEST_F(WebPageTest, ImagesLoadIntoViewsThroughTheCache) {
    // The served picture is 4x4 and the placeholder 2x2, so the view's image size shows which one
    // it holds.
    gfx::Image picture = gfx::Image::draw(gfx::Size{4, 4}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(gfx::Color::rgb(255, 0, 0));
        ctx.fillRect(gfx::Rect::make(0, 0, 4, 4));
    });
    server.script("/head.png", Reply::raw(picture.pngData(), "image/png"));
    server.script("/broken.png", Reply::raw("not a picture", "image/png"));
    gfx::Image placeholder = gfx::Image::draw(gfx::Size{2, 2}, 1, [](gfx::GraphicsContext&) {});

    auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 40, 40));
    int done = 0;
    // Baseline count of loads in flight. It must rise while the image loads and return to this
    // value once the load is done.
    const std::size_t idle = platform::InFlight::count();
    platform::net::ImageLoader::shared().setImage(view, server.baseURL("/head.png"), placeholder, [&](const gfx::Image&, bool) { ++done; });
    EXPECT_EQ(view->image().size(), (gfx::Size{2, 2}));  // the placeholder at once
    EXPECT_GT(platform::InFlight::count(), idle);          // the load is in flight
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done == 1; }, 10.0));
    EXPECT_EQ(view->image().size(), (gfx::Size{4, 4}));
    EXPECT_EQ(platform::InFlight::count(), idle);

    // Second time from memory; a broken picture keeps the placeholder.
    auto other = std::make_shared<ui::ImageView>();
    // No callback is needed. The picture comes from memory synchronously, and the server still has
    // only one request for it.
    platform::net::ImageLoader::shared().setImage(other, server.baseURL("/head.png"), placeholder);
    EXPECT_EQ(other->image().size(), (gfx::Size{4, 4}));
    EXPECT_EQ(server.requestsTo("/head.png").size(), 1u);
    // The server sends bytes that are not a picture under an image/png type. The view keeps the
    // placeholder, but the callback still runs, taking done to 2.
    platform::net::ImageLoader::shared().setImage(other, server.baseURL("/broken.png"), placeholder, [&](const gfx::Image&, bool) { ++done; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done == 2; }, 10.0));
    EXPECT_EQ(other->image().size(), (gfx::Size{2, 2}));

    // A view freed before its reply: the reply does nothing.
    platform::net::ImageLoader::shared().clearMemory();
    auto gone = std::make_shared<ui::ImageView>();
    platform::net::ImageLoader::shared().setImage(gone, server.baseURL("/head.png"), placeholder, [&](const gfx::Image&, bool) { ++done; });
    // Drops the only reference to the view before its reply can arrive.
    gone.reset();
    // Waits until the server has seen the second request, then lets the loop finish any queued
    // work. done staying at 2 shows that no callback ran for the freed view.
    platform::RunLoop::main().runUntil([&] { return server.requestsTo("/head.png").size() == 2; }, 10.0);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(done, 2);
}

}  // namespace
