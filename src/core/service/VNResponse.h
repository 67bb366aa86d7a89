#pragma once
// The result of every service call, and the reader that turns what came back
// from the wire (or the failure to get anything back) into it.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"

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

// The failure response for a load that failed: no network, a time-out and a
// host that cannot be reached or found read as code 1020 with the network
// text; any other failure keeps its own (negative) code with the server text.
VNResponse responseForTransportError(platform::net::URLError error);
// Reads a reply envelope from body bytes. A body that is not a JSON object,
// carries no integer code, or a code in the client's own range (negative: the
// transport's failures) is a failure (CannotParseResponse).
VNResponse readReplyBody(const std::string& body);
// Reads a whole HTTP outcome: failure, status, content type, body.
VNResponse readReply(const platform::net::Response& outcome);

}  // namespace strido::net
