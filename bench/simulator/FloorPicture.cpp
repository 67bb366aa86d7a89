// The floor for a cold start: the least a program can do to draw a phone's first picture. It
// lays out one line of Chinese with Pango on a 750x1334 surface and writes the PNG the way the
// simulator does. Usage: strido_floor_picture OUT.png
#include <pango/pangocairo.h>

#include <cstdio>

#include "platform/gfx/GraphicsContext.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: strido_floor_picture OUT.png\n");
        return 64;
    }
    gfx::Bitmap bitmap({375, 667}, 2, true);
    cairo_t* cr = bitmap.context().cairo();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans, WenQuanYi Micro Hei 17");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "每天走路，收益更高", -1);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, 20, 300);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    return bitmap.writePNG(argv[1]) ? 0 : 1;
}
