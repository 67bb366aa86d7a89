#pragma once
// Reachability: 0 not reachable, 1 mobile data, 2 Wi-Fi. The monitor is the
// platform's (platform::Reachability, switched by the simulator's
// "network off|on" and by tests); while it says not reachable, every request
// fails at once as not connected (code 1020 at the service layer).

#include <functional>
#include <mutex>

namespace strido {

class NetworkUtils {
public:
    enum Status : int { kUnknown = -1, kNotReachable = 0, kViaWWAN = 1, kViaWiFi = 2 };

    static NetworkUtils& shareInstance();

    // Installs the status handler and starts monitoring: the block gets the
    // status on each change (main loop). An empty block stops.
    void checkNetworkingStatus(std::function<void(int)> block);
    // Stops monitoring; the handler is dropped.
    void stopMonitoring();
    // A status seen by the monitor. Unknown keeps the previous value.
    void setReachabilityStatus(Status status);
    // The status last seen (0 until monitoring starts).
    int currentStatus() const;

private:
    mutable std::mutex mu_;
    int status_ = kNotReachable;
    bool monitoring_ = false;
    std::function<void(int)> handler_;
};

}  // namespace strido
