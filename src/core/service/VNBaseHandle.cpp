#include "core/service/VNBaseHandle.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/util/MD5Utils.h"
#include "core/util/NSDateUtils.h"
#include "core/util/StringUtils.h"
#include "platform/Device.h"
#include "platform/InFlight.h"
#include "platform/RunLoop.h"

namespace strido {

using net::HttpRequest;
using net::HttpResult;
using net::HttpTransport;

namespace {

std::atomic<double> gTimeoutScale{1.0};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Reports a refused base URL once per address.
void reportRefusal(const std::string& url) {
    static std::mutex mu;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mu);
    if (!reported.insert(url).second) return;
    std::fprintf(stderr,
                 "strido: refusing the service address \"%s\": only https, or plain http to a "
                 "loopback host, may be used; every call to it fails\n",
                 url.c_str());
}

void appendQueryPair(std::string& out, const std::string& key, const nlohmann::json& value) {
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) appendQueryPair(out, key + "[" + k + "]", v);
        return;
    }
    if (value.is_array()) {
        for (const auto& v : value) appendQueryPair(out, key + "[]", v);
        return;
    }
    if (!out.empty()) out += '&';
    out += HttpTransport::escapeComponent(key);
    if (value.is_null()) return;
    out += '=';
    if (value.is_string()) {
        out += HttpTransport::escapeComponent(value.get<std::string>());
    } else if (value.is_boolean()) {
        out += value.get<bool>() ? "1" : "0";
    } else {
        out += HttpTransport::escapeComponent(value.dump());
    }
}

}  // namespace

struct VNBaseHandle::Impl {
    HttpTransport transport;
    HeaderList fixedHeaders;  // set once at creation, read-only afterwards
    mutable std::mutex mu;
    std::string baseURL;
    bool refused = false;

    // The fixed headers plus this request's own ticket, timestamp, random
    // and signature. Nothing here is shared with another request.
    HttpRequest makeRequest(HttpRequest::Method method, const std::string& relativeURL, bool multipart) const {
        auto& record = VNUserModel::shareInstance();
        const std::string ticket = record.accessToken().value_or("");
        const std::string registrationID = record.rejistrationID().value_or("");
        const std::string timestamp = NSDateUtils::getTimestamp();
        const std::string random = StringUtils::genRandomString(32);
        const std::string lastPart = lastPathPart(relativeURL);

        HttpRequest request;
        request.method = method;
        {
            std::lock_guard<std::mutex> lock(mu);
            request.url = baseURL + "/" + HttpTransport::escapeURL(relativeURL);
        }
        for (const auto& header : fixedHeaders) {
            if (multipart && header.first == "Content-Type") continue;  // libcurl writes the boundary
            request.headers.push_back(header);
        }
        request.headers.emplace_back("registrationID", registrationID);
        request.headers.emplace_back("vnTicket", ticket);
        request.headers.emplace_back("VNTSP", timestamp);
        request.headers.emplace_back("VNRID", random);
        request.headers.emplace_back("VNRVC", signature(lastPart, timestamp, random, ticket));
        request.timeoutSeconds = timeoutForRelativeURL(relativeURL) * gTimeoutScale.load();
        return request;
    }

    // The request is work in flight until its callback has run on the main loop.
    void send(HttpRequest request, Callback callback) {
        auto inFlight = platform::InFlight::beginShared();
        bool isRefused;
        {
            std::lock_guard<std::mutex> lock(mu);
            isRefused = refused;
        }
        if (isRefused) {
            HttpResult outcome;
            outcome.transportError = net::kInsecureConnection;
            platform::dispatchMain([outcome, callback, inFlight] { handleResponseerrorcallback(outcome, callback); });
            return;
        }
        // The token moves on with the answer, so the count drops on the main
        // loop once the callback has run, never later on the transport's thread.
        transport.send(std::move(request), [callback = std::move(callback), inFlight](HttpResult outcome) mutable {
            platform::dispatchMain(
                [outcome = std::move(outcome), callback = std::move(callback), inFlight = std::move(inFlight)] {
                    handleResponseerrorcallback(outcome, callback);
                });
        });
    }
};

VNBaseHandle::VNBaseHandle(const std::string& baseURL) : d(std::make_unique<Impl>()) {
    const auto& settings = AppSettings::current();
    d->fixedHeaders = {
        {"Accept", "application/json"},
        {"Content-Type", "application/json; charset=utf-8"},
        {"sessionKey", settings.sessionKey},
        {"sysVersion", platform::Device::current().appShortVersion},
        {"channel", "iOS"},
        {"uuId", VNUserModel::shareInstance().UUIDString().value_or("")},
    };
    setBaseURL(baseURL);
}

VNBaseHandle::~VNBaseHandle() = default;

std::string VNBaseHandle::baseURL() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->baseURL;
}

