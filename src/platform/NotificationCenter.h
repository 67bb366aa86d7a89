#pragma once
// Named notices on the main loop. Observers are tied to an owner; an observer
// whose owner has gone never fires.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

struct Notification {
    std::string name;
    nlohmann::json userInfo;  // null when the notice carries nothing
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // The handler fires only while the owner is alive.
    ObserverId addObserver(std::weak_ptr<void> owner, const std::string& name, Handler handler);
    // Keyed by a raw owner address; the owner removes itself (e.g. in its destructor).
    ObserverId addObserver(const void* ownerKey, const std::string& name, Handler handler);
    void removeObserver(ObserverId id);
    void removeObserver(const void* ownerKey);
    void removeAll();

    // On the main thread the observers run at once; from another thread the
    // notice is delivered on the main loop.
    void post(const std::string& name, nlohmann::json userInfo = nullptr);

    NotificationCenter();
    ~NotificationCenter();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
