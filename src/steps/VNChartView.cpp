/*
 * Draws a gauge and sends its taps as action types to the weakly held chartDelegate. build adds a
 * middle tap area, a hidden refresh button and help and safety buttons. Drawing works in a unit
 * square scaled to the view. The tick ring (backImage_) and the texts over it (faceImage_) are
 * cached pictures, rebuilt only when their inputs change, so each frame draws the face, the lit
 * ticks and the pointer at currentAngle_. setPercentValue sets a target angle and starts a frame
 * observer whose rotateAnimation moves currentAngle_ toward it like a spring and removes itself
 * once at rest.
 */
#include "steps/VNChartView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Animation.h"
#include "steps/StepsTexts.h"
#include "steps/StepsViews.h"

namespace strido {

using namespace stepstexts;
using stepsviews::kGreen;
using stepsviews::screenHeight;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double radians(double degrees) { return degrees * kPi / 180.0; }

// Output longer than the 63 characters that fit is cut short by snprintf.
std::string format(const char* pattern, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

const ui::Color kTickGrey = ui::Color::rgb(169, 161, 148, 0.2);
const ui::Color kBand = ui::Color::rgb(34, 43, 23);
const ui::Color kCaptionBlue = ui::Color::rgb(0, 145, 205);

// The same shadow before each of the four texts; it stays for the rest of the pass.
void textShadow(ui::GraphicsContext& ctx) { ctx.setShadow({0.05, 0.05}, 2.0, ui::Color::black().withAlpha(1.0 / 3)); }

// Left-aligned and clipped, the one paragraph style every gauge text uses.
gfx::AttributedString plain(const std::string& text, const ui::Font& font, ui::Color color) {
    gfx::AttributedString s(text, font, color);
    s.setParagraphStyle({0, ui::TextAlignment::Left, ui::LineBreakMode::Clip});
    return s;
}

// The gauge's layouts go by the screen's height class. A screen shorter than 568 points takes
// the small class's (568-point) layout, its fixed places scaled to the gauge's own width (the
// home screen makes the gauge narrower there, to fit above the footer).
using HeightClass = platform::Device::HeightClass;
HeightClass layoutClass() { return platform::Device::current().heightClass(); }
// Example: on a 480-point-tall screen a gauge 280 wide gives k = 0.875; on 568 points or more, k
// is 1.
double layoutScale(double gaugeWidth) { return screenHeight() < 568 ? gaugeWidth / 320 : 1; }

}  // namespace

std::shared_ptr<VNChartView> VNChartView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNChartView>(frame);
    v->build();
    return v;
}

// The constructor only sets state; the subviews are added by build, which initWithFrame calls.
VNChartView::VNChartView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    initialize();
}

VNChartView::~VNChartView() {
    // Removes the frame observer and ends the refresh timer, so neither outlives the view.
    stopSpring();
    if (updateTimer_) updateTimer_->invalidate();
}

void VNChartView::initialize() {
    center_ = {0.5, 0.5};
    // With these defaults the ring spans 290 degrees. At 5 degrees per tick (baseValue_) that
    // gives 290 / 5 + 1 = 59 ticks.
    scaleStartAngle_ = 35;
    scaleEndAngle_ = 325;
    baseValue_ = 5.0f;
    angleValue_ = scaleStartAngle_;
    currentAngle_ = scaleStartAngle_;
    needleVelocity_ = 0;
    needleAcceleration_ = 0;
    // −1 marks the pointer as at rest; rotateAnimation reads it as a flag.
    needleLastMoved_ = -1.0;
    yieldUpdateTime_.clear();
    backImage_ = gfx::Image();
    acceleration_ = 1.0f;
    // Each timer firing adds 60, so counting from −60 the sixth firing reaches 300.
    times = -60;
}

