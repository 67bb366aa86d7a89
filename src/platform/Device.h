#pragma once
// Facts about the simulated phone.

#include <string>

namespace platform {

struct Device {
    static Device& current();
    static void resetToDefaults();

    std::string systemVersion = "9.3";
    std::string appShortVersion = "1.0.0";
    std::string bundleIdentifier = "com.strido.release";  // the build's identifier
    double screenWidth = 375;   // points
    double screenHeight = 667;  // points
    double scale = 2;
    std::string timeZone = "Asia/Shanghai";  // an Olson id
    std::string model = "iPhone";

    // The system version read as a decimal number ("8.4" -> 8.4, "10.3.1" -> 10.3).
    double systemVersionNumber() const;

    // The screen's height class, which the layouts choose by: Small up to 568
    // points (the 3.5- and 4-inch phones), Medium up to 667, Large above.
    enum class HeightClass { Small, Medium, Large };
    static HeightClass heightClassOf(double screenHeight);
    HeightClass heightClass() const { return heightClassOf(screenHeight); }
    bool isSmallScreen() const { return heightClass() == HeightClass::Small; }
};

}  // namespace platform
