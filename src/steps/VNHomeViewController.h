#pragma once
// The home screen, root of the one navigation controller: today's steps,
// energy and rank in the step panel, the yield gauge with today's income, and
// the account footer with its add-menu. It drives the step road: on each
// trigger it reads today's steps, reports them when they have grown enough,
// fetches today's income and shows the new figures, and starts the past-day
// report. It routes to the other screens (by class name; a screen not built
// yet shows its title), shows the first-start guide, the advertisement
// pop-up, the first-login coins and the message badge.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/service/VNResponse.h"
#include "core/store/VNUserModel.h"
#include "core/util/NewestRequest.h"
#include "core/widgets/RejisterVCDelegate.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/RunLoop.h"
#include "platform/ui/BubbleMenuButton.h"
#include "steps/GoldCoinAnimationView.h"
#include "steps/VNBadgeButton.h"
#include "steps/VNChartView.h"
#include "steps/VNFotterAccountView.h"
#include "steps/VNGuideView.h"
#include "steps/VNNotificationView.h"
#include "steps/VNStepInfoView.h"

namespace strido {

class VNHomeViewController : public VNViewController,
                             public VNChartViewDelegate,
                             public VNFotterAccountViewDelegate,
                             public VNStepInfoViewDelegate,
                             public VNNotificationViewDelegate,
                             public VNCustomAlertViewDelegate,
                             public GoldCoinAnimationDelegate,
                             public rejisterVCDelegate {
public:
    static constexpr double kIncomeDelaySeconds = 0.5;    // after a report, before the income
    static constexpr double kRefreshDebounceSeconds = 1.0;  // taps of the update button collapse into one
    static constexpr double kUpdateButtonBackSeconds = 300;
    static constexpr std::int32_t kDefaultStepInterval = 50;
    static constexpr int kLoginInvalidCode = 9902;

    VNHomeViewController();
    ~VNHomeViewController() override;

    // ---- lifecycle ------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event* event) override;

    // ---- notifications --------------------------------------------------------------------
    void loginNotification();
    void loginOutNotification();
    void autoLoginNotifaction();
    void refreshUserStepNotifaction();
    void refreshMinAndMaxRateNotifaction();
    void informationSetStatue();
    void refreshBalanceAmtNotifaction();

    // ---- the step road ---------------------------------------------------------------------
    void getUserSteps(bool upload);
    void uploadUserStepInfo(bool automatic);
    void uploadSteps(bool automatic);
    void getUserTodayInCome(bool automatic);
    void refreshIncomeAndCurrRateAndBalanceAmt(bool automatic);
    void loginOutRefreshViewrespDesc(int code, const std::string& desc);
    void getIncome();
    void showUpdateBtn();

    // ---- building ---------------------------------------------------------------------------
    void initNavigateView();
    void initStepInfoView();
    void initChartView();
    void initFotterAccountView();
    void initAddMenuView();
    void checkShouldLoadingGuidingView();
    void showNotifiCationView();
    std::shared_ptr<GoldCoinAnimationView> goldCoinView();

    // ---- delegates ----------------------------------------------------------------------------
    void chartViewshouldToDoSomethingWithActionType(VNChartView& chartView, int actionType) override;
    void stepHelpTapAction() override;
    void historyIncomTapAction() override;
    void loginClickAction() override;
    void registClickAction() override;
    void expAmtHelpClickAction() override;
    void didSelectedMenuButtontitle(int tag, const std::string& title) override;
    void notificationViewDidClicked() override;
    void goldCoinAnimationStoped() override;
    // The registration screen's hand-back: pops the top screen without animation.
    void ChangeToUploadHeadVC() override;

    // ---- navigation ---------------------------------------------------------------------------
    void openMenuAction();
    void rightItemAction();
    void skipToHelpView(const std::string& topic);
    void skipToHistoryIncomeView();
    void guideToRegister();
    void rankingClickAction();

    // ---- what the screen holds ------------------------------------------------------------------
    float minRate = kDefaultGaugeRates.min;
    float maxRate = kDefaultGaugeRates.max;
    float currRate = kDefaultGaugeRates.min;
    float todayIncome = 0;
    std::string currRank = "0";
    std::string accountAmt = "0.00";
    float expAmt = 0;
    std::int32_t curreSteps = 0;
    float curreKcal = 0;
    std::string startDate;
    std::string yesterdayDate;
    std::string adUrlString;

    std::shared_ptr<VNBadgeButton> rightBtn;
    std::shared_ptr<VNStepInfoView> stepInfoView;
    std::shared_ptr<VNChartView> chartView;
    std::shared_ptr<VNFotterAccountView> fotterAccountView;
    std::shared_ptr<ui::BubbleMenuButton> upMenuView;
    std::shared_ptr<VNGuideView> guideView;
    std::shared_ptr<VNNotificationView> notificationView;

private:
    void observe(const char* name, void (VNHomeViewController::*handler)());
    void showRecordFiguresOnChart();
    void payPasswordStatusThen(std::function<void(const VNResponse&)> next);
    std::shared_ptr<VNHomeViewController> self();
    ui::ViewPtr navigationView();

    std::shared_ptr<GoldCoinAnimationView> goldCoinView_;
    platform::TaskId getIncomeTask_ = 0;
    // The current login's step and income requests: a login or a logout drops
    // them all, and a reply to an earlier login's request changes nothing.
    NewestRequest loginRequests_;
    void dropLastLoginsRequests();
    platform::TaskId showUpdateBtnTask_ = 0;
};

}  // namespace strido
