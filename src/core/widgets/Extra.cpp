/*
 * Reads and writes single parts of a view's frame or center, finds the farthest subview on an
 * axis, and shows one-button alerts. Every setter goes through the view's own frame or center
 * setter, so each call is a full read-modify-write. Alerts are built on the main loop.
 */
#include "core/widgets/Extra.h"

#include "core/widgets/ShellNotifications.h"
#include "platform/RunLoop.h"
#include "platform/ui/controls/AlertController.h"

namespace strido::Extra {

double x(const ui::View& v) { return v.frame().origin.x; }
double y(const ui::View& v) { return v.frame().origin.y; }
double width(const ui::View& v) { return v.frame().size.width; }
double height(const ui::View& v) { return v.frame().size.height; }
ui::Point origin(const ui::View& v) { return v.frame().origin; }
ui::Size size(const ui::View& v) { return v.frame().size; }
double right(const ui::View& v) { return x(v) + width(v); }
double bottom(const ui::View& v) { return y(v) + height(v); }
double centerX(const ui::View& v) { return v.center().x; }
double centerY(const ui::View& v) { return v.center().y; }

// Changes one value of the frame and keeps the others.
template <class Edit>
static void editFrame(ui::View& v, Edit edit) {
    // Copying the whole frame and writing it back with one setFrame keeps the three untouched
    // values as they were.
    auto f = v.frame();
    edit(f);
    v.setFrame(f);
}
void setX(ui::View& v, double nx) { editFrame(v, [&](ui::Rect& f) { f.origin.x = nx; }); }
void setY(ui::View& v, double ny) { editFrame(v, [&](ui::Rect& f) { f.origin.y = ny; }); }
void setWidth(ui::View& v, double w) { editFrame(v, [&](ui::Rect& f) { f.size.width = w; }); }
void setHeight(ui::View& v, double h) { editFrame(v, [&](ui::Rect& f) { f.size.height = h; }); }
// Two setFrame calls, x first and then y.
void setOrigin(ui::View& v, ui::Point p) {
    setX(v, p.x);
    setY(v, p.y);
}
void setSize(ui::View& v, ui::Size s) {
    setWidth(v, s.width);
    setHeight(v, s.height);
}
// Uses the current width, so set the width first: width 100 and right 320 give x 220.
void setRight(ui::View& v, double r) { setX(v, r - width(v)); }
void setBottom(ui::View& v, double b) { setY(v, b - height(v)); }
// Keeps the current center y; width and height are unchanged.
void setCenterX(ui::View& v, double cx) { v.setCenter({cx, v.center().y}); }
void setCenterY(ui::View& v, double cy) { v.setCenter({v.center().x, cy}); }

template <class Key>
static ui::ViewPtr greatest(const ui::View& v, Key key) {
    ui::ViewPtr best;
    // The strict greater-than keeps the first on ties: x values 10, 30, 30 pick the second
    // subview. With no subviews the result stays null.
    for (const auto& s : v.subviews())
        if (!best || key(*s) > key(*best)) best = s;
    return best;
}
ui::ViewPtr lastSubviewOnX(const ui::View& v) { return greatest(v, [](const ui::View& s) { return x(s); }); }
ui::ViewPtr lastSubviewOnY(const ui::View& v) { return greatest(v, [](const ui::View& s) { return y(s); }); }

static void showAlert(const std::string& title, const std::string& message, int tag,
                      std::function<void(int, int)> onButton) {
    // Captures everything by value, so the strings and the callback outlive the caller's frame
    // until the main loop runs the block.
    platform::dispatchMain([title, message, tag, onButton] {
        auto alert = ui::AlertController::make(title, message);
        alert->setTag(tag);
        alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel,
                                               [tag, onButton](const ui::AlertAction&) {
                                                   // The single button always reports index 0 together
                                                   // with the alert's tag; a null callback is skipped.
                                                   if (onButton) onButton(tag, 0);
                                               }));
        alert->show();
    });
}

void showAlertViewandMessage(const std::string& title, const std::string& message) {
    // Tag 0 and no callback.
    showAlert(title, message, 0, nullptr);
}

void showAlertViewandMessagewithDelegate(const std::string& title, const std::string& message,
                                         std::function<void(int tag, int buttonIndex)> onButton) {
    showAlert(title, message, 10086, std::move(onButton));
}

}  // namespace strido::Extra
