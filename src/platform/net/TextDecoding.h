#pragma once
// Text from the network as UTF-8, before it reaches the app, Pango or JSON.
// A body that is valid UTF-8 is kept as it is, whatever it declares (servers
// often declare ISO-8859-1 for UTF-8 JSON). Otherwise it is decoded from the
// charset it declares (the Content-Type's charset, or for HTML a <meta>
// charset near the top) when ICU knows that charset; failing that, every
// invalid sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace platform::net {

// text/*, JSON, JavaScript and XML types (with or without parameters).
bool isTextualContentType(std::string_view contentType);
// The charset parameter of a Content-Type, lower-cased, unquoted; "" when none.
std::string charsetOf(std::string_view contentType);
// A charset declared by a <meta> element in the first 1024 bytes of a page; "" when none.
std::string declaredHtmlCharset(std::string_view page);
// The body as UTF-8 under the rules above.
std::string decodeText(std::string_view body, std::string_view contentType);
// True when the bytes are valid UTF-8.
bool isValidUTF8(std::string_view text);

}  // namespace platform::net
