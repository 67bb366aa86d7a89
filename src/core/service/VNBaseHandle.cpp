/*
 * Builds and sends the requests of the shared service clients. Each call copies the current ticket
 * store under the lock. Impl::makeRequest then assembles the URL, the fixed headers and this
 * request's ticket, timestamp, random and signature headers. Impl::send either hands the request
 * to the HttpClient or, when setBaseURL refused the address, completes it at once with an
 * InsecureConnection failure. Both paths end in respond, which stores any new ticket in the store
 * the request was made with and then calls the callback. The mutex guards the base URL, the
 * refused flag and the store pointer.
 */
#include "core/service/VNBaseHandle.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "core/service/NetworkSettings.h"
#include "core/util/AppSettings.h"
#include "core/util/MD5Utils.h"
#include "core/util/NSDateUtils.h"
#include "core/util/StringUtils.h"
#include "platform/Device.h"
#include "platform/net/URLParts.h"

namespace strido {

using platform::net::HttpClient;
using platform::net::Request;
using platform::net::Response;
using platform::net::URLError;

namespace {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Reports a refused base URL once per address.
void reportRefusal(const std::string& url) {
    // Function-local statics, so one record of reported addresses serves every handle and thread;
    // the set holds the raw argument, not the escaped URL.
    static std::mutex mu;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mu);
    // insert reports false for an address already in the set, so a second refusal of the same text
    // prints nothing.
    if (!reported.insert(url).second) return;
    std::fprintf(stderr,
                 "strido: refusing the service address \"%s\": only https, or plain http to a "
                 "loopback host, may be used; every call to it fails\n",
                 url.c_str());
}

// Flattens nested JSON into bracketed keys: {"a":{"b":[1,2]}} gives the key a[b][] twice, with
// values 1 and 2; an empty object or array adds nothing.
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
    out += StringUtils::percentEscape(key);
    // A null value writes the key alone, with no "=".
    if (value.is_null()) return;
    out += '=';
    if (value.is_string()) {
        out += StringUtils::percentEscape(value.get<std::string>());
    } else if (value.is_boolean()) {
        // Booleans go out as 1 or 0; other non-strings use their JSON text, so 2.5 is written as
        // 2.5.
        out += value.get<bool>() ? "1" : "0";
    } else {
        out += StringUtils::percentEscape(value.dump());
    }
}

// Reads the outcome, passes a new ticket to the store, calls the callback.
void respond(TicketStore& tickets, const Response& outcome, const VNBaseHandle::Callback& callback) {
    // The store here is the one captured when the request was built, so a store swapped in
    // meanwhile does not receive this ticket.
    VNResponse response = net::readReply(outcome);
    // A reply without a ticket (no key, null, not a text) keeps the one we have.
    if (response.accessToken) tickets.replace(*response.accessToken);
    if (callback) callback(response);
}

}  // namespace

struct VNBaseHandle::Impl {
    HttpClient client;
    HeaderList fixedHeaders;  // set once at creation, read-only afterwards
    // Mutable so the const members can lock it.
    mutable std::mutex mu;
    std::string baseURL;
    bool refused = false;
    // Held by shared_ptr: a request copies it and keeps its store alive even if setTicketStore
    // replaces it before the reply.
    std::shared_ptr<TicketStore> tickets;

    std::shared_ptr<TicketStore> currentTickets() const {
        std::lock_guard<std::mutex> lock(mu);
        return tickets;
    }

