#pragma once
// The network's reachability as the phone's monitor reports it, settable by
// tests and the simulator. Reachable over Wi-Fi until set otherwise; every
// change posts kReachabilityChangedNotification (userInfo {"status": 0|1|2}).

#include <string>

namespace platform {

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability {
public:
    enum class Status : int { NotReachable = 0, ViaWWAN = 1, ViaWiFi = 2 };

    static Status status();
    static bool isReachable() { return status() != Status::NotReachable; }
    // Sets the status; a change posts the notification (on the main loop when
    // called from another thread).
    static void setStatus(Status status);
    // On: Wi-Fi; off: not reachable.
    static void setReachable(bool reachable) { setStatus(reachable ? Status::ViaWiFi : Status::NotReachable); }
    // Tests: back to Wi-Fi without a notification.
    static void reset();
};

}  // namespace platform