void VNChartView::build() {
    const double W = bounds().size.width, H = bounds().size.height;
    const HeightClass S = layoutClass();
    const double k = layoutScale(W);
    // The middle of the gauge: a tap there asks for the history.
    const double c = (S == HeightClass::Small ? 37 : 77) * k;
    // Inset 100 points from the left and top: a 320-wide small-class gauge gets a middle area of
    // 120 by 83.
    chartBackView_ = std::make_shared<ui::View>(ui::Rect::make(100, 100, W - 200, W - 200 - c));
    chartBackView_->setBackgroundColor(ui::Color::clear());
    chartBackView_->setAccessibilityIdentifier("chartMiddle");
    chartBackView_->addGestureRecognizer(stepsviews::tapRecognizer(this, &VNChartView::chartBackViewTaped));
    addSubview(chartBackView_);

    const ui::Image refresh = ui::Image::named("refresh");
    // The refresh button's place depends on the height class and is scaled by k; its size is the
    // picture's own, unscaled.
    const ui::Point at = S == HeightClass::Small    ? ui::Point{216, 196}
                         : S == HeightClass::Medium ? ui::Point{254, 222}
                                                    : ui::Point{274, 247};
    updateBtn_ = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect::make(at.x * k, at.y * k, refresh.size().width, refresh.size().height));
    updateBtn_->setBackgroundImage(refresh);
    updateBtn_->setBackgroundColor(ui::Color::clear());
    updateBtn_->setAccessibilityIdentifier("updateIncome");
    updateBtn_->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNChartView::updateBtnClick));
    // Shown only by setShouldShowUpdateBtn or by the refresh timer.
    updateBtn_->setHidden(true);
    addSubview(updateBtn_);

    // A 30-point strip whose top is 38 points above the gauge's bottom.
    auto bar = std::make_shared<ui::View>(ui::Rect::make(0, H - 38, W, 30));
    bar->setBackgroundColor(ui::Color::clear());
    const ui::Image help = ui::Image::named("hepl"), safe = ui::Image::named("safe");
    const double x = (S == HeightClass::Small ? 84 : 104) * k;
    helpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect::make(x, 0, help.size().width, help.size().height));
    helpButton_->setBackgroundImage(help);
    helpButton_->setAccessibilityIdentifier("gaugeHelp");
    helpButton_->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNChartView::helpAction));
    bar->addSubview(helpButton_);
    safetyButton_ = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect::make(W - x - help.size().width, 0, safe.size().width, safe.size().height));
    safetyButton_->setBackgroundImage(safe);
    safetyButton_->setAccessibilityIdentifier("gaugeSafety");
    safetyButton_->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNChartView::incomeAction));
    bar->addSubview(safetyButton_);
    addSubview(bar);
}

// ---- settings ----------------------------------------------------------------------------------------

void VNChartView::setScaleStartAngle(float degrees) {
    scaleStartAngle_ = degrees;
    backImage_ = gfx::Image();  // the ring is drawn anew for the new range
    setNeedsDisplay();
}

void VNChartView::setScaleEndAngle(float degrees) {
    scaleEndAngle_ = degrees;
    backImage_ = gfx::Image();
    setNeedsDisplay();
}

void VNChartView::setAcceleration(float value) {
    acceleration_ = value;
    setNeedsDisplay();
}

void VNChartView::setEveryDayMaxYield(float yuan) {
    everyDayMaxYield_ = yuan;
    setNeedsDisplay();
}

void VNChartView::setYieldUpdateTime(const std::string& text) {
    yieldUpdateTime_ = text;
    setNeedsDisplay();
}

void VNChartView::setBaseValue(float value) {
    // The tick spacing: a step of nothing (or of something not a number) would never end the ring.
    if (!(value > 0) || !std::isfinite(value)) return;
    baseValue_ = value;
    // Clearing the picture makes the ring be drawn again at the next draw; no redisplay is asked
    // for here.
    backImage_ = gfx::Image();
}

// The minimum and maximum feed the face's texts and the pointer's label. Neither asks for a
// redisplay, so a change shows at the next draw.
void VNChartView::setMinYield(float percent) { minYield_ = percent; }
void VNChartView::setMaxYield(float percent) { maxYield_ = percent; }

