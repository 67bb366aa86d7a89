/*
 * Runs the home screen. It builds the background, step panel, gauge and footer, listens for login,
 * logout and refresh notifications, and drives the step road. A step reading fills the step panel
 * and, when asked, leads to uploadUserStepInfo, which either reports the steps and then fetches
 * income after a delay, or fetches income straight away. The income reply refreshes the gauge,
 * panel and footer from a snapshot of the user record. Every request tied to a login joins
 * loginRequests_, so a logout or a new login drops their replies along with the shared status
 * indicator. The delayed refresh tasks are held in getIncomeTask_ and showUpdateBtnTask_, and both
 * are cancelled on logout and on destruction.
 */
#include "steps/VNHomeViewController.h"

#include <algorithm>
#include <cctype>

#include "core/service/PayPasswordStatus.h"
#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNPWDManageService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSDateUtils.h"
#include "core/util/StringUtils.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/SlideContainer.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/WeakBind.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/net/URLLoader.h"
#include "steps/LocalDays.h"
#include "steps/StepsSetup.h"
#include "steps/StepsTexts.h"
#include "steps/StepsViews.h"
#include "steps/VNHealthKitStorage.h"
#include "steps/VNHomeService.h"

namespace strido {

using namespace stepstexts;

namespace {

std::shared_ptr<SlideContainer> slideContainer() {
    auto shell = AppShell::current();
    // Null when there is no shell or its left-side controller is not a SlideContainer; every
    // caller checks the result before using it.
    return shell ? std::dynamic_pointer_cast<SlideContainer>(shell->leftSideVC()) : nullptr;
}

void track(const char* event) { platform::AnalyticsClient::shared().event(event); }

// A link the system may open: only web addresses.
bool isWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

double W() { return stepsviews::screenWidth(); }
double H() { return stepsviews::screenHeight(); }

}  // namespace

VNHomeViewController::VNHomeViewController() = default;

VNHomeViewController::~VNHomeViewController() {
    // A task id of 0 means nothing is pending; any other id is a delayed call on this controller
    // that must not outlive it.
    auto& loop = platform::RunLoop::main();
    if (getIncomeTask_) loop.cancel(getIncomeTask_);
    if (showUpdateBtnTask_) loop.cancel(showUpdateBtnTask_);
}

std::shared_ptr<VNHomeViewController> VNHomeViewController::self() {
    // The controller must be owned by a shared_ptr, because delegates and callbacks take shared or
    // weak pointers from here; with no owner, shared_from_this throws.
    return std::static_pointer_cast<VNHomeViewController>(shared_from_this());
}

ui::ViewPtr VNHomeViewController::navigationView() {
    auto nav = navigation();
    // Overlays such as the guide, the coin rain and the pop-ups go on the navigation view when
    // there is one, so they also cover the bar.
    return nav ? nav->view() : view();
}

void VNHomeViewController::observe(const char* name, void (VNHomeViewController::*handler)()) {
    // The handler is bound through weakBind, and the registration is keyed on a weak pointer to
    // this controller rather than a strong one.
    auto call = platform::weakBind(this, handler);
    platform::NotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(weak_from_this()), name,
                                                              [call](const platform::Notification&) { call(); });
}

// ---- building -----------------------------------------------------------------------------------------

void VNHomeViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    // 1. The home picture at the back: it takes the place of the base
    // screen's own background, which it would cover whole.
    auto background = view()->subviews().empty() ? nullptr
                                                 : ui::view_cast<ui::ImageView>(view()->subviews().front());
    if (!background) {
        background = std::make_shared<ui::ImageView>();
        view()->insertSubviewAtIndex(background, 0);
    }
    background->setFrame(ui::Rect::make(0, 0, W(), H()));
    background->setImage(ui::Image::named("home_background"));
    // 2. The figures, then the seven observers.
    minRate = kDefaultGaugeRates.min;
    maxRate = kDefaultGaugeRates.max;
    currRate = minRate;
    todayIncome = 0;
    currRank = "0";
    accountAmt = "0.00";
    expAmt = 0;
    observe(kNotificationLogined, &VNHomeViewController::loginNotification);
    observe(kNotificationAutoLogined, &VNHomeViewController::autoLoginNotifaction);
    observe(kNotificationRefreshUserSteps, &VNHomeViewController::refreshUserStepNotifaction);
    observe(kNotificationRefreshBalanceAmt, &VNHomeViewController::refreshBalanceAmtNotifaction);
    observe(kNotificationLoginOut, &VNHomeViewController::loginOutNotification);
    observe(VNAccountService::kNotificationRefreshMinRateAndMaxRate, &VNHomeViewController::refreshMinAndMaxRateNotifaction);
    observe(VNAccountService::kInformationSetState, &VNHomeViewController::informationSetStatue);
    // 3-7.
    initNavigateView();
    initStepInfoView();
    initChartView();
    initFotterAccountView();
    // 8. The first start reads steps at once.
    if (VNSaveDataUtils::getUserDefaultsBoolForKey(kDefaultsIsFirstJoin)) getUserSteps(false);
    // 9. A new advertisement shows once.
    auto show = VNSaveDataUtils::getDataFromUserDefaultsForKey(kDefaultsShowAd);
    if (show && show->is_string() && show->get<std::string>() == "YES") {
        // The flag becomes "NO" before the pop-up is attempted, so the advertisement is tried once
        // even if its picture never loads.
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json("NO"), kDefaultsShowAd);
        showNotifiCationView();
    }
    // 10.
    informationSetStatue();
}

