/*
 * Drives the first-start introduction. The scroll view is three screens wide and holds one
 * full-screen page image per screen. The drag callbacks move exactly one page per drag and keep
 * the page control in step. On the last page the start button, the logo above it and a transparent
 * cover over the whole page are laid out. A tap on the button or anywhere on the cover stores the
 * defaults flag and hands control to the app shell's root screen.
 */
#include "app/VNWelcomeViewController.h"

#include "core/widgets/AppShell.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/WeakBind.h"

namespace strido {

void VNWelcomeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    automaticallyAdjustsScrollViewInsets = false;
    currentImageViewIndex = 0;
    auto& d = platform::Device::current();
    const double S = d.screenWidth, H = d.screenHeight;
    auto v = view();
    scroll_ = std::make_shared<ui::ScrollView>(v->bounds());
    scroll_->setBackgroundColor(ui::Color::black());
    // Page i lies at x = i * S, and the drag handler snaps to exactly these offsets.
    scroll_->setContentSize({3 * S, H});
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    auto self = std::static_pointer_cast<VNWelcomeViewController>(shared_from_this());
    scroll_->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(self, static_cast<ui::ScrollViewDelegate*>(this)));
    v->addSubview(scroll_);

    pagerVC_ = std::make_shared<ui::PageControl>(ui::Rect::make(0, H - 30, S, 5));
    // The indicator only reflects the page; touching it cannot change the page.
    pagerVC_->setUserInteractionEnabled(false);
    pagerVC_->setNumberOfPages(3);
    pagerVC_->setCurrentPage(0);
    v->addSubview(pagerVC_);

    const char* pages[] = {"page1", "page2", "page3"};
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_shared<ui::ImageView>(ui::Rect::make(i * S, 0, S, H));
        page->setImage(ui::Image::named(pages[i]));
        scroll_->addSubview(page);
    }
    auto start = platform::weakBind(self, &VNWelcomeViewController::startEnjoyBTNPress);
    startButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, H - 65, 100, 30));
    startButton_->setTitle(kStartTitle);
    startButton_->setBackgroundColor(ui::Color::white(1, 0.2));
    startButton_->layer().setBorderColor(ui::Color::white());
    startButton_->layer().setBorderWidth(0.5);
    // The scroll view fills the view, so its centre x plus 2S is the middle of the third page. For
    // example, with S = 375 the button is centred at 937.5.
    startButton_->setCenter({scroll_->center().x + 2 * S, startButton_->center().y});
    startButton_->addAction(ui::ControlEvent::TouchUpInside, start);
    scroll_->addSubview(startButton_);
    auto logo = std::make_shared<ui::ImageView>(ui::Image::named("page3logo"));
    auto lf = logo->frame();
    // The logo sits centred over the start button, with 18 pt between the logo's bottom and the
    // button's top.
    logo->setFrame(ui::Rect::make(startButton_->center().x - lf.size.width / 2,
                                  startButton_->frame().y() - 18 - lf.size.height, lf.size.width, lf.size.height));
    scroll_->addSubview(logo);
    // The cover is added last, so it lies above the button and the logo. A tap anywhere on the
    // third page then runs the same start handler as the button.
    auto cover = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(2 * S, 0, S, H));
    cover->setAccessibilityIdentifier("welcomeLastPage");
    cover->addAction(ui::ControlEvent::TouchUpInside, start);
    scroll_->addSubview(cover);
}

void VNWelcomeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

void VNWelcomeViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    startPoint = scrollView.contentOffset();
}

void VNWelcomeViewController::scrollViewWillEndDraggingWithVelocityTargetContentOffset(ui::ScrollView& scrollView,
                                                                                      ui::Point,
                                                                                      ui::Point& target) {
    // Only the direction counts: every drag moves exactly one page, clamped to pages 0 to 2. A
    // zero dx counts as forward. For example, on page 1 a drag from x 375 with a target of 335
    // gives dx -40, so the page becomes 0 and endPoint becomes x 0.
    const double dx = target.x - startPoint.x;
    if (dx < 0)
        currentImageViewIndex = std::max(0, currentImageViewIndex - 1);
    else
        currentImageViewIndex = std::min(2, currentImageViewIndex + 1);
    pagerVC_->setCurrentPage(currentImageViewIndex);
    endPoint = {currentImageViewIndex * platform::Device::current().screenWidth, 0};
    scrollView.setContentOffset(endPoint, true);
}

void VNWelcomeViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    // Sets the chosen page offset again when the finger lifts, so the scroll animates to endPoint
    // and does not keep its own deceleration.
    scrollView.setContentOffset(endPoint, true);
}

// The flag is written before the shell switches root controllers. If there is no current shell,
// only the flag is written.
void VNWelcomeViewController::startEnjoyBTNPress() {
    platform::UserDefaults::standard().setBool(kDefaultsExits, true);
    if (auto shell = AppShell::current()) shell->changeToRootVC();
}

}  // namespace strido
