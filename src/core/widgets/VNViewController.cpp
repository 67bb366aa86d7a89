/*
 * Implements the common screen base, a placeholder screen and the styled navigation controller. On
 * load the base screen adds its background picture and back button and subscribes to keyboard
 * notices. It forwards those notices to overridable hooks through weak references. Every
 * navigation call goes through navigation(). That prefers the navigation controller of the shell
 * seen at load, then the current shell's, then the screen's own. With none, pushes and pops do
 * nothing. Progress calls pair the status bar indicator with overlays on the screen's view. Toasts
 * go on the navigation controller's view when there is one.
 */
#include "core/widgets/VNViewController.h"

#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNProgress.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace strido {

void VNViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Kept weakly; navigation() asks this shell first.
    _appDelegate = AppShell::current();
    initCustomNavigationBackButton();
    // Keyboard notices, for the screen's whole life.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto& nc = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<void> owner = weak_from_this();
    // The closure holds only a weak pointer, so a notice arriving after the screen is gone is
    // dropped; the cast restores the subclass type for the hooks.
    nc.addObserver(owner, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto self = std::static_pointer_cast<VNViewController>(weak.lock())) self->keyboardWillShow(n);
    });
    nc.addObserver(owner, ui::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto self = std::static_pointer_cast<VNViewController>(weak.lock())) self->keyboardWillHide(n);
    });
}

void VNViewController::initCustomNavigationBackButton() {
    auto v = view();
    // Added at the view's frame before any subclass content, so everything a screen adds later
    // lies over it.
    auto bg = std::make_shared<ui::ImageView>(v->frame());
    bg->setImage(ui::Image::named("public_bg"));
    v->addSubview(bg);
    auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 11, 44));
    back->setBackgroundColor(ui::Color::clear());
    back->setImage(ui::Image::named("back"));
    back->setAccessibilityIdentifier("back");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // doBack is virtual, so a screen can replace the default pop.
    back->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNViewController>(weak.lock())) self->doBack();
    });
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
}

void VNViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The page is tracked under its title, started on appearing and ended on disappearing.
    platform::AnalyticsClient::shared().beginLogPageView(title());
}

void VNViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    platform::AnalyticsClient::shared().endLogPageView(title());
}

void VNViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    (void)touches;
    (void)event;
    // viewIfLoaded avoids loading the view just for a touch; endEditing(true) closes the keyboard.
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void VNViewController::doBack() { popViewControllerAnimated(true); }

std::shared_ptr<ui::NavigationController> VNViewController::navigation() const {
    // A shell that has gone or has no navigation controller falls through to the next choice.
    if (auto shell = _appDelegate.lock()) {
        if (auto nav = shell->navigationVC()) return nav;
    }
    if (auto shell = AppShell::current()) {
        if (auto nav = shell->navigationVC()) return nav;
    }
    return navigationControllerPtr();
}

void VNViewController::pushViewControlleranimated(const ui::ViewControllerPtr& vc, bool animated) {
    // A null screen is ignored.
    if (auto nav = navigation(); nav && vc) nav->pushViewController(vc, animated);
}

void VNViewController::popViewControllerAnimated(bool animated) {
    if (auto nav = navigation()) nav->popViewControllerAnimated(animated);
}

void VNViewController::popToRootViewControllerAnimated(bool animated) {
    if (auto nav = navigation()) nav->popToRootViewControllerAnimated(animated);
}

std::vector<ui::ViewControllerPtr> VNViewController::popToViewControlleranimated(const ui::ViewController* vc,
                                                                                 bool animated) {
    auto nav = navigation();
    if (!nav || !vc) return {};
    // Pops only when vc is on the stack; otherwise, e.g. for a screen already popped, an empty
    // list is returned.
    for (const auto& s : nav->viewControllers())
        if (s.get() == vc) return nav->popToViewController(vc, animated);
    return {};
}

std::vector<ui::ViewControllerPtr> VNViewController::viewControllers() const {
    auto nav = navigation();
    return nav ? nav->viewControllers() : std::vector<ui::ViewControllerPtr>{};
}