void VNHomeViewController::initNavigateView() {
    setTitle(kHomeTitle);
    const ui::Image me = ui::Image::named("home_me");
    auto menu = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, me.size().width, me.size().height));
    menu->setImage(me);
    menu->setAccessibilityIdentifier("homeMenu");
    menu->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNHomeViewController::openMenuAction));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(menu));

    const ui::Image news = ui::Image::named("news");
    rightBtn = VNBadgeButton::initWithFrame(ui::Rect::make(0, 0, news.size().width, news.size().height));
    rightBtn->setBackgroundImage(news);
    rightBtn->setAccessibilityIdentifier("messages");
    rightBtn->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNHomeViewController::rightItemAction));
    // The badge starts hidden and is shown only when the stored read-state flag is set.
    rightBtn->badgeImageView()->setHidden(true);
    if (platform::UserDefaults::standard().boolForKey(VNAccountService::kInformationSetState))
        rightBtn->badgeImageView()->setHidden(false);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightBtn));
}

void VNHomeViewController::initStepInfoView() {
    // The panel sits 89 points from the top with 20-point side margins, and is 65 points high.
    stepInfoView = VNStepInfoView::initWithFrame(ui::Rect::make(20, 89, W() - 40, 65));
    stepInfoView->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    stepInfoView->layer().setCornerRadius(3);
    stepInfoView->delegate = std::dynamic_pointer_cast<VNStepInfoViewDelegate>(self());
    view()->addSubview(stepInfoView);
    stepInfoView->changeYesterdayIncomeInfo(currRank);
    stepInfoView->changeStepAndKcalInfokcal(0, 0);
}

void VNHomeViewController::initChartView() {
    using HeightClass = platform::Device::HeightClass;
    const HeightClass heights = platform::Device::current().heightClass();
    // The gap between the panel and the gauge grows with the device height class: 10, 25 or 40
    // points.
    const double gap = heights == HeightClass::Small ? 10 : heights == HeightClass::Medium ? 25 : 40;
    ui::Rect frame = ui::Rect::make(0, stepInfoView->frame().maxY() + gap, W(), W());
    // A screen shorter than 568 points has no room for a gauge as wide as the screen: a
    // smaller one, centred, ends above the footer (its help and safety buttons on screen).
    if (H() < 568) {
        const double footerHeight = 57;
        // Example: W 320, H 480, panel maxY 154 and a Small gap of 10 give y 164. The side is
        // min(320, 480 - 57 - 164 = 259) = 259, and x = (320 - 259) / 2 = 30.5.
        const double side = std::min(W(), H() - footerHeight - frame.y());
        frame = ui::Rect::make((W() - side) / 2, frame.y(), side, side);
    }
    chartView = VNChartView::initWithFrame(frame);
    chartView->setBaseValue(4.2f);
    chartView->setScaleEndAngle(325);
    // The scale runs from 35 to 325 degrees.
    chartView->setScaleStartAngle(35);
    chartView->setMinYield(minRate);
    chartView->setMaxYield(maxRate);
    // The needle starts at the minimum, so the percent is min / max; later refreshes use currRate
    // / maxRate.
    chartView->setPercentValue(minRate / maxRate);
    chartView->setEveryDayMaxYield(todayIncome);
    chartView->setChartDelegate(std::dynamic_pointer_cast<VNChartViewDelegate>(self()));
    chartView->setAccessibilityIdentifier("gauge");
    view()->addSubview(chartView);
}

