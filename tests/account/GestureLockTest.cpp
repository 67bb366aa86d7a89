// The gesture lock: the grid's geometry, strokes drawn through raw touches,
// the skipped-circle rule, set and verify mode with their texts, the error
// stroke and its wipe, and where the pattern is kept.
#include "AccountTestSupport.h"
#include "account/PCCircleView.h"
#include "account/VNGestureView.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

using namespace accounttest;

namespace {

// Records what the gesture view tells its owner.
struct Owner : VNGestureViewDelegate {
    int set = 0, failed = 0, fingerprint = 0, other = 0;
    void didSetGesturePasswordSuessed(VNGestureView&) override { ++set; }
    void didCheckGesturePasswordFaild(VNGestureView&) override { ++failed; }
    void setTouchIDOnButtonClick(ui::Button&) override { ++fingerprint; }
    void loginOtherAccount(VNGestureView&) override { ++other; }
};

// Records the grid's reports.
struct Reports : CircleViewDelegate {
    std::vector<std::string> strokes;
    void circleViewtypedidCompleteLoginGestureresult(PCCircleView&, int, const std::string& g, bool) override {
        strokes.push_back(g);
    }
};

class GestureLockTest : public AccountTest {
protected:
    std::shared_ptr<VNGestureView> show(int type, bool fingerprintHidden = false) {
        if (!window) makeWindow();
        auto v = VNGestureView::initWithFramegestureTypetouchIDBtnHidden(window->bounds(), type, fingerprintHidden);
        v->setDelegate(owner);
        window->addSubview(v);
        window->layoutTree();
        return v;
    }
    void draw(const std::shared_ptr<VNGestureView>& v, const std::string& tags) {
        testenv::strokeThrough(*window, testenv::tagCentres(*v->circleView(), tags));
    }
    // Down on the first circle, straight to each next one in a single move, up.
    void jump(PCCircleView& grid, const std::string& tags) {
        auto points = testenv::tagCentres(grid, tags);
        window->sendTouch(ui::TouchPhase::Began, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) window->sendTouch(ui::TouchPhase::Moved, points[i]);
        window->sendTouch(ui::TouchPhase::Ended, points.back());
    }
    std::vector<int> states(PCCircleView& grid) {
        std::vector<int> out;
        for (auto& c : grid.circles()) out.push_back(c->state());
        return out;
    }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(GestureLockTest, GridSizesOnTheThreeScreens) {
    struct Row {
        double w, h, side;
    } rows[] = {{320, 568, 280}, {375, 667, 295}, {414, 736, 334}};
    for (const auto& r : rows) {
        makeWindow(r.w, r.h);
        PCCircleView grid;
        grid.layoutIfNeeded();
        EXPECT_EQ(grid.frame().width(), r.side) << r.w;
        EXPECT_EQ(grid.center(), (ui::Point{r.w / 2, r.h * 3 / 5})) << r.w;
        const double m = (r.side - 210) / 3;
        EXPECT_NEAR(grid.circles()[0]->frame().minX(), m / 2, 1e-9);
        EXPECT_NEAR(grid.circles()[8]->frame().minY(), m / 2 + 2 * (m + 70), 1e-9);
        EXPECT_EQ(grid.circles()[4]->tag(), 5);
    }
    // The preview's circles lie 2, 16 and 30 pt from its edges.
    PCCircleInfoView preview(ui::Rect::make(0, 0, 42, 42));
    preview.layoutIfNeeded();
    EXPECT_EQ(preview.circles()[0]->frame(), ui::Rect::make(2, 2, 10, 10));
    EXPECT_EQ(preview.circles()[8]->frame(), ui::Rect::make(30, 30, 10, 10));
}

TEST_F(GestureLockTest, AJumpOverOneCircleJoinsIt) {
    makeWindow();
    struct Row {
        const char* drawn;
        const char* joined;
    } rows[] = {{"13", "123"}, {"19", "159"}, {"37", "357"}, {"28", "258"}, {"16", "16"},
                {"213", "213"},  // a middle circle already joined stays where it is
                {"1397", "1236987"}};
    auto grid = std::make_shared<PCCircleView>();
    auto reports = std::make_shared<Reports>();
    grid->setType(CircleViewTypeVerify);
    grid->setDelegate(reports);
    window->addSubview(grid);
    for (const auto& r : rows) {
        jump(*grid, r.drawn);
        advance(1.1);
        ASSERT_FALSE(reports->strokes.empty());
        EXPECT_EQ(reports->strokes.back(), r.joined) << r.drawn;
    }
}

TEST_F(GestureLockTest, SetModeTooShortThenFirstDrawingThenConfirmation) {
    auto v = show(GestureTypeSet);
    EXPECT_EQ(v->lockLabel()->text(), "绘制手势密码");
    EXPECT_FALSE(v->setTouchIdBtn()->isHidden());
    EXPECT_FALSE(shows("登录其他账户"));

    // Three circles: too short, amber, wiped 1.0 s later; nothing kept.
    draw(v, "123");
    EXPECT_EQ(v->lockLabel()->text(), "最少连接4个点，请重新输入");
    EXPECT_EQ(v->lockLabel()->textColor(), ui::Color::rgb(243, 189, 0));
    EXPECT_EQ(states(*v->circleView()), (std::vector<int>{3, 3, 5, 1, 1, 1, 1, 1, 1}));
    advance(0.9);
    EXPECT_EQ(v->circleView()->circleSet().size(), 3u);
    advance(0.2);
    EXPECT_TRUE(v->circleView()->circleSet().empty());
    EXPECT_FALSE(PCCircleViewConst::getGestureWithKey(kGestureOneSaveKey));

    // While drawing in set mode the joined circles are selected and the last is the last.
    auto points = testenv::tagCentres(*v->circleView(), "1236");
    window->sendTouch(ui::TouchPhase::Began, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) window->sendTouch(ui::TouchPhase::Moved, points[i]);
    EXPECT_EQ(states(*v->circleView()), (std::vector<int>{2, 2, 2, 1, 1, 4, 1, 1, 1}));
    window->sendTouch(ui::TouchPhase::Ended, points.back());
    EXPECT_EQ(v->lockLabel()->text(), "再次绘制解锁图案");
    std::vector<int> lit;
    for (auto& c : v->infoView()->circles())
        if (c->state() == CircleStateSelected) lit.push_back(c->tag());
    EXPECT_EQ(lit, (std::vector<int>{1, 2, 3, 6}));

    // Now a short stroke is a mismatch; so is a different one, and the first drawing stays.
    draw(v, "123");
    EXPECT_EQ(v->lockLabel()->text(), "与上次绘制不一致，请重新绘制");
    advance(1.1);
    draw(v, "14789");
    EXPECT_EQ(v->lockLabel()->text(), "与上次绘制不一致，请重新绘制");
    advance(1.1);
    EXPECT_EQ(owner->set, 0);

    // Confirmed with a jump from 1 straight to 3: 2 joins and the texts match.
    jump(*v->circleView(), "136");
    EXPECT_EQ(v->lockLabel()->text(), "设置成功");
    EXPECT_EQ(owner->set, 1);
    EXPECT_TRUE(VNUserModel::shareInstance().isSetGesturePwd());
    EXPECT_TRUE(PCCircleViewConst::gestureMatchesKey("1236", kGestureFinalSaveKey));
    EXPECT_FALSE(PCCircleViewConst::gestureMatchesKey("1478", kGestureFinalSaveKey));
}

TEST_F(GestureLockTest, ThePatternIsKeptOnlyAsASaltedDigest) {
    auto v = show(GestureTypeSet);
    draw(v, "1236");
    // The first drawing never reaches the disk.
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("gestureOneSaveKey"));
    draw(v, "1236");
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_FALSE(defaults.hasKey("gestureOneSaveKey"));
    EXPECT_FALSE(defaults.hasKey("gestureFinalSaveKey"));
    auto kept = PCCircleViewConst::getGestureWithKey(kGestureFinalSaveKey);
    ASSERT_TRUE(kept);
    EXPECT_NE(*kept, "1236");
    EXPECT_EQ(kept->rfind("pbkdf2-sha256$", 0), 0u);
    // The same pattern set twice gives two different digests (a fresh salt each time).
    EXPECT_NE(PCCircleViewConst::digestForGesture("1236"), PCCircleViewConst::digestForGesture("1236"));
    // A digest that does not parse matches nothing.
    EXPECT_FALSE(PCCircleViewConst::digestMatches("pbkdf2-sha256$x$00$00", "1236"));
    // Creating any gesture view drops a first drawing left by an earlier one.
    auto again = show(GestureTypeSet);
    draw(again, "14789");
    EXPECT_TRUE(PCCircleViewConst::getGestureWithKey(kGestureOneSaveKey));
    show(GestureTypeVerify);
    EXPECT_FALSE(PCCircleViewConst::getGestureWithKey(kGestureOneSaveKey));
    // Removing the confirmed pattern leaves nothing to read.
    EXPECT_TRUE(PCCircleViewConst::saveGestureKey(std::nullopt, kGestureFinalSaveKey));
    EXPECT_FALSE(PCCircleViewConst::getGestureWithKey(kGestureFinalSaveKey));
}

TEST_F(GestureLockTest, APatternAnOlderBuildLeftInTheDefaultsMovesIntoTheKeychain) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("gestureFinalSaveKey", "14789");
    defaults.setString("gestureOneSaveKey", "14789");
    EXPECT_TRUE(PCCircleViewConst::gestureMatchesKey("14789", kGestureFinalSaveKey));
    EXPECT_FALSE(defaults.hasKey("gestureFinalSaveKey"));
    EXPECT_FALSE(defaults.hasKey("gestureOneSaveKey"));
}

