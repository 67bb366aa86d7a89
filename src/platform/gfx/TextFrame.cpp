/*
 * Lays out an attributed text for drawing, splitting a long one with no line limit into blocks of
 * whole paragraphs, each with its own Pango layout. The constructor measures blocks until
 * kMeasuredAtOnce bytes are done and estimates the rest from height per byte; measureSome and
 * drawing measure more. Block tops are running sums of heights plus spacing, rebuilt when a height
 * changes. placeAt and yOf therefore let a caller hold a position as block and offset while
 * estimates are corrected. Drawing lays out only blocks the clip reaches, keeping the last
 * kKeptLayouts layouts.
 */
#include "platform/gfx/TextFrame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/TextLayout.h"

namespace gfx {
namespace {

// Measured at once when the frame is made, whatever the machine: the rest waits for measureSome.
constexpr std::size_t kMeasuredAtOnce = 2 * 1024;
// Laid-out blocks kept for drawing (a screen shows two or three).
constexpr std::size_t kKeptLayouts = 8;

// Steady clock, so a time budget is not upset by changes to the wall clock.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Line {
    // Points into the kept layout, so it is usable only while its Laid still holds that layout.
    PangoLayoutLine* line;
    int top, bottom, baseline, x;  // Pango units, in the block's layout
};

struct Block {
    std::size_t byteStart = 0, byteEnd = 0;
    std::size_t unitStart = 0, unitEnd = 0;  // UTF-16
    // Filled only when the text has two or more blocks.
    std::vector<std::size_t> spans;          // indexes of the spans that reach into it
    bool measured = false;
    int height = 0, x = 0, width = 0;  // Pango units; the height is estimated until measured
};

struct Laid {
    std::size_t block;
    PangoLayout* layout;
    std::vector<Line> lines;
    // The clock value at its last use; the lowest is evicted first.
    std::uint64_t used;
};

}  // namespace

struct TextFrame::Impl {
    AttributedString text;
    double width;
    int maxLines;
    // Blocks are stacked with this same gap, as if the paragraph break between them were a line
    // break.
    int spacing = 0;  // Pango units between lines, so between blocks too
    PangoContext* context = nullptr;
    std::vector<Block> blocks;
    std::size_t nextToMeasure = 0;
    std::size_t measuredBytes = 0;
    std::int64_t measuredHeight = 0;
    bool unwrapped = false;

    // Mutable so const queries can rebuild them lazily.
    mutable std::vector<std::int64_t> tops;  // of each block; rebuilt when a height changes
    mutable bool topsStale = true;
    mutable std::vector<Laid> laid;
    mutable std::uint64_t clock = 0;

    // Releases the layouts kept for drawing and the context reference taken in the constructor.
    ~Impl() {
        for (auto& l : laid) g_object_unref(l.layout);
        if (context) g_object_unref(context);
    }

    bool single() const { return blocks.size() == 1; }

    AttributedString blockText(const Block& b) const {
        // A block's text copies its byte range, with each span clipped to the block and shifted: a
        // span over units 100 to 150 in a block starting at unit 120 becomes units 0 to 30.
        AttributedString out(text.string().substr(b.byteStart, b.byteEnd - b.byteStart), text.defaultFont(),
                             text.defaultColor());
        out.setParagraphStyle(text.paragraphStyle());
        for (std::size_t i : b.spans) {
            const auto& span = text.spans()[i];
            std::size_t from = std::max(span.range.location, b.unitStart);
            std::size_t to = std::min(span.range.end(), b.unitEnd);
            if (to > from) out.addAttributes(span.attrs, Range::make(from - b.unitStart, to - from));
        }
        return out;
    }

    PangoLayout* layOut(std::size_t index) const {
        PangoLayout* layout = pango_layout_new(context);
        // A single block is laid out from the whole text, with no copy.
        if (single()) detail::configureLayout(layout, text, width, maxLines);
        else detail::configureLayout(layout, blockText(blocks[index]), width, maxLines);
        return layout;
    }