void VNHomeViewController::initFotterAccountView() {
    // The builder can run again on login and logout, so the old bubble menu and footer come off
    // first and views do not stack. The bubble menu is rebuilt only for a logged-in user.
    if (upMenuView) {
        upMenuView->removeFromSuperview();
        upMenuView.reset();
    }
    if (fotterAccountView) fotterAccountView->removeFromSuperview();
    fotterAccountView = VNFotterAccountView::initWithFrame(ui::Rect::make(0, H() - 57, W(), 57));
    fotterAccountView->delegate = std::dynamic_pointer_cast<VNFotterAccountViewDelegate>(self());
    fotterAccountView->setAccessibilityIdentifier("footer");
    view()->addSubview(fotterAccountView);
    if (VNUserModel::shareInstance().isLogined()) initAddMenuView();
    fotterAccountView->changeCurrentIncomeAndRateAndBalanceAmt(accountAmt);
}

void VNHomeViewController::initAddMenuView() {
    auto home = fotterAccountView->createHomeButtonView();
    const ui::Size size = home->bounds().size;
    const ui::Rect bounds = view()->bounds();
    // The bubble menu takes the size of the footer's home button and sits 20 points from the right
    // edge and 5 from the bottom, opening upward. The footer is its delegate.
    upMenuView = ui::BubbleMenuButton::initWithFrameexpansionDirection(
        ui::Rect::make(bounds.size.width - size.width - 20, bounds.size.height - size.height - 5, size.width, size.height),
        ui::BubbleExpansionDirection::Up);
    upMenuView->setHomeButtonView(home);
    upMenuView->addButtons(fotterAccountView->createMenuButton());
    upMenuView->delegate = fotterAccountView;
    view()->addSubview(upMenuView);
}

// ---- appearing ------------------------------------------------------------------------------------------

void VNHomeViewController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    // Swiping open the side menu is allowed only while home is on screen; it is turned off again
    // in viewWillDisappear.
    if (auto slide = slideContainer()) slide->setPanEnabled(true);
    platform::NotificationCenter::defaultCenter().post(VNAccountService::kNotificationRefreshLeftMenu);
}

void VNHomeViewController::viewDidAppear(bool animated) {
    VNViewController::viewDidAppear(animated);
    checkShouldLoadingGuidingView();
}

void VNHomeViewController::viewWillDisappear(bool animated) {
    VNViewController::viewWillDisappear(animated);
    if (auto slide = slideContainer()) slide->setPanEnabled(false);
    // Leaving the screen closes an open bubble menu.
    if (upMenuView) upMenuView->dismissButtons();
}

void VNHomeViewController::touchesEnded(const ui::TouchSet& touches, const ui::Event* event) {
    VNViewController::touchesEnded(touches, event);
    // A tap that ends outside the open bubble menu closes it; a tap inside it is left to the menu.
    if (!upMenuView || upMenuView->isCollapsed()) return;
    auto touch = touches.anyObject();
    if (!touch) return;
    if (!upMenuView->frame().contains(touch->locationInView(view().get()))) upMenuView->dismissButtons();
}

// ---- notifications -----------------------------------------------------------------------------------------

void VNHomeViewController::dropLastLoginsRequests() {
    // No reply of theirs is to take their indicator down: it goes with them.
    if (loginRequests_.waiting()) hideStatusProgress();
    // After dropAll, take() in the pending reply handlers returns false for the old tickets, so
    // those replies change nothing.
    loginRequests_.dropAll();
}

void VNHomeViewController::loginNotification() {
    dropLastLoginsRequests();
    // The footer is rebuilt so the logged-in bubble menu appears, then steps are read and
    // reported.
    initFotterAccountView();
    getUserSteps(true);
}

// An automatic login keeps the current footer and only reads and reports steps.
void VNHomeViewController::autoLoginNotifaction() { getUserSteps(true); }

void VNHomeViewController::refreshUserStepNotifaction() {
    // The shown figures are redrawn from the record first, then steps are read without a report.
    if (VNUserModel::shareInstance().isLogined()) refreshIncomeAndCurrRateAndBalanceAmt(true);
    getUserSteps(false);
}

void VNHomeViewController::refreshBalanceAmtNotifaction() { getUserTodayInCome(true); }

void VNHomeViewController::refreshMinAndMaxRateNotifaction() {
    // A record that holds no usable pair (a run of an older version stored
    // 0 for a rate it could not read) leaves the gauge on the default pair.
    const auto& record = VNUserModel::shareInstance();
    // usableGaugeRates decides which pair of stored rates is taken over.
    const GaugeRates rates = usableGaugeRates(record.minRate(), record.maxRate());
    minRate = rates.min;
    maxRate = rates.max;
    chartView->setMinYield(minRate);
    chartView->setMaxYield(maxRate);
    chartView->setPercentValue(minRate / maxRate);
    chartView->setEveryDayMaxYield(todayIncome);
}

