/*
 * Controller of the side menu: a background image, a VNLeftMenuView that takes this controller as
 * delegate, and a refresh on the kNotificationRefreshLeftMenu notice. A refresh reloads the rows,
 * fetches the activity flag while logged in until it becomes 1, and shows a hint overlay once per
 * mobile number. A selected row is mapped by its MenuAction to a screen, and the slide menu is
 * closed before each push. flag records that a refresh happened since the menu last disappeared,
 * so the next appearance re-sets the head image.
 */
#include "app/VNLeftMenuController.h"

#include "app/LeftSlideViewController.h"
#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/util/StringUtils.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNProgress.h"
#include "platform/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Gesture.h"

namespace strido {

VNLeftMenuController::~VNLeftMenuController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void VNLeftMenuController::viewDidLoad() {
    VNViewController::viewDidLoad();
    auto& d = platform::Device::current();
    // Width screen - 53 matches the part that the slide container uncovers.
    auto bg = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, d.screenWidth - 53, d.screenHeight));
    bg->setImage(ui::Image::named("menu_background"));
    view()->addSubview(bg);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, VNAccountService::kNotificationRefreshLeftMenu, [weak](const platform::Notification&) {
            // The observer holds only a weak pointer; once the controller is gone, notices are
            // dropped.
            if (auto self = std::static_pointer_cast<VNLeftMenuController>(weak.lock())) self->refreshLeftMenuView();
        });
    // 0 means the activity flag is unknown, so the first refresh asks for it.
    actFlag = 0;
    initLeftMenuView();
}

void VNLeftMenuController::initLeftMenuView() {
    // The old menu view is removed first, so repeated calls do not stack views.
    if (leftMenuView_) leftMenuView_->removeFromSuperview();
    auto& d = platform::Device::current();
    // shared_from_this requires the controller to be owned by a shared_ptr by the time viewDidLoad
    // runs. The delegate pointer shares that ownership through the aliasing constructor while
    // pointing at the delegate base.
    auto self = std::static_pointer_cast<VNLeftMenuController>(shared_from_this());
    leftMenuView_ = VNLeftMenuView::make(ui::Rect::make(0, 0, d.screenWidth - 53, d.screenHeight),
                                         std::shared_ptr<VNLeftMenuDelegate>(self, static_cast<VNLeftMenuDelegate*>(this)));
    view()->addSubview(leftMenuView_);
}

void VNLeftMenuController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    // The head image is only re-set when a refresh came after the last disappearance.
    if (flag == 1 && leftMenuView_) leftMenuView_->setHeadImage();
}

void VNLeftMenuController::viewWillDisappear(bool animated) {
    VNViewController::viewWillDisappear(animated);
    flag = 0;
}

void VNLeftMenuController::refreshLeftMenuView() {
    if (!leftMenuView_) return;
    leftMenuView_->refreshLeftMenu();
    flag = 1;
    auto& record = VNUserModel::shareInstance();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Once a reply sets actFlag to 1, later refreshes stop asking. A failed reply leaves actFlag
    // unchanged, so the next refresh asks again.
    if (actFlag != 1 && record.isLogined()) {
        VNAccountService::getActivityCallback([weak](const VNResponse& response) {
            auto self = std::static_pointer_cast<VNLeftMenuController>(weak.lock());
            if (!self || !response.isSuccess) return;
            const auto& c = response.content();
            // value_or(0) makes a missing or unreadable flag 0, which keeps the request going on
            // later refreshes.
            const long long f = net::countValue(net::member(c, "flag"), -net::kMaxCount, net::kMaxCount).value_or(0);
            self->actFlag = f;
            // words is empty unless the content is an object with a text member "words".
            std::string words = c.is_object() && c.contains("words") && c["words"].is_string()
                                    ? c["words"].get<std::string>()
                                    : std::string();
            self->leftMenuView_->loadViewWithResponseandWords(f, words);
        });
    }
    if (record.isLogined()) {
        // Without a mobile number the key is just "USER". The flag is saved as soon as the hint is
        // added, so the hint shows once per key, and only while the nickname or head URL is blank.
        const std::string key = "USER" + record.mobileNo().value_or("");
        if (!VNSaveDataUtils::getUserDefaultsBoolForKey(key) &&
            (StringUtils::isNullOrEmpty(record.nickName()) || StringUtils::isNullOrEmpty(record.headUrl()))) {
            view()->addSubview(leaderView());
            VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(true, key);
        }
    }
}

// Created once and reused. Tapping it removes it from its superview; the weak pointer keeps the
// recognizer it owns from holding it alive.
std::shared_ptr<ui::ImageView> VNLeftMenuController::leaderView() {
    if (!leaderView_) {
        auto& d = platform::Device::current();
        leaderView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight));
        leaderView_->setBackgroundColor(ui::Color::clear());
        leaderView_->setImage(ui::Image::named(kHintImageName));
        leaderView_->setUserInteractionEnabled(true);
        leaderView_->setAccessibilityIdentifier(kHintImageName);
        std::weak_ptr<ui::ImageView> weakHint = leaderView_;
        leaderView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakHint](ui::GestureRecognizer&) {
            if (auto hint = weakHint.lock()) hint->removeFromSuperview();
        }));
    }
    return leaderView_;
}

