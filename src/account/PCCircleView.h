#pragma once
// The gesture lock's drawing surface: a 3x3 grid of touch circles joined by
// one finger stroke, the line that follows the finger, and the rules that
// decide what a finished stroke means (first drawing, confirmation, login or
// verification). It knows nothing of users: it reports to its delegate.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/PCCircle.h"
#include "platform/ui/View.h"

namespace strido {

class PCCircleView;

// Stroke kinds of the grid.
enum PCCircleViewType : int {
    CircleViewTypeSetting = 1,
    CircleViewTypeLogin = 2,
    CircleViewTypeVerify = 3,
};

// Strokes with fewer joined circles are too short to be set as a pattern.
inline constexpr int kCircleSetCountLeast = 4;

// What a finished stroke meant. Every report is optional.
class CircleViewDelegate {
public:
    virtual ~CircleViewDelegate() = default;
    // Set mode: the stroke joined fewer than four circles.
    virtual void circleViewtypeconnectCirclesLessThanNeedWithGesture(PCCircleView& view, int type,
                                                                     const std::string& gesture) {
        (void)view, (void)type, (void)gesture;
    }
    // Set mode: a first drawing of at least four circles was kept.
    virtual void circleViewtypedidCompleteSetFirstGesture(PCCircleView& view, int type, const std::string& gesture) {
        (void)view, (void)type, (void)gesture;
    }
    // Set mode: a confirmation of at least four circles ended; result tells whether it equals the first drawing.
    virtual void circleViewtypedidCompleteSetSecondGestureresult(PCCircleView& view, int type,
                                                                 const std::string& gesture, bool equal) {
        (void)view, (void)type, (void)gesture, (void)equal;
    }
    // Login or verify mode: result tells whether the stroke is the confirmed pattern.
    virtual void circleViewtypedidCompleteLoginGestureresult(PCCircleView& view, int type, const std::string& gesture,
                                                             bool equal) {
        (void)view, (void)type, (void)gesture, (void)equal;
    }
};

class PCCircleView : public ui::View {
public:
    // Sized and placed for the main screen, with nine touch circles.
    PCCircleView();
    static std::shared_ptr<PCCircleView> initWithTypeclipArrow(int type, bool clip, bool arrow);

    void lockViewPrepare();
    void layoutSubviews() override;

    // ---- properties -----------------------------------------------------
    bool clip() const { return clip_; }
    void setClip(bool clip);
    bool arrow() const { return arrow_; }
    void setArrow(bool arrow);
    bool hasClean() const { return hasClean_; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    std::shared_ptr<CircleViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CircleViewDelegate> d) { delegate_ = std::move(d); }
    const std::vector<PCCirclePtr>& circleSet() const { return circleSet_; }
    ui::Point currentPoint() const { return currentPoint_; }
    // The nine circles in subview order (tags 1 to 9).
    const std::vector<PCCirclePtr>& circles() const { return circles_; }

    // ---- touches ------------------------------------------------------------
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event* event) override;

    // ---- the stroke's helpers --------------------------------------------------
    // After a stroke: an error stays 1.0 s before the wipe, anything else goes at once.
    void errorToDisplay();
    // Wipes the last stroke once (guarded by hasClean).
    void gestureEndResetMembers();
    // Every circle back to normal and upright, at once.
    void resetAllCirclesDirect();
    // The state of the stroke: its first circle's (normal when there is none).
    int getCircleState() const;
    void circleSetLastObjectWithState(int state);
    void changeCircleInCircleSetWithState(int state);

    void gestureEndByTypeSettingWithGesturelength(const std::string& gesture, double length);
    void gestureEndByTypeLoginWithGesturelength(const std::string& gesture, double length);
    void gestureEndByTypeVerifyWithGesturelength(const std::string& gesture, double length);

    static std::string getGestureResultFromCircleSet(const std::vector<PCCirclePtr>& circleSet);
    // After a circle joined during a move: points the previous circle at it and
    // joins a circle the move jumped over.
    void calAngleAndconnectTheJumpedCircle();
    static ui::Point centerPointWithPointOnepointTwo(ui::Point one, ui::Point two);
    // The circle whose frame holds the point (the last in subview order), or null.
    PCCirclePtr enumCircleSetToFindWhichSubviewContainTheCenterPoint(ui::Point point) const;

    // ---- drawing ------------------------------------------------------------------
    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;
    void connectCirclesInRectlineColor(ui::GraphicsContext& ctx, const ui::Rect& rect, ui::Color color);
    void clipSubviewsWhenConnectInContextclip(ui::GraphicsContext& ctx, bool clip);

    // The grid's square side and the circles' frames for a screen (width, height) and a view width.
    static double sideForScreen(double screenWidth, double screenHeight);
    static ui::Rect circleFrame(int index, double viewWidth, double circleSize);

private:
    bool inSet(const PCCircle* circle) const;
    ui::Point touchPoint(const ui::TouchSet& touches) const;

    bool clip_ = true;
    bool arrow_ = true;
    bool hasClean_ = false;
    int type_ = CircleViewTypeSetting;
    std::weak_ptr<CircleViewDelegate> delegate_;
    std::vector<PCCirclePtr> circleSet_;
    ui::Point currentPoint_;
    std::vector<PCCirclePtr> circles_;
    std::recursive_mutex resetLock_;
};
using PCCircleViewPtr = std::shared_ptr<PCCircleView>;

}  // namespace strido