    // Takes a laid-out block's extent; true when its height changed.
    bool takeExtent(std::size_t index, PangoLayout* layout) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        Block& b = blocks[index];
        // A first measurement always counts as a change, since the height before it was an
        // estimate.
        bool changed = !b.measured || b.height != logical.height;
        if (!b.measured) {
            // The +1 counts the paragraph separator after the block, as estimate does.
            measuredBytes += b.byteEnd - b.byteStart + 1;
            measuredHeight += logical.height;
        }
        b.measured = true;
        b.height = logical.height;
        b.x = logical.x;
        b.width = logical.width;
        if (changed) topsStale = true;
        return changed;
    }

    // Heights of the blocks not measured yet, from what the measured ones take per byte.
    void estimate() {
        // With no measured block there is nothing to scale by, and heights stay as they are.
        if (measuredBytes == 0) return;
        double perByte = static_cast<double>(measuredHeight) / static_cast<double>(measuredBytes);
        for (std::size_t i = nextToMeasure; i < blocks.size(); ++i) {
            Block& b = blocks[i];
            // Example: 2000 measured bytes taking 40,000 units give 20 per byte, so an unmeasured
            // block of 999 bytes is estimated at (999 + 1) x 20 = 20,000.
            if (!b.measured) b.height = static_cast<int>(std::lround(perByte * double(b.byteEnd - b.byteStart + 1)));
        }
        topsStale = true;
    }

    // keep: the layout is kept for drawing (the first blocks, which are drawn first).
    void measureNext(bool keep = false) {
        while (nextToMeasure < blocks.size() && blocks[nextToMeasure].measured) ++nextToMeasure;
        // Blocks already measured by drawing are skipped, and nothing is done once all are
        // measured.
        if (nextToMeasure >= blocks.size()) return;
        if (single() || keep) {
            // laidOut measures the block and keeps its layout for drawing.
            laidOut(nextToMeasure);
            ++nextToMeasure;
            return;
        }
        // Otherwise the layout is made only for its extent and released at once.
        PangoLayout* layout = layOut(nextToMeasure);
        takeExtent(nextToMeasure, layout);
        g_object_unref(layout);
        ++nextToMeasure;
        while (nextToMeasure < blocks.size() && blocks[nextToMeasure].measured) ++nextToMeasure;
    }

    const std::vector<std::int64_t>& blockTops() const {
        if (topsStale) {
            tops.resize(blocks.size());
            std::int64_t y = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                tops[i] = y;
                // Heights 1000 and 2000 with spacing 100 give tops 0 and 1100.
                y += blocks[i].height + spacing;
            }
            topsStale = false;
        }
        return tops;
    }

    std::int64_t totalHeight() const {
        const auto& t = blockTops();
        if (blocks.empty()) return 0;
        // The total ends at the last block's bottom, with no spacing after it.
        return t.back() + blocks.back().height;
    }

    // The laid-out block for drawing, kept among the last few drawn.
    Laid& laidOut(std::size_t index) {
        for (auto& l : laid) {
            if (l.block == index) {
                // A hit renews the entry's use stamp.
                l.used = ++clock;
                return l;
            }
        }
        // When full, the least recently used layout is released, and its Line pointers with it.
        if (laid.size() >= kKeptLayouts) {
            auto oldest = std::min_element(laid.begin(), laid.end(),
                                           [](const Laid& a, const Laid& b) { return a.used < b.used; });
            g_object_unref(oldest->layout);
            laid.erase(oldest);
        }
        Laid l{index, layOut(index), {}, ++clock};
        // A newly laid-out block is measured too, so drawing corrects estimated heights.
        takeExtent(index, l.layout);
        PangoLayoutIter* it = pango_layout_get_iter(l.layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            // Each line keeps its top and bottom in the layout, its baseline and its x offset from
            // alignment, for drawing single lines.
            l.lines.push_back({pango_layout_iter_get_line_readonly(it), logical.y, logical.y + logical.height,
                               pango_layout_iter_get_baseline(it), logical.x});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        laid.push_back(std::move(l));
        // The reference is valid only until the next laidOut call, which may erase from or append
        // to laid.
        return laid.back();
    }
};

namespace {

// Only a text of unlimited lines breaks into blocks; with a limit the lines after it do not show.
bool mayBreakIntoBlocks(const AttributedString& text, double width, int maxLines) {
    // Texts of at most kBlockBytes and texts with a line limit stay one block.
    if (maxLines != 0 || text.string().size() <= SharedText::kBlockBytes) return false;
    const ParagraphStyle& style = text.paragraphStyle();
    // Ellipsizing modes stay one block.
    if (style.lineBreakMode != LineBreakMode::WordWrap && style.lineBreakMode != LineBreakMode::CharWrap &&
        style.lineBreakMode != LineBreakMode::Clip)
        return false;
    // Unwrapped lines centred or set right align with the widest line of their layout.
    if (width <= 0 && (style.alignment == TextAlignment::Center || style.alignment == TextAlignment::Right))
        return false;
    return true;
}

}  // namespace

