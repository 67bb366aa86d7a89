#pragma once
// Everything the app leaves to its build: service hosts, signing values,
// cipher vector, platform keys. Defaults come from config/settings.json
// (built in); a file named by STRIDO_SETTINGS may override any of them.
// Secrets here are never logged.

#include <string>

namespace strido {

struct AppSettings {
    std::string appServiceBaseURL;      // ends with "/stridoApp"
    std::string accountServiceBaseURL;  // ends with "/hadrixApp"
    std::string sessionKey;             // six digits
    std::string signaturePrefix;        // seven capital letters and digits
    std::string desInitVector;          // eight bytes
    std::string stepCheckFiller;        // four characters
    std::string accountServiceAppId;    // 24 lower-case hex digits
    std::string analyticsAppId;
    std::string analyticsChannel;
    std::string shareKitAppKey;
    std::string weiboAppKey, weiboAppSecret;
    std::string qqAppId, qqAppKey;
    std::string wechatAppId, wechatAppSecret;
    std::string renrenAppId, renrenApiKey, renrenSecretKey;
    std::string pushAppKey, pushChannel;
    std::string releaseBundleIdentifier;  // the release build's bundle identifier
    std::string keychainAccessGroupRelease, keychainAccessGroupDevelopment;
    std::string serviceHotline;    // the maker's customer-service telephone number
    std::string microblogPageURL;  // the maker's microblog account page

    // Bounds of what comes over the network: the most a service reply, a web
    // page or a picture may hold (bytes), the most a page or picture load may
    // take, and the most any connection may take to open (seconds).
    double serviceReplyMaxBytes = 8u << 20;
    double webPageMaxBytes = 2u << 20;
    double imageMaxBytes = 8u << 20;
    double loadTimeoutSeconds = 60;
    double connectTimeoutSeconds = 10;

    // The keychain group of this build: the release one when the device's
    // bundle identifier is the release build's, the development one otherwise.
    std::string keychainAccessGroup() const;

    // The settings in force (loaded once: defaults, then STRIDO_SETTINGS).
    static AppSettings& current();
    // The built-in defaults alone.
    static AppSettings defaults();
    // Applies the keys of a JSON object text over these settings; false when
    // the text is not a JSON object (nothing changes then).
    bool applyJSON(const std::string& text);
    // Tests and the simulator: put the defaults back.
    static void reset();
};

}  // namespace strido
