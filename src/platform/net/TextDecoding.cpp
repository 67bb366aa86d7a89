/*
 * Turns response bodies into UTF-8 text. A body that is already valid UTF-8 is returned unchanged.
 * Otherwise the charset label comes from the Content-Type charset parameter or, for text/html or
 * an empty type, from a meta tag in the first 1024 bytes, and ICU converts with it. Without a
 * usable label, or when ICU fails, gfx::validUtf8 gives the result. Labels are lowercased before
 * any comparison.
 */
#include "platform/net/TextDecoding.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include "platform/gfx/Utf8.h"

namespace platform::net {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool isCharsetChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value after "charset" at pos in text ("charset = 'gbk'"), or "".
std::string charsetValueAt(std::string_view text, std::size_t pos) {
    // The caller must have found "charset" at pos; e.g. in "charset = 'gbk'" the spaces, the '='
    // and the quote are skipped and "gbk" is read up to the closing quote.
    pos += 7;  // "charset"
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos >= text.size() || text[pos] != '=') return {};
    ++pos;
    while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == '"' || text[pos] == '\''))
        ++pos;
    std::size_t end = pos;
    while (end < text.size() && isCharsetChar(text[end])) ++end;
    return lower(text.substr(pos, end - pos));
}

// Labels that name a narrower charset than the one pages actually use.
std::string converterName(const std::string& label) {
    if (label == "gb2312" || label == "gb_2312" || label == "gb_2312-80" || label == "csgb2312" ||
        label == "x-gbk" || label == "chinese" || label == "iso-ir-58")
        return "GBK";
    if (label == "iso-8859-1" || label == "latin1" || label == "l1" || label == "us-ascii" || label == "ascii")
        return "windows-1252";
    return label;
}

bool isUTF8Label(const std::string& label) { return label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8"; }

// Decodes with an ICU converter; false when ICU does not know the charset.
bool convert(std::string_view body, const std::string& label, std::string& out) {
    // Caps the size so the int32_t lengths ICU takes, including the UTF-8 output of up to three
    // bytes per UTF-16 unit, cannot overflow.
    if (body.size() > static_cast<std::size_t>(INT32_MAX / 4)) return false;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName(label).c_str(), &status);
    if (U_FAILURE(status) || !converter) return false;
    // One UTF-16 unit per input byte plus the terminator is enough for most charsets; the retry
    // below uses the length ICU reports for the rest.
    std::vector<UChar> wide(body.size() + 1);
    int32_t length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()), body.data(),
                                   static_cast<int32_t>(body.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {  // a charset that spends less than a byte per unit
        wide.resize(static_cast<std::size_t>(length) + 1);
        status = U_ZERO_ERROR;
        length = ucnv_toUChars(converter, wide.data(), static_cast<int32_t>(wide.size()), body.data(),
                               static_cast<int32_t>(body.size()), &status);
    }
    ucnv_close(converter);
    if (U_FAILURE(status)) return false;
    int32_t needed = 0;
    status = U_ZERO_ERROR;
    // The first pass only measures: with no buffer, ICU reports U_BUFFER_OVERFLOW_ERROR and the
    // needed byte count. E.g. two GBK bytes for one Han character give one UTF-16 unit and three
    // UTF-8 bytes.
    u_strToUTF8WithSub(nullptr, 0, &needed, wide.data(), length, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    out.assign(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, &needed, wide.data(), length, 0xFFFD, nullptr, &status);
    return U_SUCCESS(status);
}

}  // namespace

bool isTextualContentType(std::string_view contentType) {
    // Only the media type before any ';' counts, trimmed and lowercased; e.g. "
    // Application/LD+JSON; charset=utf-8" is textual through its "+json" suffix.
    const std::string mime = lower(trim(contentType.substr(0, contentType.find(';'))));
    if (mime.rfind("text/", 0) == 0) return true;
    static const char* const kTypes[] = {"application/json", "application/javascript", "application/x-javascript",
                                         "application/ecmascript", "application/xml", "application/xhtml+xml"};
    for (const char* type : kTypes)
        if (mime == type) return true;
    auto endsWith = [&](std::string_view tail) {
        return mime.size() > tail.size() && mime.compare(mime.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith("+json") || endsWith("+xml");
}

std::string charsetOf(std::string_view contentType) {
    const std::string text = lower(contentType);
    const auto semicolon = text.find(';');
    if (semicolon == std::string::npos) return {};
    // The search starts at the first ';', so only parameters are read; a "charset" not followed by
    // '=' gives an empty value, and the search goes on to the next one.
    for (auto pos = text.find("charset", semicolon); pos != std::string::npos; pos = text.find("charset", pos + 1)) {
        if (std::string value = charsetValueAt(text, pos); !value.empty()) return value;
    }
    return {};
}

std::string declaredHtmlCharset(std::string_view page) {
    // Both <meta charset="x"> and a content attribute holding "text/html; charset=x" match, since
    // any "charset=" inside the tag counts.
    const std::string head = lower(page.substr(0, 1024));
    for (auto meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
        const auto close = head.find('>', meta);
        const std::string_view tag = std::string_view(head).substr(meta, close == std::string::npos ? std::string::npos : close - meta);
        for (auto pos = tag.find("charset"); pos != std::string_view::npos; pos = tag.find("charset", pos + 1)) {
            if (std::string value = charsetValueAt(tag, pos); !value.empty()) return value;
        }
    }
    return {};
}

bool isValidUTF8(std::string_view text) { return gfx::isValidUtf8(text); }

std::string decodeText(std::string_view body, std::string_view contentType) {
    if (isValidUTF8(body)) return std::string(body);
    std::string label = charsetOf(contentType);
    if (label.empty()) {
        const std::string mime = lower(trim(contentType.substr(0, contentType.find(';'))));
        // Meta tags are read only when the type is HTML or missing, so the content of a body of
        // another type is never searched.
        if (mime == "text/html" || mime.empty()) label = declaredHtmlCharset(body);
    }
    std::string decoded;
    // A UTF-8 label on a body that failed validation skips ICU, as does any label ICU refuses;
    // both end in gfx::validUtf8.
    if (!label.empty() && !isUTF8Label(label) && convert(body, label, decoded)) return decoded;
    return gfx::validUtf8(body);
}

}  // namespace platform::net