void VNViewController::presentViewControlleranimatedcompletion(const ui::ViewControllerPtr& vc, bool animated,
                                                               std::function<void()> completion) {
    // Presented from the navigation controller when there is one, otherwise from this screen.
    if (auto nav = navigation())
        nav->presentViewController(vc, animated, std::move(completion));
    else
        presentViewController(vc, animated, std::move(completion));
}

void VNViewController::dismissViewControllerAnimatedcompletion(bool animated, std::function<void()> completion) {
    if (auto nav = navigation())
        nav->dismissViewControllerAnimated(animated, std::move(completion));
    else
        dismissViewControllerAnimated(animated, std::move(completion));
}

void VNViewController::setNavigationBarHidden(bool hidden) {
    if (auto nav = navigation()) nav->setNavigationBarHidden(hidden);
}

void VNViewController::checkLoginPushanimated(const ui::ViewControllerPtr& vc, bool animated) {
    // The login state is read at each call, so a login in between takes effect.
    if (VNUserModel::shareInstance().isLogined())
        pushViewControlleranimated(vc, animated);
    else
        skipToLoginView();
}

void VNViewController::skipToLoginView() {
    pushViewControlleranimated(makeScreen("VNLoginViewController", "登录"), true);
}

void VNViewController::openHtml5ViewviewTitle(const std::string& url, const std::string& title) {
    auto page = std::make_shared<VNHtml5ViewController>();
    page->setWebUrl(url);
    page->setPageTitle(title);
    pushViewControlleranimated(page, true);
}

void VNViewController::showRightBarButtonItemWithImage(const ui::Image& image) {
    // The button is sized to the image.
    auto size = image.size();
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, size.width, size.height));
    b->setBackgroundColor(ui::Color::clear());
    b->setImage(image);
    b->setAccessibilityIdentifier("rightBarButton");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    b->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNViewController>(weak.lock())) self->rightBarButtonItemClick();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(b));
}

void VNViewController::showStatusProgress() { ui::Application::shared().setNetworkActivityIndicatorVisible(true); }
void VNViewController::hideStatusProgress() { ui::Application::shared().setNetworkActivityIndicatorVisible(false); }

void VNViewController::showProgress() {
    showStatusProgress();
    // One overlay and the indicator. The indicator is a single flag, so hideProgress turns it off
    // even if other overlays remain.
    progress::show(view());
}

void VNViewController::hideProgress() {
    hideStatusProgress();
    progress::hideTop(view());
}

void VNViewController::hideAllProgress() {
    hideStatusProgress();
    progress::hideAll(view());
}

void VNViewController::showToastAlertWithMessage(const std::optional<std::string>& message) {
    // A present but blank text is skipped; an absent one goes on to the toast.
    if (message && StringUtils::isNullOrEmpty(*message)) return;
    auto nav = navigation();
    // The toast goes on the navigation controller's view, or on this screen's view without one.
    ui::ViewPtr host = nav ? nav->view() : view();
    VNCustomAlertView::initWithToastMessagedelegate(message)->showAlertViewOn(host);
}

void VNViewController::showToastAlertWithMessage(const nlohmann::json& message) {
    // Null, numbers and other non-strings are ignored; a string such as "" then meets the blank
    // check above.
    if (!message.is_string()) return;
    showToastAlertWithMessage(std::optional<std::string>(message.get<std::string>()));
}

VNPlaceholderViewController::VNPlaceholderViewController(std::string className, std::string screenTitle)
    : className_(std::move(className)) {
    setTitle(screenTitle);
}

void VNPlaceholderViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    auto b = view()->bounds();
    // 20 pt in from each side and 40 pt tall, centred vertically.
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, b.size.height / 2 - 20, b.size.width - 40, 40));
    label->setText(title());
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAccessibilityIdentifier(className_);
    view()->addSubview(label);
}

void VNNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto& bar = navigationBar();
    bar.setBarTintColor(ui::Color::black());
    bar.setTintColor(ui::Color::white());
    // No font is given, only a white title colour.
    bar.setTitleTextAttributes({std::nullopt, ui::Color::white()});
}

}  // namespace strido
