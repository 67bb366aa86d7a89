// Rendering the view tree: a small window snapshot, and pixels that show
// background, corner clipping, alpha, transforms and the drawn (presentation) value.

#include "Snapshot.h"
#include "UiTestEnv.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/ImageRegistry.h"
#include "platform/gfx/KeptCopies.h"
#include "platform/gfx/Surface.h"

namespace {

using namespace ui;
using uitest::UiTest;

gfx::Image badge() {
    return gfx::Image::draw({24, 24}, 2, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::rgb(153, 204, 0));
        ctx.fillEllipseInRect(Rect::make(0, 0, 24, 24));
        ctx.setFillColor(Color::white());
        ctx.fillRect(Rect::make(10, 4, 4, 16));
    });
}

TEST_F(UiTest, SnapshotOfLabelButtonAndImage) {
    auto card = std::make_shared<View>(Rect::make(0, 0, 220, 120));
    card->setBackgroundColor(Color::rgb(51, 51, 51));
    auto label = std::make_shared<Label>(Rect::make(12, 10, 196, 24));
    label->setText("今日步数 8,888");
    label->setTextColor(Color::white());
    label->setFont(Font::systemFont(15));
    auto image = std::make_shared<ImageView>(badge());
    image->setFrame(Rect::make(12, 44, 24, 24));
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect::make(12, 76, 196, 34));
    button->setTitle("确定");
    button->setBackgroundColor(Color::rgb(0, 122, 255));
    button->layer().setCornerRadius(6);
    button->setClipsToBounds(true);
    card->addSubview(label);
    card->addSubview(image);
    card->addSubview(button);

    gfx::Image shot = renderToImage(*card, 2);
    EXPECT_EQ(440, shot.pixelWidth());
    testenv::expectSnapshot(shot, "tests/snapshots/ui_card.png");
}

TEST_F(UiTest, PixelsFollowAlphaCornersTransformsAndAnimations) {
    auto root = std::make_shared<View>(Rect::make(0, 0, 100, 100));
    root->setBackgroundColor(Color::white());
    auto box = std::make_shared<View>(Rect::make(10, 10, 40, 40));
    box->setBackgroundColor(Color::rgb(255, 0, 0));
    box->layer().setCornerRadius(20);  // a circle
    auto faded = std::make_shared<View>(Rect::make(60, 10, 30, 30));
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    auto moved = std::make_shared<View>(Rect::make(10, 60, 20, 20));
    moved->setBackgroundColor(Color::rgb(0, 0, 255));
    moved->setTransform(AffineTransform::translation(50, 0));
    for (auto& v : {box, faded, moved}) root->addSubview(v);

    auto pixel = [&](double x, double y) {
        gfx::Image img = renderToImage(*root, 1);
        return img.pixelAt(static_cast<int>(x), static_cast<int>(y));
    };
    EXPECT_NEAR(1.0, pixel(30, 30).r, 0.02);  // circle centre red
    EXPECT_NEAR(0.0, pixel(30, 30).g, 0.02);
    EXPECT_NEAR(1.0, pixel(11, 11).g, 0.02);  // corner outside the circle: white
    EXPECT_NEAR(0.5, pixel(75, 25).r, 0.03);  // half black over white
    EXPECT_NEAR(1.0, pixel(70, 70).b, 0.02);  // translated box
    EXPECT_NEAR(1.0, pixel(20, 70).r, 0.02);  // where it was: white

    // Mid-animation the drawn position is half way.
    View::animate(1.0, 0, AnimationOptions::with(AnimationCurve::Linear),
                  [&] { moved->setTransform(AffineTransform::identity()); });
    advance(0.5);
    EXPECT_NEAR(1.0, pixel(45, 70).b, 0.02);
    EXPECT_NEAR(1.0, pixel(70, 70).r, 0.02);
}

TEST_F(UiTest, RendersTheWindowToPNG) {
    auto label = std::make_shared<Label>(Rect::make(0, 100, 375, 40));
    label->setText("Strido");
    window->setBackgroundColor(Color::white());
    window->addSubview(label);
    std::string path = dataDir + "/window.png";
    ASSERT_TRUE(renderToPNG(*window, path));
    gfx::Image back = gfx::Image::fromFile(path);
    EXPECT_EQ(375 * 2, back.pixelWidth());
    EXPECT_EQ(667 * 2, back.pixelHeight());
}

