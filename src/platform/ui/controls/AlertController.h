#pragma once
// The system alert and action sheet: a title, a message and buttons (default,
// cancel, destructive), each with its own handler, laid over the whole window
// on a dimmed background. A button closes the alert first, then runs its
// handler and tells the delegate the button's index (the order of adding).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class AlertController;

enum class AlertControllerStyle { Alert, ActionSheet };
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void(const AlertAction&)> handler;
    bool enabled = true;

    static AlertAction make(std::string title, AlertActionStyle style, std::function<void(const AlertAction&)> handler = nullptr) {
        return AlertAction{std::move(title), style, std::move(handler), true};
    }
};

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertController& alert, int buttonIndex) { (void)alert; (void)buttonIndex; }
};

class AlertController : public View {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> make(std::string title, std::string message,
                                                 AlertControllerStyle style = AlertControllerStyle::Alert) {
        return std::make_shared<AlertController>(std::move(title), std::move(message), style);
    }

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }
    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }

    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

    // Over the application's key window; false when there is none.
    bool show();
    // Over a view (a window or a screen's view), filling its bounds.
    void showInView(View& view);
    bool isVisible() const { return superview() != nullptr; }
    // What a tap on the button does; out-of-range or disabled indices do nothing.
    void tapButtonAtIndex(int index);
    // Closes without a button.
    void dismiss();
    const std::vector<ButtonPtr>& buttons() const { return buttons_; }

    // The topmost alert shown over a view, or null.
    static std::shared_ptr<AlertController> visibleAlertIn(View& view);

    void layoutSubviews() override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;
    std::string displayedText() const override { return title_; }

private:
    Rect panelRect() const;
    double contentHeight(double width) const;

    std::string title_;
    std::string message_;
    AlertControllerStyle style_;
    std::vector<AlertAction> actions_;
    std::vector<ButtonPtr> buttons_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};
using AlertControllerPtr = std::shared_ptr<AlertController>;

}  // namespace ui