bool VNBaseHandle::isRefused() const {
    std::lock_guard<std::mutex> lock(d->mu);
    return d->refused;
}

void VNBaseHandle::setBaseURL(const std::string& baseURL) {
    std::string escaped = HttpTransport::escapeURL(baseURL);
    while (!escaped.empty() && escaped.back() == '/') escaped.pop_back();
    const std::string scheme = HttpTransport::scheme(escaped);
    const bool allowed = scheme == "https" || (scheme == "http" && HttpTransport::isLoopbackURL(escaped));
    {
        std::lock_guard<std::mutex> lock(d->mu);
        d->baseURL = escaped;
        d->refused = !allowed;
    }
    if (!allowed) reportRefusal(baseURL);
}

void VNBaseHandle::reloadBaseURLsFromSettings() {
    const auto& settings = AppSettings::current();
    VNHttpsHandle::newInstance().setBaseURL(settings.appServiceBaseURL);
    VNUserHandle::newInstance().setBaseURL(settings.accountServiceBaseURL);
    VNSmsCodeHandle::newInstance().setBaseURL(settings.accountServiceBaseURL);
}

void VNBaseHandle::callURLStringparameterscallback(int method, const std::string& relativeURL,
                                                   const nlohmann::json& parameters, Callback callback) {
    if (method != kGET && method != kPOST) return;
    HttpRequest request = d->makeRequest(method == kPOST ? HttpRequest::Method::Post : HttpRequest::Method::Get,
                                         relativeURL, false);
    if (method == kPOST) {
        if (!parameters.is_null()) {
            request.body = parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    } else {
        std::string query = queryString(parameters);
        if (!query.empty()) request.url += (relativeURL.find('?') == std::string::npos ? "?" : "&") + query;
    }
    d->send(std::move(request), std::move(callback));
}

void VNBaseHandle::callURLStringImageDatacallback(const std::string& relativeURL, const std::string& imageData,
                                                  Callback callback) {
    HttpRequest request = d->makeRequest(HttpRequest::Method::Post, relativeURL, true);
    request.filePart = std::make_shared<HttpRequest::FilePart>(
        HttpRequest::FilePart{"uploadFile", "myHeadUrl.jpg", "image/jpeg", imageData});
    d->send(std::move(request), std::move(callback));
}

void VNBaseHandle::handleResponseerrorcallback(const HttpResult& outcome, const Callback& callback) {
    VNResponse response = net::readReply(outcome);
    auto& record = VNUserModel::shareInstance();
    // A reply without a ticket (no key, null, not a text) keeps the one we have.
    if (response.accessToken && record.isLogined()) record.setAccessToken(*response.accessToken);
    if (callback) callback(response);
}

std::string VNBaseHandle::lastPathPart(const std::string& relativeURL) {
    auto slash = relativeURL.rfind('/');
    return slash == std::string::npos ? relativeURL : relativeURL.substr(slash + 1);
}

double VNBaseHandle::timeoutForRelativeURL(const std::string& relativeURL) {
    const std::string last = lastPathPart(relativeURL);
    // An empty last part is contained in nothing.
    if (last.empty()) return 10;
    for (const char* longCall : {"recharge", "bindBank", "unbindBank", "getPhoneVerifyCode"}) {
        if (std::string(longCall).find(last) != std::string::npos) return 60;
    }
    return 10;
}

std::string VNBaseHandle::signature(const std::string& lastPart, const std::string& timestamp,
                                    const std::string& random, const std::string& ticket) {
    const std::string text = AppSettings::current().signaturePrefix + "#" + lastPart + "#" + timestamp +
                             "#" + random + "#" + ticket;
    return MD5Utils::encrypt(text).value_or("");
}

std::string VNBaseHandle::queryString(const nlohmann::json& parameters) {
    std::string out;
    if (!parameters.is_object()) return out;
    for (const auto& [key, value] : parameters.items()) appendQueryPair(out, key, value);
    return out;
}

void VNBaseHandle::setTimeoutScale(double factor) { gTimeoutScale.store(factor > 0 ? factor : 1.0); }
double VNBaseHandle::timeoutScale() { return gTimeoutScale.load(); }

VNHttpsHandle& VNHttpsHandle::newInstance() {
    // Made once, never released: it lives for the whole run.
    static VNHttpsHandle* instance = new VNHttpsHandle(AppSettings::current().appServiceBaseURL);
    return *instance;
}

VNUserHandle& VNUserHandle::newInstance() {
    static VNUserHandle* instance = new VNUserHandle(AppSettings::current().accountServiceBaseURL);
    return *instance;
}

VNSmsCodeHandle& VNSmsCodeHandle::newInstance() {
    static VNSmsCodeHandle* instance = new VNSmsCodeHandle(AppSettings::current().accountServiceBaseURL);
    return *instance;
}

}  // namespace strido
