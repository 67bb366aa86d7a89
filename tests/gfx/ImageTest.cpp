#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/gfx/ImageCompare.h"
#include "platform/RunLoop.h"

using namespace gfx;

namespace {

// A 10x10 point picture at scale 1: red corners of 3 points, blue elsewhere.
Image cornered() {
    return Image::draw({10, 10}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::blue());
        g.fillRect(Rect::make(0, 0, 10, 10));
        g.setFillColor(Color::red());
        for (Point p : {Point{0, 0}, Point{7, 0}, Point{0, 7}, Point{7, 7}}) g.fillRect(Rect::make(p.x, p.y, 3, 3));
    });
}

}  // namespace

TEST(ImageTest, PngRoundTripAndBadInput) {
    Image img = cornered();
    std::string png = img.pngData();
    ASSERT_FALSE(png.empty());
    Image back = Image::fromPNGData(png, 2);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), (Size{5, 5}));  // ten pixels at scale 2
    EXPECT_EQ(back.pixelAt(0, 0), Color::red());
    EXPECT_EQ(back.pixelAt(5, 5), Color::blue());

    for (const std::string& bad : {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2)})
        EXPECT_TRUE(Image::fromPNGData(bad).isNull());
    EXPECT_TRUE(Image::fromFile("/nonexistent/x.png").isNull());
    EXPECT_TRUE(Image().pngData().empty());
}

TEST(ImageTest, JpegRoundTripAndBadInput) {
    Image img = cornered();
    std::string jpeg = img.jpegData(0.9);
    ASSERT_GT(jpeg.size(), 3u);
    EXPECT_EQ(jpeg.compare(0, 3, "\xFF\xD8\xFF"), 0);
    Image back = Image::fromData(jpeg, 2);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), (Size{5, 5}));
    // Lossy: the corners stay red and the middle blue, near enough.
    Color corner = back.pixelAt(0, 0), middle = back.pixelAt(5, 5);
    EXPECT_GT(corner.r, 0.8);
    EXPECT_LT(corner.b, 0.2);
    EXPECT_GT(middle.b, 0.8);
    EXPECT_LT(middle.r, 0.2);
    // The same bytes come back through the PNG path of fromData too.
    EXPECT_EQ(Image::fromData(img.pngData()).pixelAt(0, 0), Color::red());

    for (const std::string& bad : {std::string("\xFF\xD8\xFF"), jpeg.substr(0, 40), std::string("GIF89a")})
        EXPECT_TRUE(Image::fromData(bad).isNull()) << bad.size();
    EXPECT_TRUE(Image().jpegData(0.5).empty());
    // Transparent parts are composed over white.
    Image clear = Image::draw({4, 4}, 1, [](GraphicsContext&) {});
    EXPECT_GT(Image::fromData(clear.jpegData(1)).pixelAt(1, 1).g, 0.95);
}