// A view that counts the times it is drawn.
class CountingView : public View {
public:
    using View::View;
    int drawn = 0;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override {
        View::drawRect(ctx, rect);
        ++drawn;
    }
};

// A screen wholly under an opaque one leaves no pixel of its own and is not drawn; under
// anything that lets a pixel through, it is, and the picture is the same either way.
TEST_F(UiTest, ViewsWhollyUnderAnOpaqueViewAreNotDrawn) {
    const gfx::Image opaquePicture = gfx::Image::draw({10, 10}, 2, [](gfx::GraphicsContext& ctx) {
        ctx.setFillColor(Color::rgb(30, 60, 90));
        ctx.fillRect(Rect::make(0, 0, 10, 10));
    });
    struct Case {
        const char* name;
        std::function<ViewPtr()> cover;
        bool underDrawn;
    };
    const Rect full = Rect::make(0, 0, 100, 100);
    auto plain = [full](Color c) {
        auto v = std::make_shared<View>(full);
        v->setBackgroundColor(c);
        return v;
    };
    const std::vector<Case> cases = {
        {"opaque background", [&] { return ViewPtr(plain(Color::white())); }, false},
        {"opaque picture", [&] { return ViewPtr(std::make_shared<ImageView>(opaquePicture)); }, false},
        {"clear holder of an opaque screen",
         [&] {
             auto holder = plain(Color::clear());
             holder->addSubview(plain(Color::white()));
             return ViewPtr(holder);
         },
         false},
        {"translucent background", [&] { return ViewPtr(plain(Color::white(1, 0.5))); }, true},
        {"faded view",
         [&] {
             auto v = plain(Color::white());
             v->setAlpha(0.5);
             return ViewPtr(v);
         },
         true},
        {"rounded corners",
         [&] {
             auto v = plain(Color::white());
             v->layer().setCornerRadius(8);
             return ViewPtr(v);
         },
         true},
        {"one point short",
         [&] {
             auto v = plain(Color::white());
             v->setFrame(Rect::make(0, 1, 100, 99));
             return ViewPtr(v);
         },
         true},
        {"turned", [&] {
             auto v = plain(Color::white());
             v->setTransform(AffineTransform::rotation(0.1));
             return ViewPtr(v);
         },
         true},
        {"hidden", [&] {
             auto v = plain(Color::white());
             v->setHidden(true);
             return ViewPtr(v);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = plain(Color::black());
        auto under = std::make_shared<CountingView>(full);
        under->setBackgroundColor(Color::rgb(255, 0, 0));
        root->addSubview(under);
        auto cover = c.cover();
        if (auto* image = dynamic_cast<ImageView*>(cover.get())) image->setFrame(full);
        root->addSubview(cover);
        const gfx::Image shown = renderToImage(*root, 2);
        EXPECT_EQ(c.underDrawn ? 1 : 0, under->drawn);
        // The same picture as with the covered view taken out, when nothing of it shows.
        if (!c.underDrawn) {
            under->removeFromSuperview();
            EXPECT_EQ(renderToImage(*root, 2).pngData(), shown.pngData());
        }
    }
}

}  // namespace

// A screen-sized picture drawn by code that a frame of the window leaves out lets go of its
// pixels, and is drawn again, the same, when a frame shows it once more; one the frame shows
// is kept. Smaller pictures stay as they are.
TEST_F(UiTest, AScreenSizedPictureNoFrameShowsIsDrawnAgainWhenShown) {
    static int pageDrawn = 0, iconDrawn = 0;
    gfx::ImageRegistry::addDrawn("test_frame_page", {375, 667}, [](gfx::GraphicsContext& ctx) {
        ++pageDrawn;
        ctx.setFillColor(Color::rgb(20, 120, 200));
        ctx.fillRect(Rect::make(0, 0, 375, 667));
        ctx.setFillColor(Color::rgb(250, 200, 0));
        ctx.fillEllipseInRect(Rect::make(100, 200, 175, 175));
    });
    gfx::ImageRegistry::addDrawn("test_frame_icon", {20, 20}, [](gfx::GraphicsContext& ctx) {
        ++iconDrawn;
        ctx.setFillColor(Color::rgb(200, 0, 0));
        ctx.fillRect(Rect::make(0, 0, 20, 20));
    });
    auto page = std::make_shared<ImageView>(gfx::Image::named("test_frame_page"));
    page->setFrame(window->bounds());
    auto icon = std::make_shared<ImageView>(gfx::Image::named("test_frame_icon"));
    icon->setFrame(Rect::make(10, 10, 20, 20));
    window->addSubview(page);
    window->addSubview(icon);

    const gfx::Image shown = renderToImage(*window, 2);
    EXPECT_EQ(pageDrawn, 1);
    EXPECT_EQ(iconDrawn, 1);
    renderToImage(*window, 2);
    EXPECT_EQ(pageDrawn, 1) << "a picture every frame shows is kept";

    page->setHidden(true);
    icon->setHidden(true);
    renderToImage(*window, 2);
    EXPECT_EQ(pageDrawn, 1);
    page->setHidden(false);
    icon->setHidden(false);
    const gfx::Image again = renderToImage(*window, 2);
    EXPECT_EQ(pageDrawn, 2) << "the frame without it let go of its pixels";
    EXPECT_EQ(iconDrawn, 1) << "a small picture is kept";
    EXPECT_EQ(again.pngData(), shown.pngData());
    EXPECT_EQ(page->image().pixelAt(375, 500), gfx::Color::rgb(250, 200, 0));
}

// A picture drawn stretched keeps a resampled copy while frames draw it; a frame of the window
// that leaves it out lets the copy go, and the screen shown again looks the same.
TEST_F(UiTest, AFrameLetsGoOfTheResampledCopiesItDidNotDraw) {
    const gfx::Image backdrop = gfx::Image::draw({100, 160}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.drawLinearGradient({Color::rgb(40, 80, 120), Color::rgb(10, 20, 30)}, {}, {0, 0}, {0, 160});
    });
    auto view = std::make_shared<ImageView>(backdrop);
    view->setFrame(window->bounds());  // stretched to the screen
    window->addSubview(view);

    const gfx::Image first = renderToImage(*window, 2);
    renderToImage(*window, 2);  // the same placement twice: a copy is kept
    const gfx::KeptCopyStats kept = gfx::keptCopyStats();
    ASSERT_GE(kept.copies, 1u);
    renderToImage(*window, 2);
    EXPECT_EQ(gfx::keptCopyStats().hits, kept.hits + 1) << "a frame that draws it uses the copy";

    view->setHidden(true);
    renderToImage(*window, 2);
    EXPECT_EQ(gfx::keptCopyStats().copies, 0u);
    EXPECT_EQ(gfx::keptCopyStats().bytes, 0u);
    view->setHidden(false);
    EXPECT_EQ(renderToImage(*window, 2).pngData(), first.pngData());
}

