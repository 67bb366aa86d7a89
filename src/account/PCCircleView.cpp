/*
 * Runs the 3x3 gesture grid. Touches collect circles into circleSet_ in the order the finger
 * reaches them. touchesEnded turns their tags into a digit string and passes it to the setting,
 * login or verify rule, which reports to the delegate and may mark the set as errors.
 * errorToDisplay then clears the stroke right away, or one second later when it ended in error so
 * the amber stays visible. drawRect draws the line through the set's centres, kept off the circles
 * when clipping, and on to the finger while the stroke runs. Stored patterns are read and written
 * under PCCircleViewConst's keys.
 */
#include "account/PCCircleView.h"

#include <algorithm>
#include <cmath>

#include "account/AccountTexts.h"
#include "account/PCCircleViewConst.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/gfx/GraphicsContext.h"

namespace strido {

namespace {
constexpr double kCircleSize = 70;
constexpr double kLineWidth = 5;
constexpr double kErrorDisplaySeconds = 1.0;
constexpr ui::Color kLineGreen = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kLineAmber = ui::Color::rgb(243, 189, 0);
constexpr ui::Point kNoPoint{0, 0};
}  // namespace

double PCCircleView::sideForScreen(double screenWidth, double screenHeight) {
    // The 4-inch phone's grid is the wider one. A 3.5-inch phone, in the same
    // small height class, keeps the narrower grid: centred three fifths down
    // its 480 points, the wider one would reach well into the button below it.
    return screenHeight == 568 ? screenWidth - 40 : screenWidth - 80;
}

ui::Rect PCCircleView::circleFrame(int index, double viewWidth, double circleSize) {
    // The leftover width is split into three margins: half a margin on each outer side and a full
    // one between columns. For example, a 280 pt grid with 70 pt circles gives a margin of (280 −
    // 210) / 3 ≈ 23.3 and columns at about 11.7, 105 and 198.3, so the last circle ends 11.7 pt
    // from the right edge, as the first begins. Index 4 is row 1, column 1, the middle.
    const double margin = (viewWidth - 3 * circleSize) / 3;
    const int column = index % 3, row = index / 3;
    return ui::Rect::make(margin / 2 + column * (margin + circleSize), margin / 2 + row * (margin + circleSize),
                          circleSize, circleSize);
}

PCCircleView::PCCircleView() { lockViewPrepare(); }

std::shared_ptr<PCCircleView> PCCircleView::initWithTypeclipArrow(int type, bool clip, bool arrow) {
    auto view = std::make_shared<PCCircleView>();
    view->setType(type);
    view->setClip(clip);
    view->setArrow(arrow);
    return view;
}

void PCCircleView::lockViewPrepare() {
    const auto& device = platform::Device::current();
    const double side = sideForScreen(device.screenWidth, device.screenHeight);
    setFrame(ui::Rect::make(0, 0, side, side));
    // The grid's centre sits mid-width and three fifths of the way down the screen.
    setCenter({device.screenWidth / 2, device.screenHeight * 3 / 5});
    setBackgroundColor(ui::Color::clear());
    setAccessibilityIdentifier(account::kGestureGridId);
    clip_ = true;
    arrow_ = true;
    // Removing earlier circles first lets a repeat call rebuild the nine instead of stacking a
    // second set.
    for (auto& c : circles_) c->removeFromSuperview();
    circles_.clear();
    for (int i = 0; i < 9; ++i) {
        auto circle = std::make_shared<PCCircle>();
        circle->setType(CircleTypeGesture);
        circle->setArrow(arrow_);
        // The grid follows the finger itself, over the circles too.
        circle->setUserInteractionEnabled(false);
        circle->setTag(i + 1);
        circles_.push_back(circle);
        addSubview(circle);
    }
    setNeedsLayout();
}

void PCCircleView::layoutSubviews() {
    const double w = bounds().width();
    for (std::size_t i = 0; i < circles_.size(); ++i) circles_[i]->setFrame(circleFrame(static_cast<int>(i), w, kCircleSize));
}

void PCCircleView::setClip(bool clip) {
    clip_ = clip;
    setNeedsDisplay();
}

void PCCircleView::setArrow(bool arrow) {
    arrow_ = arrow;
    for (auto& c : circles_) c->setArrow(arrow);
}

bool PCCircleView::inSet(const PCCircle* circle) const {
    // Membership is by identity, so a circle counts as joined only if this very object is in the
    // set.
    return std::any_of(circleSet_.begin(), circleSet_.end(), [&](const PCCirclePtr& c) { return c.get() == circle; });
}

ui::Point PCCircleView::touchPoint(const ui::TouchSet& touches) const {
    auto touch = touches.anyObject();
    // With no touch the result is kNoPoint, which drawing reads as "no finger point". A touch
    // exactly at the view's top-left corner reads the same way.
    return touch ? touch->locationInView(this) : kNoPoint;
}

// ---- touches ---------------------------------------------------------------------

void PCCircleView::touchesBegan(const ui::TouchSet& touches, const ui::Event*) {
    // Clears any earlier stroke still on show, such as one waiting out the error delay. The reset
    // sets hasClean_, so a delayed reset still pending from that stroke will not wipe this new
    // one.
    gestureEndResetMembers();
    currentPoint_ = kNoPoint;
    const ui::Point p = touchPoint(touches);
    for (auto& circle : circles_) {
        if (circle->frame().contains(p) && !inSet(circle.get())) {
            circle->setState(CircleStateSelected);
            circleSet_.push_back(circle);
        }
    }
    circleSetLastObjectWithState(CircleStateLastOneSelected);
    setNeedsDisplay();
}

void PCCircleView::touchesMoved(const ui::TouchSet& touches, const ui::Event*) {
    currentPoint_ = kNoPoint;
    const ui::Point p = touchPoint(touches);
    for (auto& circle : circles_) {
        if (circle->frame().contains(p)) {
            if (!inSet(circle.get())) {
                circleSet_.push_back(circle);
                // Each newly reached circle sets the previous circle's arrow and may pull in a
                // circle that was jumped over, so the set can grow by two on one move.
                calAngleAndconnectTheJumpedCircle();
            }
        } else {
            // This runs for every circle that does not contain the point, so while the finger is
            // on one circle the line end still follows it.
            currentPoint_ = p;
        }
    }
    // Joined circles are selected; in login and verify strokes every one shows as the last.
    const int joined = type_ != CircleViewTypeSetting ? CircleStateLastOneSelected : CircleStateSelected;
    for (auto& circle : circleSet_) circle->setState(joined);
    circleSetLastObjectWithState(CircleStateLastOneSelected);
    setNeedsDisplay();
}

void PCCircleView::touchesEnded(const ui::TouchSet&, const ui::Event*) {
    // Holds the view through the delegate callbacks below, in case one of them drops its last
    // other owner.
    auto keepAlive = shared_from_this();
    // Clearing the flag makes the coming reset, immediate or delayed, actually wipe this stroke.
    hasClean_ = false;
    const std::string gesture = getGestureResultFromCircleSet(circleSet_);
    // A stroke that touched no circle gets no verdict and no reset. The next touchesBegan clears
    // whatever is left.
    if (gesture.empty()) return;
    const double length = static_cast<double>(gesture.size());
    switch (type_) {
    case CircleViewTypeVerify: gestureEndByTypeVerifyWithGesturelength(gesture, length); break;
    case CircleViewTypeLogin: gestureEndByTypeLoginWithGesturelength(gesture, length); break;
    default: gestureEndByTypeSettingWithGesturelength(gesture, length); break;
    }
    errorToDisplay();
}

void PCCircleView::touchesCancelled(const ui::TouchSet&, const ui::Event*) {
    // A stroke the system took away means nothing: it is wiped without a verdict.
    hasClean_ = false;
    gestureEndResetMembers();
}

// ---- end-of-stroke rules ------------------------------------------------------------

void PCCircleView::gestureEndByTypeSettingWithGesturelength(const std::string& gesture, double length) {
    auto d = delegate();
    // Too short to be a pattern: the delegate is told and the joined circles turn amber. No stored
    // pattern changes.
    if (length < kCircleSetCountLeast) {
        if (d) d->circleViewtypeconnectCirclesLessThanNeedWithGesture(*this, type_, gesture);
        changeCircleInCircleSetWithState(CircleStateError);
        return;
    }
    auto first = PCCircleViewConst::getGestureWithKey(kGestureOneSaveKey);
    // A missing or too-short stored first drawing means this stroke is the first drawing. It is
    // stored for the next stroke to compare against.
    if (!first || first->size() < static_cast<std::size_t>(kCircleSetCountLeast)) {
        PCCircleViewConst::saveGestureKey(gesture, kGestureOneSaveKey);
        if (d) d->circleViewtypedidCompleteSetFirstGesture(*this, type_, gesture);
        return;
    }
    // The second drawing must match the first digit for digit. For example, "1236" against "1263"
    // fails even though the same circles were used.
    const bool equal = gesture == *first;
    if (d) d->circleViewtypedidCompleteSetSecondGestureresult(*this, type_, gesture, equal);
    if (equal) {
        // The delegate usually keeps the pattern itself; keep it here when it did not.
        if (!PCCircleViewConst::gestureMatchesKey(gesture, kGestureFinalSaveKey))
            PCCircleViewConst::saveGestureKey(gesture, kGestureFinalSaveKey);
    } else {
        changeCircleInCircleSetWithState(CircleStateError);
    }
}

void PCCircleView::gestureEndByTypeLoginWithGesturelength(const std::string& gesture, double) {
    // Login and verify both compare against the final stored pattern. Only a mismatch turns the
    // circles amber, and the delegate decides what a failure leads to.
    const bool equal = PCCircleViewConst::gestureMatchesKey(gesture, kGestureFinalSaveKey);
    if (auto d = delegate()) d->circleViewtypedidCompleteLoginGestureresult(*this, type_, gesture, equal);
    if (!equal) changeCircleInCircleSetWithState(CircleStateError);
}

void PCCircleView::gestureEndByTypeVerifyWithGesturelength(const std::string& gesture, double length) {
    gestureEndByTypeLoginWithGesturelength(gesture, length);
}

// ---- helpers --------------------------------------------------------------------------

void PCCircleView::errorToDisplay() {
    const int state = getCircleState();
    // The front circle's state stands for the whole set. An error state keeps the stroke up for
    // one second before it is wiped.
    if (state == CircleStateError || state == CircleStateLastOneError) {
        std::weak_ptr<View> weak = weak_from_this();
        // A weak reference lets the view go if it is dismissed within the second; the reset then
        // simply does not run.
        platform::RunLoop::main().postDelayed(kErrorDisplaySeconds, [weak] {
            if (auto self = std::static_pointer_cast<PCCircleView>(weak.lock())) self->gestureEndResetMembers();
        });
    } else {
        gestureEndResetMembers();
    }
}

void PCCircleView::gestureEndResetMembers() {
    std::lock_guard<std::recursive_mutex> lock(resetLock_);
    // Once cleared, further calls do nothing until a stroke ends or is cancelled and sets
    // hasClean_ back to false. This also keeps a late delayed reset from clearing a new stroke.
    if (hasClean_) return;
    for (auto& circle : circleSet_) circle->setState(CircleStateNormal);
    circleSet_.clear();
    for (auto& circle : circles_) circle->setAngle(0);
    hasClean_ = true;
    setNeedsDisplay();
}

void PCCircleView::resetAllCirclesDirect() {
    // Unlike gestureEndResetMembers, this ignores hasClean_ and also resets circles outside the
    // set and the finger point.
    std::lock_guard<std::recursive_mutex> lock(resetLock_);
    for (auto& circle : circles_) {
        circle->setState(CircleStateNormal);
        circle->setAngle(0);
    }
    circleSet_.clear();
    currentPoint_ = kNoPoint;
    setNeedsDisplay();
}

int PCCircleView::getCircleState() const {
    // An empty set reads as normal. Otherwise the first joined circle's state speaks for the
    // stroke, as error changes mark the whole set.
    return circleSet_.empty() ? CircleStateNormal : circleSet_.front()->state();
}

void PCCircleView::circleSetLastObjectWithState(int state) {
    if (!circleSet_.empty()) circleSet_.back()->setState(state);
}

void PCCircleView::changeCircleInCircleSetWithState(int state) {
    for (auto& circle : circleSet_) circle->setState(state);
    // After an error the last circle alone gets the last-one error state, which drops its arrow.
    if (state == CircleStateError) circleSetLastObjectWithState(CircleStateLastOneError);
    setNeedsDisplay();
}

std::string PCCircleView::getGestureResultFromCircleSet(const std::vector<PCCirclePtr>& circleSet) {
    std::string gesture;
    // Tags run from 1 to 9, so each circle adds one digit and the string's length equals the
    // number of circles. For example, circles tagged 1, 2, 3 and 6 give "1236".
    for (const auto& circle : circleSet) gesture += std::to_string(circle->tag());
    return gesture;
}

ui::Point PCCircleView::centerPointWithPointOnepointTwo(ui::Point one, ui::Point two) {
    return {(one.x + two.x) / 2, (one.y + two.y) / 2};
}

PCCirclePtr PCCircleView::enumCircleSetToFindWhichSubviewContainTheCenterPoint(ui::Point point) const {
    PCCirclePtr found;
    for (const auto& circle : circles_)
        if (circle->frame().contains(point)) found = circle;
    return found;
}

void PCCircleView::calAngleAndconnectTheJumpedCircle() {
    if (circleSet_.size() < 2) return;
    const PCCirclePtr last = circleSet_.back();
    const PCCirclePtr previous = circleSet_[circleSet_.size() - 2];
    const ui::Point from = previous->center(), to = last->center();
    // The arrow angle is measured from up. For example, a move straight right gives atan2(0, dx) =
    // 0, so the angle is π/2, a quarter turn clockwise from up in screen coordinates.
    previous->setAngle(std::atan2(to.y - from.y, to.x - from.x) + M_PI / 2);
    // Only a straight jump over a circle puts the midpoint inside one. For example, going from tag
    // 1 to tag 3 passes the centre of tag 2, while going from 1 to 2 lands in the gap.
    PCCirclePtr jumped = enumCircleSetToFindWhichSubviewContainTheCenterPoint(centerPointWithPointOnepointTwo(from, to));
    if (jumped && !inSet(jumped.get())) {
        jumped->setAngle(previous->angle());
        // The jumped circle goes in just before the newly reached one, so the pattern reads 1, 2,
        // 3 rather than 1, 3, 2.
        circleSet_.insert(circleSet_.end() - 1, jumped);
    }
}

// ---- drawing ------------------------------------------------------------------------------

void PCCircleView::clipSubviewsWhenConnectInContextclip(ui::GraphicsContext& ctx, bool clip) {
    ctx.beginPath();
    ctx.addRect(bounds());
    if (clip)
        for (const auto& circle : circles_) ctx.addEllipseInRect(circle->frame());
    // With even-odd filling, the bounds plus each circle's ellipse leaves the circles' insides
    // outside the clip, so the line is not drawn over them. Without clipping the whole bounds stay
    // drawable.
    ctx.clip(gfx::FillRule::EvenOdd);
}

void PCCircleView::connectCirclesInRectlineColor(ui::GraphicsContext& ctx, const ui::Rect&, ui::Color color) {
    const int state = getCircleState();
    ctx.beginPath();
    const ui::Point first = circleSet_.front()->center();
    ctx.moveTo(first.x, first.y);
    for (std::size_t i = 1; i < circleSet_.size(); ++i) {
        const ui::Point c = circleSet_[i]->center();
        ctx.addLineTo(c.x, c.y);
    }
    // The tail to the finger is drawn only while a finger point is known and the stroke is not
    // marked as an error, so a failed stroke shows only the joined circles.
    if (!(currentPoint_ == kNoPoint) && state != CircleStateError && state != CircleStateLastOneError)
        ctx.addLineTo(currentPoint_.x, currentPoint_.y);
    ctx.setStrokeColor(color);
    ctx.setLineWidth(kLineWidth);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.setLineJoin(gfx::LineJoin::Round);
    ctx.strokePath();
}

void PCCircleView::drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    if (circleSet_.empty()) return;
    // Only the front circle's plain error state picks amber. Any other state, the last-one error
    // included, draws the line green.
    const ui::Color color = getCircleState() == CircleStateError ? kLineAmber : kLineGreen;
    ctx.saveGState();
    clipSubviewsWhenConnectInContextclip(ctx, clip_);
    connectCirclesInRectlineColor(ctx, rect, color);
    ctx.restoreGState();
}

}  // namespace strido
