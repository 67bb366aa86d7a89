/*
 * Placeholder home screen with a title, a centred label and a left bar button that toggles the
 * side menu. While it is on screen the slide container's pan is enabled, and it is disabled when
 * the screen leaves, so pushed screens cannot be dragged. Each appearance posts the notice that
 * makes the left menu controller refresh.
 */
#include "app/VNHomePlaceholderViewController.h"

#include "app/LeftSlideViewController.h"
#include "core/service/VNAccountService.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/WeakBind.h"

namespace strido {

namespace {
// This is null when there is no shell or the shell's root is another controller type; every caller
// then does nothing.
std::shared_ptr<LeftSlideViewController> slide() {
    auto shell = AppShell::current();
    return shell ? std::dynamic_pointer_cast<LeftSlideViewController>(shell->leftSideVC()) : nullptr;
}
}  // namespace

void VNHomePlaceholderViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    auto image = ui::Image::named("home_me");
    auto menu = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make(0, 0, image.size().width, image.size().height));
    menu->setImage(image);
    menu->setAccessibilityIdentifier("homeMenu");
    menu->addAction(ui::ControlEvent::TouchUpInside,
                    platform::weakBind(this, &VNHomePlaceholderViewController::openMenuAction));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(menu));
    auto b = view()->bounds();
    // The label is 40 pt tall and centred vertically (y = h/2 - 20), with a 20 pt margin on each
    // side.
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, b.size.height / 2 - 20, b.size.width - 40, 40));
    label->setText(kTitle);
    label->setFont(ui::Font::boldSystemFont(28));
    label->setTextColor(ui::Color::rgb(153, 204, 0));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAccessibilityIdentifier("homePlace");
    view()->addSubview(label);
}

void VNHomePlaceholderViewController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    if (auto s = slide()) s->setPanEnabled(true);
    // This is posted on every appearance, so the menu reloads its rows and may re-fetch the
    // activity flag each time home returns.
    platform::NotificationCenter::defaultCenter().post(VNAccountService::kNotificationRefreshLeftMenu);
}

void VNHomePlaceholderViewController::viewWillDisappear(bool animated) {
    VNViewController::viewWillDisappear(animated);
    if (auto s = slide()) s->setPanEnabled(false);
}

void VNHomePlaceholderViewController::openMenuAction() {
    auto s = slide();
    if (!s) return;
    // The action follows the container's closed(): it opens when closed and closes when open.
    if (s->closed())
        s->openLeftView();
    else
        s->closeLeftView();
}

}  // namespace strido
