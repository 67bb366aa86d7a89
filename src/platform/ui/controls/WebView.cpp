#include "platform/ui/controls/WebView.h"

#include <cmath>

#include "platform/gfx/Text.h"
#include "platform/ui/controls/HtmlText.h"
#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
#include "platform/WorkerQueue.h"

namespace ui {
namespace {

constexpr double kPadding = 12;
// Pages longer than this are read off the main loop.
constexpr std::size_t kReadOnWorkerBytes = 256 * 1024;
// A long page's fonts are loaded with a sample of its text of at most
// kSampleBytes, taken from its first kSampleFrom bytes: enough for the fonts,
// little to lay out.
constexpr std::size_t kSampleFrom = 4 * 1024;
constexpr std::size_t kSampleBytes = 256;

// The text's first lines up to kSampleBytes, cut between characters.
std::string textSample(std::string text) {
    if (text.size() <= kSampleBytes) return text;
    std::size_t cut = text.rfind('\n', kSampleBytes);
    if (cut == std::string::npos || cut == 0) {
        cut = kSampleBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    text.resize(cut);
    return text;
}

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

void WebView::loadHTMLString(std::string html, const std::string& baseURL) {
    stopLoading();
    request_ = URLRequest::withURL(baseURL);
    show(std::move(html));
}

void WebView::show(std::string html, std::function<void()> then) {
    if (html.size() < kReadOnWorkerBytes) {
        present(html::title(html), gfx::SharedText::make(html::plainText(html)));
        if (then) then();
        return;
    }
    // A long page is read on a worker so that the main loop keeps drawing: the
    // worker also scans the text for laying out, so the main loop neither copies
    // nor reads it whole. A load started meanwhile drops it.
    loadFonts(std::string_view(html).substr(0, kSampleFrom));
    std::uint64_t generation = generation_;
    std::weak_ptr<View> weakSelf = weak_from_this();
    auto page = std::make_shared<const std::string>(std::move(html));
    platform::WorkerQueue::global().async([weakSelf, generation, page, then = std::move(then)] {
        auto title = std::make_shared<const std::string>(html::title(*page));
        gfx::SharedText::Ptr text = gfx::SharedText::make(html::plainText(*page));
        text->scan();
        platform::RunLoop::main().post([weakSelf, generation, title, text, then] {
            auto self = std::static_pointer_cast<WebView>(weakSelf.lock());
            if (!self || self->generation_ != generation) return;
            self->present(*title, text);
            if (then) then();
        });
    });
}

void WebView::loadFonts(std::string_view pageStart) {
    // The title and the first lines, laid out once ahead of the page, load the
    // fonts they need, which would otherwise load in the frame that shows it.
    // Each font costs a few milliseconds the first time: the title's load now,
    // the text's on the loop's next turn, so that no one frame takes both.
    double w = std::max(0.0, bounds().width() - 2 * kPadding);
    gfx::boundingSize(AttributedString(html::title(pageStart), titleLabel_->font()), w);
    auto sample = std::make_shared<const std::string>(textSample(html::plainText(pageStart)));
    std::weak_ptr<View> weakSelf = weak_from_this();
    platform::RunLoop::main().post([weakSelf, sample] {
        auto self = std::static_pointer_cast<WebView>(weakSelf.lock());
        if (!self) return;
        double width = std::max(0.0, self->bounds().width() - 2 * kPadding);
        gfx::boundingSize(AttributedString(*sample, self->textLabel_->font()), width);
    });
}

void WebView::present(const std::string& title, gfx::SharedText::Ptr text) {
    title_ = title;
    titleLabel_->setText(title_);
    textLabel_->setText(std::move(text));
    setNeedsLayout();
    layoutIfNeeded();
    setContentOffset(minimumContentOffset());
}

void WebView::layoutSubviews() {
    std::optional<gfx::TextFrame::Place> place = place_;
    std::shared_ptr<gfx::TextFrame> before = textFrame_.lock();
    ScrollView::layoutSubviews();
    double w = std::max(0.0, bounds().width() - 2 * kPadding);
    double y = kPadding;
    Size t = title_.empty() ? Size{} : titleLabel_->sizeThatFits(Size{w, 0});
    titleLabel_->setFrame(Rect::make(kPadding, y, w, t.height));
    if (t.height > 0) y += t.height + kPadding;
    Size body = pageText().empty() ? Size{} : textLabel_->sizeThatFits(Size{w, 0});
    textLabel_->setFrame(Rect::make(kPadding, y, w, body.height));
    y += body.height + kPadding;
    setContentSize(Size{bounds().width(), y});

    // The label keeps the frame it was sized with, and draws with it.
    std::shared_ptr<gfx::TextFrame> frame;
    if (!pageText().empty() && w > 0) frame = textLabel_->textFrame(w, textLabel_->numberOfLines());
    textFrame_ = frame;
    if (frame && frame == before && place) {
        double dy = textTop(*frame) + frame->yOf(*place) - contentOffset().y;
        if (std::abs(dy) > 1e-6) shiftContentOffset(Point{0, dy});
    }
}

double WebView::textTop(const gfx::TextFrame& frame) const {
    // The label centres its text in its height, which is the text's rounded up.
    Rect r = textLabel_->frame();
    return r.minY() + (r.height() - frame.extent().height) / 2;
}

void WebView::contentOffsetDidChange() {
    place_.reset();
    std::shared_ptr<gfx::TextFrame> frame = textFrame_.lock();
    if (!frame || frame->isComplete()) return;
    double y = contentOffset().y - textTop(*frame);
    if (y > 0) place_ = frame->placeAt(y);
}

}  // namespace ui