    // The fixed headers plus this request's own ticket, timestamp, random
    // and signature. Nothing here is shared with another request.
    Request makeRequest(platform::net::Method method, const std::string& relativeURL, const TicketStore& store) const {
        // The ticket is read once, so the vnTicket header and the signature always carry the same
        // value.
        const std::string ticket = store.current();
        const std::string registrationID = store.registrationID();
        const std::string timestamp = NSDateUtils::getTimestamp();
        const std::string random = StringUtils::genRandomString(32);
        // Includes any query string, so "a/b?x=1" signs as "b?x=1".
        const std::string lastPart = lastPathPart(relativeURL);
        const bool upload = method == platform::net::Method::Upload;
        const auto& settings = AppSettings::current();

        Request request;
        request.method = method;
        {
            std::lock_guard<std::mutex> lock(mu);
            // The base URL already has its trailing slashes removed, so exactly one "/" joins the
            // two parts.
            request.url = baseURL + "/" + StringUtils::escapeURL(relativeURL);
        }
        request.headers.reserve(fixedHeaders.size() + 5);
        for (const auto& header : fixedHeaders) {
            // A multipart upload needs a Content-Type that names its boundary, so the fixed JSON
            // one is left out.
            if (upload && header.first == "Content-Type") continue;  // libcurl writes the boundary
            request.headers.push_back(header);
        }
        request.headers.emplace_back("registrationID", registrationID);
        request.headers.emplace_back("vnTicket", ticket);
        request.headers.emplace_back("VNTSP", timestamp);
        request.headers.emplace_back("VNRID", random);
        request.headers.emplace_back("VNRVC", signature(lastPart, timestamp, random, ticket));
        // Chosen from the relative URL, e.g. 60 s for a recharge call and 10 s otherwise.
        request.timeoutSeconds = timeoutForRelativeURL(relativeURL);
        request.connectTimeoutSeconds = settings.connectTimeoutSeconds;
        request.maxBodyBytes = byteLimit(settings.serviceReplyMaxBytes);
        return request;
    }

    // Sends, or refuses at once; the callback runs on the main loop, once.
    void send(Request request, std::shared_ptr<TicketStore> store, Callback callback) {
        bool isRefused;
        {
            std::lock_guard<std::mutex> lock(mu);
            // The flag is read once here; a later setBaseURL does not change the outcome of this
            // request.
            isRefused = refused;
        }
        // The store moves into the completion, so it lives until the reply is read.
        auto completion = [store = std::move(store), callback = std::move(callback)](const Response& outcome) {
            respond(*store, outcome, callback);
        };
        if (isRefused) {
            // A refused request goes through the same completion, so its callback still runs once
            // with a failure VNResponse.
            HttpClient::complete(Response::failure(URLError::InsecureConnection, "refused address", request.url),
                                 std::move(completion));
            return;
        }
        client.send(std::move(request), std::move(completion));
    }
};

