#pragma once
// Reading the parts of an absolute address that the clients decide on.

#include <string>

namespace platform::net {

// The scheme, lower-cased ("https"); "" when the text has no "://".
std::string schemeOf(const std::string& url);
// The host, without brackets, user or port; "" when there is none.
std::string hostOf(const std::string& url);
// An http or https address whose host is 127.0.0.0/8, ::1 or localhost.
bool isLoopbackURL(const std::string& url);
// An absolute http or https address (the only ones the loaders fetch).
bool isFetchableURL(const std::string& url);

}  // namespace platform::net