void VNHomeViewController::loginOutNotification() {
    dropLastLoginsRequests();  // replies to the last login's requests are no one's now
    // The same starting figures as viewDidLoad.
    minRate = kDefaultGaugeRates.min;
    maxRate = kDefaultGaugeRates.max;
    currRate = kDefaultGaugeRates.min;
    todayIncome = 0;
    currRank = "0";
    accountAmt = "0.00";
    expAmt = 0;
    // Nothing of the last user's refresh may come back.
    auto& loop = platform::RunLoop::main();
    if (getIncomeTask_) loop.cancel(getIncomeTask_);
    if (showUpdateBtnTask_) loop.cancel(showUpdateBtnTask_);
    // Resetting to 0 marks both tasks as not pending, which is what the cancel guards check.
    getIncomeTask_ = showUpdateBtnTask_ = 0;
    // The footer is rebuilt with the current login state; the bubble menu comes back only if the
    // record still says logged in.
    initFotterAccountView();
    fotterAccountView->removeExpAmtView();
    stepInfoView->changeYesterdayIncomeInfo("0");
    chartView->setMinYield(minRate);
    chartView->setMaxYield(maxRate);
    chartView->setPercentValue(minRate / maxRate);
    chartView->setEveryDayMaxYield(0);
    chartView->setShouldShowUpdateBtn(false);
    chartView->setYieldUpdateTime("");
    // A visitor still sees a step count; with upload false nothing is sent.
    getUserSteps(false);
}

void VNHomeViewController::informationSetStatue() {
    std::weak_ptr<VNHomeViewController> weak = self();
    VNAccountService::getReadStatusCallback([weak](const VNResponse& response) {
        auto me = weak.lock();
        // The badge follows the stored flag only after a successful reply; a failure leaves the
        // badge as it was.
        if (!me || !response.isSuccess) return;
        me->rightBtn->badgeImageView()->setHidden(
            !platform::UserDefaults::standard().boolForKey(VNAccountService::kInformationSetState));
    });
}

// ---- the step road ---------------------------------------------------------------------------------------------

void VNHomeViewController::getUserSteps(bool upload) {
    // Zeroed until a reading arrives, so a help tap in between takes the no-steps route in
    // stepHelpTapAction.
    curreSteps = 0;
    curreKcal = 0;
    std::weak_ptr<VNHomeViewController> weak = self();
    // The storage hands the readings to the main loop in the order their
    // counts were taken, and only those of this latest call: each is applied
    // as it comes, so the flag of the latest call governs.
    VNHealthKitStorage::shareInstance().getUserStepsWithBlock(
        [weak, upload](std::int32_t steps, float kcal, const std::string& start, const std::string& yesterday,
                       const VNStepErrorOpt& error) {
            if (error) return;  // a reading with an error changes nothing
            auto me = weak.lock();
            if (!me) return;
            me->curreSteps = steps;
            me->curreKcal = kcal;
            me->startDate = start;
            me->yesterdayDate = yesterday;
            me->stepInfoView->changeStepAndKcalInfokcal(steps, kcal);
            // A report from a reading is always automatic, so the service's interval check applies
            // to it.
            if (upload) me->uploadUserStepInfo(true);
        });
}

void VNHomeViewController::uploadUserStepInfo(bool automatic) {
    auto& record = VNUserModel::shareInstance();
    // Nothing happens for a visitor or when the record says steps need no upload.
    if (!record.isLogined() || !record.isNeedUploadSteps()) return;
    const auto computed = record.lastComputingIncomeTime();
    // With no last computing time the text is empty and the update button is hidden.
    chartView->setYieldUpdateTime(computed ? NSDateUtils::diffTimeWithCompareDate(*computed) : "");
    chartView->setShouldShowUpdateBtn(computed.has_value());
    const long long stored = VNSaveDataUtils::getUserDefaultsIntForKey(
        VNHomeService::perDayKey(startDate, VNHomeService::keyStepForMobile(record.mobileNo())));
    const std::int32_t interval = record.stepInterval();
    // Example: a stepInterval of 0 in the record means kDefaultStepInterval is used. With stored
    // 5000 and a threshold of 200, 5201 steps are reported, while 5200 only fetches income, since
    // the test is strictly greater.
    const long long threshold = interval == 0 ? kDefaultStepInterval : interval;
    if (static_cast<long long>(curreSteps) - stored > threshold)
        uploadSteps(automatic);
    else
        getUserTodayInCome(automatic);
    // The history upload runs whichever branch was taken.
    VNHealthKitStorage::shareInstance().uploadHistoryStepData();
}

