/*
 * Converts a touch's stored positions into any view's coordinates and gives each touch handler a
 * default that forwards the same touches and event to the next responder. Unhandled touches climb
 * the chain until a responder without a next one drops them.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    // A null view returns the stored location as is; otherwise the point is mapped from the
    // top-most ancestor's coordinates into the view's.
    if (!view) return location_;
    return view->convertPointFromView(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view) return previousLocation_;
    return view->convertPointFromView(previousLocation_, nullptr);
}

void Responder::touchesBegan(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace ui
