/*
 * Keeps decoded pictures in a memory cache keyed by address, fetches missing ones through
 * URLLoader and hands them to image views. The cache list and its cap are guarded by mutex_, while
 * pending_ and nextTicket_ are used without it and belong to the main loop. bind records the
 * latest ticket for each view key, and a reply reaches its view only while that ticket is still
 * the recorded one and the view is still alive.
 */
#include "platform/net/ImageLoader.h"

#include "platform/net/URLLoader.h"

namespace platform::net {

ImageLoader& ImageLoader::shared() {
    // A function-local static that lives until exit, so the lambdas in loadImage and bind can
    // capture this.
    static ImageLoader loader;
    return loader;
}

gfx::Image ImageLoader::cachedImage(const std::string& url) const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, image] : cache_) {
        if (key == url) return image;
    }
    return gfx::Image();
}

void ImageLoader::storeImage(const std::string& url, const gfx::Image& image) {
    // A failed load stores nothing, so the next request for the same address loads again.
    if (image.isNull()) return;
    std::lock_guard lock(mutex_);
    // Removing any older entry first keeps each address in the list at most once, and the front
    // insert leaves the longest-stored entry at the back, where the limit trims.
    cache_.remove_if([&](const auto& e) { return e.first == url; });
    cache_.emplace_front(url, image);
    while (cache_.size() > limit_) cache_.pop_back();
}

void ImageLoader::clearMemory() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

std::size_t ImageLoader::cacheCount() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

void ImageLoader::setCacheLimit(std::size_t limit) {
    std::lock_guard lock(mutex_);
    // A limit of 0 empties the cache, and storeImage then drops each image as soon as it is added.
    limit_ = limit;
    while (cache_.size() > limit_) cache_.pop_back();
}

void ImageLoader::loadImage(const std::string& url, Completion completed) {
    // A cache hit completes at once on the calling thread, with fromCache true.
    if (gfx::Image hit = cachedImage(url); !hit.isNull()) {
        if (completed) completed(hit, true);
        return;
    }
    URLRequest request = URLRequest::imageWithURL(url);
    request.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    URLLoader::load(request, [this, url, completed](const URLResponse& response) {
        gfx::Image image;
        if (!response.failed() && response.statusCode >= 200 && response.statusCode < 300)
            image = gfx::Image::fromData(response.body);
        storeImage(url, image);
        if (completed) completed(image, false);
    });
}

void ImageLoader::cancel(const void* view) { pending_.erase(view); }

void ImageLoader::bind(const void* key, std::weak_ptr<void> alive, std::function<void(const gfx::Image&)> show,
                       const std::string& url, const gfx::Image& placeholder, Completion completed) {
    // Dropping the entry first means a load still running for this key's earlier address no longer
    // counts as current.
    pending_.erase(key);
    if (gfx::Image hit = cachedImage(url); !hit.isNull()) {
        show(hit);
        if (completed) completed(hit, true);
        return;
    }
    show(placeholder);
    if (!isFetchableURL(url)) {
        if (completed) completed(gfx::Image(), false);
        return;
    }
    // E.g. a cell bound to A gets ticket 5 and is then rebound to B with ticket 6; A's reply finds
    // 6, not 5, and is dropped while B's entry stays.
    const std::uint64_t ticket = nextTicket_++;
    pending_[key] = {url, ticket};
    loadImage(url, [this, alive = std::move(alive), show = std::move(show), key, ticket, completed](
                       const gfx::Image& image, bool fromCache) {
        auto it = pending_.find(key);
        const bool current = it != pending_.end() && it->second.second == ticket;
        if (current) pending_.erase(it);
        if (alive.expired() || !current) return;  // gone, or given another address since
        if (!image.isNull()) show(image);
        if (completed) completed(image, fromCache);
    });
}

}  // namespace platform::net
