#pragma once
// The result of every service call, and the reader that turns what came back
// from the wire (or the failure to get anything back) into it.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/service/HttpTransport.h"

namespace strido {

struct VNResponse {
    bool isSuccess = false;       // the service answered with code 0
    int responseCode = 0;         // the reply's code, 1020, or the transport code
    std::string responseContent;  // the reply's desc (empty unless a text), or a local failure text
    std::optional<nlohmann::json> result;  // the reply's content; absent after a transport failure
    // The access ticket the reply carried, when it carried one as a text.
    std::optional<std::string> accessToken;

    // The content, or JSON null when there is none.
    const nlohmann::json& content() const;
};

}  // namespace strido

namespace strido::net {

// Shown for a missing network and a time-out (code 1020).
inline constexpr const char* kNetworkErrorText = "网络异常，请检查您的网络设置";
// Shown for every other transport failure, under the failure's own code.
inline constexpr const char* kServerErrorText = "与服务器通讯失败，请稍候重试";
inline constexpr int kNetworkErrorCode = 1020;

// A failure response for one of the TransportError codes.
VNResponse responseForTransportError(int transportError);
// Reads a reply envelope from body bytes. A body that is not a JSON object or
// carries no integer code is a failure (kCannotParseResponse).
VNResponse readReplyBody(const std::string& body);
// Reads a whole HTTP outcome: transport error, status, content type, body.
VNResponse readReply(const HttpResult& result);

}  // namespace strido::net
