/*
 * Turns an HTML page into the text a web view shows, using a small hand-written scanner instead of
 * a parser. plainText walks the page once: it drops comments and tags, skips the contents of
 * script, style and title, and marks block tags with newlines. title cuts out the first title
 * element. Both then decode entities and pass the result through tidy, so runs of blanks and empty
 * lines never reach the caller.
 */
#include "platform/ui/controls/HtmlText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace ui::html {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    // NUL, values above U+10FFFF and UTF-16 surrogates become U+FFFD; otherwise one to four bytes
    // follow from the value's size, so 0xA9 gives 0xC2 0xA9.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Collapses blanks inside each line and drops empty lines.
std::string tidy(std::string_view text) {
    std::string out;
    std::string line;
    // A blank sets pendingSpace only after a non-blank and flush clears it, so leading and
    // trailing blanks vanish and inner runs become one space: " a  b " followed by an empty line
    // and "c" tidies to "a b", a newline, then "c".
    bool pendingSpace = false;
    auto flush = [&] {
        if (!line.empty()) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        line.clear();
        pendingSpace = false;
    };
    for (char c : text) {
        if (c == '\n') {
            flush();
        } else if (isBlank(c)) {
            pendingSpace = !line.empty();
        } else {
            if (pendingSpace) line += ' ';
            pendingSpace = false;
            line += c;
        }
    }
    flush();
    return out;
}

constexpr std::array kBlockTags = {"p", "div", "br", "li", "ul", "ol", "tr", "table", "h1", "h2", "h3", "h4",
                                   "h5", "h6", "section", "article", "header", "footer", "blockquote", "pre", "hr", "title", "dt", "dd"};

bool isBlock(const std::string& name) {
    return std::find(kBlockTags.begin(), kBlockTags.end(), name) != kBlockTags.end();
}

// Reads the tag starting at `lt` ('<'); returns its lower-case name (with a
// leading '/' for a closing tag) and moves `next` past the '>'.
std::string readTag(std::string_view page, std::size_t lt, std::size_t& next) {
    std::size_t gt = page.find('>', lt);
    // A '<' with no '>' after it consumes the rest of the page.
    next = gt == std::string_view::npos ? page.size() : gt + 1;
    std::size_t i = lt + 1;
    std::string name;
    if (i < page.size() && page[i] == '/') {
        name += '/';
        ++i;
    }
    while (i < page.size() && (std::isalnum(static_cast<unsigned char>(page[i])) || page[i] == '!')) name += page[i++];
    return lower(name);
}

}  // namespace

std::string decodeEntities(std::string_view text) {
    static const std::pair<const char*, std::uint32_t> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
        {"copy", 0xA9}, {"reg", 0xAE}, {"yen", 0xA5}, {"middot", 0xB7}, {"hellip", 0x2026},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"ldquo", 0x201C}, {"rdquo", 0x201D}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::size_t semi = text.find(';', i);
        // Only a ';' within ten characters of the '&' ends an entity, so the name has at most nine
        // characters; otherwise the '&' is copied and scanning resumes right after it.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        std::string_view entity = text.substr(i + 1, semi - i - 1);
        bool decoded = false;
        if (!entity.empty() && entity[0] == '#') {
            // "&#169;" and "&#xA9;" both give 0xA9; an empty digit run, or a character that is not
            // a digit of the base, leaves the '&' as text.
            bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : (hex && std::isxdigit(static_cast<unsigned char>(c))) ? std::tolower(c) - 'a' + 10
                                                                               : -1;
                if (v < 0 || cp > 0x10FFFF) {
                    ok = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
            }
            if (ok) {
                appendUtf8(out, cp);
                decoded = true;
            }
        } else {
            for (const auto& [name, cp] : kNamed) {
                if (entity == name) {
                    appendUtf8(out, cp);
                    decoded = true;
                    break;
                }
            }
        }
        if (decoded) {
            i = semi;
        } else {
            // An unknown or malformed entity keeps its '&', and the rest of its text is copied
            // verbatim on the following iterations.
            out += '&';
        }
    }
    return out;
}

namespace {
// The first place of a lower-case needle in the page at or after from, in any case.
std::size_t findNoCase(std::string_view page, std::string_view needle, std::size_t from) {
    // Only positions holding '<' are compared, so the needle must start with '<'; only the page's
    // bytes are lowered, so the needle must already be lower case.
    for (std::size_t at = page.find('<', from); at != std::string_view::npos; at = page.find('<', at + 1)) {
        if (page.size() - at < needle.size()) return std::string_view::npos;
        bool same = true;
        for (std::size_t k = 0; k < needle.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(page[at + k])) == needle[k];
        if (same) return at;
    }
    return std::string_view::npos;
}
}  // namespace

std::string title(std::string_view page) {
    std::size_t open = findNoCase(page, "<title", 0);
    if (open == std::string::npos) return {};
    std::size_t start = page.find('>', open);
    if (start == std::string::npos) return {};
    std::size_t close = findNoCase(page, "</title", start);
    std::string_view raw = page.substr(start + 1, (close == std::string::npos ? page.size() : close) - start - 1);
    std::string t = tidy(decodeEntities(raw));
    // The lines that tidy kept are joined with spaces, so the title is always a single line.
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
}

std::string plainText(std::string_view page) {
    std::string raw;
    raw.reserve(page.size());
    std::size_t i = 0;
    // While set, text and all other tags are dropped until the matching closing tag; the view
    // points at a string literal.
    std::string_view skipUntil;  // closing tag that ends a skipped element
    while (i < page.size()) {
        char c = page[i];
        if (c != '<') {
            if (skipUntil.empty()) raw += c;
            ++i;
            continue;
        }
        // Comments are removed even inside a skipped element; an unclosed comment ends the scan.
        if (page.compare(i, 4, "<!--") == 0) {
            std::size_t end = page.find("-->", i + 4);
            i = end == std::string_view::npos ? page.size() : end + 3;
            continue;
        }
        std::size_t next = i;
        std::string name = readTag(page, i, next);
        if (name.empty()) {  // a bare '<' is text
            if (skipUntil.empty()) raw += c;
            ++i;
            continue;
        }
        i = next;
        if (!skipUntil.empty()) {
            if (name == skipUntil) skipUntil = {};
            continue;
        }
        if (name == "script") skipUntil = "/script";
        else if (name == "style") skipUntil = "/style";
        else if (name == "title") skipUntil = "/title";
        std::string bare = name[0] == '/' ? name.substr(1) : name;
        // Both opening and closing block tags add a newline; tidy later drops the empty lines that
        // several block tags in a row produce.
        if (isBlock(bare)) raw += '\n';
    }
    // Entities are decoded after the tags are removed, so "&lt;b&gt;" stays visible text instead
    // of becoming a tag.
    return tidy(decodeEntities(raw));
}

}  // namespace ui::html
