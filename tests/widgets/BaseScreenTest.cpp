/*
 * Checks VNViewController inside a VNNavigationController on a test window: which messages it
 * shows as toasts, the login gate on a push, the counted progress indicator, and which web
 * addresses VNHtml5ViewController will load. SetUp builds the window, the screen and its
 * navigation controller, then advances half a second so the first push has finished. toasts()
 * counts alert views, so a test compares the count before and after a call.
 */
#include "WidgetTestSupport.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNProgress.h"
#include "core/widgets/VNPublicErrorView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/NavigationController.h"

using namespace strido;

class BaseScreenTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        makeWindow();
        screen = std::make_shared<VNViewController>();
        screen->setTitle("测试");
        nav = std::make_shared<VNNavigationController>(screen);
        window->setRootViewController(nav);
        // Half a second lets the root push settle before any test runs.
        advance(0.5);
    }
    int toasts() {
        // Every VNCustomAlertView under the navigation controller's view is counted, whether it is
        // a toast or an alert.
        return static_cast<int>(nav->view()->findAllViews([](const ui::View& v) {
            return dynamic_cast<const VNCustomAlertView*>(&v) != nullptr;
        }).size());
    }
    std::shared_ptr<VNViewController> screen;
    std::shared_ptr<VNNavigationController> nav;
};

// Empty and whitespace-only texts show nothing, while an absent text still shows a toast. A JSON
// null shows nothing.
TEST_F(BaseScreenTest, ToastIgnoresBlankButShowsAbsent) {
    struct Case {
        std::optional<std::string> text;
        int shown;
    } cases[] = {{"", 0}, {"  \t", 0}, {std::nullopt, 1}, {"保存成功", 1}};
    for (const auto& c : cases) {
        const int before = toasts();
        screen->showToastAlertWithMessage(c.text);
        EXPECT_EQ(toasts() - before, c.shown);
    }
    const int before = toasts();
    screen->showToastAlertWithMessage(nlohmann::json(nullptr));
    EXPECT_EQ(toasts(), before);
}

TEST_F(BaseScreenTest, LoginCheckAndProgressStack) {
    // A default user record means nobody is logged in.
    VNUserModel::shareInstance() = VNUserModel();
    auto target = std::make_shared<VNPlaceholderViewController>("VNTarget", "目标");
    screen->checkLoginPushanimated(target, false);
    advance(0.5);
    // The check pushes a placeholder login screen in place of the target.
    auto top = std::dynamic_pointer_cast<VNPlaceholderViewController>(nav->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->screenClassName(), "VNLoginViewController");
    EXPECT_EQ(top->title(), "登录");
    screen->showProgress();
    screen->showProgress();
    // Progress is counted, so two shows and one hide leave one indicator.
    screen->hideProgress();
    EXPECT_EQ(progress::count(screen->view()), 1);
    screen->showProgress();
    // hideAllProgress removes the indicator whatever the count.
    screen->hideAllProgress();
    EXPECT_EQ(progress::count(screen->view()), 0);
    EXPECT_EQ(nav->navigationBar().barTintColor(), ui::Color::black());
}

// Addresses that are not http or https get the error view with kLoadFailedText, and the web view
// is left with no request. pageTitle still names the page.
TEST_F(BaseScreenTest, WebPageOpensOnlyHttpAndHttps) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x"}) {
        auto page = std::make_shared<VNHtml5ViewController>();
        page->setWebUrl(url);
        page->setPageTitle(std::string("规则说明"));
        nav->pushViewController(page, false);
        advance(0.5);
        EXPECT_EQ(page->title(), "规则说明");
        auto error = page->view()->findView([](const ui::View& v) { return dynamic_cast<const VNPublicErrorView*>(&v); });
        ASSERT_TRUE(error) << url;
        EXPECT_EQ(std::static_pointer_cast<VNPublicErrorView>(error)->description(), VNHtml5ViewController::kLoadFailedText);
        EXPECT_TRUE(page->h5WebView()->request().url.empty()) << url;
        nav->popViewControllerAnimated(false);
    }
    auto untitled = std::make_shared<VNHtml5ViewController>();
    untitled->setTitle("平台标题");
    untitled->setWebUrl("http://127.0.0.1:1/x");
    nav->pushViewController(untitled, false);
    advance(0.5);
    // Without a pageTitle, the title set with setTitle is replaced by an empty one.
    EXPECT_EQ(untitled->title(), "");  // only pageTitle names the page
}
