/*
 * Keeps a mutex-guarded list of observers, each with a name, a handler and either a weak owner or
 * a raw owner key, and hands each post to the handlers whose name matches. A post from another
 * thread is re-posted to RunLoop::main() and delivered only when that loop runs its tasks. On the
 * main thread, the matching handlers are copied under the lock and called after it is released.
 */
#include "NotificationCenter.h"

#include <mutex>
#include <vector>

#include "RunLoop.h"

namespace platform {

struct NotificationCenter::Impl {
    struct Observer {
        ObserverId id;
        std::string name;
        Handler handler;
        bool weakOwned;
        std::weak_ptr<void> owner;
        const void* ownerKey;
    };
    std::mutex mu;
    std::vector<Observer> observers;
    // Ids start at 1 and only grow, so no two observers share an id.
    ObserverId nextId = 1;
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed, like the main loop: notices may come from worker
    // threads while the process exits.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::weak_ptr<void> owner,
                                                               const std::string& name,
                                                               Handler handler) {
    std::lock_guard<std::mutex> lock(d->mu);
    ObserverId id = d->nextId++;
    // The key is the owner's address at registration, or null if the owner is already gone, so
    // removeObserver(ownerKey) also removes weak-owned observers of that owner.
    const void* key = owner.lock().get();
    d->observers.push_back({id, name, std::move(handler), true, std::move(owner), key});
    return id;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const void* ownerKey,
                                                               const std::string& name,
                                                               Handler handler) {
    std::lock_guard<std::mutex> lock(d->mu);
    ObserverId id = d->nextId++;
    d->observers.push_back({id, name, std::move(handler), false, {}, ownerKey});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::lock_guard<std::mutex> lock(d->mu);
    std::erase_if(d->observers, [&](const Impl::Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(const void* ownerKey) {
    std::lock_guard<std::mutex> lock(d->mu);
    std::erase_if(d->observers, [&](const Impl::Observer& o) { return o.ownerKey == ownerKey; });
}

void NotificationCenter::removeAll() {
    std::lock_guard<std::mutex> lock(d->mu);
    d->observers.clear();
}

void NotificationCenter::post(const std::string& name, nlohmann::json userInfo) {
    if (!RunLoop::main().isMainThread()) {
        // The notice is delivered only once the main loop runs its tasks, and in posting order
        // with its other tasks.
        RunLoop::main().post([this, name, userInfo = std::move(userInfo)]() { post(name, userInfo); });
        return;
    }
    std::vector<std::pair<std::shared_ptr<void>, Handler>> targets;
    {
        std::lock_guard<std::mutex> lock(d->mu);
        // Expired weak observers are pruned on every post, whatever name they listen for.
        std::erase_if(d->observers, [](const Impl::Observer& o) { return o.weakOwned && o.owner.expired(); });
        for (auto& o : d->observers) {
            if (o.name != name) continue;
            std::shared_ptr<void> keep;
            if (o.weakOwned) {
                // Holding the locked pointer in targets keeps the owner alive until its handler
                // has returned.
                keep = o.owner.lock();
                if (!keep) continue;
            }
            targets.emplace_back(std::move(keep), o.handler);
        }
    }
    Notification note{name, userInfo};
    // Handlers run outside mu, so they may add or remove observers or post again. An observer
    // removed during this loop still gets this notice, because its handler was already copied.
    for (auto& [keep, handler] : targets) handler(note);
}

}  // namespace platform