TEST_F(GestureLockTest, AKeychainThatRefusesThePatternSetsNothing) {
    auto v = show(GestureTypeSet);
    draw(v, "1236");
    platform::Keychain::setWritesFail(true);
    draw(v, "1236");
    platform::Keychain::setWritesFail(false);
    EXPECT_EQ(v->lockLabel()->text(), "手势密码保存失败，请重新绘制");
    EXPECT_EQ(owner->set, 0);
    EXPECT_FALSE(VNUserModel::shareInstance().isSetGesturePwd());
    // The user starts again: the next stroke is a first drawing.
    advance(1.1);
    draw(v, "1236");
    EXPECT_EQ(v->lockLabel()->text(), "再次绘制解锁图案");
}

TEST_F(GestureLockTest, VerifyModeFiveAttemptsThenNoMoreStrokes) {
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("1236"), kGestureFinalSaveKey));
    auto v = show(GestureTypeVerify);
    EXPECT_EQ(v->lockLabel()->text(), "验证手势密码");
    EXPECT_TRUE(shows("登录其他账户"));
    EXPECT_FALSE(v->infoView()->superview());
    EXPECT_FALSE(shows("设置指纹密码"));

    // During a verify stroke every joined circle shows as the last.
    auto points = testenv::tagCentres(*v->circleView(), "147");
    window->sendTouch(ui::TouchPhase::Began, points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) window->sendTouch(ui::TouchPhase::Moved, points[i]);
    EXPECT_EQ(states(*v->circleView()), (std::vector<int>{4, 1, 1, 4, 1, 1, 4, 1, 1}));
    window->sendTouch(ui::TouchPhase::Ended, points.back());
    EXPECT_EQ(v->lockLabel()->text(), "密码错误,还可以再输入4次");
    advance(1.1);

    // A stroke that touches no circle is no attempt.
    testenv::strokeThrough(*window, {{5, 100}, {40, 120}});
    EXPECT_EQ(v->count(), 4);

    // One wrong circle is an attempt too, shown amber.
    draw(v, "5");
    EXPECT_EQ(v->lockLabel()->text(), "密码错误,还可以再输入3次");
    EXPECT_EQ(v->circleView()->circles()[4]->state(), CircleStateLastOneError);
    advance(1.1);
    for (const char* text : {"密码错误,还可以再输入2次", "密码错误,还可以再输入1次", "验证次数超限,请重新登录"}) {
        draw(v, "9");
        EXPECT_EQ(v->lockLabel()->text(), text);
        advance(1.1);
    }
    EXPECT_EQ(owner->failed, 1);
    // A sixth stroke is not taken, and the right one does not unlock any more.
    draw(v, "1236");
    EXPECT_EQ(owner->failed, 1);
    EXPECT_EQ(v->lockLabel()->text(), "验证次数超限,请重新登录");
    advance(1);
    EXPECT_EQ(v->superview(), window.get());
    // "登录其他账户" still reaches the owner.
    tap(viewShowing("登录其他账户"));
    EXPECT_EQ(owner->other, 1);
}

