/*
 * Holds a text's bytes once and works out, lazily and under one mutex, whether they are valid
 * UTF-8, a repaired copy when they are not, and the text's blocks of paragraphs. Only the UTF-16
 * length is computed up front, in the constructor. scan chains wellFormed and paragraphBlocks, so
 * both answers are cached on the thread that calls it.
 */
#include "platform/gfx/SharedText.h"

#include <cstring>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Utf8.h"

namespace gfx {
namespace {

// UTF-16 units of well-formed UTF-8 bytes: one per sequence, two for a four-byte one.
std::size_t unitsIn(const char* p, const char* end) {
    std::size_t n = 0;
    for (; p < end; ++p) {
        auto c = static_cast<unsigned char>(*p);
        // Continuation bytes (10xxxxxx) add nothing; a lead byte of 0xF0 or more needs a surrogate
        // pair. "é😀" (C3 A9 F0 9F 98 80) counts 1 + 2 = 3.
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

std::vector<TextBlockBounds> splitIntoBlocks(const std::string& bytes) {
    std::vector<TextBlockBounds> blocks;
    TextBlockBounds b;
    // A text of at most kBlockBytes skips the loop and becomes one block over all of it; an empty
    // text gives one block of zeros.
    if (bytes.size() > SharedText::kBlockBytes) {
        int paragraphs = 0;
        const char* base = bytes.data();
        const char* end = base + bytes.size();
        std::size_t units = 0;      // up to counted
        const char* counted = base;
        for (auto* nl = static_cast<const char*>(std::memchr(base, '\n', bytes.size())); nl;
             nl = static_cast<const char*>(std::memchr(nl + 1, '\n', static_cast<std::size_t>(end - nl - 1)))) {
            auto i = static_cast<std::size_t>(nl - base);
            // A block closes at the newline that ends its kBlockParagraphs-th paragraph or lies
            // kBlockBytes or more past the block's start.
            if (++paragraphs < SharedText::kBlockParagraphs && i - b.byteStart < SharedText::kBlockBytes) continue;
            units += unitsIn(counted, nl);
            // Counting resumes at the newline itself, so the next count includes its one unit and
            // units always equals the UTF-16 offset of the newline just reached.
            counted = nl;
            // The block ends before its paragraph separator ("\n" or "\r\n").
            b.byteEnd = i;
            b.unitEnd = units;
            if (b.byteEnd > b.byteStart && bytes[b.byteEnd - 1] == '\r') {
                --b.byteEnd;
                --b.unitEnd;
            }
            blocks.push_back(b);
            b = TextBlockBounds{};
            b.byteStart = i + 1;
            // The +1 steps over the newline's own unit.
            b.unitStart = units + 1;
            paragraphs = 0;
        }
    }
    b.byteEnd = bytes.size();
    b.unitEnd = b.unitStart + unitsIn(bytes.data() + b.byteStart, bytes.data() + bytes.size());
    blocks.push_back(b);
    return blocks;
}

}  // namespace

SharedText::SharedText(std::string bytes) : bytes_(std::move(bytes)), utf16Length_(gfx::utf16Length(bytes_)) {}

SharedText::Ptr SharedText::make(std::string bytes) {
    if (bytes.empty()) return empty();
    return std::make_shared<const SharedText>(std::move(bytes));
}

const SharedText::Ptr& SharedText::empty() {
    static const Ptr none = std::make_shared<const SharedText>(std::string());
    return none;
}

bool SharedText::isValidUtf8() const {
    std::lock_guard lock(mutex_);
    // Cached as 1 or 0 after the first check.
    if (valid_ < 0) valid_ = gfx::isValidUtf8(bytes_) ? 1 : 0;
    return valid_ == 1;
}

SharedText::Ptr SharedText::wellFormed() const {
    // isValidUtf8 takes and releases the mutex before it is locked again here, so the two locks
    // never nest.
    if (isValidUtf8()) return shared_from_this();
    std::lock_guard lock(mutex_);
    if (!repaired_) repaired_ = make(validUtf8(bytes_));
    return repaired_;
}

const std::vector<TextBlockBounds>& SharedText::paragraphBlocks() const {
    std::lock_guard lock(mutex_);
    // blocks_ is set once and never replaced, so the returned reference stays valid for the text's
    // lifetime.
    if (!blocks_) blocks_ = std::make_unique<const std::vector<TextBlockBounds>>(splitIntoBlocks(bytes_));
    return *blocks_;
}

void SharedText::scan() const { wellFormed()->paragraphBlocks(); }

}  // namespace gfx
