#pragma once
// The app's three service clients pointed at a test server (the scripted
// loopback server or the in-process stand-in): the app's own service under
// base + "/stridoApp", the account service and its SMS codes under
// base + "/hadrixApp".
#include <string>

#include "core/service/VNBaseHandle.h"

namespace testsupport {

inline void pointServiceClients(const std::string& base) {
    strido::VNHttpsHandle::newInstance().setBaseURL(base + "/stridoApp");
    strido::VNUserHandle::newInstance().setBaseURL(base + "/hadrixApp");
    strido::VNSmsCodeHandle::newInstance().setBaseURL(base + "/hadrixApp");
}

}  // namespace testsupport
