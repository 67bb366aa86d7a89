// What labels, buttons and image views show: per-state values with their
// fallbacks, content placement by mode, text sizing.

#include "UiTestEnv.h"
#include "platform/gfx/Text.h"

namespace {

using namespace ui;
using uitest::UiTest;

struct ModeCase {
    ContentMode mode;
    Rect expected;
};

class ImageRectTest : public ::testing::TestWithParam<ModeCase> {};

// A 40x20 image in a 100x100 view.
TEST_P(ImageRectTest, PlacesTheImageByContentMode) {
    EXPECT_EQ(GetParam().expected, ImageView::imageRect({40, 20}, Rect::make(0, 0, 100, 100), GetParam().mode));
}

INSTANTIATE_TEST_SUITE_P(Modes, ImageRectTest,
                         ::testing::Values(ModeCase{ContentMode::ScaleToFill, Rect::make(0, 0, 100, 100)},
                                           ModeCase{ContentMode::ScaleAspectFit, Rect::make(0, 25, 100, 50)},
                                           ModeCase{ContentMode::ScaleAspectFill, Rect::make(-50, 0, 200, 100)},
                                           ModeCase{ContentMode::Center, Rect::make(30, 40, 40, 20)},
                                           ModeCase{ContentMode::TopLeft, Rect::make(0, 0, 40, 20)},
                                           ModeCase{ContentMode::BottomRight, Rect::make(60, 80, 40, 20)}));

TEST_F(UiTest, ButtonValuesFallBackToNormal) {
    Button b(ButtonType::Custom);
    b.setTitle("发送短信验证码");
    b.setTitle("已选", ControlState::Selected);
    b.setTitleColor(Color::rgb(255, 0, 0));
    b.setTitleColor(Color::rgb(128, 128, 128), ControlState::Disabled);
    struct Case {
        ControlState state;
        const char* title;
        Color color;
    };
    for (const Case& c : {Case{ControlState::Normal, "发送短信验证码", Color::rgb(255, 0, 0)},
                          Case{ControlState::Highlighted, "发送短信验证码", Color::rgb(255, 0, 0)},
                          Case{ControlState::Disabled, "发送短信验证码", Color::rgb(128, 128, 128)},
                          Case{ControlState::Selected | ControlState::Highlighted, "已选", Color::rgb(255, 0, 0)}}) {
        EXPECT_EQ(c.title, b.titleForState(c.state));
        EXPECT_EQ(c.color, b.titleColorForState(c.state));
    }
    b.setEnabled(false);
    EXPECT_EQ(Color::rgb(128, 128, 128), b.titleLabel().textColor());
    EXPECT_FALSE(b.displayedEnabled());
    b.setEnabled(true);
    b.setSelected(true);
    EXPECT_EQ("已选", b.displayedText());
}

TEST_F(UiTest, ButtonCentresImageAndTitleAndAppliesInsets) {
    auto b = std::make_shared<Button>(ButtonType::Custom, Rect::make(0, 0, 200, 44));
    b->setImage(gfx::Image::draw({20, 20}, 2, [](gfx::GraphicsContext&) {}));
    b->setTitle("OK");
    b->layoutIfNeeded();
    Rect image = b->imageView().frame(), title = b->titleLabel().frame();
    EXPECT_DOUBLE_EQ(12, image.origin.y);
    EXPECT_DOUBLE_EQ(image.maxX(), title.origin.x);  // title right after the image
    EXPECT_NEAR(100, (image.minX() + title.maxX()) / 2, 0.5);  // the pair is centred
    b->setTitleEdgeInsets(EdgeInsets::make(0, 10, 0, 0));
    b->layoutIfNeeded();
    EXPECT_NEAR(title.origin.x + 5, b->titleLabel().frame().origin.x, 0.01);
    b->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    b->setTitleEdgeInsets({});
    b->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(0, b->imageView().frame().origin.x);
}

TEST_F(UiTest, LabelSizesItsTextAndShrinksToFit) {
    Label label(Rect::make(0, 0, 100, 20));
    label.setFont(Font::systemFont(14));
    label.setText("步数步数步数步数步数步数步数步数");
    Size oneLine = label.sizeThatFits({100, 0});
    EXPECT_GT(oneLine.width, 100);
    label.setNumberOfLines(0);
    Size wrapped = label.sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, oneLine.height * 2);
    label.setNumberOfLines(1);
    EXPECT_DOUBLE_EQ(1, label.effectiveFontScale());
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.5);
    double scale = label.effectiveFontScale();
    EXPECT_LT(scale, 1);
    EXPECT_GE(scale, 0.5);

    // Attributed text keeps its own ranges and takes the label's font elsewhere.
    AttributedString text("10000元体验金");
    text.addColor(Color::rgb(255, 82, 84), Range::make(0, 6));
    label.setAttributedText(text);
    AttributedString shown = label.effectiveText();
    EXPECT_EQ(Font::systemFont(14), shown.fontAt(8));
    EXPECT_EQ(Color::rgb(255, 82, 84), shown.colorAt(2));
    EXPECT_EQ("10000元体验金", label.displayedText());
    label.sizeToFit();
    EXPECT_GT(label.frame().size.width, 0);
}


