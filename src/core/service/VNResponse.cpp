/*
 * Turns a transport outcome into a VNResponse. Transport failures, a status outside 200 to 299 and
 * a non-JSON content type each become a failure with a client-side code. A body must be a JSON
 * object with a whole, non-negative "code"; code 0 means success. Text "desc" and "access_token"
 * and any "content" are copied when present.
 */
#include "core/service/VNResponse.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/service/ReplyValues.h"

namespace strido {

const nlohmann::json& VNResponse::content() const {
    // A static null gives a reference that stays valid when there is no result.
    static const nlohmann::json null;
    return result ? *result : null;
}

}  // namespace strido

namespace strido::net {

using platform::net::URLError;

namespace {

// The reply's code: a whole number the reader reads as a count (a JSON
// number or a decimal text, "8116.0" too). A fraction, a negative code (the
// client's own failures are negative: a service cannot speak for them) or
// anything else is none.
std::optional<int> readCode(const nlohmann::json& value) {
    const auto code = countValue(value, 0, std::numeric_limits<int>::max());
    if (!code) return std::nullopt;
    // The range passed above bounds the value to int, so this cast cannot overflow.
    return static_cast<int>(*code);
}

bool isJSONContentType(const std::string& contentType) {
    std::string mime = contentType.substr(0, contentType.find(';'));
    // Spaces anywhere in the type are dropped and case is folded, so "Application/JSON;
    // charset=utf-8" is accepted.
    mime.erase(std::remove_if(mime.begin(), mime.end(), [](unsigned char c) { return std::isspace(c); }), mime.end());
    std::transform(mime.begin(), mime.end(), mime.begin(), [](unsigned char c) { return std::tolower(c); });
    return mime == "application/json" || mime == "text/json" || mime == "text/javascript";
}

}  // namespace

VNResponse responseForTransportError(URLError error) {
    VNResponse response;
    response.isSuccess = false;
    switch (error) {
    case URLError::NotConnectedToInternet:
    case URLError::TimedOut:
    case URLError::CannotFindHost:
    case URLError::CannotConnectToHost:
        // The four connectivity errors share one network code and text; any other error carries
        // its own platform code.
        response.responseCode = kNetworkErrorCode;
        response.responseContent = kNetworkErrorText;
        break;
    default:
        // None cannot come here; should it, it still reads as a failure.
        response.responseCode = error == URLError::None ? platform::net::code(URLError::Unknown)
                                                         : platform::net::code(error);
        response.responseContent = kServerErrorText;
        break;
    }
    return response;
}

VNResponse readReplyBody(const std::string& body) {
    // Parses without exceptions: bad JSON yields a discarded value instead of throwing.
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded() || !reply.is_object()) return responseForTransportError(URLError::CannotParseResponse);
    auto codeIt = reply.find("code");
    std::optional<int> code = codeIt == reply.end() ? std::nullopt : readCode(*codeIt);
    // A missing or invalid code makes the whole reply a parse failure, even when it holds content.
    if (!code) return responseForTransportError(URLError::CannotParseResponse);

    VNResponse response;
    response.responseCode = *code;
    // Any positive code is a service failure, for example 9103.
    response.isSuccess = *code == 0;
    if (auto desc = reply.find("desc"); desc != reply.end() && desc->is_string()) {
        response.responseContent = desc->get<std::string>();
    }
    if (auto token = reply.find("access_token"); token != reply.end() && token->is_string()) {
        response.accessToken = token->get<std::string>();
    }
    if (auto content = reply.find("content"); content != reply.end()) {
        // The content is kept whatever its JSON type, null included.
        response.result = std::move(*content);
    }
    return response;
}

VNResponse readReply(const platform::net::Response& outcome) {
    if (outcome.failed()) return responseForTransportError(outcome.error);
    // Status is checked before content type, so a 404 with a JSON body reads as BadServerResponse
    // and its body is ignored.
    if (outcome.statusCode < 200 || outcome.statusCode > 299) return responseForTransportError(URLError::BadServerResponse);
    if (!isJSONContentType(outcome.contentType)) return responseForTransportError(URLError::CannotDecodeContentData);
    return readReplyBody(outcome.body);
}

}  // namespace strido::net
