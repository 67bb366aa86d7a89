// The parts of the local storage that work on views: head images into image
// views and the SMS-code countdown on a button.

#include <cctype>
#include <string>

#include "core/store/VNPublicStorage.h"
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

}  // namespace

void VNPublicStorage::setIMGByURLtoImageVC(const std::optional<std::string>& url,
                                           const std::shared_ptr<ui::ImageView>& view) {
    if (!view) return;
    view->setImage(ui::Image::named(kDefaultHeadImageName));
    if (isEmpty(url)) return;

    std::weak_ptr<ui::ImageView> weakView = view;
    if (auto path = headImagePath(*url); path && platform::files::exists(*path)) {
        ui::Image cached = ui::Image::fromFile(*path);
        if (!cached.isNull()) {
            platform::dispatchMain([weakView, cached] {
                if (auto v = weakView.lock()) v->setImage(cached);
            });
            return;
        }
        // An unreadable cached file is fetched again below.
    }

    platform::net::URLLoader::load(platform::net::URLRequest::imageWithURL(StringUtils::escapeURL(*url)), [weakView](const platform::net::URLResponse& response) {
        if (response.failed() || response.body.empty()) return;
        ui::Image image = ui::Image::fromData(response.body);
        if (image.isNull()) return;
        if (auto v = weakView.lock()) v->setImage(image);
        if (auto own = VNUserModel::shareInstance().headUrl(); own && !own->empty())
            VNPublicStorage::newInstance().saveImageWithName(image.pngData(), *own);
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