// An attributed text's own colours win over the label's text colour, as set
// and as drawn: its default colour where no range sets one, its ranges where
// they do; a text given no colour of its own takes the label's.
TEST_F(UiTest, AttributedTextKeepsItsOwnColours) {
    const Color link = Color::rgb(30, 135, 195);
    const Font font = Font::systemFont(12);
    Label label(Rect::make(0, 0, 200, 20));
    label.setBackgroundColor(Color::white());
    label.setTextColor(Color::black());
    label.setFont(font);
    AttributedString text("我已同意 协议", font, link);
    text.addColor(Color::gray(), Range::make(0, 4));
    label.setAttributedText(text);

    const AttributedString shown = label.effectiveText();
    for (size_t i = 0; i < shown.length(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < 4 ? Color::gray() : link, shown.colorAt(i));
    }
    // The darkest ink right of the grey lead is the link's blue, not black.
    const double scale = 2;
    const gfx::Image img = renderToImage(label, scale);
    const int from = static_cast<int>((gfx::measureText("我已同意 ", font).width + 1) * scale);
    Color darkest = Color::white();
    for (int y = 0; y < img.pixelHeight(); ++y)
        for (int x = from; x < img.pixelWidth(); ++x) {
            const Color p = img.pixelAt(x, y);
            if (p.r + p.g + p.b < darkest.r + darkest.g + darkest.b) darkest = p;
        }
    EXPECT_NEAR(30 / 255.0, darkest.r, 0.08);
    EXPECT_NEAR(135 / 255.0, darkest.g, 0.08);
    EXPECT_NEAR(195 / 255.0, darkest.b, 0.08);

    label.setAttributedText(AttributedString("协议", font));
    label.setTextColor(link);
    EXPECT_EQ(link, label.effectiveText().colorAt(0));
}

}  // namespace

namespace {

// A page served in GBK shows its bytes through a label: it draws (with
// replacement characters) and the view dump stays a JSON document.
TEST_F(UiTest, LabelWithGbkBytesDrawsAndDumps) {
    window->makeKeyAndVisible();
    auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 100, 200, 30));
    const std::string gbk = "\xB2\xBD\xCA\xFD ok";  // 步数 in GBK
    label->setText(gbk);
    window->addSubview(label);

    gfx::Image shown = ui::renderToImage(*label, 2);
    EXPECT_FALSE(shown.isNull());
    std::string dump = window->describe().dump();
    nlohmann::json parsed = nlohmann::json::parse(dump);
    ASSERT_FALSE(parsed["subviews"].empty());
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD ok", parsed["subviews"].back()["text"]);
    EXPECT_EQ(gbk, label->text());  // the label keeps what it was given
}

}  // namespace

namespace {

// A label of thousands of lines gets its exact height a stretch a frame, and
// draws the lines in sight at any depth.
TEST_F(UiTest, ALongLabelSettlesItsHeightAndDrawsDeepLines) {
    window->makeKeyAndVisible();
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "第" + std::to_string(i) + "天：步数 " + std::to_string(8000 + i) + "\n";
    text += "完";
    auto label = std::make_shared<ui::Label>();
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(15));
    label->setText(text);
    auto holder = std::make_shared<ui::View>(ui::Rect::make(0, 0, 375, 667));
    holder->addSubview(label);
    window->addSubview(holder);
    label->setFrame(ui::Rect::make(10, 0, 300, label->sizeThatFits({300, 0}).height));

    advance(10.0);  // measured while the clock runs
    ui::Size exact = gfx::boundingSize(label->effectiveText(), 300);
    EXPECT_EQ(exact, label->sizeThatFits({300, 0}));

    // The lines near the end, drawn where the holder shows them.
    label->setFrame(ui::Rect::make(10, 600 - exact.height, 300, exact.height));
    gfx::Image shot = ui::renderToImage(*window, 1);
    int inked = 0;
    for (int y = 400; y < 600; y += 2) {
        for (int x = 10; x < 200; x += 2) inked += shot.pixelAt(x, y).a > 0.5 ? 1 : 0;
    }
    EXPECT_GT(inked, 50);
}

}  // namespace
