#pragma once
// Reachability: 0 not reachable, 1 mobile data, 2 Wi-Fi. The phone's monitor
// is stood in for by a status that the simulator and tests set.

#include <functional>
#include <mutex>

namespace strido {

class NetworkUtils {
public:
    enum Status : int { kUnknown = -1, kNotReachable = 0, kViaWWAN = 1, kViaWiFi = 2 };

    static NetworkUtils& shareInstance();

    // Installs the status handler and starts monitoring; the block gets the
    // status on each change (main loop).
    void checkNetworkingStatus(std::function<void(int)> block);
    // A change seen by the monitor. Unknown keeps the previous value.
    void setReachabilityStatus(Status status);
    int currentStatus() const;

private:
    mutable std::mutex mu_;
    int status_ = kNotReachable;
    std::function<void(int)> handler_;
};

}  // namespace strido
