#pragma once
// The navigation controller: a stack of screens with push / pop (animated on
// the run loop's clock or not), a 64-point bar (status strip included) that
// shows the top screen's title, title view and bar items, and bar colours.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

enum class BarStyle { Default, Black };

struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

class NavigationBar : public View {
public:
    static constexpr double kHeight = 64;          // with the status strip
    static constexpr double kStatusHeight = 20;
    NavigationBar();

    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(Color c) { barTintColor_ = c; setNeedsDisplay(); }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s) { barStyle_ = s; setNeedsDisplay(); setNeedsLayout(); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; setNeedsDisplay(); }
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TitleTextAttributes& a) { titleAttributes_ = a; setNeedsLayout(); }
    void setBackgroundImage(const Image& image) { backgroundImage_ = image; setNeedsDisplay(); }
    const Image& backgroundImage() const { return backgroundImage_; }
    void setShadowImage(const Image& image) { shadowImage_ = image; setNeedsDisplay(); }

    // The label of the plain title (for tests and dumps).
    Label& titleLabel() const { return *titleLabel_; }

    void layoutSubviews() override;
    void drawRect(GraphicsContext& ctx, const Rect& rect) override;

private:
    friend class NavigationController;
    NavigationController* owner_ = nullptr;
    std::optional<Color> barTintColor_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    TitleTextAttributes titleAttributes_;
    Image backgroundImage_;
    Image shadowImage_;
    LabelPtr titleLabel_;
    std::vector<ViewPtr> shown_;  // item views and title view on the bar now
    std::shared_ptr<Button> backButton_;
};

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewController& vc, bool animated) {
        (void)nav; (void)vc; (void)animated;
    }
    virtual void didShowViewController(NavigationController& nav, ViewController& vc, bool animated) {
        (void)nav; (void)vc; (void)animated;
    }
};

class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(const ViewControllerPtr& root);
    static constexpr double kTransitionDuration = 0.35;

    void pushViewController(const ViewControllerPtr& vc, bool animated);
    ViewControllerPtr popViewControllerAnimated(bool animated);
    // Pops down to the given screen (which must be on the stack); returns the popped ones.
    std::vector<ViewControllerPtr> popToViewController(const ViewController* vc, bool animated);
    std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
    void setViewControllers(const std::vector<ViewControllerPtr>& vcs, bool animated = false);
    const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    ViewControllerPtr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top screen, or what it presents.
    ViewControllerPtr visibleViewController() const;
    // Whether a push / pop animation runs now.
    bool isTransitioning() const { return transitioning_; }

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }
    // The edge-swipe pop of the phone does not exist here; always null.
    GestureRecognizer* interactivePopGestureRecognizer() const { return nullptr; }

    void loadView() override;
    void viewDidLoad() override;
    StatusBarStyle preferredStatusBarStyle() const override;

protected:
    std::vector<ViewControllerPtr> childrenForAppearance() override;

private:
    friend class NavigationBar;
    friend class NavigationItem;
    class ContainerView;
    // Replaces the shown top screen by another (push or pop direction).
    void transition(const ViewControllerPtr& from, const ViewControllerPtr& to, bool push, bool animated,
                    std::vector<ViewControllerPtr> leaving);
    void finishPendingTransition();
    void updateBar();
    // Puts the top screen's view into the container (and takes the others out).
    void installTop();
    bool isShowing() const;

    std::vector<ViewControllerPtr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    bool transitioning_ = false;
    std::function<void()> finishTransition_;
    std::uint64_t transitionTask_ = 0;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
};
using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace ui