// A frame lets go of a kept copy while the frame's own buffer is out in use, so the copy's buffer
// is the one put by for reuse. Nothing of its size is asked for again: the frames after it
// still draw into one reused buffer, rather than each mapping and filling a new screenful.
TEST_F(UiTest, FramesAfterACopyIsLetGoReuseTheirBuffer) {
    const gfx::Image backdrop = gfx::Image::draw({100, 128}, 1, [](gfx::GraphicsContext& ctx) {
        ctx.drawLinearGradient({Color::rgb(200, 60, 20), Color::rgb(20, 60, 200)}, {}, {0, 0}, {0, 128});
    });
    auto view = std::make_shared<ImageView>(backdrop);
    view->setFrame(Rect::make(0, 0, 375, 480));  // its copy is large, and smaller than a frame
    window->addSubview(view);
    for (int i = 0; i < 3; ++i) renderToImage(*window, 2);
    ASSERT_GE(gfx::keptCopyStats().copies, 1u);

    view->setHidden(true);
    const gfx::Image shown = renderToImage(*window, 2);
    ASSERT_EQ(gfx::keptCopyStats().copies, 0u);
    renderToImage(*window, 2);
    const std::size_t mapped = gfx::detail::mappedBuffers();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(renderToImage(*window, 2).pngData(), shown.pngData());
    EXPECT_EQ(gfx::detail::mappedBuffers(), mapped) << "each frame mapped a new buffer";
}