void VNHomeViewController::uploadSteps(bool automatic) {
    if (!VNUserModel::shareInstance().isLogined()) return;  // nobody's steps to report
    if (startDate.empty()) {
        // No reading yet today: the report still names today.
        LocalDays days;
        const double now = platform::RunLoop::main().wallTime();
        // Both dates come from the main loop's wall time; yesterday is one day back from now.
        startDate = days.dateText(now);
        yesterdayDate = days.dateText(days.addDays(now, -1));
    }
    // One indicator covers all pending login requests: it is shown when the first one joins and
    // hidden when the last one is taken.
    if (!loginRequests_.waiting()) showStatusProgress();
    std::weak_ptr<VNHomeViewController> weak = self();
    // The ticket ties the reply to the login that is current now.
    const NewestRequest::Ticket login = loginRequests_.join();
    VNHomeService::uploadUserStepsWithStepskcalcurrDateyesterdayDateisAutoUploadblock(
        curreSteps, curreKcal, startDate, yesterdayDate, automatic, [weak, automatic, login](const VNResponse& response) {
            auto me = weak.lock();
            // The user has logged out or in since: the reply changes nothing.
            if (!me || !me->loginRequests_.take(login)) return;
            if (!me->loginRequests_.waiting()) me->hideStatusProgress();
            if (response.isSuccess) {
                // On success, income is fetched kIncomeDelaySeconds later, bound weakly to this
                // controller.
                platform::RunLoop::main().postDelayed(
                    kIncomeDelaySeconds, platform::weakBind(weak, &VNHomeViewController::getUserTodayInCome, automatic));
            } else if (response.responseCode == VNHomeService::kReportNotNeededCode) {
                me->getUserTodayInCome(automatic);  // already reported: the figures still come
            } else {
                // Any other failure shows its text, and an invalid-login code also logs out.
                me->loginOutRefreshViewrespDesc(response.responseCode, response.responseContent);
            }
        });
}

void VNHomeViewController::getUserTodayInCome(bool automatic) {
    if (!VNUserModel::shareInstance().isLogined()) return;
    if (!loginRequests_.waiting()) showStatusProgress();
    std::weak_ptr<VNHomeViewController> weak = self();
    const NewestRequest::Ticket login = loginRequests_.join();
    VNAccountService::getIncomeWithCallback([weak, automatic, login](const VNResponse& response) {
        auto me = weak.lock();
        // The user has logged out or in since: the reply changes nothing.
        if (!me || !me->loginRequests_.take(login)) return;
        if (!me->loginRequests_.waiting()) me->hideStatusProgress();
        if (!response.isSuccess) {
            me->loginOutRefreshViewrespDesc(response.responseCode, response.responseContent);
            return;
        }
        // A "notification" code of 1 in the income reply means the trial money has expired. The
        // alert is shown, the record's expAmt is zeroed and saved, and the footer's trial view is
        // removed.
        if (net::codeValue(net::member(response.content(), "notification")) == 1) {
            auto alert = ui::AlertController::make(kTitleWarmTip, kTrialMoneyExpired);
            alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel));
            alert->show();
            VNUserModel::shareInstance().setExpAmt(0);
            VNUserModel::saveLoginUserInfo();
            me->fotterAccountView->removeExpAmtView();
        }
        me->refreshIncomeAndCurrRateAndBalanceAmt(automatic);
    });
}

