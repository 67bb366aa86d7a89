/*
 * Checks the gfx value types against fixed cases: rect edges, containment and combinations, affine
 * transforms and their inverses, and colours built from screen values. expectNear compares points
 * and rects within 1e-9, so transform results with rounding errors still match.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

using namespace gfx;

namespace {

void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

void expectNear(const Rect& a, const Rect& b) {
    expectNear(a.origin, b.origin);
    EXPECT_NEAR(a.size.width, b.size.width, 1e-9);
    EXPECT_NEAR(a.size.height, b.size.height, 1e-9);
}

}  // namespace

TEST(GeometryTest, RectEdgesAndContainment) {
    Rect r = Rect::make(10, 20, 30, 40);
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.midX(), 25);
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.minY(), 20);
    EXPECT_EQ(r.midY(), 40);
    EXPECT_EQ(r.maxY(), 60);
    // A negative size reads as its standard form.
    expectNear(Rect::make(40, 60, -30, -40).standardized(), r);

    struct Case {
        Point p;
        bool inside;
    } cases[] = {{{10, 20}, true}, {{39.9, 59.9}, true}, {{40, 30}, false}, {{25, 60}, false}, {{9.9, 30}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(GeometryTest, RectCombinations) {
    struct Case {
        Rect a, b, intersection, unionRect;
        bool intersects;
    } cases[] = {
        {Rect::make(0, 0, 10, 10), Rect::make(5, 5, 10, 10), Rect::make(5, 5, 5, 5), Rect::make(0, 0, 15, 15), true},
        {Rect::make(0, 0, 10, 10), Rect::make(2, 3, 4, 5), Rect::make(2, 3, 4, 5), Rect::make(0, 0, 10, 10), true},
        {Rect::make(0, 0, 10, 10), Rect::make(10, 0, 5, 5), Rect::make(10, 0, 0, 5), Rect::make(0, 0, 15, 10), false},
    };
    // Rects that only touch, like the third case at x 10, meet in a zero-width rect and do not
    // count as intersecting.
    for (const auto& c : cases) {
        expectNear(c.a.intersection(c.b), c.intersection);
        expectNear(c.a.unionWith(c.b), c.unionRect);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    }
    // Disjoint rects meet in the null rect, and the null rect adds nothing to a union.
    EXPECT_TRUE(Rect::make(0, 0, 10, 10).intersection(Rect::make(20, 20, 1, 1)).isNull());
    expectNear(Rect::null().unionWith(Rect::make(1, 2, 3, 4)), Rect::make(1, 2, 3, 4));
    // insetBy takes dx and dy off each side: 10 − 2·2 = 6 wide and 10 − 2·3 = 4 high; an inset of
    // 6 on a rect 10 wide leaves a negative width and gives null.
    expectNear(Rect::make(0, 0, 10, 10).insetBy(2, 3), Rect::make(2, 3, 6, 4));
    EXPECT_TRUE(Rect::make(0, 0, 10, 10).insetBy(6, 0).isNull());
    // inset's edges come in the order top, left, bottom, right: origin (20, 10), width 100 − 20 −
    // 15 = 65 and height 50 − 10 − 5 = 35.
    expectNear(Rect::make(0, 0, 100, 50).inset({10, 20, 5, 15}), Rect::make(20, 10, 65, 35));
    EXPECT_TRUE(Rect::make(0, 0, 0, 5).isEmpty());
}

TEST(GeometryTest, TransformsMapPoints) {
    // In the concat case, (1, 1) is scaled to (2, 2) and then moved to (12, 2); in the rotated
    // case, (1, 0) turns to (0, 1) and is then moved to (5, 6).
    const double q = M_PI / 2;
    struct Case {
        AffineTransform t;
        Point in, out;
    } cases[] = {
        {AffineTransform::identity(), {3, 4}, {3, 4}},
        {AffineTransform::translation(10, -5), {3, 4}, {13, -1}},
        {AffineTransform::scale(2, 3), {3, 4}, {6, 12}},
        {AffineTransform::rotation(q), {1, 0}, {0, 1}},  // y grows downwards: a quarter turn is clockwise on screen
        // Scale first, then move.
        {AffineTransform::scale(2, 2).concat(AffineTransform::translation(10, 0)), {1, 1}, {12, 2}},
        // The helpers apply the new step before the existing transform.
        {AffineTransform::translation(10, 0).scaled(2, 2), {1, 1}, {12, 2}},
        {AffineTransform::translation(5, 5).rotated(q), {1, 0}, {5, 6}},
    };
    // A quarter turn maps (x, y) to (−y, x), so the rect's corners (0,20) and (10,20) go to
    // (−20,0) and (−20,10), and the rotated box spans x −20 to 0 and y 0 to 10.
    for (const auto& c : cases) {
        expectNear(c.t.applyTo(c.in), c.out);
        // Inverting brings the point back.
        expectNear(c.t.invert().applyTo(c.out), c.in);
    }
    // A singular transform inverts to itself.
    EXPECT_EQ(AffineTransform::scale(0, 1).invert(), AffineTransform::scale(0, 1));
    // The bounding box of a rotated rect.
    expectNear(AffineTransform::rotation(q).applyTo(Rect::make(0, 0, 10, 20)), Rect::make(-20, 0, 20, 10));
}

TEST(GeometryTest, ColoursFromScreenValues) {
    // Channels are written as hex with alpha last: 153 is 99 and 204 is cc; white 0.4 gives 102,
    // which is 0x66, and alpha 0.5 gives 127.5, which rounds to 0x80.
    EXPECT_EQ(Color::rgb(153, 204, 0).toHexString(), "#99cc00ff");
    EXPECT_EQ(Color::white(0.4, 0.5).toHexString(), "#66666680");
    // 0x91 is 145 and 0xcd is 205.
    EXPECT_EQ(Color::hex(0x0091cd), Color::rgb(0, 145, 205));
    EXPECT_TRUE(Color::clear().isClear());
}
