#pragma once
// The yield gauge in the middle of the home screen: a ring of ticks over the
// annual-rate range, lit up to the user's rate, a pointer with the rate beside
// it that springs to a new rate, today's income in the middle with its
// caption, the two ends of the range and the time of the last income
// calculation; four touch targets report to the delegate.
//
// Everything but two pictures is drawn in a unit square (the context scaled
// by the view's size). The unlit ring is drawn once into a picture at the
// screen's scale and reused. The pointer's spring is stepped on the frame
// clock at a fixed frame step, only while it moves.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace strido {

class VNChartView;

class VNChartViewDelegate {
public:
    virtual ~VNChartViewDelegate() = default;
    // 0 help, 1 safety, 2 a tap on the gauge's middle, 3 the update button.
    virtual void chartViewshouldToDoSomethingWithActionType(VNChartView& chartView, int actionType) {
        (void)chartView;
        (void)actionType;
    }
};

class VNChartView : public ui::View {
public:
    enum ActionType { kHelpAction = 0, kSafetyAction = 1, kChartAction = 2, kUpdateAction = 3 };

    static std::shared_ptr<VNChartView> initWithFrame(const ui::Rect& frame);
    explicit VNChartView(const ui::Rect& frame);
    ~VNChartView() override;

    void initialize();
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;
    // Once laid out, the ring's and the face's pictures are made on the main loop ahead of
    // the first frame that shows the gauge (a screen under another is not drawn).
    void layoutSubviews() override;

    // ---- settings --------------------------------------------------------------
    void setScaleStartAngle(float degrees);
    void setScaleEndAngle(float degrees);
    void setAcceleration(float value);
    void setEveryDayMaxYield(float yuan);
    void setYieldUpdateTime(const std::string& text);
    void setBaseValue(float value);
    void setMinYield(float percent);
    void setMaxYield(float percent);
    void setChartDelegate(std::weak_ptr<VNChartViewDelegate> delegate) { chartDelegate = std::move(delegate); }
    // The pointer's target: a fraction of the ring, clamped to its ends.
    void setPercentValue(float value);
    void setShouldShowUpdateBtn(bool show);

    float scaleStartAngle() const { return scaleStartAngle_; }
    float scaleEndAngle() const { return scaleEndAngle_; }
    float baseValue() const { return baseValue_; }
    float angleValue() const { return angleValue_; }
    float currentAngle() const { return currentAngle_; }
    float minYield() const { return minYield_; }
    float maxYield() const { return maxYield_; }
    float everyDayMaxYield() const { return everyDayMaxYield_; }
    float acceleration() const { return acceleration_; }
    const std::string& yieldUpdateTime() const { return yieldUpdateTime_; }
    const std::string& midString() const { return midString_; }
    double needleVelocity() const { return needleVelocity_; }
    double needleAcceleration() const { return needleAcceleration_; }
    double needleLastMoved() const { return needleLastMoved_; }
    float starAngle() const { return starAngle_; }
    const gfx::Image& backImage() const { return backImage_; }
    ui::Point center() const { return center_; }
    std::shared_ptr<ui::Button> updateBtn() const { return updateBtn_; }
    std::shared_ptr<ui::Button> helpButton() const { return helpButton_; }
    std::shared_ptr<ui::Button> safetyButton() const { return safetyButton_; }
    ui::ViewPtr chartBackView() const { return chartBackView_; }

    // ---- what the drawing shows ----------------------------------------------------
    // The number of ticks of the ring: (end - start) / baseValue, whole, plus one.
    int tickCount() const;
    // The ticks lit at the pointer's drawn angle (at least one).
    int litTickCount() const;
    // The rate the pointer stands at, as its label reads ("8.00%").
    std::string needleLabel() const;
    // Whether the spring is moving the pointer.
    bool isSpringing() const { return frameObserver_ != 0; }

    // ---- one step of each drawing part -----------------------------------------------
    // One step of the pointer's spring (the frame clock runs it while it moves).
    void rotateAnimation();
    void drawLocationImagelenth(ui::GraphicsContext& ctx, const ui::Rect& rect, std::size_t length);
    // The ring's picture and the face over it for the rect at `pixels` per point, made when
    // missing or out of date.
    void preparePictures(const ui::Rect& rect, double pixels);
    void drawCirCle(ui::GraphicsContext& ctx);
    void drawNumrect(ui::GraphicsContext& ctx, const ui::Rect& rect);
    void drawText4(ui::GraphicsContext& ctx);
    void drawText2(ui::GraphicsContext& ctx);
    void drawText1(ui::GraphicsContext& ctx);
    void drawText3(ui::GraphicsContext& ctx);
    void drawCirCleAnimation(ui::GraphicsContext& ctx);
    void drawNeedle(ui::GraphicsContext& ctx);
    void drawBackRectleftStringLenthrightStringLenth(ui::GraphicsContext& ctx, std::size_t left, std::size_t right);
    void rotateContextfromCenterwithAngle(ui::GraphicsContext& ctx, ui::Point center, double radians);

    // Touch targets.
    void helpAction();
    void incomeAction();
    void chartBackViewTaped();
    void updateBtnClick();

    // Kept for the gauge's own refresh: a repeating 60-second timer (made on
    // first use) that brings the update button back after 300 seconds.
    platform::TimerPtr updateTimer();
    void updateTimeAfter(platform::Timer& timer);
    float times = -60;

    std::weak_ptr<VNChartViewDelegate> chartDelegate;

private:
    void build();
    void send(int actionType);
    void startSpring();
    void stopSpring();
    // Text in the unit square at a unit point, sized in units.
    void drawUnitText(ui::GraphicsContext& ctx, const gfx::AttributedString& text, ui::Point unitTopLeft) const;
    gfx::AttributedString rateText(float value) const;
    void centredRate(ui::GraphicsContext& ctx, float value, double centreX);

    ui::Point center_{0.5, 0.5};
    float scaleStartAngle_ = 35;
    float scaleEndAngle_ = 325;
    float baseValue_ = 5.0f;
    float angleValue_ = 35;
    float currentAngle_ = 35;
    double needleVelocity_ = 0;
    double needleAcceleration_ = 0;
    double needleLastMoved_ = -1.0;
    float minYield_ = 0, maxYield_ = 0;
    float everyDayMaxYield_ = 0;
    std::string yieldUpdateTime_;
    std::string midString_;
    gfx::Image backImage_;
    // The figures' texts and the pointer's label, drawn once per change.
    gfx::Image faceImage_, needleImage_;
    std::string faceKey_, needleKey_;
    std::uint64_t backGeneration_ = 0;
    bool preparing_ = false;  // a making of the pictures is posted
    float starAngle_ = 35;
    float acceleration_ = 1.0f;
    double unit_ = 1;  // the view's width: points per unit while drawing
    std::shared_ptr<ui::Button> updateBtn_, helpButton_, safetyButton_;
    ui::ViewPtr chartBackView_;
    platform::TimerPtr updateTimer_;
    std::uint64_t frameObserver_ = 0;
};

}  // namespace strido