TextFrame::TextFrame(AttributedString source, double width, int maxLines) : d(std::make_unique<Impl>()) {
    // A text scanned beforehand (SharedText::scan) is neither read nor copied here.
    SharedText::Ptr wellFormed = source.sharedText()->wellFormed();
    // Pointer equality shows that wellFormed returned the text itself, which was therefore valid
    // UTF-8.
    if (wellFormed == source.sharedText()) {
        d->text = std::move(source);
    } else {
        // The repaired text keeps the default font, colour and paragraph style but none of the
        // spans.
        AttributedString repaired(std::move(wellFormed), source.defaultFont(), source.defaultColor());
        repaired.setParagraphStyle(source.paragraphStyle());
        d->text = std::move(repaired);
    }
    d->width = width;
    d->maxLines = maxLines;
    d->spacing = static_cast<int>(d->text.paragraphStyle().lineSpacing * PANGO_SCALE);
    // Layouts are made from the thread's measuring context with the options prepareContext set,
    // and the extra reference keeps it alive as long as the frame.
    d->context = pango_layout_get_context(detail::measuringLayout());
    g_object_ref(d->context);

    if (mayBreakIntoBlocks(d->text, width, maxLines)) {
        const auto& bounds = d->text.sharedText()->paragraphBlocks();
        d->blocks.reserve(bounds.size());
        for (const TextBlockBounds& b : bounds) {
            Block block;
            block.byteStart = b.byteStart;
            block.byteEnd = b.byteEnd;
            block.unitStart = b.unitStart;
            block.unitEnd = b.unitEnd;
            d->blocks.push_back(std::move(block));
        }
    }
    // A text that did not split, or split into one block, becomes one block over all bytes and all
    // UTF-16 units.
    if (d->blocks.size() < 2) {
        d->blocks.assign(1, Block{0, d->text.string().size(), 0, d->text.length(), {}, false, 0, 0, 0});
    } else {
        // Each span goes to the blocks it reaches into.
        const auto& spans = d->text.spans();
        for (std::size_t s = 0; s < spans.size(); ++s) {
            Range r = spans[s].range;
            if (r.length == 0) continue;
            // Blocks are in order with unit ranges that do not overlap, so the first block ending
            // past the span's start is found by binary search.
            auto first = std::partition_point(d->blocks.begin(), d->blocks.end(),
                                              [&](const Block& b) { return b.unitEnd <= r.location; });
            // A span reaching across three blocks is listed in each of them.
            for (auto it = first; it != d->blocks.end() && it->unitStart < r.end(); ++it) it->spans.push_back(s);
        }
    }
    d->unwrapped = width <= 0;
    // At least one block is measured here, and the first ones keep their layouts while there is
    // room, since they are drawn first. With blocks of about 4 KB, the first alone passes
    // kMeasuredAtOnce.
    while (d->nextToMeasure < d->blocks.size() && d->measuredBytes < kMeasuredAtOnce)
        d->measureNext(d->laid.size() < kKeptLayouts);
    // Estimates for the rest follow at once, so a total height is available straight away.
    d->estimate();
}

TextFrame::~TextFrame() = default;

const AttributedString& TextFrame::text() const { return d->text; }
double TextFrame::width() const { return d->width; }
int TextFrame::maxLines() const { return d->maxLines; }
std::size_t TextFrame::blockCount() const { return d->blocks.size(); }
// Complete once no block at or after nextToMeasure is left unmeasured.
bool TextFrame::isComplete() const { return d->nextToMeasure >= d->blocks.size(); }

bool TextFrame::isUnwrapped() const {
    // As configureLayout decides: no width, or a clipping mode without an ellipsis.
    if (d->width <= 0) return true;
    const ParagraphStyle& style = d->text.paragraphStyle();
    bool wraps = style.lineBreakMode != LineBreakMode::Clip;
    bool ellipsizes = style.lineBreakMode == LineBreakMode::TruncateHead ||
                      style.lineBreakMode == LineBreakMode::TruncateMiddle ||
                      style.lineBreakMode == LineBreakMode::TruncateTail || (wraps && d->maxLines > 0);
    // With a positive width, Clip is the only mode that counts as unwrapped.
    return !wraps && !ellipsizes;
}

bool TextFrame::measureSome(double budgetSeconds) {
    if (isComplete()) return true;
    double end = seconds() + budgetSeconds;
    // The do-while measures at least one block per call, even with a zero budget.
    do {
        d->measureNext();
    } while (!isComplete() && seconds() < end);
    // Re-estimates from the larger sample.
    d->estimate();
    return isComplete();
}

