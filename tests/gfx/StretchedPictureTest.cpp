// Pictures stretched over the screen are drawn from a kept resampled copy once a placement
// repeats; the pixels must be those of the picture resampled anew.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCompare.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/gfx/KeptCopies.h"

using namespace gfx;

namespace {

// A coarse backdrop: opaque, a gradient with a ring, as screens stretch across themselves.
Image backdrop() {
    return Image::draw({47, 83}, 1, [](GraphicsContext& g) {
        g.drawLinearGradient({Color::rgb(60, 80, 40), Color::rgb(20, 30, 10)}, {}, {0, 0}, {0, 83});
        g.setStrokeColor(Color::white(1, 0.3));
        g.setLineWidth(2);
        g.strokeEllipseInRect(Rect::make(5, 10, 37, 37));
    });
}

// Translucent, touching its edges.
Image veil() {
    return Image::draw({20, 12}, 2, [](GraphicsContext& g) {
        g.setFillColor(Color::rgb(200, 40, 90, 0.6));
        g.fillRect(Rect::make(0, 0, 20, 12));
        g.setFillColor(Color::rgb(20, 200, 90));
        g.fillEllipseInRect(Rect::make(2, 2, 8, 8));
    });
}

// A translucent coin.
Image coin() {
    return Image::draw({30, 30}, 2, [](GraphicsContext& g) {
        g.setFillColor(Color::rgb(245, 184, 0, 0.8));
        g.fillEllipseInRect(Rect::make(1, 1, 28, 28));
    });
}

struct Placement {
    const char* name;
    Image (*picture)();
    Rect rect;
    double alpha;
    bool inGroup;  // inside a translucent layer clipped off the origin
};

// A frame: a half-clear floor, the picture at its placement.
Image frame(const Image& picture, const Placement& p) {
    Bitmap bmp({120, 160}, 2);
    GraphicsContext& g = bmp.context();
    g.setFillColor(Color::rgb(10, 60, 200, 0.5));
    g.fillRect(Rect::make(0, 0, 120, 160));
    cairo_t* cr = g.cairo();
    if (p.inGroup) {
        g.clipToRect(Rect::make(7.25, 9.5, 100, 140));
        cairo_push_group(cr);
    }
    g.saveGState();
    g.setAlpha(p.alpha);
    g.drawImage(picture, p.rect);
    g.restoreGState();
    if (p.inGroup) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.7);
    }
    return bmp.takeImage();
}

const std::vector<Placement> kPlacements = {
    {"backdrop across the frame", backdrop, Rect::make(0, 0, 120, 160), 1, false},
    {"backdrop off the pixel grid", backdrop, Rect::make(3.3, 5.75, 93.1, 101.6), 1, false},
    {"backdrop faded in a layer", backdrop, Rect::make(-2.2, 1.1, 110, 150), 0.6, true},
    {"translucent picture enlarged", veil, Rect::make(10.4, 20.2, 77.7, 41.3), 1, false},
    {"translucent picture shrunk in a layer", veil, Rect::make(11.1, 13.6, 9.3, 6.1), 0.8, true},
    {"coin enlarged off the grid", coin, Rect::make(30.37, 40.71, 55.7, 55.7), 1, false},
    {"coin shrunk in a layer", coin, Rect::make(20.2, 30.9, 21.3, 21.3), 0.5, true},
};

void expectSame(const Image& actual, const Image& expected, const std::string& what) {
    CompareOptions exact{2.5 / 255, 0};  // edge pixels are rounded twice: two levels at most
    ImageDifference d = compareImages(actual, expected, exact);
    EXPECT_TRUE(d.match) << what << ": " << d.summary;
}

}  // namespace

TEST(StretchedPictureTest, LooksTheSameFromTheKeptCopy) {
    for (const Placement& p : kPlacements) {
        const Image picture = p.picture();
        const Image fresh = frame(picture, p);   // first time at the placement: drawn itself
        const Image second = frame(picture, p);     // repeated: from the copy
        const Image third = frame(picture, p);
        expectSame(second, fresh, std::string(p.name) + ", second frame");
        expectSame(third, fresh, std::string(p.name) + ", third frame");
        // Another picture object with the same pixels, never repeated: the plain path.
        expectSame(fresh, frame(p.picture(), p), std::string(p.name) + ", a new picture");
    }
}

