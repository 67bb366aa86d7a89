#include "core/service/NetworkUtils.h"

#include "platform/RunLoop.h"

namespace strido {

NetworkUtils& NetworkUtils::shareInstance() {
    static NetworkUtils* instance = new NetworkUtils();
    return *instance;
}

void NetworkUtils::checkNetworkingStatus(std::function<void(int)> block) {
    std::lock_guard<std::mutex> lock(mu_);
    handler_ = std::move(block);
}

void NetworkUtils::setReachabilityStatus(Status status) {
    std::function<void(int)> handler;
    int value;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (status != kUnknown) status_ = status;
        value = status_;
        handler = handler_;
    }
    if (handler) platform::dispatchMain([handler, value] { handler(value); });
}

int NetworkUtils::currentStatus() const {
    std::lock_guard<std::mutex> lock(mu_);
    return status_;
}

}  // namespace strido
