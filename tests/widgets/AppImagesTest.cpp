#include <gtest/gtest.h>

#include <algorithm>

#include "core/widgets/AppImages.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageRegistry.h"

using gfx::Image;
using gfx::ImageRegistry;
using gfx::Size;

// The app's pictures, by the names the screens use, once registered.
TEST(AppImagesTest, NamesFamiliesAndSizes) {
    strido::registerAppImages();
    strido::registerAppImages();  // a second call changes nothing
    Image bg = Image::named("public_bg");
    EXPECT_FALSE(bg.isPlaceholder());
    EXPECT_EQ(bg.size(), (Size{375, 667}));
    EXPECT_EQ(Image::named("jinbi").size(), (Size{30, 30}));
    EXPECT_EQ(ImageRegistry::find("public_bg")->size, bg.size());
    EXPECT_EQ(ImageRegistry::find("bank_icon_12")->size, Image::named("bank_icon_12").size());
    EXPECT_FALSE(Image::named("bank_icon_3").isPlaceholder());
    EXPECT_TRUE(Image::hasNamed("icon_coin_2"));
    EXPECT_TRUE(Image::hasNamed("img7"));
    EXPECT_FALSE(Image::hasNamed("bank_icon_x"));
    EXPECT_FALSE(Image::hasNamed("bank_icon_1234567"));
    auto names = ImageRegistry::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "defaultHeadImage"), 1);
    EXPECT_EQ(names.front(), "public_bg");
    // Screen backdrops are drawn coarse and stretched; icons at the screen's scale.
    EXPECT_EQ(bg.scale(), std::min(0.5, Image::catalogueScale()));
    EXPECT_EQ(Image::named("jinbi").scale(), Image::catalogueScale());
}
