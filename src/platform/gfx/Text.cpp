/*
 * Turns an AttributedString into settings on a Pango layout and measures texts with them. Those
 * settings cover text, fonts, span attributes, alignment, wrapping, ellipsis and line limit.
 * configureLayout is the one place these rules live. Measuring uses a per-thread layout on a 1 x 1
 * surface from measuringLayout, and fontDescription keeps parsed font descriptions per thread.
 * Because the measuring layout is reused, each call configures every property afresh.
 */
#include "platform/gfx/Text.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/gfx/TextLayout.h"
#include "platform/gfx/Utf8.h"

namespace gfx {
namespace detail {

const PangoFontDescription* fontDescription(const Font& font) {
    struct Free {
        void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
    };
    // thread_local, so no lock is needed; entries are never erased, so a returned pointer stays
    // valid for the rest of the thread.
    thread_local std::map<std::string, std::unique_ptr<PangoFontDescription, Free>> cache;
    std::string key = font.pangoDescription();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto* d = pango_font_description_from_string(key.c_str());
    cache.emplace(key, d);
    return d;
}

void prepareContext(PangoContext* ctx) {
    cairo_font_options_t* opts = cairo_font_options_create();
    // Metric hinting and glyph position rounding are turned off so measured widths are not snapped
    // to whole device units.
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_round_glyph_positions(ctx, FALSE);
}

PangoLayout* measuringLayout() {
    struct Holder {
        cairo_surface_t* surface = nullptr;
        cairo_t* cr = nullptr;
        PangoLayout* layout = nullptr;
        Holder() {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            cr = cairo_create(surface);
            PangoContext* ctx = pango_cairo_create_context(cr);
            prepareContext(ctx);
            layout = pango_layout_new(ctx);
            // The layout holds its own reference to the context, so this one is dropped.
            g_object_unref(ctx);
        }
        ~Holder() {
            g_object_unref(layout);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    };
    // One holder per thread; callers share its layout and must configure it fully before each use.
    thread_local Holder holder;
    return holder.layout;
}

void configureLayout(PangoLayout* layout, const AttributedString& text, double width, int maxLines) {
    const auto& style = text.paragraphStyle();
    const std::string& bytes = text.string();
    // Text from outside (a reply, a file) may hold broken UTF-8: it is drawn with replacement
    // characters, without its ranges, whose byte positions no longer hold.
    bool valid = g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
    if (valid) {
        pango_layout_set_text(layout, bytes.data(), static_cast<int>(bytes.size()));
    } else {
        // Pango stops at a NUL byte, so those go as well.
        std::string fixed = validUtf8(bytes);
        // Each NUL becomes the three-byte U+FFFD; the search resumes at the same position, which
        // now holds a non-NUL byte.
        for (std::size_t at = fixed.find('\0'); at != std::string::npos; at = fixed.find('\0', at))
            fixed.replace(at, 1, "\xEF\xBF\xBD");
        pango_layout_set_text(layout, fixed.data(), static_cast<int>(fixed.size()));
    }
    pango_layout_set_font_description(layout, fontDescription(text.defaultFont()));

    PangoAttrList* attrs = pango_attr_list_new();
    for (const auto& span : text.spans()) {
        // With repaired text no span attributes are added, so it is drawn in the default font
        // alone.
        if (!valid) break;
        // Span ranges are in UTF-16 units, while Pango wants byte indexes into the text.
        guint start = static_cast<guint>(text.byteOffset(span.range.location));
        guint end = static_cast<guint>(text.byteOffset(span.range.end()));
        auto add = [&](PangoAttribute* a) {
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(attrs, a);
        };
        if (span.attrs.font) add(pango_attr_font_desc_new(fontDescription(*span.attrs.font)));
        if (span.attrs.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (span.attrs.strikethrough) add(pango_attr_strikethrough_new(TRUE));
        // Colours are given to Pango too, so that a drawn run has its own colour.
        if (span.attrs.color) {
            const Color& c = *span.attrs.color;
            // Components from 0 to 1 scale to Pango's 16-bit range: 0.5 gives 32767.
            add(pango_attr_foreground_new(static_cast<guint16>(c.r * 65535), static_cast<guint16>(c.g * 65535),
                                          static_cast<guint16>(c.b * 65535)));
            // Alpha is set only below 1, and an alpha of 0 becomes 1 rather than 0 through the
            // max.
            if (c.a < 1) add(pango_attr_foreground_alpha_new(static_cast<guint16>(std::max(1.0, c.a * 65535))));
        }
        if (span.attrs.backgroundColor) {
            const Color& c = *span.attrs.backgroundColor;
            add(pango_attr_background_new(static_cast<guint16>(c.r * 65535), static_cast<guint16>(c.g * 65535),
                                          static_cast<guint16>(c.b * 65535)));
        }
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    // Line spacing is in points; Pango takes it in Pango units.
    pango_layout_set_spacing(layout, static_cast<int>(style.lineSpacing * PANGO_SCALE));
    PangoAlignment align = PANGO_ALIGN_LEFT;
    if (style.alignment == TextAlignment::Center) align = PANGO_ALIGN_CENTER;
    if (style.alignment == TextAlignment::Right) align = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, align);
    pango_layout_set_justify(layout, style.alignment == TextAlignment::Justified);

    // Clip never wraps, and no mode wraps without a positive width.
    bool wraps = width > 0 && style.lineBreakMode != LineBreakMode::Clip;
    // -1 tells Pango there is no width limit.
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ell = PANGO_ELLIPSIZE_NONE;
    if (width > 0) {
        if (style.lineBreakMode == LineBreakMode::TruncateHead) ell = PANGO_ELLIPSIZE_START;
        if (style.lineBreakMode == LineBreakMode::TruncateMiddle) ell = PANGO_ELLIPSIZE_MIDDLE;
        if (style.lineBreakMode == LineBreakMode::TruncateTail) ell = PANGO_ELLIPSIZE_END;
        // A wrapping label with a line limit ends its last line with an ellipsis.
        if (ell == PANGO_ELLIPSIZE_NONE && wraps && maxLines > 0) ell = PANGO_ELLIPSIZE_END;
    }
    pango_layout_set_ellipsize(layout, ell);
    // A truncating mode without a line limit keeps one line, as on the phone.
    int lines = maxLines;
    // Only the truncating modes reach one line here; wrapping modes keep their lines unlimited.
    if (lines <= 0 && ell != PANGO_ELLIPSIZE_NONE && style.lineBreakMode != LineBreakMode::WordWrap &&
        style.lineBreakMode != LineBreakMode::CharWrap)
        lines = 1;
    // Pango reads a negative height as a count of lines: maxLines 3 gives -3.
    pango_layout_set_height(layout, lines > 0 ? -lines : -1);
    // A clipping mode with a width is laid out unbounded, so long lines run past the width instead
    // of breaking; the width then caps only the measured size.
    if (!wraps && width > 0 && ell == PANGO_ELLIPSIZE_NONE) pango_layout_set_width(layout, -1);
}

}  // namespace detail

Size boundingSize(const AttributedString& text, double maxWidth, int maxLines) {
    if (text.string().empty()) return {0, 0};
    PangoLayout* layout = detail::measuringLayout();
    detail::configureLayout(layout, text, maxWidth, maxLines);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Extents come in Pango units and are rounded up: a width of 102,401 units at 1024 per point
    // is 100.001 and becomes 101.
    double w = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
    double h = std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
    // A line wider than maxWidth, as under clipping, is reported at maxWidth rounded up.
    if (maxWidth > 0) w = std::min(w, std::ceil(maxWidth));
    return {w, h};
}

Size boundingSize(const std::string& text, const Font& font, double maxWidth, const ParagraphStyle& style,
                  int maxLines) {
    // A plain string in one font goes through the attributed path, so both overloads share the
    // same rules.
    AttributedString s(text, font);
    s.setParagraphStyle(style);
    return boundingSize(s, maxWidth, maxLines);
}

Size measureText(const std::string& text, const Font& font) {
    if (text.empty()) return {0, 0};
    AttributedString s(text, font);
    // Width 0 means no wrapping, and 0 lines means no limit.
    return boundingSize(s, 0, 0);
}

int lineCount(const AttributedString& text, double maxWidth) {
    if (text.string().empty()) return 0;
    PangoLayout* layout = detail::measuringLayout();
    detail::configureLayout(layout, text, maxWidth, 0);
    // With no line limit, every wrapped line is counted.
    return pango_layout_get_line_count(layout);
}

}  // namespace gfx
