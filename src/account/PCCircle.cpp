/*
 * Draws one lock circle from a few stored values. setState, setType, setArrow and setAngle store a
 * value and ask for a redraw, and drawRect reads them back. The static colour tables map each
 * state to a ring, fill and arrow colour, and the colour getters pass the current state through
 * them, so assigned colours play no part. drawRect rotates the context by the angle, strokes the
 * ring, fills the centre at a size chosen by the type and adds the arrow, skipping any part whose
 * colour is clear.
 */
#include "account/PCCircle.h"

#include "platform/gfx/GraphicsContext.h"

namespace strido {

namespace {
constexpr ui::Color kGrey = ui::Color::rgb(153, 153, 153);
constexpr ui::Color kGreen = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kAmber = ui::Color::rgb(243, 189, 0);
constexpr ui::Color kBlue = ui::Color::rgb(34, 178, 246);
constexpr ui::Color kRed = ui::Color::rgb(254, 82, 92);
constexpr double kRingWidth = 1.5;
constexpr double kTouchFillRatio = 0.4;
constexpr double kInfoFillRatio = 1.0;
constexpr double kArrowTop = 10;
constexpr double kArrowSide = 5;
}  // namespace

PCCircle::PCCircle() {
    setBackgroundColor(ui::Color::clear());
}

void PCCircle::setState(int state) {
    // An unchanged state skips the redraw, since the grid sets every joined circle's state again
    // on each finger move.
    if (state_ == state) return;
    state_ = state;
    setNeedsDisplay();
}

void PCCircle::setType(int type) {
    type_ = type;
    setNeedsDisplay();
}

void PCCircle::setArrow(bool arrow) {
    arrow_ = arrow;
    setNeedsDisplay();
}

void PCCircle::setAngle(double angle) {
    if (angle_ == angle) return;
    angle_ = angle;
    setNeedsDisplay();
}

ui::Color PCCircle::ringColorForState(int state) {
    switch (state) {
    case CircleStateSelected:
    case CircleStateLastOneSelected: return kGreen;
    case CircleStateError:
    case CircleStateLastOneError: return kAmber;
    default: return kGrey;
    }
}

ui::Color PCCircle::fillColorForState(int state) {
    switch (state) {
    case CircleStateSelected:
    case CircleStateLastOneSelected: return kGreen;
    case CircleStateError:
    case CircleStateLastOneError: return kAmber;
    default: return ui::Color::clear();
    }
}

ui::Color PCCircle::arrowColorForState(int state) {
    switch (state) {
    // Only the plain selected and error states get an arrow colour. The last-one states give
    // clear, so the circle where the stroke stops shows no arrow.
    case CircleStateSelected: return kBlue;
    case CircleStateError: return kRed;
    default: return ui::Color::clear();
    }
}

ui::Color PCCircle::outCircleColor() const { return ringColorForState(state_); }
ui::Color PCCircle::inCircleColor() const { return fillColorForState(state_); }
ui::Color PCCircle::trangleColor() const { return arrowColorForState(state_); }

void PCCircle::transFormCtxrect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    // Half the height is taken as the centre on both axes, so the turn is about the middle only
    // when the rect is square.
    const double c = rect.height() / 2;
    ctx.translate(c, c);
    ctx.rotate(angle_);
    ctx.translate(-c, -c);
}

void PCCircle::drawEmptyCircleWithContextrectcolor(ui::GraphicsContext& ctx, const ui::Rect& rect, ui::Color color) {
    ctx.setStrokeColor(color);
    ctx.setLineWidth(kRingWidth);
    ctx.strokeEllipseInRect(rect);
}

void PCCircle::drawSolidCircleWithContextrectradiocolor(ui::GraphicsContext& ctx, const ui::Rect& rect, double radio,
                                                        ui::Color color) {
    const double w = rect.width(), h = rect.height();
    // The fill is the given fraction of the rect, centred and then shrunk by the ring width on
    // each side. For example, a 70 pt grid circle at ratio 0.4 gives x = y = 21 + 1.5 = 22.5 and a
    // side of 28 − 3 = 25 pt. A 10 pt preview circle at ratio 1 gives 1.5, 1.5 and a side of 7 pt.
    ui::Rect inner = ui::Rect::make((1 - radio) * w / 2 + kRingWidth, (1 - radio) * h / 2 + kRingWidth,
                                    radio * w - 2 * kRingWidth, radio * h - 2 * kRingWidth);
    // A rect too small for the ring width (for example ratio × width ≤ 3 pt) would give no area,
    // so nothing is filled.
    if (inner.width() <= 0 || inner.height() <= 0) return;
    ctx.setFillColor(color);
    ctx.fillEllipseInRect(inner);
}

void PCCircle::drawTrangleWithContexttopPointlengthcolor(ui::GraphicsContext& ctx, ui::Point topPoint, double length,
                                                         ui::Color color) {
    ctx.beginPath();
    ctx.moveTo(topPoint.x, topPoint.y);
    // The triangle's apex is at topPoint and its base lies `length` below, spanning `length` to
    // each side. With the shared rotation this makes it point along the angle.
    ctx.addLineTo(topPoint.x - length, topPoint.y + length);
    ctx.addLineTo(topPoint.x + length, topPoint.y + length);
    ctx.closePath();
    ctx.setFillColor(color);
    ctx.fillPath();
}

void PCCircle::drawRect(ui::GraphicsContext& ctx, const ui::Rect&) {
    const ui::Rect b = bounds();
    const double w = b.width(), h = b.height();
    ctx.saveGState();
    // The rotation comes first, so the arrow, drawn at the unrotated top, turns with the angle.
    // The ring and fill are circles centred on that point, so turning them leaves them unchanged.
    transFormCtxrect(ctx, b);
    drawEmptyCircleWithContextrectcolor(
        ctx, ui::Rect::make(kRingWidth, kRingWidth, w - 2 * kRingWidth, h - 2 * kRingWidth), outCircleColor());
    // Grid circles fill 40% of their width and preview circles fill all of it. Any other type
    // value gets no fill.
    const double ratio = type_ == CircleTypeGesture ? kTouchFillRatio : type_ == CircleTypeInfo ? kInfoFillRatio : 0;
    const ui::Color fill = inCircleColor();
    if (ratio > 0 && !fill.isClear()) drawSolidCircleWithContextrectradiocolor(ctx, ui::Rect::make(0, 0, w, h), ratio, fill);
    if (arrow_) {
        const ui::Color tri = trangleColor();
        if (!tri.isClear()) drawTrangleWithContexttopPointlengthcolor(ctx, {w / 2, kArrowTop}, kArrowSide, tri);
    }
    ctx.restoreGState();
}

}  // namespace strido