void VNHomeViewController::refreshIncomeAndCurrRateAndBalanceAmt(bool automatic) {
    const auto record = VNUserModel::shareInstance().snapshot();
    // Only a positive rate replaces the current one; a zero keeps the last shown rate.
    if (record.currRate > 0) currRate = record.currRate;
    // The figures pass the reply's rules again: a record archived by an
    // older run may hold them as the service sent them.
    const auto yuan = [](float v) { return net::floatYuan(static_cast<double>(v)); };
    // A zero income keeps the last figure shown. Rank and balance keep theirs when the record has
    // none or the text helpers return nothing.
    if (yuan(record.currIncome) != 0) todayIncome = yuan(record.currIncome);
    if (auto rank = record.currRank ? net::countText(*record.currRank) : std::nullopt) currRank = *rank;
    if (auto balance = record.balanceAmt ? net::yuanText(*record.balanceAmt) : std::nullopt) accountAmt = *balance;
    // expAmt is always replaced, so when the record has no trial money, the footer's trial view is
    // removed below.
    expAmt = yuan(record.expAmt);

    chartView->setPercentValue(currRate / maxRate);
    chartView->setEveryDayMaxYield(todayIncome);
    stepInfoView->changeYesterdayIncomeInfo(currRank);
    fotterAccountView->changeCurrentIncomeAndRateAndBalanceAmt(accountAmt);
    if (expAmt > 0)
        fotterAccountView->createExpAmtViewWithExpAmt(expAmt);
    else
        fotterAccountView->removeExpAmtView();
    chartView->setYieldUpdateTime(
        record.lastComputingIncomeTime ? NSDateUtils::diffTimeWithCompareDate(*record.lastComputingIncomeTime) : "");
    // After an automatic refresh the update button shows at once. After a manual one it stays
    // hidden, a toast confirms the refresh, and the button returns kUpdateButtonBackSeconds later;
    // a pending return is restarted.
    chartView->setShouldShowUpdateBtn(automatic);
    if (!automatic) {
        showToastAlertWithMessage(std::optional<std::string>(kIncomeRefreshed));
        auto& loop = platform::RunLoop::main();
        if (showUpdateBtnTask_) loop.cancel(showUpdateBtnTask_);
        showUpdateBtnTask_ =
            loop.postDelayed(kUpdateButtonBackSeconds, platform::weakBind(this, &VNHomeViewController::showUpdateBtn));
    }
}

void VNHomeViewController::loginOutRefreshViewrespDesc(int code, const std::string& desc) {
    showToastAlertWithMessage(std::optional<std::string>(desc));
    // Only the invalid-login code logs out; any other code just shows the text.
    if (code != kLoginInvalidCode) return;
    std::weak_ptr<VNHomeViewController> weak = self();
    // The reply is not read: the left menu refresh and the local logout happen whatever the
    // service answers.
    VNUserService::userLoginOutWithCallBack([weak](const VNResponse&) {
        platform::NotificationCenter::defaultCenter().post(VNAccountService::kNotificationRefreshLeftMenu);
        if (auto me = weak.lock()) me->loginOutNotification();
    });
}

void VNHomeViewController::getIncome() {
    // Cleared first, since this is the task that has just run.
    getIncomeTask_ = 0;
    if (!VNUserModel::shareInstance().isLogined()) return;  // a visitor has nothing to refresh
    chartView->setShouldShowUpdateBtn(false);
    // Manual path: the service sends without the interval check, then income comes back with
    // automatic false, which brings the toast.
    uploadSteps(false);
}

void VNHomeViewController::showUpdateBtn() {
    showUpdateBtnTask_ = 0;
    if (!VNUserModel::shareInstance().isLogined()) return;
    chartView->setShouldShowUpdateBtn(true);
}

// ---- first start, first login, the pop-up --------------------------------------------------------------------

void VNHomeViewController::checkShouldLoadingGuidingView() {
    auto nav = navigationView();
    if (VNSaveDataUtils::getUserDefaultsBoolForKey(kDefaultsIsFirstJoin)) {
        // The flag is cleared before the guide is shown, so the guide appears only on the first
        // start.
        VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(false, kDefaultsIsFirstJoin);
        guideView = VNGuideView::initWithFrame(ui::Rect::make(0, 0, W(), H()));
        guideView->setAccessibilityIdentifier("guide");
        nav->addSubview(guideView);
        guideView->setGuideType(0);
    }
    const auto& record = VNUserModel::shareInstance();
    if (!record.isLogined()) return;
    // The first-login flag is kept per mobile number; a missing number uses the key built from an
    // empty one.
    const std::string key = firstLoginKey(record.mobileNo().value_or(""));
    if (!VNSaveDataUtils::getUserDefaultsBoolForKey(key)) return;
    VNSaveDataUtils::saveToUserDefaultsWithBoolandKey(false, key);
    auto coins = goldCoinView();
    // The coin view is added only if it is not already on the navigation view.
    if (coins->superview() != nav.get()) nav->addSubview(coins);
    coins->goldCoinAnimationStart();
}

std::shared_ptr<GoldCoinAnimationView> VNHomeViewController::goldCoinView() {
    // Created lazily and reused until goldCoinAnimationStoped drops it.
    if (!goldCoinView_) {
        goldCoinView_ = GoldCoinAnimationView::initWithFrametype(ui::Rect::make(0, 0, W(), H()),
                                                                GoldCoinAnimationView::kCoinsOnly);
        goldCoinView_->setDelegate(std::dynamic_pointer_cast<GoldCoinAnimationDelegate>(self()));
        goldCoinView_->setAccessibilityIdentifier("coinRain");
    }
    return goldCoinView_;
}