void VNChartView::setPercentValue(float value) {
    const float range = scaleEndAngle_ - scaleStartAngle_;
    // Example: 0.5 over the 35–325 range gives 35 + 145 = 180. A value that is not finite gives
    // the start, and the clamp stops 2.0 (615) at 325.
    float target = std::isfinite(value) ? scaleStartAngle_ + range * value : scaleStartAngle_;
    angleValue_ = std::clamp(target, std::min(scaleStartAngle_, scaleEndAngle_), std::max(scaleStartAngle_, scaleEndAngle_));
    // The spring starts from rest wherever the pointer is now.
    needleVelocity_ = 0;
    needleAcceleration_ = 0;
    needleLastMoved_ = -1.0;
    setNeedsDisplay();
    // If an observer is already running it carries on toward the new target.
    startSpring();
}

void VNChartView::setShouldShowUpdateBtn(bool show) { updateBtn_->setHidden(!show); }

// ---- what the drawing shows -------------------------------------------------------------------------

int VNChartView::tickCount() const { return static_cast<int>((scaleEndAngle_ - scaleStartAngle_) / baseValue_) + 1; }

int VNChartView::litTickCount() const {
    float angle = currentAngle_;
    // An angle outside the range counts as the start. Example: 180 lights (180 − 35) / 5 + 1 = 30
    // ticks.
    if (angle < scaleStartAngle_ || angle > scaleEndAngle_) angle = scaleStartAngle_;
    return static_cast<int>((angle - scaleStartAngle_) / baseValue_) + 1;
}

std::string VNChartView::needleLabel() const {
    const float range = scaleEndAngle_ - scaleStartAngle_;
    // The pointer's share of the range times the maximum yield: halfway with a maximum of 8 shows
    // "4.00%". A zero range shows 0.
    const double rate = range != 0 ? (currentAngle_ - scaleStartAngle_) / range * maxYield_ : 0;
    return format("%0.2f", rate) + "%";
}

// ---- the spring -------------------------------------------------------------------------------------

void VNChartView::startSpring() {
    // Only one observer at a time, however often the target changes.
    if (frameObserver_) return;
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The observer holds the view weakly, so after the view is freed a frame does nothing.
    frameObserver_ = ui::FrameClock::shared().addFrameObserver([weak] {
        if (auto self = std::static_pointer_cast<VNChartView>(weak.lock())) self->rotateAnimation();
    });
}

void VNChartView::stopSpring() {
    if (!frameObserver_) return;
    ui::FrameClock::shared().removeFrameObserver(frameObserver_);
    // 0 means no observer is registered.
    frameObserver_ = 0;
}

void VNChartView::rotateAnimation() {
    if (currentAngle_ < scaleStartAngle_ || currentAngle_ > scaleEndAngle_) currentAngle_ = scaleStartAngle_;
    const double now = platform::RunLoop::main().wallTime();
    // One frame's worth of time: the spring moves the same on every clock.
    double dt = ui::FrameClock::kFrameInterval;
    // The first frame after rest stops the observer if the target equals the angle to four
    // decimals. Otherwise it marks the pointer as moving and moves it zero distance this frame.
    if (needleLastMoved_ == -1.0) {
        if (format("%0.4f", angleValue_) == format("%0.4f", currentAngle_)) {
            stopSpring();  // at rest where it should be
            return;
        }
        needleLastMoved_ = now;
        dt = 0;
    }
    // The pull grows with the distance left, with baseValue_ as its factor, so a wider tick
    // spacing makes a stiffer spring.
    needleAcceleration_ = baseValue_ * (angleValue_ - currentAngle_);
    // The angle moves by the old velocity before the velocity takes this frame's pull.
    currentAngle_ = static_cast<float>(currentAngle_ + dt * needleVelocity_);
    needleVelocity_ = needleVelocity_ + dt * needleAcceleration_ * 0.5;
    // Within 1% of the range (2.9 degrees for 290) the pointer snaps to the target and comes to
    // rest. The next frame's four-decimal check then removes the observer.
    if (std::abs(angleValue_ - currentAngle_) < 0.01 * (scaleEndAngle_ - scaleStartAngle_)) {
        currentAngle_ = angleValue_;
        needleVelocity_ = 0;
        needleAcceleration_ = 0;
        needleLastMoved_ = -1.0;
    } else {
        needleLastMoved_ = now;
    }
    setNeedsDisplay();
}

