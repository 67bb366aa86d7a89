#pragma once
// The view controller: a lazily loaded root view, the appearance callbacks in
// the phone's order, a navigation item, parent / child controllers and modal
// presentation. Controllers are shared-owned; parent and presenting links are
// back pointers cleared when the link ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace ui {

using gfx::Image;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, Action, Refresh, Stop };

// An item of a navigation bar: a title or an image with an action, or a custom view.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void()>;
    static std::shared_ptr<BarButtonItem> withCustomView(const ViewPtr& view);
    static std::shared_ptr<BarButtonItem> withTitle(const std::string& title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withImage(const Image& image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action);

    std::string title;
    Image image;
    ViewPtr customView;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    Action action;
    bool enabled = true;
    int tag = 0;
    std::optional<Color> tintColor;
    // The view the bar shows for this item (the custom view or a button made once).
    ViewPtr barView();

private:
    ViewPtr madeView_;
};
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// What a screen shows in the navigation bar while it is on top.
class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; changed(); }
    const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(const ViewPtr& v) { titleView_ = v; changed(); }
    const BarButtonItemPtr& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(const BarButtonItemPtr& item, bool animated = false) { (void)animated; left_ = item; changed(); }
    const BarButtonItemPtr& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(const BarButtonItemPtr& item, bool animated = false) { (void)animated; right_ = item; changed(); }
    // Several items on a side: the first is outermost.
    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return lefts_; }
    void setLeftBarButtonItems(const std::vector<BarButtonItemPtr>& items) { lefts_ = items; left_ = items.empty() ? nullptr : items[0]; changed(); }
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return rights_; }
    void setRightBarButtonItems(const std::vector<BarButtonItemPtr>& items) { rights_ = items; right_ = items.empty() ? nullptr : items[0]; changed(); }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool h, bool animated = false) { (void)animated; hidesBackButton_ = h; changed(); }
    // The item shown as the back button on the screen pushed above this one.
    const BarButtonItemPtr& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(const BarButtonItemPtr& item) { back_ = item; changed(); }

private:
    friend class ViewController;
    void changed();
    ViewController* owner_ = nullptr;
    std::string title_;
    ViewPtr titleView_;
    BarButtonItemPtr left_, right_, back_;
    std::vector<BarButtonItemPtr> lefts_, rights_;
    bool hidesBackButton_ = false;
};

enum class StatusBarStyle { Default, LightContent };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve };

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, loaded on first use (loadView, then viewDidLoad).
    ViewPtr view();
    ViewPtr viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const ViewPtr& view);

    // Overridables, in the phone's order.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }

    // The title also names the screen in its navigation item when that has none.
    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return navigationItem_; }

    // The nearest navigation controller up the parent chain (or presenting chain's none).
    NavigationController* navigationController() const;
    std::shared_ptr<NavigationController> navigationControllerPtr() const;
    ViewController* parentViewController() const { return parent_; }
    const std::vector<ViewControllerPtr>& childViewControllers() const { return children_; }
    void addChildViewController(const ViewControllerPtr& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }

    // Modal presentation over the whole window (the presented view slides up when
    // animated, 0.4 s on the run loop's clock). The completion runs when done.
    void presentViewController(const ViewControllerPtr& vc, bool animated, std::function<void()> completion = nullptr);
    // Dismisses what this controller presented or, when it presents nothing, itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    ViewControllerPtr presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    static constexpr double kPresentDuration = 0.4;

    // Appearance state: whether the screen is shown now.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isViewVisible() const { return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing; }
    // Drives the four callbacks; repeated calls in the same direction do nothing.
    // Controllers forward them to their children unless they manage those themselves.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    bool automaticallyAdjustsScrollViewInsets = true;
    bool hidesBottomBarWhenPushed = false;

    Responder* nextResponder() const override;

protected:
    // The children whose appearance follows this controller's (default: the
    // children whose views are inside this controller's view).
    virtual std::vector<ViewControllerPtr> childrenForAppearance();

private:
    friend class NavigationController;
    friend class Window;
    friend class View;
    friend class NavigationItem;
    void rootViewMovedToWindow(bool inWindow);

    ViewPtr view_;
    bool loading_ = false;
    std::string title_;
    NavigationItem navigationItem_;
    ViewController* parent_ = nullptr;
    std::vector<ViewControllerPtr> children_;
    ViewControllerPtr presented_;
    ViewController* presenting_ = nullptr;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    bool presentationBusy_ = false;
};

}  // namespace ui
