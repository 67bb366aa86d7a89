/*
 * Implements the loopback fixture. SetUp resets the user model, starts a scripted server, points
 * the app and account base URLs at its two prefixes and then reloads them, and TearDown undoes
 * this in reverse order. The wait helpers pump the main run loop until a condition holds or time
 * runs out. Capture's block records every response and counts those delivered off the main thread.
 */
#include "ServiceTestEnv.h"

#include <openssl/evp.h>

#include <cstdio>

#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "platform/RunLoop.h"

using namespace strido;

namespace servicetest {

std::function<void(const VNResponse&)> Capture::block() {
    // The block copies the shared pointers, so the vectors stay alive even if the Capture is gone
    // when a late callback runs.
    auto got = this->got;
    auto offMain = this->offMain;
    return [got, offMain](const VNResponse& r) {
        if (!platform::RunLoop::main().isMainThread()) ++*offMain;
        got->push_back(r);
    };
}

void ServiceTest::SetUp() {
    PlatformTest::SetUp();
    VNUserModel::shareInstance().reset();
    server = std::make_unique<testsupport::ScriptedServer>();
    strido::AppSettings::current().appServiceBaseURL = server->baseURL("/stridoApp");
    strido::AppSettings::current().accountServiceBaseURL = server->baseURL("/hadrixApp");
    VNBaseHandle::reloadBaseURLsFromSettings();
}

void ServiceTest::TearDown() {
    // The server is destroyed before the settings and the user model are reset.
    server.reset();
    strido::AppSettings::reset();
    VNUserModel::shareInstance().reset();
    PlatformTest::TearDown();
}

bool ServiceTest::await(const Capture& capture, double seconds) {
    return platform::RunLoop::main().runUntil([&] { return !capture.got->empty(); }, seconds);
}

bool ServiceTest::awaitRequests(std::size_t count, double seconds) {
    return platform::RunLoop::main().runUntil([&] { return server->requestCount() >= count; }, seconds);
}

void ServiceTest::pumpFor(double seconds) {
    // The predicate is never true, so the loop always runs for the full duration.
    platform::RunLoop::main().runUntil([] { return false; }, seconds);
}

void ServiceTest::logIn(const std::string& accessToken) {
    VNUserModel::shareInstance().update([&](VNUserModel::Fields& f) {
        f.isLogined = true;
        f.mobileNo = "13800138000";
        f.token = "user-token";
        f.accessToken = accessToken;
        f.UUIDString = "0F6A3C1E-2B4D-4E8F-9A7C-5D3E1F2A4B6C";
    });
}

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // With EVP_md5 the digest is 16 bytes, which the loop turns into 32 hex digits.
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    char buf[3];
    for (unsigned int i = 0; i < length; ++i) {
        // A three-byte buffer holds two hex digits and the terminator.
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

}  // namespace servicetest