// ---- drawing -----------------------------------------------------------------------------------------

void VNChartView::drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    // Example: a maximum of 3.5 gives "3.50" followed by the currency text; the point is at index
    // 1, so the "today" picture takes its one-digit place. This runs even for an empty rect.
    midString_ = format("%0.2f", everyDayMaxYield_) + kYuan;
    const std::size_t dot = midString_.find('.');
    drawLocationImagelenth(ctx, rect, dot == std::string::npos ? midString_.size() : dot);

    const double w = rect.size.width, h = rect.size.height;
    if (w <= 0 || h <= 0) return;
    const ui::AffineTransform base = ctx.ctm();
    // The pixel density is the context's scale times the device scale, never below 1.
    preparePictures(rect, std::max(1.0, std::hypot(base.a, base.b) * ctx.deviceScale()));
    ctx.drawImage(faceImage_, rect);

    ctx.saveGState();
    ctx.translate(rect.minX(), rect.minY());
    // From here on, coordinates run from 0 to 1 across the view: (0.5, 0.5) is its middle.
    ctx.scale(w, h);
    textShadow(ctx);  // set by the texts, it stays for the ticks and the pointer
    drawCirCleAnimation(ctx);
    drawNeedle(ctx);
    // Restoring also undoes the turn that drawNeedle leaves in place.
    ctx.restoreGState();
}

void VNChartView::layoutSubviews() {
    ui::View::layoutSubviews();
    const ui::Rect b = bounds();
    if (!(b.size.width > 0 && b.size.height > 0)) return;
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    // preparing_ merges repeated layouts into one posted job.
    if (weakSelf.expired() || preparing_) return;
    preparing_ = true;
    // Posted to the main run loop, so the pictures are made after this layout pass, at the device
    // scale as density.
    platform::RunLoop::main().post([weakSelf] {
        auto self = std::static_pointer_cast<VNChartView>(weakSelf.lock());
        if (!self) return;
        self->preparing_ = false;
        const ui::Rect r = self->bounds();
        const double scale = platform::Device::current().scale;
        if (r.size.width > 0 && r.size.height > 0) self->preparePictures(r, std::max(1.0, scale));
    });
}

void VNChartView::preparePictures(const ui::Rect& rect, double pixels) {
    midString_ = format("%0.2f", everyDayMaxYield_) + kYuan;
    const double w = rect.size.width, h = rect.size.height;
    // Text sizes and line widths are fractions of the width, through unit_.
    unit_ = w;
    // The ring is drawn again when there is none or the size has changed. The generation counter
    // then changes the face's key, so the face is redrawn over the new ring.
    if (backImage_.isNull() || backImage_.size() != rect.size) {
        ++backGeneration_;
        const double scale = platform::Device::current().scale;
        backImage_ = gfx::Image::draw(rect.size, scale > 0 ? scale : 1, [this, w, h](gfx::GraphicsContext& c) {
            c.scale(w, h);
            drawCirCle(c);
        });
    }

    // The middle amount and the four texts change only with the figures:
    // they are drawn, over the ring's picture, into a picture of their own
    // when one of them changes, so a frame of the pointer's spring draws one
    // picture, the lit ticks and the pointer.
    const std::string key = midString_ + "|" + format("%f", minYield_) + "|" + format("%f", maxYield_) + "|" +
                            yieldUpdateTime_ + "|" + format("%f", w) + "|" + format("%f", pixels) + "|" +
                            format("%f", screenHeight()) + "|" + std::to_string(backGeneration_);
    // Any change in the figures, the time text, the width, the density, the screen height or the
    // ring makes a new face.
    if (faceImage_.isNull() || key != faceKey_) {
        faceKey_ = key;
        faceImage_ = gfx::Image();  // the old face goes before the new one is drawn
        faceImage_ = gfx::Image::draw(rect.size, pixels, [this, w, h, &rect](gfx::GraphicsContext& c) {
            c.drawImage(backImage_, ui::Rect::make(0, 0, w, h));
            c.scale(w, h);
            drawNumrect(c, rect);
        });
    }
}