// The platform draws no pictures of its own: the app registers them by name
// (an exact name, or a family of names a resolver recognises).
TEST(ImageTest, RegisteredNamesAndPlaceholders) {
    ImageRegistry::addDrawn("test_backdrop", {375, 667}, [](GraphicsContext& g) {
        g.setFillColor(Color::rgb(30, 36, 24));
        g.fillRect(Rect::make(0, 0, 375, 667));
    });
    ImageRegistry::addResolver([](const std::string& name) -> std::optional<ImageSource> {
        if (name.rfind("test_icon_", 0) != 0 || name.size() == 10 ||
            name.find_first_not_of("0123456789", 10) != std::string::npos)
            return std::nullopt;
        return ImageSource{{30, 30}, [](double scale) {
                               return Image::draw({30, 30}, scale, [](GraphicsContext& g) {
                                   g.setFillColor(Color::rgb(245, 184, 0));
                                   g.fillEllipseInRect(Rect::make(0, 0, 30, 30));
                               });
                           }};
    });
    Image bg = Image::named("test_backdrop");
    EXPECT_FALSE(bg.isPlaceholder());
    EXPECT_EQ(bg.size(), (Size{375, 667}));
    EXPECT_EQ(bg.name(), "test_backdrop");
    EXPECT_EQ(Image::named("test_backdrop.png").size(), bg.size());
    EXPECT_EQ(ImageRegistry::find("test_backdrop")->size, bg.size());
    EXPECT_EQ(ImageRegistry::find("test_icon_12")->size, Image::named("test_icon_12").size());
    EXPECT_FALSE(Image::named("test_icon_3").isPlaceholder());
    EXPECT_GT(Image::named("test_icon_3").pixelAt(30, 30).a, 0.9);
    EXPECT_TRUE(Image::hasNamed("test_icon_2"));
    EXPECT_FALSE(Image::hasNamed("test_icon_x"));
    auto names = ImageRegistry::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test_backdrop"), 1);

    Image missing = Image::named("no_such_picture");
    Image again = Image::named("no_such_picture");
    EXPECT_TRUE(missing.isPlaceholder());
    EXPECT_EQ(missing.size(), kPlaceholderSize);
    EXPECT_EQ(missing.name(), "no_such_picture");
    // Visible: its middle is not clear.
    EXPECT_GT(missing.pixelAt(missing.pixelWidth() / 4, missing.pixelHeight() / 2).a, 0.3);
    auto missingNames = Image::missingNames();
    EXPECT_EQ(std::count(missingNames.begin(), missingNames.end(), "no_such_picture"), 1);

    // A ready picture keeps its own size and scale.
    ImageRegistry::addImage("test_ready", cornered());
    EXPECT_EQ(Image::named("test_ready").size(), (Size{10, 10}));
    EXPECT_EQ(Image::named("test_ready").pixelAt(1, 1), cornered().pixelAt(1, 1));

    // A picture registered later replaces the placeholder kept for its name.
    ImageRegistry::addDrawn("no_such_picture", {12, 8}, [](GraphicsContext&) {});
    EXPECT_FALSE(Image::named("no_such_picture").isPlaceholder());
    EXPECT_EQ(Image::named("no_such_picture").size(), (Size{12, 8}));
}

// A named picture drawn by code is drawn when its pixels are first needed, and once: its
// size in points is known before. A screen-sized one, once drawn, is kept only while
// something holds it, and drawn again when needed after that.
TEST(ImageTest, NamedPicturesAreDrawnWhenFirstNeeded) {
    static int iconDrawn = 0, backdropDrawn = 0;
    ImageRegistry::addDrawn("test_lazy_icon", {20, 20}, [](GraphicsContext& g) {
        ++iconDrawn;
        g.setFillColor(Color::rgb(245, 184, 0));
        g.fillRect(Rect::make(0, 0, 20, 20));
    });
    ImageRegistry::addDrawn("test_lazy_backdrop", {375, 667}, [](GraphicsContext&) { ++backdropDrawn; });

    Image icon = Image::named("test_lazy_icon");
    EXPECT_EQ(icon.size(), (Size{20, 20}));
    EXPECT_FALSE(icon.isPlaceholder());
    EXPECT_EQ(iconDrawn, 0);
    EXPECT_EQ(icon.pixelWidth(), static_cast<int>(20 * Image::catalogueScale()));
    EXPECT_GT(icon.pixelAt(2, 2).a, 0.9);
    EXPECT_EQ(iconDrawn, 1);
    icon = Image();
    EXPECT_GT(Image::named("test_lazy_icon").pixelAt(2, 2).a, 0.9);
    EXPECT_EQ(iconDrawn, 1);  // a small picture stays with the catalogue

    {
        Image backdrop = Image::named("test_lazy_backdrop");
        EXPECT_EQ(backdrop.size(), (Size{375, 667}));
        EXPECT_EQ(backdropDrawn, 0);
        EXPECT_NE(backdrop.surface(), nullptr);
        EXPECT_EQ(backdropDrawn, 1);
        EXPECT_EQ(Image::named("test_lazy_backdrop").surface(), backdrop.surface());
        EXPECT_EQ(backdropDrawn, 1);
    }
    EXPECT_NE(Image::named("test_lazy_backdrop").surface(), nullptr);
    EXPECT_EQ(backdropDrawn, 2);
}

