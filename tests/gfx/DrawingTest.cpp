/*
 * Renders small scenes through the gfx GraphicsContext into bitmaps and checks them, either whole
 * against a stored PNG snapshot or pixel by pixel at points where the clip, transform, dash or
 * shadow decides the colour. render draws each picture on a fresh bitmap, and at reads one pixel
 * by turning points into pixels through the picture's scale. The snapshot test also checks the
 * helper's own rules for a missing reference and for a differing picture, steered by two
 * environment variables that it saves and restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Snapshot.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageRegistry.h"

using namespace gfx;

namespace {

Image render(Size size, double scale, const std::function<void(GraphicsContext&)>& draw) {
    // Every picture starts as an opaque bitmap, which starts white; the pixel checks rely on that
    // wherever nothing was drawn.
    Bitmap bmp(size, scale, true);
    draw(bmp.context());
    return bmp.image();
}

// Colour at a point (in points) of a picture.
Color at(const Image& img, double x, double y) {
    // Points are scaled to pixels and then truncated: at scale 2, the point (81.5, 31.5) reads
    // pixel (163, 63).
    return img.pixelAt(static_cast<int>(x * img.scale()), static_cast<int>(y * img.scale()));
}

// A gold coin, registered by name as the app registers its pictures.
void registerCoin() {
    ImageRegistry::addDrawn("test_coin", {30, 30}, [](GraphicsContext& g) {
        // shade darkens the coin colour by multiplying each channel by f, caps each channel at 1
        // and keeps the colour opaque.
        auto shade = [](double f) {
            Color c = Color::hex(0xf5b800);
            return Color{std::min(1.0, c.r * f), std::min(1.0, c.g * f), std::min(1.0, c.b * f), 1};
        };
        Rect r = Rect::make(0, 0, 30, 30);
        g.setFillColor(Color::hex(0xf5b800));
        g.fillEllipseInRect(r);
        g.setStrokeColor(shade(0.75));
        // The ring is 2.4 wide and inset by 3.6 on each side, so it runs round a 22.8 point box
        // inside the 30 point coin.
        g.setLineWidth(30 * 0.08);
        g.strokeEllipseInRect(r.insetBy(30 * 0.12, 30 * 0.12));
        AttributedString yuan("¥", Font::boldSystemFont(15), shade(0.6));
        yuan.setParagraphStyle({0, TextAlignment::Center, LineBreakMode::Clip});
        g.drawText(yuan, r, VerticalAlignment::Center);
    });
}

}  // namespace

// A gesture-lock style drawing: a line clipped outside circles by the even-odd rule, dashed grid,
// arcs, transforms, text in a rect and a registered image.
TEST(DrawingTest, SmallSceneMatchesSnapshot) {
    registerCoin();
    Image img = render({160, 120}, 2, [](GraphicsContext& g) {
        g.setFillColor(Color::rgb(26, 26, 26));
        g.fillRect(Rect::make(0, 0, 160, 120));

        g.setStrokeColor(Color::rgb(198, 198, 198));
        g.setLineWidth(1);
        g.setLineCap(LineCap::Round);
        // Dashes of 2 on and 5 off with round caps for the four grid lines at y 20, 45, 70 and 95;
        // the empty dash after the loop makes the later strokes solid.
        g.setLineDash(0, {2, 5});
        for (int i = 0; i < 4; ++i) g.strokeLineSegments({{10, 20.0 + i * 25}, {150, 20.0 + i * 25}});
        g.setLineDash(0, {});

        g.saveGState();
        g.beginPath();
        // Under the even-odd rule the outer rect with both circles inside it leaves the circles
        // out, so the line from one circle's centre (35, 45) to the other's (115, 75) shows only
        // between them; restoreGState drops the clip again.
        g.addRect(Rect::make(0, 0, 160, 120));
        g.addEllipseInRect(Rect::make(20, 30, 30, 30));
        g.addEllipseInRect(Rect::make(100, 60, 30, 30));
        g.clip(FillRule::EvenOdd);
        g.setStrokeColor(Color::rgb(153, 204, 0));
        g.setLineWidth(6);
        g.beginPath();
        g.moveTo(35, 45);
        g.addLineTo(115, 75);
        g.strokePath();
        g.restoreGState();

        g.setStrokeColor(Color::rgb(34, 43, 23));
        g.setLineWidth(4);
        g.beginPath();
        // An arc of radius 50 around (80, 60) from -97 to -60 degrees.
        g.addArc(80, 60, 50, -97 * M_PI / 180, -60 * M_PI / 180, true);
        g.strokePath();

        g.saveGState();
        // Translating and then rotating by 45 degrees turns the 12 point square drawn around the
        // origin into a diamond centred at (140, 20).
        g.translate(140, 20);
        g.rotate(M_PI / 4);
        g.setFillColor(Color::rgb(0, 145, 205));
        g.fillRect(Rect::make(-6, -6, 12, 12));
        g.restoreGState();

        AttributedString title("今日 8.00%", Font::systemFont(12), Color::white());
        title.addColor(Color::rgb(153, 204, 0), {3, 5});
        title.setParagraphStyle({0, TextAlignment::Center, LineBreakMode::WordWrap});
        g.drawText(title, Rect::make(0, 95, 160, 20), VerticalAlignment::Center);
        // The coin is drawn by its registered name, with its corner at (5, 90).
        g.drawImage(Image::named("test_coin"), Point{5, 90});
    });
    testenv::expectSnapshot(img, "tests/snapshots/gfx_small_scene.png");
}

// A missing reference fails and writes nothing into the source tree unless
// STRIDO_UPDATE_SNAPSHOTS=1 asks for it; a picture that differs from its
// reference fails and leaves the picture and a difference image behind.
TEST(DrawingTest, SnapshotMismatchWritesDifference) {
    std::string root = testing::TempDir() + "snapshot-root";
    std::filesystem::remove_all(root);
    // Both variables are saved here and restored at the end so that other tests keep their
    // settings; STRIDO_SOURCE_DIR points the snapshot paths at a scratch folder.
    const char* old = std::getenv("STRIDO_SOURCE_DIR");
    std::string saved = old ? old : "";
    const char* oldUpdate = std::getenv("STRIDO_UPDATE_SNAPSHOTS");
    std::string savedUpdate = oldUpdate ? oldUpdate : "";
    setenv("STRIDO_SOURCE_DIR", root.c_str(), 1);
    unsetenv("STRIDO_UPDATE_SNAPSHOTS");
    auto fill = [](Color c) { return render({8, 8}, 1, [&](GraphicsContext& g) { g.setFillColor(c); g.fillRect(Rect::make(0, 0, 8, 8)); }); };

    // A missing reference fails, names the variable that would write it and leaves no file behind.
    auto missing = testenv::matchesSnapshot(fill(Color::blue()), "shots/square.png");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("STRIDO_UPDATE_SNAPSHOTS=1"), std::string::npos) << missing.message();
    EXPECT_FALSE(std::filesystem::exists(root + "/shots/square.png"));
    setenv("STRIDO_UPDATE_SNAPSHOTS", "1", 1);
    // With the variable set, the reference is written and the match passes; after that, without
    // the variable, the stored file matches the same blue square.
    EXPECT_TRUE(testenv::matchesSnapshot(fill(Color::blue()), "shots/square.png"));  // written
    unsetenv("STRIDO_UPDATE_SNAPSHOTS");
    EXPECT_TRUE(std::filesystem::exists(root + "/shots/square.png"));
    EXPECT_TRUE(testenv::matchesSnapshot(fill(Color::blue()), "shots/square.png"));
    auto result = testenv::matchesSnapshot(fill(Color::red()), "shots/square.png");
    EXPECT_FALSE(result);
    std::string message = result.message();
    size_t at = message.rfind(", difference ");
    ASSERT_NE(at, std::string::npos) << message;
    // The path sits after ", difference " (13 characters) and before " ("; for "..., difference
    // /tmp/x.png (...)" this gives /tmp/x.png.
    std::string diffPath = message.substr(at + 13, message.find(" (", at) - at - 13);
    EXPECT_TRUE(std::filesystem::exists(diffPath)) << diffPath;

    if (old) setenv("STRIDO_SOURCE_DIR", saved.c_str(), 1);
    else unsetenv("STRIDO_SOURCE_DIR");
    // STRIDO_UPDATE_SNAPSHOTS was already unset, so it only needs restoring when it had a value
    // before the test.
    if (oldUpdate) setenv("STRIDO_UPDATE_SNAPSHOTS", savedUpdate.c_str(), 1);
    std::filesystem::remove_all(root);
}

TEST(DrawingTest, EvenOddClipLeavesHoles) {
    Image img = render({40, 40}, 1, [](GraphicsContext& g) {
        g.beginPath();
        g.addRect(Rect::make(0, 0, 40, 40));
        g.addEllipseInRect(Rect::make(10, 10, 20, 20));
        g.clip(FillRule::EvenOdd);
        g.setFillColor(Color::red());
        g.fillRect(Rect::make(0, 0, 40, 40));
    });
    // (2, 2) lies inside the rect only, an odd count, so the red fill shows; (20, 20) lies inside
    // both the rect and the circle, an even count, so it is clipped out.
    EXPECT_EQ(at(img, 2, 2), Color::red());
    EXPECT_EQ(at(img, 20, 20), Color::white());  // the opaque bitmap starts white
}

TEST(DrawingTest, StateTransformsDashesAndShadows) {
    Image img = render({100, 40}, 2, [](GraphicsContext& g) {
        g.saveGState();
        g.translate(50, 0);
        g.scale(2, 2);
        g.setFillColor(Color::blue());
        g.fillRect(Rect::make(0, 0, 5, 5));  // lands at (50,0)-(60,10)
        g.restoreGState();
        g.fillRect(Rect::make(0, 0, 5, 5));  // restored: black at the origin
        EXPECT_TRUE(g.ctm().isIdentity());

        g.setStrokeColor(Color::red());
        g.setLineWidth(2);
        // Dashes of 4 on and 4 off along y 20: x 2 falls in the first dash and x 6 in the first
        // gap.
        g.setLineDash(0, {4, 4});
        g.strokeLineSegments({{0, 20}, {40, 20}});

        g.setLineDash(0, {});
        // A sharp green shadow offset by (3, 3): the rect at 70 to 80 and 20 to 30 casts it over
        // 73 to 83 and 23 to 33, so (81.5, 31.5) shows only shadow and (84.5, 31.5) shows neither.
        g.setShadow({3, 3}, 0, Color::green());
        g.setFillColor(Color::black());
        g.fillRect(Rect::make(70, 20, 10, 10));
    });
    EXPECT_EQ(at(img, 55, 5), Color::blue());
    EXPECT_EQ(at(img, 2, 2), Color::black());
    EXPECT_EQ(at(img, 2, 20), Color::red());    // dash on
    EXPECT_EQ(at(img, 6, 20), Color::white());  // dash off
    EXPECT_EQ(at(img, 75, 25), Color::black());
    EXPECT_EQ(at(img, 81.5, 31.5), Color::green());  // the shadow, moved by its offset in points
    EXPECT_EQ(at(img, 84.5, 31.5), Color::white());
}
