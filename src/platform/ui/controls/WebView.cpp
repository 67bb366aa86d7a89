#include "platform/ui/controls/WebView.h"

#include "platform/ui/controls/HtmlText.h"
#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
#include "platform/WorkerQueue.h"

namespace ui {
namespace {

constexpr double kPadding = 12;
// Pages longer than this are read off the main loop.
constexpr std::size_t kReadOnWorkerBytes = 256 * 1024;

}  // namespace

WebView::WebView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::boldSystemFont(18));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFont(15));
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(titleLabel_);
    addSubview(textLabel_);
}

WebView::~WebView() = default;

void WebView::loadRequest(const URLRequest& request) { start(request, WebViewNavigationType::Other); }

void WebView::reload() {
    if (!request_.url.empty()) start(request_, WebViewNavigationType::Reload);
}

void WebView::clickLink(const std::string& url) {
    URLRequest link = request_;
    link.url = url;
    if (!url.empty() && url.find("://") == std::string::npos) {
        // Relative to the page: an absolute path keeps the page's scheme and host.
        const std::string& base = request_.url;
        size_t scheme = base.find("://");
        size_t hostEnd = scheme == std::string::npos ? std::string::npos : base.find('/', scheme + 3);
        std::string origin = hostEnd == std::string::npos ? base : base.substr(0, hostEnd);
        if (url[0] == '/') {
            link.url = origin + url;
        } else {
            std::string dir = base.substr(0, base.find_first_of("?#"));
            size_t slash = dir.rfind('/');
            link.url = (slash == std::string::npos || slash < origin.size() ? origin + "/" : dir.substr(0, slash + 1)) + url;
        }
    }
    start(link, WebViewNavigationType::LinkClicked);
}

void WebView::stopLoading() {
    ++generation_;
    loading_ = false;
}

void WebView::start(const URLRequest& request, WebViewNavigationType type) {
    auto keepAlive = shared_from_this();
    if (auto d = webDelegate(); d && !d->webViewShouldStartLoadWithRequest(*this, request, type)) return;
    stopLoading();
    request_ = request;
    std::uint64_t generation = generation_;
    if (!platform::net::isFetchableURL(request.url)) {
        // Only http and https are fetched; anything else fails without a request.
        URLResponse refused;
        refused.url = request.url;
        refused.error = URLError::UnsupportedURL;
        refused.errorDescription = "unsupported URL: " + request.url;
        if (auto d = webDelegate()) d->webViewDidFailLoadWithError(*this, refused);
        return;
    }
    loading_ = true;
    if (auto d = webDelegate()) d->webViewDidStartLoad(*this);
    if (generation != generation_) return;  // the delegate started another load
    platform::net::URLLoader::load(request, platform::weakBind(this, &WebView::finish, generation));
}

void WebView::finish(std::uint64_t generation, const URLResponse& response) {
    if (generation != generation_ || !loading_) return;  // stopped or replaced
    auto keepAlive = shared_from_this();
    loading_ = false;
    statusCode_ = response.statusCode;
    if (response.failed()) {
        if (auto d = webDelegate()) d->webViewDidFailLoadWithError(*this, response);
        return;
    }
    std::weak_ptr<View> weakSelf = weak_from_this();
    show(response.body, [weakSelf] {
        auto self = std::static_pointer_cast<WebView>(weakSelf.lock());
        if (!self) return;
        if (auto d = self->webDelegate()) d->webViewDidFinishLoad(*self);
    });
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    stopLoading();
    request_ = URLRequest::withURL(baseURL);
    show(html);
}

void WebView::show(const std::string& html, std::function<void()> then) {
    if (html.size() < kReadOnWorkerBytes) {
        present(html::title(html), html::plainText(html));
        if (then) then();
        return;
    }
    // A long page is read on a worker so that the main loop keeps drawing;
    // a load started meanwhile drops it.
    std::uint64_t generation = generation_;
    std::weak_ptr<View> weakSelf = weak_from_this();
    auto page = std::make_shared<const std::string>(html);
    platform::WorkerQueue::global().async([weakSelf, generation, page, then = std::move(then)] {
        auto title = std::make_shared<const std::string>(html::title(*page));
        auto text = std::make_shared<const std::string>(html::plainText(*page));
        platform::RunLoop::main().post([weakSelf, generation, title, text, then] {
            auto self = std::static_pointer_cast<WebView>(weakSelf.lock());
            if (!self || self->generation_ != generation) return;
            self->present(*title, *text);
            if (then) then();
        });
    });
}

void WebView::present(const std::string& title, const std::string& text) {
    title_ = title;
    text_ = text;
    titleLabel_->setText(title_);
    textLabel_->setText(text_);
    setNeedsLayout();
    layoutIfNeeded();
    setContentOffset(minimumContentOffset());
}

void WebView::layoutSubviews() {
    ScrollView::layoutSubviews();
    double w = std::max(0.0, bounds().width() - 2 * kPadding);
    double y = kPadding;
    Size t = title_.empty() ? Size{} : titleLabel_->sizeThatFits(Size{w, 0});
    titleLabel_->setFrame(Rect::make(kPadding, y, w, t.height));
    if (t.height > 0) y += t.height + kPadding;
    Size body = text_.empty() ? Size{} : textLabel_->sizeThatFits(Size{w, 0});
    textLabel_->setFrame(Rect::make(kPadding, y, w, body.height));
    y += body.height + kPadding;
    setContentSize(Size{bounds().width(), y});
}

}  // namespace ui