TEST(ImageTest, CapInsetsKeepCornersWhenStretched) {
    Image stretched = cornered().resizable({3, 3, 3, 3});
    Bitmap bmp({40, 30}, 1);
    bmp.context().drawImage(stretched, Rect::make(0, 0, 40, 30));
    Image out = bmp.image();
    struct Case {
        int x, y;
        Color expected;
    } cases[] = {{1, 1, Color::red()}, {38, 1, Color::red()}, {1, 28, Color::red()}, {38, 28, Color::red()},
                 {20, 15, Color::blue()}, {20, 1, Color::blue()}, {4, 15, Color::blue()}};
    for (const auto& c : cases) EXPECT_EQ(out.pixelAt(c.x, c.y), c.expected) << c.x << "," << c.y;

    // Without caps the corner squares grow with the picture.
    Bitmap plain({40, 30}, 1);
    plain.context().drawImage(cornered(), Rect::make(0, 0, 40, 30));
    EXPECT_EQ(plain.image().pixelAt(5, 4), Color::red());
    EXPECT_EQ(out.pixelAt(5, 4), Color::blue());
}

TEST(ImageTest, TintKeepsShape) {
    Image dot = Image::draw({10, 10}, 1, [](GraphicsContext& g) {
        g.setFillColor(Color::black());
        g.fillRect(Rect::make(0, 0, 5, 10));
    });
    Image green = dot.tinted(Color::rgb(153, 204, 0));
    EXPECT_EQ(green.pixelAt(2, 5).toHexString(), "#99cc00ff");
    EXPECT_TRUE(green.pixelAt(8, 5).isClear());
}

TEST(ImageTest, ComparisonToleratesNoiseAndMarksDifferences) {
    auto square = [](Color inner) {
        return Image::draw({20, 20}, 1, [&](GraphicsContext& g) {
            g.setFillColor(Color::white());
            g.fillRect(Rect::make(0, 0, 20, 20));
            g.setFillColor(inner);
            g.fillRect(Rect::make(5, 5, 4, 4));
        });
    };
    Image base = square(Color::rgb(100, 100, 100));
    EXPECT_TRUE(compareImages(base, square(Color::rgb(104, 100, 98))).match);  // within the tolerance

    ImageDifference d = compareImages(square(Color::red()), base);
    EXPECT_FALSE(d.match);
    EXPECT_EQ(d.differingPixels, 16);
    EXPECT_EQ(d.diff.pixelAt(6, 6), Color::red());
    EXPECT_NE(d.diff.pixelAt(0, 0), Color::red());

    ImageDifference sized = compareImages(base, Image::draw({10, 20}, 1, nullptr));
    EXPECT_FALSE(sized.match);
    EXPECT_FALSE(sized.sameSize);
    EXPECT_NE(sized.summary.find("20x20"), std::string::npos);
}

// Pictures belong to the main loop's thread: in a debug build reading one's pixels, drawing
// one from its kept copy or framing the window from another thread stops the program,
// saying where.
TEST(ImageTest, PicturesReadOffTheMainThreadStopADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the main-thread check is compiled out with NDEBUG";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::RunLoop::main().bindToCurrentThread();
    const Image picture = cornered();
    EXPECT_EQ(picture.pixelAt(1, 1), Color::red());  // the main thread: fine
    EXPECT_DEATH(std::thread([&] { picture.pixelAt(1, 1); }).join(), "runs on the main loop only");
    EXPECT_DEATH(std::thread([&] { picture.resampledCopy(2, 2, 0, 0); }).join(), "runs on the main loop only");
    EXPECT_DEATH(std::thread([] { Image::Frame frame; }).join(), "runs on the main loop only");
#endif
}
