#pragma once
// Images from web addresses for image views: the placeholder at once, the
// picture fetched on the worker queue and set on the main loop, kept in a
// memory cache by address. A reply for an image view that has gone, or that
// has been given another address since, changes nothing.

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

namespace ui {

class ImageLoader {
public:
    // image: what was loaded (null on failure); fromCache: no fetch was needed.
    using Completion = std::function<void(const gfx::Image& image, bool fromCache)>;

    static ImageLoader& shared();

    void setImage(const std::shared_ptr<ImageView>& imageView, const std::string& url,
                  const gfx::Image& placeholder = gfx::Image(), Completion completed = nullptr);
    // Loads into the cache only; the completion runs on the main loop.
    void loadImage(const std::string& url, Completion completed);
    // Stops the pending load of a view (its reply will be ignored).
    void cancel(const ImageView& imageView);

    gfx::Image cachedImage(const std::string& url) const;
    void storeImage(const std::string& url, const gfx::Image& image);
    void clearMemory();
    std::size_t cacheCount() const;
    // The cache keeps at most this many images, dropping the least recently used.
    void setCacheLimit(std::size_t limit);

private:
    mutable std::mutex mutex_;
    std::list<std::pair<std::string, gfx::Image>> cache_;  // most recent first
    std::size_t limit_ = 100;
    std::map<const ImageView*, std::pair<std::string, std::uint64_t>> pending_;
    std::uint64_t nextTicket_ = 1;
};

}  // namespace ui