TEST(StretchedPictureTest, OpaquePictures) {
    struct Case {
        const char* name;
        Image picture;
        bool opaque;
    };
    const Image photo = Image::fromData(backdrop().jpegData(0.9));
    const std::vector<Case> cases = {
        {"backdrop", backdrop(), true},
        {"photo", photo, true},
        {"translucent", veil(), false},
        {"coin", coin(), false},
        {"one clear pixel", Image::draw({4, 4}, 1, [](GraphicsContext& g) {
             g.setFillColor(Color::black());
             g.fillRect(Rect::make(0, 0, 4, 4));
             g.clearRect(Rect::make(3, 1, 1, 1));
         }), false},
        {"nothing", Image(), false},
    };
    ASSERT_FALSE(photo.isNull());
    for (const Case& c : cases) {
        EXPECT_EQ(c.picture.isOpaque(), c.opaque) << c.name;
    }
}

TEST(StretchedPictureTest, ACopyIsKeptForARepeatedPlacementOnly) {
    const Image picture = backdrop();
    EXPECT_EQ(picture.resampledCopy(2.5, 2.5, 0.25, 0), nullptr);  // once: not worth keeping
    cairo_surface_t* kept = picture.resampledCopy(2.5, 2.5, 0.25, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(kept), 118);  // ceil(0.25 + 47 * 2.5)
    EXPECT_EQ(cairo_image_surface_get_height(kept), 208);
    cairo_surface_t* again = picture.resampledCopy(2.5, 2.5, 0.25, 0);
    EXPECT_EQ(again, kept);
    EXPECT_EQ(picture.resampledCopy(2.5, 2.5, 0.5, 0), nullptr);  // moved
    // Whole pixels all round: an opaque copy, put down as a plain copy.
    picture.resampledCopy(2, 3, 0, 0);
    cairo_surface_t* solid = picture.resampledCopy(2, 3, 0, 0);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(solid), CAIRO_FORMAT_RGB24);
    // Nonsense placements are refused.
    for (double bad : {0.0, -1.0, 1e9}) EXPECT_EQ(picture.resampledCopy(bad, 1, 0, 0), nullptr);
    EXPECT_EQ(picture.resampledCopy(1, 1, 1.5, 0), nullptr);
    EXPECT_EQ(Image().resampledCopy(1, 1, 0, 0), nullptr);
    for (cairo_surface_t* s : {kept, again, solid}) cairo_surface_destroy(s);
}

TEST(StretchedPictureTest, KeptCopiesStayWithinTheirBudget) {
    // Twenty screens' worth of stretched pictures, each drawn at its placement twice: the
    // oldest copies go, and a picture whose copy went is drawn rightly all the same.
    constexpr double sx = 750.0 / 47, sy = 1334.0 / 83;
    constexpr std::size_t kScreen = 750u * 4 * 1334;  // one copy: a full screen, four bytes a pixel
    const std::size_t budget = keptCopyBudget();
    const std::size_t kFit = budget / kScreen;
    ASSERT_GE(kFit, 2u);
    std::vector<Image> pictures;
    for (int i = 0; i < 20; ++i) pictures.push_back(backdrop());
    const auto before = keptCopyStats();
    cairo_surface_t* newest = nullptr;
    for (const Image& picture : pictures) {
        EXPECT_EQ(picture.resampledCopy(sx, sy, 0, 0), nullptr);  // the placement, seen once
        cairo_surface_t* made = picture.resampledCopy(sx, sy, 0, 0);  // seen twice: the copy is made
        ASSERT_NE(made, nullptr);
        if (newest) cairo_surface_destroy(newest);
        newest = made;
        EXPECT_LE(keptCopyStats().bytes, budget);
    }
    const auto after = keptCopyStats();
    EXPECT_LE(after.bytes, budget);
    EXPECT_GE(after.copies, kFit);  // the budget is full: as many of the newest as fit
    EXPECT_GE(after.bytes, kFit * kScreen);
    EXPECT_EQ(after.hits, before.hits);  // every copy so far was made, none handed out again
    // The newest picture's copy is kept and handed out again; the oldest's went and is made anew.
    cairo_surface_t* again = pictures.back().resampledCopy(sx, sy, 0, 0);
    EXPECT_EQ(again, newest);
    EXPECT_EQ(keptCopyStats().hits, before.hits + 1);
    cairo_surface_t* remade = pictures.front().resampledCopy(sx, sy, 0, 0);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(keptCopyStats().hits, before.hits + 1);
    EXPECT_LE(keptCopyStats().bytes, budget);
    cairo_surface_destroy(newest);
    cairo_surface_destroy(again);
    cairo_surface_destroy(remade);
    const Image first = frame(pictures.front(), kPlacements[0]);
    expectSame(frame(pictures.front(), kPlacements[0]), first, "after eviction");
}

