/*
 * Reads the current app settings and installs their page and picture byte caps and their load and
 * connect time-outs as the platform loaders' limits; byteLimit turns each setting's double into a
 * size.
 */
#include "core/service/NetworkSettings.h"

#include <algorithm>
#include <cmath>

#include "core/util/AppSettings.h"
#include "platform/net/LoadLimits.h"

namespace strido {

std::size_t byteLimit(double bytes) {
    // A NaN or infinite cap becomes 1 byte, +infinity included, so no such value reaches the clamp
    // or the cast.
    if (!std::isfinite(bytes)) bytes = 1;
    return static_cast<std::size_t>(std::clamp(bytes, 1.0, std::ldexp(1.0, 40)));
}

void applyNetworkSettings() {
    const auto& settings = AppSettings::current();
    platform::net::LoadLimits limits;
    limits.pageMaxBytes = byteLimit(settings.webPageMaxBytes);
    limits.imageMaxBytes = byteLimit(settings.imageMaxBytes);
    limits.timeoutSeconds = settings.loadTimeoutSeconds;
    limits.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    platform::net::LoadLimits::set(limits);
}

}  // namespace strido
