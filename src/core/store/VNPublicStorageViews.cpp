// The parts of the local storage that work on views: head images into image
// views and the SMS-code countdown on a button.

#include <cctype>
#include <cstdint>
#include <map>
#include <string>

#include "core/store/VNPublicStorage.h"
#include "core/util/NewestRequest.h"
#include "core/util/StringUtils.h"
#include "core/store/VNUserModel.h"
#include "platform/Files.h"
#include "platform/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/URLLoader.h"

namespace strido {

namespace {

constexpr int kCountdownSeconds = 60;
constexpr ui::Color kCountingColor = ui::Color::rgb(208, 208, 208);
constexpr ui::Color kReadyColor = ui::Color::rgb(136, 197, 6);

std::string resendAfterTitle(int seconds) { return std::to_string(seconds) + "秒后可再次发送"; }

bool isEmpty(const std::optional<std::string>& url) { return !url || url->empty(); }

// The head-image calls of each view waiting for its picture (main loop only).
std::map<const ui::ImageView*, NewestRequest> headRequests;

}  // namespace

void VNPublicStorage::setIMGByURLtoImageVC(const std::optional<std::string>& url,
                                           const std::shared_ptr<ui::ImageView>& view) {
    if (!view) return;
    const ui::Image placeholder = ui::Image::named(kDefaultHeadImageName);
    view->setImage(placeholder);
    headRequests.erase(view.get());  // an answer still on its way is no longer wanted
    if (isEmpty(url)) return;

    // What arrives later goes onto the view only for the view's newest call
    // and while it still shows the placeholder set here: a picture given to
    // the view directly since (a new head image) is never overridden by an
    // older answer.
    std::weak_ptr<ui::ImageView> weakView = view;
    const NewestRequest::Ticket ticket = headRequests[view.get()].replace();
    auto show = [weakView, key = view.get(), ticket](const ui::Image& image) {
        auto it = headRequests.find(key);
        if (it == headRequests.end() || !it->second.take(ticket)) return;
        headRequests.erase(it);
        auto v = weakView.lock();
        if (v && !image.isNull() && v->image().name() == kDefaultHeadImageName) v->setImage(image);
    };
    if (auto path = headImagePath(*url); path && platform::files::exists(*path)) {
        ui::Image cached = ui::Image::fromFile(*path);
        if (!cached.isNull()) {
            platform::dispatchMain([show, cached] { show(cached); });
            return;
        }
        // An unreadable cached file is fetched again below.
    }

    platform::net::URLLoader::load(platform::net::URLRequest::imageWithURL(StringUtils::escapeURL(*url)),
                                   [show, address = *url](const platform::net::URLResponse& response) {
        const ui::Image image =
            response.failed() || response.body.empty() ? ui::Image() : ui::Image::fromData(response.body);
        show(image);  // a failure leaves the placeholder
        if (image.isNull()) return;
        // Cached under the address it came from, and only while that is the user's.
        if (VNUserModel::shareInstance().headUrl() == address)
            VNPublicStorage::newInstance().saveImageWithName(image.pngData(), address);
    });
}

void VNPublicStorage::rankingsetIMGByURLtoImageVC(const std::optional<std::string>& url,
                                                  const std::shared_ptr<ui::ImageView>& view) {
    if (!view) return;
    ui::Image placeholder = ui::Image::named(kDefaultHeadImageName);
    if (isEmpty(url)) {
        view->setImage(placeholder);
        return;
    }
    platform::net::ImageLoader::shared().setImage(view, StringUtils::escapeURL(*url), placeholder);
}

void VNPublicStorage::manageVerificationButton(const std::shared_ptr<ui::Button>& button) {
    if (timers_) timers_->invalidate();
    timers_.reset();
    getVirfircationButton_ = button;
    if (!button) return;
    button->setEnabled(false);
    button->setBackgroundColor(kCountingColor);
    currentTimer_ = kCountdownSeconds;
    timers_ = platform::RunLoop::main().scheduleTimer(1.0, true, [this](platform::Timer&) { handleTimer(); });
}

void VNPublicStorage::handleTimer() {
    const int before = currentTimer_--;
    auto& button = getVirfircationButton_;
    if (!button) return;
    if (before > 1) button->setTitle(resendAfterTitle(currentTimer_));
    if (currentTimer_ <= 0) {
        button->setBackgroundColor(kReadyColor);
        button->setTitle(kSendSmsCodeTitle);
        button->setEnabled(true);
        if (timers_) timers_->invalidate();
        timers_.reset();
    }
}

}  // namespace strido
