/*
 * Builds the full-screen launch overlay: a still launch image picked by exact screen pixel size,
 * with a start picture across its top. The start picture comes from a cache file in the documents
 * directory, or is a placeholder while a stored url downloads. The url comes from the service only
 * when none is stored, and that reply only saves it. A picture from the cache stays on screen; a
 * successful refresh rewrites the file for the next start. The overlay fades out and removes
 * itself after the delay its owner gives.
 */
#include "app/LaunchView.h"

#include <cmath>

#include "core/service/VNBaseService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/util/StringUtils.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"
#include "platform/net/URLLoader.h"
#include "platform/WeakBind.h"

namespace strido {

namespace {
struct PixelSize {
    long w, h;
};
// Points times scale, rounded: 375 by 667 points at scale 2 give 750 by 1334, which picks the 667h
// image.
PixelSize screenPixels() {
    auto& d = platform::Device::current();
    return {std::lround(d.screenWidth * d.scale), std::lround(d.screenHeight * d.scale)};
}
// Only a non-empty string counts; anything else reads as no url.
std::optional<std::string> storedUrl() {
    auto v = VNSaveDataUtils::getDataFromUserDefaultsForKey(LaunchView::kUrlKey);
    if (v && v->is_string() && !StringUtils::isNullOrEmpty(v->get<std::string>())) return v->get<std::string>();
    return std::nullopt;
}
}  // namespace

// Pending delayed work holds only a weak reference to the overlay.
LaunchView::~LaunchView() = default;

std::shared_ptr<LaunchView> LaunchView::make() {
    auto& d = platform::Device::current();
    auto v = std::make_shared<LaunchView>(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight));
    v->build();
    return v;
}

gfx::Image LaunchView::launchImage() {
    auto px = screenPixels();
    // Any size not listed falls back to the plain image.
    if (px.w == 640 && px.h == 1136) return gfx::Image::named("LaunchImage-700-568h");
    if (px.w == 750 && px.h == 1334) return gfx::Image::named("LaunchImage-800-667h");
    if (px.w == 1242 && px.h == 2208) return gfx::Image::named("LaunchImage-800-Portrait-736h");
    return gfx::Image::named("LaunchImage-700");
}

std::string LaunchView::localLaunchImagePath() { return platform::Sandbox::documentsDir() + "/" + kCacheFileName; }

// A null image writes nothing and returns false; otherwise the PNG data goes to the cache path
// through atomicWrite.
bool LaunchView::saveImage(const gfx::Image& image) {
    if (image.isNull()) return false;
    return platform::files::atomicWrite(localLaunchImagePath(), image.pngData());
}

gfx::Image LaunchView::cachedStartPicture(const std::string& path) {
    namespace files = platform::files;
    auto read = files::readAtMost(path, kMaxCachedPictureBytes);
    // A file above kMaxCachedPictureBytes is deleted and reported. Any other status that is not Ok
    // yields an empty image and leaves the file alone.
    if (read.status == files::ReadStatus::TooLarge) {
        // A cache, downloaded again: not worth keeping.
        files::removeFile(path);
        files::reportProblem("launch picture: " + path + " is larger than " + std::to_string(kMaxCachedPictureBytes) +
                             " bytes; removed, it is downloaded again");
        return {};
    }
    if (read.status != files::ReadStatus::Ok) return {};
    return gfx::Image::fromData(read.bytes);
}

void LaunchView::build() {
    const auto b = bounds();
    auto still = std::make_shared<ui::ImageView>(b);
    still->setBackgroundColor(ui::Color::clear());
    still->setImage(launchImage());
    addSubview(still);

    std::string placeName = "placeHolderImage";
    bool halfHeight = false;
    auto px = screenPixels();
    // Only the two 640-wide sizes use a named variant and half of its height. With no named
    // placeholder, the start picture's height stays 0.
    if (px.w == 640 && px.h == 1136) placeName = "placeHolderImage640-1136", halfHeight = true;
    else if (px.w == 640 && px.h == 960) placeName = "placeHolderImage640-960", halfHeight = true;
    gfx::Image placeholder;
    double height = 0;
    if (gfx::Image::hasNamed(placeName)) {
        placeholder = gfx::Image::named(placeName);
        height = halfHeight ? placeholder.size().height / 2 : placeholder.size().height;
    }

    // The reply only stores the url; this overlay uses whatever storedUrl returns at the call
    // below.
    if (!storedUrl()) {
        VNBaseService::queryForStartADImageUrlWithDeviceBlock([](const VNResponse& response) {
            if (!response.isSuccess) return;
            const auto& c = response.content();
            if (!c.is_object() || !c.contains("picUrl") || !c["picUrl"].is_string()) return;
            if (StringUtils::isNullOrEmpty(c["picUrl"].get<std::string>())) return;
            VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(c["picUrl"], kUrlKey);
        });
    }
    startPicture_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, b.size.width, height));
    startPicture_->setBackgroundColor(ui::Color::clear());
    startPicture_->setAccessibilityIdentifier("launchStartPicture");
    addSubview(startPicture_);
    setImageWithUrltoImageVCplaceImage(storedUrl(), startPicture_, placeholder);
}

void LaunchView::setImageWithUrltoImageVCplaceImage(const std::optional<std::string>& url,
                                                    const std::shared_ptr<ui::ImageView>& imageView,
                                                    const gfx::Image& placeholder) {
    std::weak_ptr<ui::ImageView> weakView = imageView;
    const std::string path = localLaunchImagePath();
    gfx::Image cached = cachedStartPicture(path);
    if (!cached.isNull()) {
        imageView->setImage(cached);
        // Refresh the cache for the next start; the picture on screen stays.
        if (url && platform::net::isFetchableURL(*url)) {
            platform::net::URLLoader::load(platform::net::URLRequest::imageWithURL(StringUtils::escapeURL(*url)), [](const platform::net::URLResponse& r) {
                if (r.failed() || r.statusCode / 100 != 2) return;
                saveImage(gfx::Image::fromData(r.body));
            });
        }
        return;
    }
    // With no cache, the placeholder shows first. A failed or undecodable download puts the
    // placeholder back if the view still exists.
    imageView->setImage(placeholder);
    if (!url || !platform::net::isFetchableURL(*url)) return;
    platform::net::URLLoader::load(platform::net::URLRequest::imageWithURL(StringUtils::escapeURL(*url)), [weakView, placeholder](const platform::net::URLResponse& r) {
        gfx::Image picture;
        if (!r.failed() && r.statusCode / 100 == 2) picture = gfx::Image::fromData(r.body);
        if (!picture.isNull()) saveImage(picture);
        if (auto view = weakView.lock()) view->setImage(picture.isNull() ? placeholder : picture);
    });
}

void LaunchView::removeLaunchImageAutomationlyAfterDuration(double seconds) {
    // Bound weakly to this overlay, so an overlay already destroyed is not touched.
    platform::RunLoop::main().postDelayed(seconds, platform::weakBind(this, &LaunchView::removeLun), this);
}

void LaunchView::removeLun() {
    // The strong self keeps the overlay alive through the fade until it is removed.
    auto self = shared_from_this();
    ui::View::animate(
        kFadeSeconds, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

}  // namespace strido