void VNHomeViewController::goldCoinAnimationStoped() {
    if (goldCoinView_) {
        goldCoinView_->removeFromSuperview();
        goldCoinView_.reset();
    }
    // When the coin rain ends, its view is dropped and the trial-money alert appears.
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        std::nullopt, std::string(kTrialMoneyCredited), std::dynamic_pointer_cast<VNCustomAlertViewDelegate>(self()),
        std::nullopt, std::string(kButtonOK));
    alert->showAlertViewOn(navigationView());
}

void VNHomeViewController::showNotifiCationView() {
    auto entry = VNSaveDataUtils::getDataFromUserDefaultsForKey(kDefaultsAdEntry);
    if (!entry || !entry->is_object()) return;
    const auto pic = net::textValue(net::member(*entry, "pic"));
    // A missing url leaves adUrlString empty, and a tap then opens nothing; a missing or empty
    // picture stops here with no pop-up.
    adUrlString = net::textValue(net::member(*entry, "url")).value_or("");
    if (!pic || pic->empty()) return;
    std::weak_ptr<VNHomeViewController> weak = self();
    platform::net::URLLoader::load(platform::net::URLRequest::imageWithURL(StringUtils::escapeURL(*pic)), [weak](const platform::net::URLResponse& response) {
        auto me = weak.lock();
        if (!me || response.failed() || response.body.empty()) return;  // no picture, no pop-up
        const gfx::Image image = gfx::Image::fromData(response.body);
        if (image.isNull()) return;
        // The pop-up is built only after a picture has decoded, and it is shown on the navigation
        // view.
        me->notificationView = VNNotificationView::init(std::dynamic_pointer_cast<VNNotificationViewDelegate>(me));
        me->notificationView->backImageView()->setImage(image);
        me->notificationView->setAccessibilityIdentifier("adPopup");
        me->navigationView()->addSubview(me->notificationView);
    });
}

void VNHomeViewController::notificationViewDidClicked() {
    // Only a web address leaves the app.
    if (isWebAddress(adUrlString)) ui::Application::shared().openURL(adUrlString);
}

// ---- actions ------------------------------------------------------------------------------------------------

void VNHomeViewController::chartViewshouldToDoSomethingWithActionType(VNChartView&, int actionType) {
    switch (actionType) {
        case VNChartView::kHelpAction:
            track(kEventHelp);
            skipToHelpView("");
            break;
        case VNChartView::kSafetyAction:
            track(kEventSafety);
            pushViewControlleranimated(makeScreen("VNSafetyViewController", kEventSafety), true);
            break;
        case VNChartView::kChartAction:
            track(kEventIncomeHistory);
            skipToHistoryIncomeView();
            break;
        case VNChartView::kUpdateAction: {
            // Taps within a second make one refresh, a second after the last.
            auto& loop = platform::RunLoop::main();
            if (getIncomeTask_) loop.cancel(getIncomeTask_);
            // Example, with a one-second delay: taps at 0, 0.4 and 0.9 seconds cancel the earlier
            // tasks and leave one getIncome at 1.9 seconds.
            getIncomeTask_ =
                loop.postDelayed(kRefreshDebounceSeconds, platform::weakBind(this, &VNHomeViewController::getIncome));
            break;
        }
        default:
            break;
    }
}

void VNHomeViewController::stepHelpTapAction() {
    // With no steps read, help opens at the no-steps topic instead of the income history.
    if (curreSteps < 1) {
        skipToHelpView(kHelpTopicNoSteps);
        return;
    }
    track(kEventIncomeHistory);
    skipToHistoryIncomeView();
}

void VNHomeViewController::historyIncomTapAction() {
    track(kEventIncomeHistory);
    checkLoginPushanimated(makeScreen("VNRankingViewController", kRankingTitle), true);
}

void VNHomeViewController::loginClickAction() { skipToLoginView(); }

void VNHomeViewController::registClickAction() {
    auto screen = makeScreen("VNRejisterViewController", kRegisterTitle);
    // The delegate is set only when the screen really is a RejisterScreen; any other screen is
    // pushed as it is.
    if (auto registration = std::dynamic_pointer_cast<RejisterScreen>(screen))
        registration->setDelegate(std::shared_ptr<rejisterVCDelegate>(self()));
    pushViewControlleranimated(screen, true);
}

void VNHomeViewController::expAmtHelpClickAction() {
    track(kEventTrialMoney);
    skipToHelpView(kHelpTopicTrialMoney);
}

