#include "core/service/VNResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace strido {

const nlohmann::json& VNResponse::content() const {
    static const nlohmann::json null;
    return result ? *result : null;
}

}  // namespace strido

namespace strido::net {

using platform::net::URLError;

namespace {

// The reply's code as an integer: a JSON integer, a finite number (whole
// part), or a text holding only a decimal integer. Anything else: none.
std::optional<int> readCode(const nlohmann::json& value) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        auto v = value.is_number_unsigned() ? static_cast<double>(value.get<std::uint64_t>())
                                            : static_cast<double>(value.get<std::int64_t>());
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_float()) {
        double v = std::trunc(value.get<double>());
        if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        auto first = text.find_first_not_of(" \t\r\n");
        auto last = text.find_last_not_of(" \t\r\n");
        if (first == std::string::npos) return std::nullopt;
        const char* begin = text.data() + first;
        const char* end = text.data() + last + 1;
        if (*begin == '+') ++begin;
        int v = 0;
        auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

bool isJSONContentType(const std::string& contentType) {
    std::string mime = contentType.substr(0, contentType.find(';'));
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
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded() || !reply.is_object()) return responseForTransportError(URLError::CannotParseResponse);
    auto codeIt = reply.find("code");
    std::optional<int> code = codeIt == reply.end() ? std::nullopt : readCode(*codeIt);
    // The client's own failures are negative: a service cannot speak for them.
    if (!code || *code < 0) return responseForTransportError(URLError::CannotParseResponse);

    VNResponse response;
    response.responseCode = *code;
    response.isSuccess = *code == 0;
    if (auto desc = reply.find("desc"); desc != reply.end() && desc->is_string()) {
        response.responseContent = desc->get<std::string>();
    }
    if (auto token = reply.find("access_token"); token != reply.end() && token->is_string()) {
        response.accessToken = token->get<std::string>();
    }
    if (auto content = reply.find("content"); content != reply.end()) {
        response.result = std::move(*content);
    }
    return response;
}

VNResponse readReply(const platform::net::Response& outcome) {
    if (outcome.failed()) return responseForTransportError(outcome.error);
    if (outcome.statusCode < 200 || outcome.statusCode > 299) return responseForTransportError(URLError::BadServerResponse);
    if (!isJSONContentType(outcome.contentType)) return responseForTransportError(URLError::CannotDecodeContentData);
    return readReplyBody(outcome.body);
}

}  // namespace strido::net
