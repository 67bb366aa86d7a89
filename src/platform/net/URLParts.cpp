/*
 * Splits absolute addresses by plain string search rather than full parsing. The scheme is
 * whatever precedes the first "://", and the host is the authority after it, stripped of any user
 * part, brackets and port. The loopback and fetchable checks are built on these two helpers.
 */
#include "platform/net/URLParts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace platform::net {
namespace {

std::string lower(std::string text) {
    // Passing each byte as unsigned char keeps bytes above 0x7F from reaching tolower as negative
    // values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string schemeOf(const std::string& url) {
    auto pos = url.find("://");
    return pos == std::string::npos ? std::string() : lower(url.substr(0, pos));
}

std::string hostOf(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        // "[::1]:8080" gives "::1". An unclosed bracket gives "".
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    // "host:8080" gives "host". Without a colon, the whole authority is the host.
    return authority.substr(0, authority.find(':'));
}

bool isLoopbackURL(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") return false;
    const std::string host = lower(hostOf(url));
    if (host == "localhost" || host == "::1") return true;
    in_addr v4{};
    // Any 127.x.x.x address counts: the top octet is read after converting to host byte order.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

bool isFetchableURL(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3;
}

}  // namespace platform::net