TEST_F(GestureLockTest, TheRightPatternFadesTheVerifyViewAway) {
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("14789"), kGestureFinalSaveKey));
    auto v = show(GestureTypeVerify);
    draw(v, "14789");
    EXPECT_EQ(owner->failed + owner->set, 0);
    advance(0.25);
    EXPECT_GT(v->presentationState().opacity, 0.1);
    EXPECT_LT(v->presentationState().opacity, 0.9);
    advance(0.3);
    EXPECT_EQ(v->superview(), nullptr);
}

TEST_F(GestureLockTest, ANewStrokeWipesAnErrorAndTheLateWipeSparesIt) {
    ASSERT_TRUE(PCCircleViewConst::saveGestureKey(std::string("1236"), kGestureFinalSaveKey));
    auto v = show(GestureTypeVerify);
    draw(v, "789");
    EXPECT_EQ(v->circleView()->getCircleState(), CircleStateError);
    advance(0.5);
    auto points = testenv::tagCentres(*v->circleView(), "123");
    window->sendTouch(ui::TouchPhase::Began, points[0]);
    window->sendTouch(ui::TouchPhase::Moved, points[1]);
    EXPECT_EQ(PCCircleView::getGestureResultFromCircleSet(v->circleView()->circleSet()), "12");
    advance(0.7);  // past the wrong stroke's delayed wipe
    EXPECT_EQ(PCCircleView::getGestureResultFromCircleSet(v->circleView()->circleSet()), "12");
    window->sendTouch(ui::TouchPhase::Ended, points[1]);
}

TEST_F(GestureLockTest, FingerprintButtonWithoutEnrolledFingers) {
    platform::LocalAuthentication::setAvailability(platform::AuthError::NotEnrolled);
    auto v = show(GestureTypeSet);
    tap(v->setTouchIdBtn());
    auto alert = ui::AlertController::visibleAlertIn(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "您的设备没有录入指纹");
    ASSERT_EQ(alert->buttons().size(), 1u);
    EXPECT_EQ(alert->buttons()[0]->currentTitle(), "知道了");
    alert->tapButtonAtIndex(0);
    EXPECT_EQ(owner->fingerprint, 0);
    EXPECT_EQ(v->lockLabel()->text(), "绘制手势密码");
    // With fingerprints the owner is told.
    platform::LocalAuthentication::setAvailability(std::nullopt);
    tap(v->setTouchIdBtn());
    EXPECT_EQ(owner->fingerprint, 1);
}

}  // namespace
