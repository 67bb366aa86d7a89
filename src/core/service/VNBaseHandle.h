#pragma once
// The HTTP clients of the two services, on the platform's HTTP client. Each
// client keeps its keep-alive connection for the whole run; every request
// carries the fixed headers and its own freshly computed signature headers
// and time-out, so nothing of one request reaches another (calls may come
// from any thread). Completions run on the main run loop, exactly once. The
// ticket and the ids a request carries come from the client's TicketStore.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service/TicketStore.h"
#include "core/service/VNResponse.h"
#include "platform/net/HttpClient.h"

namespace strido {

// The method of VNBaseHandle::callURLStringparameterscallback: 0 = GET,
// 1 = POST. Made from a literal 0 or 1 (or kGET / kPOST); any other value, or
// a value known only at run time, does not compile, so every call sends and
// every callback runs.
class ServiceMethod {
public:
    consteval ServiceMethod(int value) : post_(check(value)) {}
    constexpr bool isPost() const { return post_; }
    // The number again, so that a constant such as `constexpr int P = kPOST`
    // still makes a method.
    constexpr operator int() const { return post_ ? 1 : 0; }

private:
    static consteval bool check(int value) {
        if (value != 0 && value != 1) method_must_be_0_for_GET_or_1_for_POST();
        return value == 1;
    }
    static void method_must_be_0_for_GET_or_1_for_POST();  // never defined: a call is a compile error
    bool post_;
};

class VNBaseHandle {
public:
    using Callback = std::function<void(const VNResponse&)>;

    // 0 = GET, 1 = POST (see ServiceMethod).
    using Method = ServiceMethod;
    static constexpr Method kGET{0};
    static constexpr Method kPOST{1};

    virtual ~VNBaseHandle();
    VNBaseHandle(const VNBaseHandle&) = delete;
    VNBaseHandle& operator=(const VNBaseHandle&) = delete;

    // Sends one request: POST with the parameters as the JSON body, or GET
    // with them in the query string. The callback may be empty.
    void callURLStringparameterscallback(Method method, const std::string& relativeURL,
                                         const nlohmann::json& parameters, Callback callback);
    // POSTs the data as one multipart file part "uploadFile" ("myHeadUrl.jpg", "image/jpeg").
    void callURLStringImageDatacallback(const std::string& relativeURL, const std::string& imageData,
                                        Callback callback);
    // Reads the outcome into a VNResponse, hands a new access ticket to the
    // ticket store, and calls the callback.
    void handleResponseerrorcallback(const platform::net::Response& outcome, const Callback& callback) const;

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

    // Where the ticket comes from and goes to (the user record's, for the
    // shared clients).
    std::shared_ptr<TicketStore> ticketStore() const;
    void setTicketStore(std::shared_ptr<TicketStore> store);

    // ---- request rules, public for their tests ------------------------------
    // The last "/"-separated piece of a relative URL, query string included.
    static std::string lastPathPart(const std::string& relativeURL);
    // A request's time-out: 60 s when the last part is not empty and occurs
    // inside "recharge", "bindBank", "unbindBank" or "getPhoneVerifyCode";
    // 10 s otherwise. It runs on the main loop's clock from when the request
    // goes out (a client sends one request at a time).
    static double timeoutForRelativeURL(const std::string& relativeURL);
    // The "VNRVC" value: MD5 of prefix#lastPart#timestamp#random#ticket.
    static std::string signature(const std::string& lastPart, const std::string& timestamp,
                                 const std::string& random, const std::string& ticket);
    // Parameters written as a query string (keys sorted, values escaped).
    static std::string queryString(const nlohmann::json& parameters);

protected:
    // initWithBaseURL: the common set-up, fixed headers included.
    VNBaseHandle(const std::string& baseURL, std::shared_ptr<TicketStore> tickets);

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