// Places the "today" picture by the number of digits before the point in the middle amount, and
// the arrow at a fixed place below the middle. Both follow the height class, scaled by k.
void VNChartView::drawLocationImagelenth(ui::GraphicsContext& ctx, const ui::Rect& rect, std::size_t length) {
    const HeightClass S = layoutClass();
    const double k = layoutScale(rect.size.width);
    struct Row {
        double ay;
        ui::Point one, two, more;
    };
    Row row{0, {0, 0}, {0, 0}, {0, 0}};
    // A height class other than these three leaves all offsets at zero.
    if (S == HeightClass::Small) row = {70, {-20, -70}, {15, -55}, {15, -45}};
    else if (S == HeightClass::Medium) row = {83, {-25, -85}, {15, -75}, {17, -50}};
    else if (S == HeightClass::Large) row = {92, {-25, -85}, {15, -85}, {15, -75}};
    // Zero or one digit takes the first offset, two the second, and three or more the last. Small
    // class, one digit: the picture goes 20 points left of and 70 above the middle, times k.
    ui::Point d = length <= 1 ? row.one : length == 2 ? row.two : row.more;
    d = {d.x * k, d.y * k};
    row.ay *= k;
    const double half = rect.size.width / 2;
    const ui::Image today = ui::Image::named("today"), arrow = ui::Image::named("arrow");
    ctx.drawImage(today, ui::Point{rect.minX() + half + d.x, rect.minY() + half + d.y});
    // The arrow's right edge lies 8 points right of the middle, ay points below it.
    ctx.drawImage(arrow, ui::Point{rect.minX() + half - arrow.size().width + 8, rect.minY() + half + row.ay});
}

// Turns about c instead of the origin: move c to the origin, turn, move back.
void VNChartView::rotateContextfromCenterwithAngle(ui::GraphicsContext& ctx, ui::Point c, double angle) {
    ctx.translate(c.x, c.y);
    ctx.rotate(angle);
    ctx.translate(-c.x, -c.y);
}

void VNChartView::drawCirCle(ui::GraphicsContext& ctx) {
    ctx.saveGState();
    // Each tick is the segment from y 0.106 to 0.127 straight above the centre. The ring starts
    // turned by the start angle plus 180 degrees, and each tick turns baseValue_ further.
    rotateContextfromCenterwithAngle(ctx, center_, radians(scaleStartAngle_ + 180));
    // The lit ticks start from this angle, the one the cached ring was drawn with, so they stay on
    // its ticks even if the start angle has changed since.
    starAngle_ = scaleStartAngle_;
    const int n = tickCount();
    ctx.setStrokeColor(kTickGrey);
    // 0.009 of the view: 2.7 points on a 300-point gauge.
    ctx.setLineWidth(0.009);
    for (int i = 0; i < n; ++i) {
        ctx.beginPath();
        ctx.moveTo(0.5, 0.106);
        ctx.addLineTo(0.5, 0.127);
        ctx.strokePath();
        rotateContextfromCenterwithAngle(ctx, center_, radians(baseValue_));
    }
    ctx.restoreGState();
}

