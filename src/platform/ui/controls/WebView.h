#pragma once
// A web view that is no browser engine: it loads a page over http or https
// and shows the page's title and its text, tags stripped, in a scrolling
// column. The delegate hears of the start, finish and failure of each load
// and may refuse a load before it starts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/net/URLLoader.h"

namespace ui {

// The loads a web view makes are the network's (platform/net).
using platform::net::URLError;
using platform::net::URLRequest;
using platform::net::URLRequestCachePolicy;
using platform::net::URLResponse;

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const URLRequest& request, WebViewNavigationType type) {
        (void)webView; (void)request; (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    // error: the failed answer (its error code and description).
    virtual void webViewDidFailLoadWithError(WebView& webView, const URLResponse& error) { (void)webView; (void)error; }
};

class WebView : public ScrollView {
public:
    explicit WebView(const Rect& frame);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> webDelegate() const { return webDelegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { webDelegate_ = std::move(delegate); }

    // Starts a load (after the delegate's consent); a load still running is dropped.
    void loadRequest(const URLRequest& request);
    // Shows the page without fetching anything.
    void loadHTMLString(std::string html, const std::string& baseURL = {});
    void reload();
    // A link the user tapped in the page: a load of the address with the
    // page's cache policy and time-out, offered to the delegate as a link
    // navigation first (relative addresses are taken from the page's).
    void clickLink(const std::string& url);
    void stopLoading();
    bool isLoading() const { return loading_; }
    const URLRequest& request() const { return request_; }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

    // What the page shows.
    const std::string& pageTitle() const { return title_; }
    const std::string& pageText() const { return textLabel_->text(); }
    // The HTTP status of the last page (0 before any answer).
    long statusCode() const { return statusCode_; }

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void start(const URLRequest& request, WebViewNavigationType type);
    // Shows the page's title and text, then runs then (at once for a short page).
    void show(std::string html, std::function<void()> then = nullptr);
    void loadFonts(std::string_view pageStart);
    void present(const std::string& title, gfx::SharedText::Ptr text);
    void finish(std::uint64_t generation, const URLResponse& response);
    // Where the laid-out text's top is, in content coordinates.
    double textTop(const gfx::TextFrame& frame) const;

    std::weak_ptr<WebViewDelegate> webDelegate_;
    URLRequest request_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    std::uint64_t generation_ = 0;
    std::string title_;
    long statusCode_ = 0;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> textLabel_;
    // The text as last laid out, and the place in it at the top of the view
    // while heights above it are still estimates: as they are corrected, the
    // offset follows, so that what is in sight stays put.
    std::weak_ptr<gfx::TextFrame> textFrame_;
    std::optional<gfx::TextFrame::Place> place_;
};
using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace ui
