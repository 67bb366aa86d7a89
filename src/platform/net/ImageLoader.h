#pragma once
// Pictures from web addresses for image views: the placeholder at once, the
// picture loaded (held to the picture cap of LoadLimits) and set on the main
// loop, kept in a memory cache by address. A reply for a view that has gone,
// or that has been given another address since, changes nothing.
//
// A view is anything with setImage(const gfx::Image&), the toolkit's image
// view among them; the loader holds it weakly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gfx/Image.h"

namespace platform::net {

class ImageLoader {
public:
    // image: what was loaded (null on failure); fromCache: no load was needed.
    using Completion = std::function<void(const gfx::Image& image, bool fromCache)>;

    static ImageLoader& shared();

    // Main loop only.
    template <class View>
    void setImage(const std::shared_ptr<View>& view, const std::string& url,
                  const gfx::Image& placeholder = gfx::Image(), Completion completed = nullptr) {
        if (!view) return;
        std::weak_ptr<View> weak = view;
        bind(static_cast<const void*>(view.get()), std::weak_ptr<void>(view),
             [weak](const gfx::Image& image) {
                 if (auto v = weak.lock()) v->setImage(image);
             },
             url, placeholder, std::move(completed));
    }
    // Stops the pending load of a view (its reply will be ignored).
    void cancel(const void* view);

    // Loads into the cache only; the completion runs on the main loop.
    void loadImage(const std::string& url, Completion completed);

    gfx::Image cachedImage(const std::string& url) const;
    void storeImage(const std::string& url, const gfx::Image& image);
    void clearMemory();
    std::size_t cacheCount() const;
    // The cache keeps at most this many images, dropping the least recently used.
    void setCacheLimit(std::size_t limit);

private:
    void bind(const void* key, std::weak_ptr<void> alive, std::function<void(const gfx::Image&)> show,
              const std::string& url, const gfx::Image& placeholder, Completion completed);

    mutable std::mutex mutex_;
    std::list<std::pair<std::string, gfx::Image>> cache_;  // most recent first
    std::size_t limit_ = 100;
    std::map<const void*, std::pair<std::string, std::uint64_t>> pending_;  // main loop only
    std::uint64_t nextTicket_ = 1;
};

}  // namespace platform::net
