#pragma once
// The window: the root of the view tree on the screen, a root view controller,
// overlays added above it, touch delivery by hit testing (to gesture
// recognisers and the responder chain), first-responder tracking with the
// keyboard notices, and typing into the first responder.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Gesture.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

// Keyboard notices on platform::NotificationCenter::defaultCenter(). Their
// userInfo holds the keyboard frame in window coordinates as
// {"x","y","width","height"} under the frame keys, and the duration.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// Reads a frame of a keyboard notice's userInfo (zero rect when absent).
Rect keyboardFrameFromUserInfo(const nlohmann::json& userInfo, const char* key = kKeyboardFrameEndUserInfoKey);

class Window : public View {
public:
    // A window as large as the device's screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;
    static std::shared_ptr<Window> make() { return std::make_shared<Window>(); }

    ViewControllerPtr rootViewController() const { return root_; }
    void setRootViewController(const ViewControllerPtr& vc);
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    // ---- first responder and keyboard ------------------------------------
    View* firstResponder() const { return firstResponder_; }
    bool isKeyboardVisible() const { return keyboardVisible_; }
    // The keyboard's frame in window coordinates (as if shown).
    Rect keyboardFrame() const;
    static constexpr double kKeyboardHeight = 216;
    static constexpr double kKeyboardAnimationDuration = 0.25;
    // A touch that starts outside the first responder (and not on a control or
    // another text input) ends editing. On by default.
    bool endsEditingOnTouchOutside = true;

    // Typing goes to the first responder; false when there is none.
    bool typeText(const std::string& text);
    bool pressDeleteBackward();

    // ---- touches ------------------------------------------------------------
    // Delivers one finger's phase at a point in window coordinates. Began hit-tests
    // (null when nothing took it); later phases go to the same view and recognisers.
    ViewPtr sendTouch(TouchPhase phase, Point point);
    // Down and up at the point; returns the view hit.
    ViewPtr tap(Point point);
    // Taps the centre of a view (false when it is not in this window or hidden).
    bool tapView(const View& view);
    // Down at from, moves in steps to `to` over duration seconds of the run loop's
    // clock (advanced here when virtual), then up.
    void drag(Point from, Point to, int steps = 10, double duration = 0.2);

    // Runs pending layout of the whole tree.
    void layoutTree();
    // Asks for a layout pass on the next turn of the main loop (views that set
    // needs-layout while in this window do this themselves).
    void scheduleLayout();

    Responder* nextResponder() const override;

private:
    friend class View;
    void setFirstResponder(View* view);
    void responderResigned(View* view);
    void postKeyboard(bool show);
    void deliver(TouchPhase phase, const TouchSet& set);
    void viewLeaving(View* view);

    ViewControllerPtr root_;
    bool visible_ = false;
    View* firstResponder_ = nullptr;
    bool keyboardVisible_ = false;
    bool switchingResponder_ = false;
    bool layoutScheduled_ = false;
    double layoutScheduledAt_ = 0;

    struct ActiveTouch {
        TouchPtr touch;
        ViewPtr view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    std::unique_ptr<ActiveTouch> active_;
    double lastTapTime_ = -1;
    Point lastTapPoint_;
    int tapCount_ = 0;
};
using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
