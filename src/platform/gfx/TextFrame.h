// Text laid out once for a width and kept, so that drawing it again costs only the lines in
// sight. A long text of many paragraphs is laid out in blocks of paragraphs (one layout for all
// of it grows much faster than its length); the blocks beyond the first stretch are measured a
// little at a time (measureSome), their heights estimated until then.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Geometry.h"

typedef struct _cairo cairo_t;

namespace gfx {

class TextFrame {
public:
    // width <= 0: no wrapping; maxLines 0: no limit (as boundingSize and GraphicsContext::drawText
    // take them). Text that is not UTF-8 is laid out with replacement characters, without its ranges.
    TextFrame(AttributedString text, double width, int maxLines);
    ~TextFrame();
    TextFrame(const TextFrame&) = delete;
    TextFrame& operator=(const TextFrame&) = delete;

    const AttributedString& text() const;
    double width() const;
    int maxLines() const;

    // The laid-out text's logical extent in points, unrounded.
    Size extent() const;
    // As boundingSize() gives it: whole points, rounded up, never wider than the wrap width.
    Size boundingSize() const;
    // Whether the text is laid out without a wrap width (its lines then align among themselves).
    bool isUnwrapped() const;

    // Whether every block has been measured (the extent is exact).
    bool isComplete() const;
    // Measures blocks not yet measured, in order, for about budgetSeconds of real time (at
    // least one); true when the whole text is measured.
    bool measureSome(double budgetSeconds);
    // Number of blocks the text is laid out in (one for all but long texts).
    std::size_t blockCount() const;

    // A place in the text that stays with its lines while the estimated heights of blocks above
    // it are corrected: a block and a distance into it.
    struct Place {
        std::size_t block = 0;
        double offset = 0;  // points below the block's top
    };
    // The place at y points below the text's top, and where a place lies now.
    Place placeAt(double y) const;
    double yOf(const Place& place) const;

    // Draws the text with its top left at (x, y) in the context's user space, only the lines
    // that meet the clip. asPath adds the glyph outlines to the current path instead.
    void draw(cairo_t* cr, double x, double y, bool asPath = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace gfx
