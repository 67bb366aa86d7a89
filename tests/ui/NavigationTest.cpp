// Screen lifecycle: load, appear and disappear in the phone's order through
// push, pop, pop-to-root, modal presentation, and the navigation bar.

#include <string>
#include <vector>

#include "UiTestEnv.h"

namespace {

using namespace ui;
using uitest::UiTest;

// Lifecycle calls from every Screen, in call order. The fixture clears it in SetUp so each test
// starts empty.
std::vector<std::string> journal;

class Screen : public ViewController {
public:
    explicit Screen(std::string name) : name_(std::move(name)) { setTitle(name_); }
    void viewDidLoad() override { journal.push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { journal.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { journal.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { journal.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { journal.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
};

using Log = std::vector<std::string>;

// A is the navigation root. Showing the window in SetUp loads A and makes it appear, so tests that
// only look at later events drain the journal first.
class NavigationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        journal.clear();
        a = std::make_shared<Screen>("A");
        b = std::make_shared<Screen>("B");
        c = std::make_shared<Screen>("C");
        nav = std::make_shared<NavigationController>(a);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // Returns the calls recorded so far and empties the journal, so each check sees only the
    // events since the previous one.
    Log take() {
        Log out = journal;
        journal.clear();
        return out;
    }
    std::shared_ptr<Screen> a, b, c;
    NavigationControllerPtr nav;
};

TEST_F(NavigationTest, RootAppearsWhenTheWindowIsShown) {
    EXPECT_EQ((Log{"A.load", "A.willAppear", "A.didAppear"}), take());
    EXPECT_EQ(a->view()->superview(), nav->view().get());
    EXPECT_EQ("A", nav->navigationBar().titleLabel().text());
}

TEST_F(NavigationTest, AnimatedPushAndPopRunTheCallbacksAtTheirTimes) {
    take();
    nav->pushViewController(b, true);
    // An animated push runs B's load and both will-callbacks at once. The did-callbacks wait for
    // the transition, and none arrive at its half way point.
    EXPECT_EQ((Log{"B.load", "A.willDisappear", "B.willAppear"}), take());
    EXPECT_TRUE(nav->isTransitioning());
    advance(NavigationController::kTransitionDuration / 2);
    EXPECT_TRUE(take().empty());
    advance(NavigationController::kTransitionDuration / 2);
    EXPECT_EQ((Log{"A.didDisappear", "B.didAppear"}), take());
    // After the push completes, A's view is taken out of the hierarchy while A stays on the stack.
    EXPECT_EQ(nullptr, a->view()->superview());
    EXPECT_EQ(nav.get(), b->navigationController());
    EXPECT_EQ("B", nav->navigationBar().titleLabel().text());

    auto popped = nav->popViewControllerAnimated(true);
    EXPECT_EQ(b, popped);
    EXPECT_EQ((Log{"B.willDisappear", "A.willAppear"}), take());
    advance(NavigationController::kTransitionDuration);
    EXPECT_EQ((Log{"B.didDisappear", "A.didAppear"}), take());
    // Popping clears B's navigation controller and leaves only the root on the stack.
    EXPECT_EQ(nullptr, b->navigationController());
    EXPECT_EQ(1u, nav->viewControllers().size());
}

TEST_F(NavigationTest, PopToRootSkipsTheScreensBetween) {
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    auto popped = nav->popToRootViewControllerAnimated(false);
    // The popped controllers come back in stack order, B then C. B was never on screen, so it gets
    // no lifecycle calls; only C disappears and A appears.
    ASSERT_EQ(2u, popped.size());
    EXPECT_EQ(b, popped[0]);
    EXPECT_EQ(c, popped[1]);
    EXPECT_EQ((Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}), take());
    EXPECT_EQ(a, nav->topViewController());
}

TEST_F(NavigationTest, APushDuringAnAnimationFinishesTheFirstOne) {
    take();
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    advance(NavigationController::kTransitionDuration);
    Log log = take();
    // The second push first completes the running one, so B appears fully before C loads. One
    // transition duration then finishes C's push as well.
    Log expected{"B.load",        "A.willDisappear", "B.willAppear",   "A.didDisappear", "B.didAppear",
                 "C.load",        "B.willDisappear", "C.willAppear",   "B.didDisappear", "C.didAppear"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ(3u, nav->viewControllers().size());
}

TEST_F(NavigationTest, ModalPresentationCoversAndReturns) {
    take();
    bool presented = false, dismissed = false;
    a->presentViewController(c, true, [&] { presented = true; });
    EXPECT_EQ((Log{"C.load", "A.willDisappear", "C.willAppear"}), take());
    advance(ViewController::kPresentDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ((Log{"A.didDisappear", "C.didAppear"}), take());
    // Presenting from A, which sits inside the navigation controller, records the navigation
    // controller as the presenter.
    EXPECT_EQ(nav.get(), c->presentingViewController());
    EXPECT_EQ(c, nav->presentedViewController());

    c->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    // Dismissal without animation runs its completion and all four callbacks before it returns.
    EXPECT_TRUE(dismissed);
    EXPECT_EQ((Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}), take());
    EXPECT_EQ(nullptr, c->view()->superview());
    EXPECT_EQ(nullptr, nav->presentedViewController());
}

TEST_F(NavigationTest, BarShowsBackButtonAndItems) {
    nav->pushViewController(b, false);
    auto right = BarButtonItem::withTitle("编辑", BarButtonItemStyle::Plain, [] {});
    b->navigationItem().setRightBarButtonItem(right);
    window->layoutTree();
    auto& bar = nav->navigationBar();
    EXPECT_EQ(NavigationBar::kHeight, bar.frame().size.height);
    EXPECT_EQ(right->barView()->superview(), &bar);
    // The back button pops.
    auto back = bar.findView([](const View& v) { return v.displayedText().find('A') != std::string::npos; });
    ASSERT_TRUE(back);
    window->tapView(*back);
    EXPECT_EQ(a, nav->topViewController());
    // A screen whose item hides the back button shows none.
    nav->pushViewController(c, false);
    c->navigationItem().setHidesBackButton(true);
    // Once C's item hides the back button, no bar view shows the text A any more.
    EXPECT_FALSE(bar.findView([](const View& v) { return v.displayedText().find('A') != std::string::npos; }));
}

TEST_F(NavigationTest, AControllerViewAddedToTheWindowAppears) {
    take();
    auto overlay = std::make_shared<Screen>("O");
    // A controller's view added straight to the window still loads and appears. Taking it out runs
    // both disappear callbacks.
    window->addSubview(overlay->view());
    EXPECT_EQ((Log{"O.load", "O.willAppear", "O.didAppear"}), take());
    overlay->view()->removeFromSuperview();
    EXPECT_EQ((Log{"O.willDisappear", "O.didDisappear"}), take());
}

}  // namespace
