#pragma once
// Shared names of the view toolkit: geometry, colours and fonts from the drawing
// layer, and the small enumerations that views and controls share.

#include <memory>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

namespace gfx {
class GraphicsContext;
class Image;
}  // namespace gfx

namespace ui {

using gfx::AffineTransform;
using gfx::AttributedString;
using gfx::Color;
using gfx::EdgeInsets;
using gfx::Font;
using gfx::LineBreakMode;
using gfx::Point;
using gfx::Range;
using gfx::Rect;
using gfx::Size;
using gfx::TextAlignment;
using gfx::GraphicsContext;

class View;
class Window;
class ViewController;
class NavigationController;
class GestureRecognizer;
class Animation;

using ViewPtr = std::shared_ptr<View>;
using WeakViewPtr = std::weak_ptr<View>;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// How a view fills its bounds with its content (images mostly).
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Which margins and sizes follow the superview when its size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

// Control states; a state may combine several flags (Selected | Highlighted).
enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
};
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(ControlState a, ControlState b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// Control events; actions may listen to several at once (TouchDown | TouchUpInside).
enum class ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(ControlEvent a, ControlEvent b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

}  // namespace ui
