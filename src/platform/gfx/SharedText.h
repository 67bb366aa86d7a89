// A text's bytes held once and shared by every string, label and laid-out frame that shows it,
// together with what scanning the bytes tells (their length in UTF-16 units, whether they are
// well-formed UTF-8, where a long text's blocks of paragraphs fall), each learnt once. A long text
// can be made and scanned on a worker, so that the main loop gets it ready to lay out without
// copying or reading it whole. Immutable once made; safe to share between threads.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gfx {

// One block of whole paragraphs of a long text, in bytes and in UTF-16 units. The paragraph
// separator after a block ("\n" or "\r\n") belongs to no block.
struct TextBlockBounds {
    std::size_t byteStart = 0, byteEnd = 0;
    std::size_t unitStart = 0, unitEnd = 0;
    friend bool operator==(const TextBlockBounds&, const TextBlockBounds&) = default;
};

class SharedText : public std::enable_shared_from_this<SharedText> {
public:
    using Ptr = std::shared_ptr<const SharedText>;

    // A block ends at the first paragraph end past this many bytes or paragraphs.
    static constexpr std::size_t kBlockBytes = 4096;
    static constexpr int kBlockParagraphs = 48;

    static Ptr make(std::string bytes);
    // The one empty text.
    static const Ptr& empty();

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // Length in UTF-16 code units.
    std::size_t utf16Length() const { return utf16Length_; }

    bool isValidUtf8() const;
    // This text when it is well-formed UTF-8, else a copy with every ill-formed part replaced by
    // U+FFFD.
    Ptr wellFormed() const;
    // The text in blocks of paragraphs (one block for a text of at most kBlockBytes), for laying a
    // long text out a block at a time.
    const std::vector<TextBlockBounds>& paragraphBlocks() const;
    // Learns now all that laying the text out needs (its well-formed form and that form's blocks):
    // a text made on a worker is scanned there, and the main loop finds the answers ready.
    void scan() const;

    explicit SharedText(std::string bytes);  // use make()
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

private:
    const std::string bytes_;
    const std::size_t utf16Length_;
    mutable std::mutex mutex_;  // guards what is learnt lazily below
    mutable int valid_ = -1;    // -1: not checked yet
    mutable Ptr repaired_;
    mutable std::unique_ptr<const std::vector<TextBlockBounds>> blocks_;
};

}  // namespace gfx