VNBaseHandle::VNBaseHandle(const std::string& baseURL, std::shared_ptr<TicketStore> tickets)
    : d(std::make_unique<Impl>()) {
    const auto& settings = AppSettings::current();
    d->tickets = std::move(tickets);
    // Built once from the settings and the store's device id at construction; later changes to
    // either do not reach these headers.
    d->fixedHeaders = {
        {"Accept", "application/json"},
        {"Content-Type", "application/json; charset=utf-8"},
        {"sessionKey", settings.sessionKey},
        {"sysVersion", platform::Device::current().appShortVersion},
        {"channel", "iOS"},
        {"uuId", d->tickets->deviceID()},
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
    std::string escaped = StringUtils::escapeURL(baseURL);
    while (!escaped.empty() && escaped.back() == '/') escaped.pop_back();
    const std::string scheme = platform::net::schemeOf(escaped);
    const bool allowed = scheme == "https" || (scheme == "http" && platform::net::isLoopbackURL(escaped));
    {
        std::lock_guard<std::mutex> lock(d->mu);
        d->baseURL = escaped;
        d->refused = !allowed;
    }
    // Reports the argument as given, not the escaped form.
    if (!allowed) reportRefusal(baseURL);
}

void VNBaseHandle::reloadBaseURLsFromSettings() {
    const auto& settings = AppSettings::current();
    // Only the base URLs change; the fixed headers and ticket stores of the three clients stay as
    // they were.
    VNHttpsHandle::newInstance().setBaseURL(settings.appServiceBaseURL);
    VNUserHandle::newInstance().setBaseURL(settings.accountServiceBaseURL);
    VNSmsCodeHandle::newInstance().setBaseURL(settings.accountServiceBaseURL);
}

std::shared_ptr<TicketStore> VNBaseHandle::ticketStore() const { return d->currentTickets(); }

void VNBaseHandle::setTicketStore(std::shared_ptr<TicketStore> store) {
    // An empty pointer is ignored, so a handle always keeps a store to read from.
    if (!store) return;
    std::lock_guard<std::mutex> lock(d->mu);
    d->tickets = std::move(store);
}

void VNBaseHandle::callURLStringparameterscallback(Method method, const std::string& relativeURL,
                                                   const nlohmann::json& parameters, Callback callback) {
    auto store = d->currentTickets();
    const bool post = method.isPost();
    Request request = d->makeRequest(post ? platform::net::Method::Post : platform::net::Method::Get, relativeURL, *store);
    if (post) {
        if (!parameters.is_null()) {
            // The JSON body is written compactly, and invalid UTF-8 is replaced instead of
            // throwing; null parameters send no body.
            request.body = parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    } else {
        std::string query = queryString(parameters);
        // Appends with "&" when the relative URL already has a query: "a/b?x=1" with {"y":2}
        // becomes ".../a/b?x=1&y=2".
        if (!query.empty()) request.url += (relativeURL.find('?') == std::string::npos ? "?" : "&") + query;
    }
    d->send(std::move(request), std::move(store), std::move(callback));
}

void VNBaseHandle::callURLStringImageDatacallback(const std::string& relativeURL, const std::string& imageData,
                                                  Callback callback) {
    auto store = d->currentTickets();
    Request request = d->makeRequest(platform::net::Method::Upload, relativeURL, *store);
    request.file = {"uploadFile", "myHeadUrl.jpg", "image/jpeg", imageData};
    d->send(std::move(request), std::move(store), std::move(callback));
}

void VNBaseHandle::handleResponseerrorcallback(const Response& outcome, const Callback& callback) const {
    // Unlike send, this reads the store in force at the time of the call.
    respond(*d->currentTickets(), outcome, callback);
}

std::string VNBaseHandle::lastPathPart(const std::string& relativeURL) {
    auto slash = relativeURL.rfind('/');
    // With no "/" the whole string is the last part.
    return slash == std::string::npos ? relativeURL : relativeURL.substr(slash + 1);
}

double VNBaseHandle::timeoutForRelativeURL(const std::string& relativeURL) {
    const std::string last = lastPathPart(relativeURL);
    // An empty last part is contained in nothing.
    if (last.empty()) return 10;
    for (const char* longCall : {"recharge", "bindBank", "unbindBank", "getPhoneVerifyCode"}) {
        // The test asks whether the last part lies inside a long-call name, not the reverse:
        // "bindBank" and "Bank" give 60, while "rechargeLimit" gives 10.
        if (std::string(longCall).find(last) != std::string::npos) return 60;
    }
    return 10;
}

std::string VNBaseHandle::signature(const std::string& lastPart, const std::string& timestamp,
                                    const std::string& random, const std::string& ticket) {
    const std::string text = AppSettings::current().signaturePrefix + "#" + lastPart + "#" + timestamp +
                             "#" + random + "#" + ticket;
    // A failed hash yields an empty signature instead of an error.
    return MD5Utils::encrypt(text).value_or("");
}

std::string VNBaseHandle::queryString(const nlohmann::json& parameters) {
    std::string out;
    // Null or array parameters yield an empty query, and nothing is appended.
    if (!parameters.is_object()) return out;
    for (const auto& [key, value] : parameters.items()) appendQueryPair(out, key, value);
    return out;
}

}  // namespace strido
