// Compiled, never run, by MethodCheck.cmake: case 0 must compile, every other
// case must be refused by the compiler.
#include "core/service/VNBaseHandle.h"

void send(strido::VNBaseHandle& client, int knownAtRunTime) {
    (void)knownAtRunTime;
#if CASE == 0
    client.callURLStringparameterscallback(0, "a", nullptr, nullptr);
    client.callURLStringparameterscallback(1, "a", nullptr, nullptr);
    client.callURLStringparameterscallback(strido::VNBaseHandle::kPOST, "a", nullptr, nullptr);
    constexpr int get = strido::VNBaseHandle::kGET;
    client.callURLStringparameterscallback(get, "a", nullptr, nullptr);
#elif CASE == 1
    client.callURLStringparameterscallback(2, "a", nullptr, nullptr);
#elif CASE == 2
    client.callURLStringparameterscallback(-1, "a", nullptr, nullptr);
#elif CASE == 3
    client.callURLStringparameterscallback(knownAtRunTime, "a", nullptr, nullptr);
#endif
}
