#pragma once
// The control: enabled, selected and highlighted states, actions per control
// event, and the touch tracking that turns touches into control events.

#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using View::View;
    using Action = std::function<void()>;
    // An action that wants to know which control sent it.
    using SenderAction = std::function<void(Control& sender)>;

    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    virtual bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Normal, or a combination of Highlighted / Disabled / Selected.
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a);

    // Adds an action for the events (several may be or-ed); returns an id for removal.
    std::size_t addAction(ControlEvent events, Action action);
    std::size_t addAction(ControlEvent events, SenderAction action);
    void removeAction(std::size_t id);
    void removeAllActions();
    bool hasActions(ControlEvent events) const;
    // Runs every action registered for any of the events, in the order added.
    void sendActions(ControlEvent events);

    bool displayedEnabled() const override { return isEnabled(); }

    // Touch tracking: down, drag in and out (with a 70-point slop like the
    // phone), up inside or outside, cancel.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    ViewPtr hitTest(Point p, const Event* event) override;

protected:
    // Called when the state changes (enabled, selected, highlighted).
    virtual void stateDidChange() { setNeedsDisplay(); setNeedsLayout(); }
    bool touchWithinSlop(const Touch& touch) const;

private:
    struct Entry {
        std::size_t id;
        ControlEvent events;
        SenderAction action;
    };
    std::vector<Entry> actions_;
    std::size_t nextActionId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
};
using ControlPtr = std::shared_ptr<Control>;

}  // namespace ui