void VNLeftMenuController::refreshHeadImageWithImageData(const std::string& imageData) {
    if (!leftMenuView_) return;
    leftMenuView_->refreshHeadImageWithImageData(imageData);
}

// Does nothing when there is no shell or its root is another controller type.
void VNLeftMenuController::closeMenu() {
    if (auto shell = AppShell::current())
        if (auto slide = std::dynamic_pointer_cast<LeftSlideViewController>(shell->leftSideVC())) slide->closeLeftView();
}

void VNLeftMenuController::pushVCanimated(const ui::ViewControllerPtr& vc, bool animated) {
    // The menu is closed first so the pushed screen is not left under the uncovered menu.
    closeMenu();
    pushViewControlleranimated(vc, animated);
}

// The path is appended to the base URL as it stands, with no separator added.
static std::string servicePage(const char* path) { return AppSettings::current().appServiceBaseURL + path; }

void VNLeftMenuController::skipToActivityView() {
    pushVCanimated(makeWebScreen("VNHelpViewController", servicePage("/strido/web/activityPage"), "活动"), true);
}

void VNLeftMenuController::skipToHelpView() {
    pushVCanimated(makeWebScreen("VNHelpViewController", servicePage("/strido/web/help"), "帮助"), true);
}

void VNLeftMenuController::enterRecommendView() {
    closeMenu();
    openHtml5ViewviewTitle(servicePage("/strido/web/friendRecommend"), "友情推荐");
}

void VNLeftMenuController::skipToHistoryIncomeView() {
    pushVCanimated(makeScreen("VNHistoryViewController", "历史运动收益"), true);
}

void VNLeftMenuController::changeHeadImage() { pushToInformationViewControllerWithString("头像"); }
void VNLeftMenuController::changeName() { pushToInformationViewControllerWithString("昵称"); }

void VNLeftMenuController::pushToInformationViewControllerWithString(const std::string& what) {
    if (VNUserModel::shareInstance().isLogined())
        pushVCanimated(makeScreen("VNMyInformationViewController", "我的信息"), true);
    else
        showToastAlertWithMessage("只有登录后才能修改" + what + "，请登录!");
}

void VNLeftMenuController::showToastAlertWithMessage(const std::optional<std::string>& message) {
    VNCustomAlertView::initWithToastMessagedelegate(message)->showAlertViewOn(view());
}

void VNLeftMenuController::inviteGate() {
    auto& record = VNUserModel::shareInstance();
    // Without an id number the user goes straight to rule screen A, and no query is made.
    if (StringUtils::isNullOrEmpty(record.idNo())) {
        pushVCanimated(makeScreen("VNInviteRuleAViewController", "邀请规则"), true);
        return;
    }
    auto& query = shellHooks().queryForInviteSum;
    // When the hook is missing, the hook is reported unset and the row does nothing visible.
    if (!query) {
        unsetShellHook("queryForInviteSum");
        return;
    }
    auto window = ui::Application::shared().keyWindowPtr();
    progress::show(window);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    query([weak, window](const VNResponse& response) {
        // The progress is hidden before the controller check, so it also goes away if the
        // controller is already gone.
        progress::hideAll(window);
        auto self = std::static_pointer_cast<VNLeftMenuController>(weak.lock());
        if (!self) return;
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(response.responseContent);
            return;
        }
        const auto& c = response.content();
        // A missing or unreadable total counts as 0 and leads to rule screen B; any other total
        // opens the invite screen.
        const long long total = net::countValue(net::member(c, "totalValidInvite")).value_or(0);
        if (total != 0)
            self->pushVCanimated(makeScreen("VNinviteViewController", "邀请好友"), true);
        else
            self->pushVCanimated(makeScreen("VNInviteRuleBViewController", "邀请规则"), true);
    });
}

void VNLeftMenuController::didSelectRowAction(int row) {
    if (!leftMenuView_) return;
    const auto& entries = leftMenuView_->entries();
    // Out-of-range rows are ignored. Each row is dispatched by the action stored in its entry, not
    // by its index, since the rows differ between logged-in and logged-out states.
    if (row < 0 || row >= static_cast<int>(entries.size())) return;
    switch (entries[row].action) {
        case MenuAction::MyStrido: pushVCanimated(makeScreen("VNMyStridoViewController", "我的Strido"), true); break;
        case MenuAction::Activity: skipToActivityView(); break;
        case MenuAction::Help: skipToHelpView(); break;
        case MenuAction::AboutUs: pushVCanimated(makeScreen("VNAboutUsViewController", "关于我们"), true); break;
        case MenuAction::InviteFriends: inviteGate(); break;
        case MenuAction::Share: pushVCanimated(makeScreen("VNShareViewController", "分享"), true); break;
        case MenuAction::Recommend: enterRecommendView(); break;
    }
}

}  // namespace strido
