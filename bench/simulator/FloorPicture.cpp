// The floor for a cold start: the least a program can do to draw a phone's first picture. It
// lays out one line of the first screen's Chinese text (the question's title) in the font the
// app sets it in, through the app's own text drawing, on a 750x1334 surface and writes the PNG
// the way the simulator does. Usage: strido_floor_picture OUT.png
#include <cstdio>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GraphicsContext.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: strido_floor_picture OUT.png\n");
        return 64;
    }
    gfx::Bitmap bitmap({375, 667}, 2, true);
    gfx::GraphicsContext& ctx = bitmap.context();
    ctx.setFillColor(gfx::Color::white());
    ctx.fillRect(gfx::Rect::make(0, 0, 375, 667));
    gfx::AttributedString title("打开“步数”开关", gfx::Font::boldSystemFont(17), gfx::Color::black());
    ctx.drawText(title, gfx::Rect::make(20, 300, 335, 30));
    return bitmap.writePNG(argv[1]) ? 0 : 1;
}