void VNChartView::drawCirCleAnimation(ui::GraphicsContext& ctx) {
    ctx.saveGState();
    rotateContextfromCenterwithAngle(ctx, center_, radians(starAngle_ + 180));
    if (currentAngle_ < scaleStartAngle_ || currentAngle_ > scaleEndAngle_) currentAngle_ = scaleStartAngle_;
    const int lit = litTickCount();
    // The lit ticks as one path, each turned a tick further about the centre,
    // stroked once.
    ctx.setStrokeColor(kGreen);
    ctx.setLineWidth(0.009);
    ctx.beginPath();
    for (int i = 0; i < lit; ++i) {
        // The points are turned by hand so that all lit ticks make one path and one stroke.
        const double a = radians(baseValue_ * i), cs = std::cos(a), sn = std::sin(a);
        auto turned = [&](double x, double y) {
            const double dx = x - center_.x, dy = y - center_.y;
            return ui::Point{center_.x + dx * cs - dy * sn, center_.y + dx * sn + dy * cs};
        };
        const ui::Point from = turned(0.5, 0.106), to = turned(0.5, 0.127);
        ctx.moveTo(from.x, from.y);
        ctx.addLineTo(to.x, to.y);
    }
    ctx.strokePath();
    ctx.restoreGState();
}

void VNChartView::drawNeedle(ui::GraphicsContext& ctx) {
    // The last part of the pass: the turn is not undone.
    rotateContextfromCenterwithAngle(ctx, center_, radians(currentAngle_ + 180));
    ctx.setFillColor(kGreen);
    ctx.beginPath();
    // A triangle 0.025 wide at y 0.157 narrowing to its tip at 0.134, toward the ticks.
    ctx.moveTo(0.5 - 0.0125, 0.157);
    ctx.addLineTo(0.5 + 0.0125, 0.157);
    ctx.addLineTo(0.5, 0.134);
    ctx.closePath();
    ctx.fillPath();
    const std::string label = needleLabel();
    const std::size_t dot = label.find('.');
    // For "4.00%" the point is at 1, so there is 1 digit on the left and 5 − 1 − 2 = 2 on the
    // right. Without a point, every character but the "%" counts as left.
    const std::size_t left = dot == std::string::npos ? label.size() - 1 : dot;
    const std::size_t right = dot == std::string::npos ? 0 : label.size() - dot - 2;  // without the "%"
    drawBackRectleftStringLenthrightStringLenth(ctx, left, right);
    // The label turns with the pointer: laid out upright once per text, then
    // drawn turned (a turned text would need its glyphs made again at every angle).
    const double pixels = std::max(1.0, std::hypot(ctx.ctm().a, ctx.ctm().b) * ctx.deviceScale() / unit_);
    const std::string key = label + "|" + format("%f", unit_) + "|" + format("%f", pixels);
    // The label's picture is made again only when its text, the width or the density changes.
    if (needleImage_.isNull() || key != needleKey_) {
        needleKey_ = key;
        gfx::AttributedString text = plain(label, ui::Font::boldSystemFont(0.032 * unit_), kGreen);
        // The trailing "%" gets a smaller Helvetica.
        text.addFont(ui::Font::named("Helvetica", 0.02 * unit_), gfx::Range::make(text.length() - 1, 1));
        const gfx::Size size = gfx::boundingSize(text, 0);
        needleImage_ = gfx::Image::draw({std::max(1.0, size.width), std::max(1.0, size.height)}, pixels,
                                        [&text](gfx::GraphicsContext& c) { c.drawText(text, ui::Rect::make(0, 0, 0, 0)); });
    }
    ctx.saveGState();
    // Undoing the unit scale lets the picture be drawn in points, at 0.47 and 0.046 of the width.
    ctx.scale(1 / unit_, 1 / unit_);
    ctx.drawImage(needleImage_, ui::Point{(0.5 - 0.03) * unit_, 0.046 * unit_});
    ctx.restoreGState();
}

void VNChartView::drawBackRectleftStringLenthrightStringLenth(ui::GraphicsContext& ctx, std::size_t left,
                                                             std::size_t right) {
    // The band spans 14, 16 or 18 degrees for one, two or three or more integer digits, plus 2 for
    // two decimals: "4.00%" gets 18 degrees, starting at −97.
    double width = left == 1 ? 14 : left == 2 ? 16 : 18;
    if (right == 2) width += 2;
    ctx.saveGState();
    ctx.setStrokeColor(kBand);
    ctx.setLineWidth(0.04);
    ctx.beginPath();
    ctx.addArc(0.5, 0.5, 0.435, radians(-97), radians(width - 97), true);
    ctx.strokePath();
    ctx.restoreGState();
}

