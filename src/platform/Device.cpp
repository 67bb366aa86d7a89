#include "Device.h"

#include <cstdlib>

namespace platform {

Device& Device::current() {
    static Device device;
    return device;
}

void Device::resetToDefaults() { current() = Device{}; }

double Device::systemVersionNumber() const {
    // Like a text's doubleValue: the leading decimal number, so "10.3.1" is 10.3.
    return std::strtod(systemVersion.c_str(), nullptr);
}

Device::HeightClass Device::heightClassOf(double screenHeight) {
    if (screenHeight <= 568) return HeightClass::Small;
    if (screenHeight <= 667) return HeightClass::Medium;
    return HeightClass::Large;
}

}  // namespace platform
