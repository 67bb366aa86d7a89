#pragma once
// The HTTP clients of the two services. Each client keeps one keep-alive
// connection for the whole run; every request carries the fixed headers and
// its own freshly computed signature headers and time-out, so nothing of one
// request reaches another (calls may come from any thread). Completions run
// on the main run loop, exactly once.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service/VNResponse.h"

namespace strido {

class VNBaseHandle {
public:
    using Callback = std::function<void(const VNResponse&)>;

    enum Method : int { kGET = 0, kPOST = 1 };

    virtual ~VNBaseHandle();
    VNBaseHandle(const VNBaseHandle&) = delete;
    VNBaseHandle& operator=(const VNBaseHandle&) = delete;

    // Sends one request: 1 = POST with the parameters as the JSON body,
    // 0 = GET with them in the query string. Any other method sends nothing
    // and never calls back. The callback may be empty.
    void callURLStringparameterscallback(int method, const std::string& relativeURL,
                                         const nlohmann::json& parameters, Callback callback);
    // POSTs the data as one multipart file part "uploadFile" ("myHeadUrl.jpg", "image/jpeg").
    void callURLStringImageDatacallback(const std::string& relativeURL, const std::string& imageData,
                                        Callback callback);
    // Reads the outcome into a VNResponse, keeps a new access ticket while
    // logged in, and calls the callback (main loop).
    static void handleResponseerrorcallback(const net::HttpResult& outcome, const Callback& callback);

    // The base URL in force (escaped). Plain http is accepted only for a
    // loopback host; any other plain-http or non-http address is refused:
    // every call then answers a failure, and the refusal is reported once on
    // stderr.
    std::string baseURL() const;
    void setBaseURL(const std::string& baseURL);
    bool isRefused() const;
    // Points the three shared clients at the base URLs of AppSettings::current()
    // (after the simulator or a test changed the settings).
    static void reloadBaseURLsFromSettings();

    // ---- request rules, public for their tests ------------------------------
    // The last "/"-separated piece of a relative URL, query string included.
    static std::string lastPathPart(const std::string& relativeURL);
    // 60 s when the last part is not empty and occurs inside "recharge",
    // "bindBank", "unbindBank" or "getPhoneVerifyCode"; 10 s otherwise
    // (before scaling).
    static double timeoutForRelativeURL(const std::string& relativeURL);
    // The "VNRVC" value: MD5 of prefix#lastPart#timestamp#random#ticket.
    static std::string signature(const std::string& lastPart, const std::string& timestamp,
                                 const std::string& random, const std::string& ticket);
    // Parameters written as a query string (keys sorted, values escaped).
    static std::string queryString(const nlohmann::json& parameters);
    // Multiplies every time-out (tests use a small factor). 1 by default.
    static void setTimeoutScale(double factor);
    static double timeoutScale();

protected:
    // initWithBaseURL: the common set-up, fixed headers included.
    explicit VNBaseHandle(const std::string& baseURL);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The application service ("/stridoApp").
class VNHttpsHandle : public VNBaseHandle {
public:
    static VNHttpsHandle& newInstance();

private:
    using VNBaseHandle::VNBaseHandle;
};

// The account service ("/hadrixApp").
class VNUserHandle : public VNBaseHandle {
public:
    static VNUserHandle& newInstance();

private:
    using VNBaseHandle::VNBaseHandle;
};

// A second client on the account service, for the SMS-code request only.
class VNSmsCodeHandle : public VNBaseHandle {
public:
    static VNSmsCodeHandle& newInstance();

private:
    using VNBaseHandle::VNBaseHandle;
};

}  // namespace strido
