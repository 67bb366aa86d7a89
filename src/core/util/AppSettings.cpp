/*
 * Builds the app's settings by laying JSON over plain construction: the bundled default settings
 * first, then an optional file named by the STRIDO_SETTINGS environment variable. Two visitor
 * templates pair each text or number field with its JSON key, so applyJSON can update any of them
 * from one parsed object. The process-wide instance is built on first use and rebuilt in place by
 * reset().
 */
#include "core/util/AppSettings.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "StridoDefaultSettings.h"
#include "platform/Device.h"
#include "platform/Files.h"

namespace strido {

namespace {
// Calls f with each text field's JSON key and a reference to that field, so one lambda can both
// look up and assign.
template <typename F>
void forEachField(AppSettings& s, F&& f) {
    f("appServiceBaseURL", s.appServiceBaseURL);
    f("accountServiceBaseURL", s.accountServiceBaseURL);
    f("sessionKey", s.sessionKey);
    f("signaturePrefix", s.signaturePrefix);
    f("desInitVector", s.desInitVector);
    f("stepCheckFiller", s.stepCheckFiller);
    f("accountServiceAppId", s.accountServiceAppId);
    f("analyticsAppId", s.analyticsAppId);
    f("analyticsChannel", s.analyticsChannel);
    f("shareKitAppKey", s.shareKitAppKey);
    f("weiboAppKey", s.weiboAppKey);
    f("weiboAppSecret", s.weiboAppSecret);
    f("qqAppId", s.qqAppId);
    f("qqAppKey", s.qqAppKey);
    f("wechatAppId", s.wechatAppId);
    f("wechatAppSecret", s.wechatAppSecret);
    f("renrenAppId", s.renrenAppId);
    f("renrenApiKey", s.renrenApiKey);
    f("renrenSecretKey", s.renrenSecretKey);
    f("pushAppKey", s.pushAppKey);
    f("pushChannel", s.pushChannel);
    f("releaseBundleIdentifier", s.releaseBundleIdentifier);
    f("keychainAccessGroupRelease", s.keychainAccessGroupRelease);
    f("keychainAccessGroupDevelopment", s.keychainAccessGroupDevelopment);
    f("serviceHotline", s.serviceHotline);
    f("microblogPageURL", s.microblogPageURL);
}

template <typename F>
void forEachNumber(AppSettings& s, F&& f) {
    f("serviceReplyMaxBytes", s.serviceReplyMaxBytes);
    f("webPageMaxBytes", s.webPageMaxBytes);
    f("imageMaxBytes", s.imageMaxBytes);
    f("loadTimeoutSeconds", s.loadTimeoutSeconds);
    f("connectTimeoutSeconds", s.connectTimeoutSeconds);
}

AppSettings loadCurrent() {
    AppSettings s = AppSettings::defaults();
    // An unset or empty variable skips the file. A file that cannot be read or parsed leaves the
    // defaults, because applyJSON's result is ignored.
    if (const char* path = std::getenv("STRIDO_SETTINGS"); path && *path) {
        if (auto text = platform::files::readFile(path)) s.applyJSON(*text);
    }
    return s;
}

std::mutex g_mu;
}  // namespace

bool AppSettings::applyJSON(const std::string& text) {
    // With exceptions off, bad input parses to a discarded value that fails is_object, so
    // malformed text changes nothing and returns false.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    forEachField(*this, [&](const char* key, std::string& field) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string()) field = it->get<std::string>();
    });
    // A bound that is not a positive number keeps the value it had.
    forEachNumber(*this, [&](const char* key, double& field) {
        auto it = j.find(key);
        // For example, 0, -5 or the string "30" keeps the old bound, while 30 or 2.5 replaces it.
        if (it != j.end() && it->is_number() && it->get<double>() > 0 && std::isfinite(it->get<double>()))
            field = it->get<double>();
    });
    return true;
}

AppSettings AppSettings::defaults() {
    AppSettings s;
    s.applyJSON(kStridoDefaultSettingsJSON);
    return s;
}

AppSettings& AppSettings::current() {
    // Built on the first call. reset() assigns a fresh load into this same object, so references
    // handed out earlier stay valid.
    static AppSettings settings = loadCurrent();
    return settings;
}

void AppSettings::reset() {
    std::lock_guard<std::mutex> lock(g_mu);
    current() = loadCurrent();
}

std::string AppSettings::keychainAccessGroup() const {
    // Compares the running bundle identifier with the release one to choose the keychain access
    // group.
    return platform::Device::current().bundleIdentifier == releaseBundleIdentifier ? keychainAccessGroupRelease
                                                                                   : keychainAccessGroupDevelopment;
}

}  // namespace strido