void VNChartView::drawUnitText(ui::GraphicsContext& ctx, const gfx::AttributedString& text, ui::Point at) const {
    // Texts are laid out in points (fonts sized for the view), placed in the unit square.
    ctx.saveGState();
    // After this scale the unit-square point becomes a point position and fonts keep their point
    // sizes.
    ctx.scale(1 / unit_, 1 / unit_);
    ctx.drawText(text, ui::Rect::make(at.x * unit_, at.y * unit_, 0, 0));
    ctx.restoreGState();
}

void VNChartView::drawNumrect(ui::GraphicsContext& ctx, const ui::Rect& rect) {
    (void)rect;
    const HeightClass S = layoutClass();
    ctx.saveGState();
    const std::size_t dot = midString_.find('.');
    const std::string I = dot == std::string::npos ? midString_ : midString_.substr(0, dot);
    const std::string F = dot == std::string::npos ? std::string() : midString_.substr(dot + 1);
    const double cx = center_.x, cy = center_.y;
    double sizeI, sizeDot, sizeF, d;
    ui::Point atDot, atI, atF;
    // One integer digit gets the largest number. A "1" shifts the places by its narrower width,
    // and decimals starting with "1" move the point 0.02 right.
    if (I.size() == 1) {
        sizeI = 0.33, sizeDot = 0.2, sizeF = 0.2;
        // d raises the whole figure by a fraction of the view that depends on the height class.
        d = S == HeightClass::Small ? 0.04 : S == HeightClass::Medium ? 0.06 : 0.05;
        const double w = I == "1" ? 0.1 : 0.05;
        const double e = !F.empty() && F[0] == '1' ? 0.02 : 0;
        atDot = {cx - w + e, cy - 0.045 - d};
        atI = {I == "1" ? cx - 0.2 - w / 2 : cx - 0.2 - w, cy - 0.15 - d};
        atF = {cx + 0.05 - w, cy - 0.042 - d};
    } else if (I.size() == 2) {
        // Two digits: a smaller number, and the decimals shrink to 0.13.
        sizeI = 0.28, sizeDot = 0.2, sizeF = 0.13;
        d = S == HeightClass::Small ? 0 : 0.03;
        atDot = {cx + 0.05, cy - 0.08 - d};
        atI = {cx - 0.28, cy - 0.14 - d};
        atF = {cx + 0.09, cy - 0.03 - d};
    } else {
        sizeI = 0.2, sizeDot = 0.2, sizeF = 0.13;
        d = (S == HeightClass::Small || S == HeightClass::Medium) ? 0 : 0.03;
        atDot = {cx + 0.05, cy - 0.1 - d};
        atI = {cx - 0.32, cy - 0.1 - d};
        atF = {cx + 0.1, cy - 0.05 - d};
    }
    const auto font = [this](double size) { return ui::Font::named("Eurostile", size * unit_); };
    drawUnitText(ctx, plain(".", font(sizeDot), ui::Color::white()), atDot);
    drawUnitText(ctx, plain(I, font(sizeI), ui::Color::white()), atI);
    gfx::AttributedString fraction = plain(F, font(sizeF), ui::Color::lightGray());
    // The range counts UTF-16 units, so the currency text at the end is found by its UTF-16
    // length. It is drawn in a small system font and green.
    const std::size_t yuan = gfx::utf16Length(kYuan);
    if (fraction.length() >= yuan) {
        const gfx::Range unit = gfx::Range::make(fraction.length() - yuan, yuan);
        fraction.addFont(ui::Font::systemFont(0.05 * unit_), unit);
        fraction.addColor(kGreen, unit);
    }
    drawUnitText(ctx, fraction, atF);
    ctx.restoreGState();
    // Each of these texts sets the same shadow before it draws.
    drawText4(ctx);
    drawText2(ctx);
    drawText1(ctx);
    drawText3(ctx);
}

