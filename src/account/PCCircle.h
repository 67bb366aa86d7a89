#pragma once
// One circle of the gesture lock (or of its small preview), drawn from its
// state: a ring, a filled centre, and optionally an arrow pointing the way
// the stroke went on.
#include <memory>

#include "platform/ui/View.h"

namespace strido {

// Circle states.
enum PCCircleState : int {
    CircleStateNormal = 1,
    CircleStateSelected = 2,
    CircleStateError = 3,
    CircleStateLastOneSelected = 4,
    CircleStateLastOneError = 5,
};

// Circle kinds: the preview's small circles and the grid's touch circles.
enum PCCircleType : int {
    CircleTypeInfo = 1,
    CircleTypeGesture = 2,
};

class PCCircle : public ui::View {
public:
    PCCircle();

    int state() const { return state_; }
    void setState(int state);
    int type() const { return type_; }
    void setType(int type);
    bool arrow() const { return arrow_; }
    void setArrow(bool arrow);
    // Radians; the direction the arrow points (0 = up).
    double angle() const { return angle_; }
    void setAngle(double angle);

    // The colours follow the state; whatever is assigned is kept but never used.
    ui::Color outCircleColor() const;
    ui::Color inCircleColor() const;
    ui::Color trangleColor() const;
    void setOutCircleColor(ui::Color c) { assignedOut_ = c; }
    void setInCircleColor(ui::Color c) { assignedIn_ = c; }
    void setTrangleColor(ui::Color c) { assignedTriangle_ = c; }

    void drawRect(ui::GraphicsContext& ctx, const ui::Rect& rect) override;
    void drawEmptyCircleWithContextrectcolor(ui::GraphicsContext& ctx, const ui::Rect& rect, ui::Color color);
    void drawSolidCircleWithContextrectradiocolor(ui::GraphicsContext& ctx, const ui::Rect& rect, double radio,
                                                  ui::Color color);
    void drawTrangleWithContexttopPointlengthcolor(ui::GraphicsContext& ctx, ui::Point topPoint, double length,
                                                   ui::Color color);
    // Rotates the context by the angle about the centre of the circle's square.
    void transFormCtxrect(ui::GraphicsContext& ctx, const ui::Rect& rect);

    // The colours of each state (ring, fill, arrow).
    static ui::Color ringColorForState(int state);
    static ui::Color fillColorForState(int state);
    static ui::Color arrowColorForState(int state);

private:
    int state_ = CircleStateNormal;
    int type_ = CircleTypeGesture;
    bool arrow_ = false;
    double angle_ = 0;
    ui::Color assignedOut_, assignedIn_, assignedTriangle_;
};
using PCCirclePtr = std::shared_ptr<PCCircle>;

}  // namespace strido
