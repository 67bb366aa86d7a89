#pragma once
// The launch overlay: the device's static launch picture with the start
// picture the application service chooses on top, cached in the documents folder.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

namespace strido {

class LaunchView : public ui::View {
public:
    static constexpr const char* kUrlKey = "localLaunchImageUrl";
    static constexpr const char* kCacheFileName = "localLaunchImageName";
    static constexpr double kFadeSeconds = 1.5;
    // A larger cached start picture is removed unread.
    static constexpr std::size_t kMaxCachedPictureBytes = 16u << 20;

    // The overlay over the main screen's bounds.
    static std::shared_ptr<LaunchView> make();
    void removeLaunchImageAutomationlyAfterDuration(double seconds);
    void removeLun();
    static gfx::Image launchImage();
    void setImageWithUrltoImageVCplaceImage(const std::optional<std::string>& url,
                                            const std::shared_ptr<ui::ImageView>& imageView,
                                            const gfx::Image& placeholder);
    // Writes the picture as PNG, atomically, to localLaunchImagePath().
    static bool saveImage(const gfx::Image& image);
    static std::string localLaunchImagePath();
    // The cached start picture; a null image when there is none, it does not
    // decode, or it is over kMaxCachedPictureBytes (then removed, and reported).
    static gfx::Image cachedStartPicture(const std::string& path);

    std::shared_ptr<ui::ImageView> startPictureView() const { return startPicture_; }
    using ui::View::View;
    ~LaunchView() override;

private:
    void build();
    std::shared_ptr<ui::ImageView> startPicture_;
};

}  // namespace strido
