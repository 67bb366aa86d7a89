// Starts the app core headless on a simulated phone and says what it did.
#include <cstdio>
#include <string>

#include "core/util/AppSettings.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/Sandbox.h"

int main(int argc, char** argv) {
    std::string out = "out/demo";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    }
    platform::Sandbox::setRoot(out + "/phone");
    auto& dev = platform::Device::current();
    auto& settings = core::AppSettings::current();
    std::printf("phone: %gx%g points @%gx, system %s, time zone %s\n", dev.screenWidth, dev.screenHeight,
                dev.scale, dev.systemVersion.c_str(), dev.timeZone.c_str());
    std::printf("data folder: %s\n", platform::Sandbox::documentsDir().c_str());
    std::printf("application service: %s\n", settings.appServiceBaseURL.c_str());
    std::printf("account service: %s\n", settings.accountServiceBaseURL.c_str());
    platform::RunLoop::main().useVirtualClock();
    platform::RunLoop::main().advance(2.0);
    std::printf("ran the main loop for 2.0 s of virtual time\n");
    return 0;
}