void VNHomeViewController::payPasswordStatusThen(std::function<void(const VNResponse&)> next) {
    // The progress shown here is hidden when the status reply arrives, before next runs.
    showProgress();
    std::weak_ptr<VNHomeViewController> weak = self();
    VNPWDManageService::getStatueSettingPayPasswordCallback([weak, next](const VNResponse& response) {
        auto me = weak.lock();
        if (!me) return;
        me->hideProgress();
        // Only a status answer says what kind of pay password there is.
        const auto status = security::payPasswordStatus(response.responseCode);
        // The easy-password setting is stored only when the status answer carries one.
        if (status.isEasyPassword) security::keepEasyPassword(*status.isEasyPassword);
        next(response);
    });
}

void VNHomeViewController::didSelectedMenuButtontitle(int tag, const std::string& title) {
    platform::AnalyticsClient::shared().event(title);
    // The details tag opens bills with no checks. Tags other than transfer in and transfer out are
    // ignored.
    if (tag == VNFotterAccountView::kDetailsTag) {
        pushViewControlleranimated(makeScreen("VNBillViewController", kBillsTitle), true);
        return;
    }
    if (tag != VNFotterAccountView::kTransferInTag && tag != VNFotterAccountView::kTransferOutTag) return;
    const auto record = VNUserModel::shareInstance().snapshot();
    const bool noCard = StringUtils::isNullOrEmpty(record.bankNo);
    std::weak_ptr<VNHomeViewController> weak = self();
    // With no bank card, the pay-password status picks the screen: change, offer to set, or a
    // failure message.
    if (noCard) {
        payPasswordStatusThen([weak](const VNResponse& response) {
            auto me = weak.lock();
            if (!me) return;
            switch (security::payPasswordStatus(response.responseCode).route) {
                case security::PayPasswordRoute::Change:
                    me->pushViewControlleranimated(makeScreen("VNIdentificationIDViewController", kIdentityTitle), true);
                    break;
                case security::PayPasswordRoute::OfferToSet:
                    me->pushViewControlleranimated(makeScreen("VNSetPayforPWDViewController", kSetPayPasswordTitle), true);
                    break;
                case security::PayPasswordRoute::Failed:
                    me->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                    break;
            }
        });
        return;
    }
    // A bankVerfiy of 0 skips the password status altogether.
    if (record.bankVerfiy == 0) {
        // A card on file still to be confirmed: straight to it.
        pushViewControlleranimated(makeScreen("VNIdentificationIDViewController", kCardBindingTitle), true);
        return;
    }
    // With a confirmed card the status is still fetched, which also updates the stored
    // easy-password flag, but the reply does not change the route.
    payPasswordStatusThen([weak, tag](const VNResponse&) {
        auto me = weak.lock();
        if (!me) return;
        if (tag == VNFotterAccountView::kTransferInTag)
            me->pushViewControlleranimated(makeScreen("VNRechargeViewController", kTransferIn), true);
        else
            me->pushViewControlleranimated(makeScreen("VNWithdrawViewController", kTransferOut), true);
    });
}

void VNHomeViewController::ChangeToUploadHeadVC() { popViewControllerAnimated(false); }

void VNHomeViewController::openMenuAction() {
    track(kEventOpenMenu);
    auto slide = slideContainer();
    if (!slide) return;
    // Each tap toggles the side menu between open and closed.
    if (slide->closed())
        slide->openLeftView();
    else
        slide->closeLeftView();
}

void VNHomeViewController::rightItemAction() {
    track(kEventMessages);
    platform::PushClient::shared().resetBadge();
    // Opening messages clears the push badge, the stored read flag and the shown badge, in that
    // order.
    platform::UserDefaults::standard().setBool(VNAccountService::kInformationSetState, false);
    rightBtn->badgeImageView()->setHidden(true);
    checkLoginPushanimated(makeScreen("VNinfoCenterViewController", kEventMessages), true);
}

void VNHomeViewController::skipToHelpView(const std::string& topic) {
    std::string url = VNHttpsHandle::newInstance().baseURL() + "/strido/web/help";
    // An empty topic opens the help root; any other topic is added as the search parameter.
    if (!topic.empty()) url += "?search=" + topic;
    pushViewControlleranimated(makeWebScreen("VNHelpViewController", url, kHelpTitle), true);
}

void VNHomeViewController::skipToHistoryIncomeView() {
    checkLoginPushanimated(makeScreen("VNHistoryViewController", kHistoryTitle), true);
}

void VNHomeViewController::guideToRegister() {
    // The guide is removed before the register screen is pushed.
    if (guideView) {
        guideView->removeFromSuperview();
        guideView.reset();
    }
    registClickAction();
}

void VNHomeViewController::rankingClickAction() { skipToHistoryIncomeView(); }

}  // namespace strido
