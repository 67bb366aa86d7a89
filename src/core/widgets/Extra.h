#pragma once
// Frame accessors and subview helpers on every view.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace strido::Extra {

double x(const ui::View& v);
double y(const ui::View& v);
double width(const ui::View& v);
double height(const ui::View& v);
ui::Point origin(const ui::View& v);
ui::Size size(const ui::View& v);
double right(const ui::View& v);
double bottom(const ui::View& v);
double centerX(const ui::View& v);
double centerY(const ui::View& v);

void setX(ui::View& v, double x);
void setY(ui::View& v, double y);
void setWidth(ui::View& v, double w);
void setHeight(ui::View& v, double h);
void setOrigin(ui::View& v, ui::Point p);
void setSize(ui::View& v, ui::Size s);
void setRight(ui::View& v, double right);
void setBottom(ui::View& v, double bottom);
void setCenterX(ui::View& v, double cx);
void setCenterY(ui::View& v, double cy);

// The subview with the greatest x / y (the first one on ties); null when none.
ui::ViewPtr lastSubviewOnX(const ui::View& v);
ui::ViewPtr lastSubviewOnY(const ui::View& v);

// A system alert on the main loop with the title, the message and one
// button "确定"; the second form tags it 10086 and reports its button.
void showAlertViewandMessage(const std::string& title, const std::string& message);
void showAlertViewandMessagewithDelegate(const std::string& title, const std::string& message,
                                         std::function<void(int tag, int buttonIndex)> onButton);

}  // namespace strido::Extra

// The reading accessors of the other addition: an absent view gives 0.
namespace strido::UIViewAdditions {
inline double originX(const ui::View* v) { return v ? v->frame().x() : 0; }
inline double originY(const ui::View* v) { return v ? v->frame().y() : 0; }
inline double width(const ui::View* v) { return v ? v->frame().size.width : 0; }
inline double height(const ui::View* v) { return v ? v->frame().size.height : 0; }
}  // namespace strido::UIViewAdditions
