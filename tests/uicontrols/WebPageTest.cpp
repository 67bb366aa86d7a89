#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "ScriptedServer.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/controls/HtmlText.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/controls/WebView.h"

namespace {

using testsupport::Reply;

TEST(HtmlText, TitleAndTextOfAPage) {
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
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ui::html::title(c.page), c.title);
        EXPECT_EQ(ui::html::plainText(c.page), c.text);
    }
}

struct WebRecorder : ui::WebViewDelegate {
    std::vector<std::string> events;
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
        return platform::RunLoop::main().runUntil([&] { return recorder->events.size() >= count; }, 10.0);
    }
    testsupport::ScriptedServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<WebRecorder> recorder;
};

TEST_F(WebPageTest, LoadsAPageAndShowsItsTitleAndText) {
    server.script("/agreement", Reply::raw("<html><title>注册协议</title><body><p>第一条 规则</p></body></html>", "text/html"));
    web->loadRequest(ui::URLRequest::withURL(server.baseURL("/agreement")));
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should", "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "注册协议");
    EXPECT_EQ(web->pageText(), "第一条 规则");
    EXPECT_EQ(web->statusCode(), 200);
    EXPECT_EQ(server.requestCount(), 1u);

    // From the cache when asked for it: no second request.
    auto request = ui::URLRequest::withURL(server.baseURL("/agreement"));
    request.cachePolicy = ui::URLRequestCachePolicy::ReturnCacheDataElseLoad;
    web->loadRequest(request);
    ASSERT_TRUE(waitForEvents(6));
    EXPECT_EQ(server.requestCount(), 1u);
}

// A page in GBK (here "用户协议" and "第一条") shows as the text it is.
TEST_F(WebPageTest, APageInGbkShowsItsChinese) {
    server.script("/gbk", Reply::raw("<html><title>\xd3\xc3\xbb\xa7\xd0\xad\xd2\xe9</title><p>\xb5\xda\xd2\xbb\xcc\xf5</p>",
                                     "text/html; charset=gbk"));
    web->loadRequest(ui::URLRequest::withURL(server.baseURL("/gbk")));
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(web->pageTitle(), "用户协议");
    EXPECT_EQ(web->pageText(), "第一条");
}

TEST_F(WebPageTest, FailuresAndRefusals) {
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
        recorder->events.clear();
        auto request = ui::URLRequest::withURL(c.url);
        request.timeoutInterval = c.timeout;
        web->loadRequest(request);
        ASSERT_TRUE(waitForEvents(c.events.size()));
        EXPECT_EQ(recorder->events, c.events);
        EXPECT_EQ(recorder->error, c.error);
        EXPECT_FALSE(web->isLoading());
    }
    // The delegate may refuse: nothing starts, nothing is sent.
    recorder->events.clear();
    recorder->allow = false;
    std::size_t before = server.requestCount();
    web->loadRequest(ui::URLRequest::withURL(server.baseURL("/agreement")));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should"}));
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(WebPageTest, ImagesLoadIntoViewsThroughTheCache) {
    gfx::Image picture = gfx::Image::draw(gfx::Size{4, 4}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(gfx::Color::rgb(255, 0, 0));
        ctx.fillRect(gfx::Rect::make(0, 0, 4, 4));
    });
    server.script("/head.png", Reply::raw(picture.pngData(), "image/png"));
    server.script("/broken.png", Reply::raw("not a picture", "image/png"));
    gfx::Image placeholder = gfx::Image::draw(gfx::Size{2, 2}, 1, [](gfx::GraphicsContext&) {});

    auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 40, 40));
    int done = 0;
    const std::size_t idle = platform::InFlight::count();
    platform::net::ImageLoader::shared().setImage(view, server.baseURL("/head.png"), placeholder, [&](const gfx::Image&, bool) { ++done; });
    EXPECT_EQ(view->image().size(), (gfx::Size{2, 2}));  // the placeholder at once
    EXPECT_GT(platform::InFlight::count(), idle);          // the load is in flight
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done == 1; }, 10.0));
    EXPECT_EQ(view->image().size(), (gfx::Size{4, 4}));
    EXPECT_EQ(platform::InFlight::count(), idle);

    // Second time from memory; a broken picture keeps the placeholder.
    auto other = std::make_shared<ui::ImageView>();
    platform::net::ImageLoader::shared().setImage(other, server.baseURL("/head.png"), placeholder);
    EXPECT_EQ(other->image().size(), (gfx::Size{4, 4}));
    EXPECT_EQ(server.requestsTo("/head.png").size(), 1u);
    platform::net::ImageLoader::shared().setImage(other, server.baseURL("/broken.png"), placeholder, [&](const gfx::Image&, bool) { ++done; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done == 2; }, 10.0));
    EXPECT_EQ(other->image().size(), (gfx::Size{2, 2}));

    // A view freed before its reply: the reply does nothing.
    platform::net::ImageLoader::shared().clearMemory();
    auto gone = std::make_shared<ui::ImageView>();
    platform::net::ImageLoader::shared().setImage(gone, server.baseURL("/head.png"), placeholder, [&](const gfx::Image&, bool) { ++done; });
    gone.reset();
    platform::RunLoop::main().runUntil([&] { return server.requestsTo("/head.png").size() == 2; }, 10.0);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(done, 2);
}

}  // namespace