// A screen-sized named picture drawn by code, drawn stretched frame after frame: made when a
// frame first draws it, put down from its kept copy while the placement stays, let go with its
// copy by a frame that leaves it out, and made again when drawn again; every frame looks the
// same. (Making its pixels and making its copy are one thread's work, in either order: the
// thread-sanitized run sees no locks taken in turn.)
TEST(StretchedPictureTest, ANamedPictureDrawnByCodeLooksTheSameAcrossFrames) {
    static int drawn = 0;
    ImageRegistry::addDrawn("test_stretched_named_backdrop", {188, 334}, [](GraphicsContext& g) {
        ++drawn;
        g.drawLinearGradient({Color::rgb(60, 80, 40), Color::rgb(20, 30, 10)}, {}, {0, 0}, {0, 334});
        g.setStrokeColor(Color::white(1, 0.3));
        g.setLineWidth(6);
        g.strokeEllipseInRect(Rect::make(20, 40, 148, 148));
    });
    const Placement at{"named backdrop", nullptr, Rect::make(1.5, 2.25, 117, 155), 1, false};
    const Image picture = Image::named("test_stretched_named_backdrop");
    ASSERT_FALSE(picture.isPlaceholder());
    auto inFrame = [&] {
        Image::Frame frameOfTheWindow;
        return frame(picture, at);
    };
    const Image first = inFrame();
    EXPECT_EQ(drawn, 1);
    const KeptCopyStats before = keptCopyStats();
    expectSame(inFrame(), first, "second frame: the copy is made");
    expectSame(inFrame(), first, "third frame: from the copy");
    EXPECT_EQ(keptCopyStats().hits, before.hits + 1);
    { Image::Frame leftOut; }
    EXPECT_EQ(keptCopyStats().copies, 0u) << "a frame that leaves the picture out lets its copy go";
    expectSame(inFrame(), first, "drawn again");
    EXPECT_EQ(drawn, 2) << "the frame that left it out let go of its pixels";
    expectSame(inFrame(), first, "its copy made again");
    expectSame(inFrame(), first, "from its new copy");
}

TEST(StretchedPictureTest, ABitmapHandedOverIsEmpty) {
    Bitmap bmp({10, 10}, 2);
    bmp.context().setFillColor(Color::red());
    bmp.context().fillRect(Rect::make(0, 0, 10, 10));
    const Image taken = bmp.takeImage();
    ASSERT_EQ(taken.pixelWidth(), 20);
    EXPECT_EQ(taken.pixelAt(5, 5), Color::red());
    // Drawing afterwards goes nowhere and changes nothing handed over.
    bmp.context().setFillColor(Color::blue());
    bmp.context().fillRect(Rect::make(0, 0, 10, 10));
    EXPECT_EQ(taken.pixelAt(5, 5), Color::red());
    EXPECT_TRUE(bmp.takeImage().isNull());
    EXPECT_TRUE(bmp.image().isNull());
    EXPECT_TRUE(bmp.pngData().empty());
}