Size TextFrame::extent() const {
    // The width is the union of the measured blocks' horizontal extents; unmeasured blocks add
    // only their estimated height.
    int left = 0, right = 0;
    bool any = false;
    for (const Block& b : d->blocks) {
        if (!b.measured) continue;
        left = any ? std::min(left, b.x) : b.x;
        right = any ? std::max(right, b.x + b.width) : b.x + b.width;
        any = true;
    }
    return {static_cast<double>(right - left) / PANGO_SCALE, static_cast<double>(d->totalHeight()) / PANGO_SCALE};
}

Size TextFrame::boundingSize() const {
    if (d->text.string().empty()) return {0, 0};
    Size e = extent();
    double w = std::ceil(e.width), h = std::ceil(e.height);
    // Capped at the frame's width rounded up, as the free boundingSize does.
    if (d->width > 0) w = std::min(w, std::ceil(d->width));
    return {w, h};
}

TextFrame::Place TextFrame::placeAt(double y) const {
    const auto& tops = d->blockTops();
    // Clamping keeps the conversion to int64 in range for very large y.
    auto units = static_cast<std::int64_t>(std::clamp(y * PANGO_SCALE, -9e18, 9e18));
    auto after = std::partition_point(tops.begin(), tops.end(), [&](std::int64_t top) { return top <= units; });
    // The block is the last one starting at or above y, and a y above the first gives block 0 with
    // a negative offset. Tops 0 and 51,200 units (50 points) with y = 60 give block 1, offset 10.
    std::size_t block = after == tops.begin() ? 0 : static_cast<std::size_t>(after - tops.begin()) - 1;
    return {block, y - static_cast<double>(tops[block]) / PANGO_SCALE};
}

double TextFrame::yOf(const Place& place) const {
    const auto& tops = d->blockTops();
    // An index past the end falls back to the last block; there is always at least one.
    std::size_t block = std::min(place.block, tops.size() - 1);
    return static_cast<double>(tops[block]) / PANGO_SCALE + place.offset;
}

void TextFrame::draw(cairo_t* cr, double x, double y, bool asPath) const {
    if (d->text.string().empty()) return;
    double cx1, cy1, cx2, cy2;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    // The clip in Pango units of the text's own space.
    auto toUnits = [](double v) {
        return static_cast<std::int64_t>(std::clamp(v * PANGO_SCALE, -9e18, 9e18));
    };
    // Clip bounds are shifted into the frame's own space and converted to Pango units.
    std::int64_t clipTop = toUnits(cy1 - y), clipBottom = toUnits(cy2 - y);
    auto& impl = *d;
    auto paint = [&](double bx, double by, PangoLayout* layout) {
        cairo_move_to(cr, bx, by);
        if (asPath) pango_cairo_layout_path(cr, layout);
        else pango_cairo_show_layout(cr, layout);
    };
    auto paintLine = [&](double lx, double ly, PangoLayoutLine* line) {
        cairo_move_to(cr, lx, ly);
        if (asPath) pango_cairo_layout_line_path(cr, line);
        else pango_cairo_show_layout_line(cr, line);
    };
    const auto& tops = impl.blockTops();
    std::size_t first = static_cast<std::size_t>(
        std::partition_point(tops.begin(), tops.end(), [&](std::int64_t top) { return top <= clipTop; }) -
        tops.begin());
    // The partition gives the first block starting below clipTop, so the one before it may still
    // reach into the clip.
    if (first > 0) --first;
    for (std::size_t i = first; i < impl.blocks.size(); ++i) {
        std::int64_t top = impl.blockTops()[i];
        if (top >= clipBottom) break;
        Laid& laid = impl.laidOut(i);  // may correct an estimated height, and so the tops after it
        top = impl.blockTops()[i];
        // The bottom uses the height just measured by laidOut.
        std::int64_t bottom = top + impl.blocks[i].height;
        if (bottom <= clipTop) continue;
        double bx = x, by = y + static_cast<double>(top) / PANGO_SCALE;
        // A block wholly inside the clip is drawn in one call.
        if (top >= clipTop && bottom <= clipBottom) {  // wholly in sight
            paint(bx, by, laid.layout);
            continue;
        }
        // Otherwise the lines are found by binary search on their bottoms and drawn one by one
        // until a line starts below the clip.
        auto line = std::partition_point(laid.lines.begin(), laid.lines.end(),
                                         [&](const Line& l) { return top + l.bottom <= clipTop; });
        for (; line != laid.lines.end() && top + line->top < clipBottom; ++line) {
            // pango_cairo_show_layout_line draws from the line's left baseline origin, so each
            // line is placed at its x offset and baseline.
            paintLine(bx + static_cast<double>(line->x) / PANGO_SCALE,
                      by + static_cast<double>(line->baseline) / PANGO_SCALE, line->line);
        }
    }
}

}  // namespace gfx