void VNChartView::drawText4(ui::GraphicsContext& ctx) {
    // With no time text there is no line for it.
    if (yieldUpdateTime_.empty()) return;
    textShadow(ctx);
    const bool small = layoutClass() == HeightClass::Small;
    const ui::Font font = ui::Font::named("Helvetica", (small ? 0.026 : 0.024) * unit_);
    const std::string text = kLastIncomeTime + yieldUpdateTime_;
    // Centred by the measured width, turned into a fraction of the view.
    const double width = gfx::measureText(text, font).width / unit_;
    drawUnitText(ctx, plain(text, font, ui::Color::lightGray()), {0.5 - width / 2, small ? 0.62 : 0.6});
}

void VNChartView::drawText2(ui::GraphicsContext& ctx) {
    textShadow(ctx);
    const ui::Font font = ui::Font::named("Helvetica", 0.0267 * unit_);
    const double width = gfx::measureText(kIncomeCaption, font).width / unit_;
    drawUnitText(ctx, plain(kIncomeCaption, font, kCaptionBlue), {0.5 - width / 2, 0.78});
}

gfx::AttributedString VNChartView::rateText(float value) const {
    // One decimal and a "%": 4.5 shows as "4.5%", with the sign in a smaller Helvetica.
    gfx::AttributedString text = plain(format("%.1f", value) + "%", ui::Font::named("Eurostile", 0.05 * unit_), kGreen);
    text.addFont(ui::Font::named("Helvetica", 0.03 * unit_), gfx::Range::make(text.length() - 1, 1));
    return text;
}

void VNChartView::centredRate(ui::GraphicsContext& ctx, float value, double centreX) {
    textShadow(ctx);
    const gfx::AttributedString text = rateText(value);
    // Centred by the width of the whole text in the number's font.
    const double width = gfx::measureText(text.string(), ui::Font::named("Eurostile", 0.05 * unit_)).width / unit_;
    // The minimum and maximum both sit at 0.7 down.
    drawUnitText(ctx, text, {centreX - width / 2, 0.7});
}

// The minimum is centred at 0.376 and the maximum at 0.624, the same distance either side of the
// middle.
void VNChartView::drawText1(ui::GraphicsContext& ctx) { centredRate(ctx, minYield_, 0.376); }
void VNChartView::drawText3(ui::GraphicsContext& ctx) { centredRate(ctx, maxYield_, 0.624); }

// ---- touch targets ------------------------------------------------------------------------------------

void VNChartView::send(int actionType) {
    // With no delegate left, a tap sends nothing.
    if (auto d = chartDelegate.lock()) d->chartViewshouldToDoSomethingWithActionType(*this, actionType);
}

void VNChartView::helpAction() { send(kHelpAction); }
// Sent by the safety button.
void VNChartView::incomeAction() { send(kSafetyAction); }
void VNChartView::chartBackViewTaped() { send(kChartAction); }
void VNChartView::updateBtnClick() {
    // A hidden refresh button sends nothing.
    if (updateBtn_->isHidden()) return;
    send(kUpdateAction);
}

// ---- the gauge's own refresh timer -------------------------------------------------------------------

platform::TimerPtr VNChartView::updateTimer() {
    // Made on the first call only, repeating at an interval of 60. Its callback ends the timer if
    // the view is gone.
    if (!updateTimer_) {
        std::weak_ptr<ui::View> weak = weak_from_this();
        updateTimer_ = platform::RunLoop::main().scheduleTimer(60, true, [weak](platform::Timer& timer) {
            if (auto self = std::static_pointer_cast<VNChartView>(weak.lock()))
                self->updateTimeAfter(timer);
            else
                timer.invalidate();
        });
    }
    return updateTimer_;
}

void VNChartView::updateTimeAfter(platform::Timer& timer) {
    // Adds the timer's interval: with 60, from −60 the count reaches 300 on the sixth firing.
    times += static_cast<float>(timer.interval());
    if (times >= 300) {
        timer.invalidate();  // its next firing is never
        // The refresh button appears once the count is reached, and the count goes back to −60.
        updateBtn_->setHidden(false);
        times = -60;
    }
}

}  // namespace strido
