/*
 * Shows past days in pages fetched from VNSportService, with dateString as the cursor. pageReply
 * appends each page's rows to dataArray for the list and builds one SummaryEntry of landscape
 * charts at the front of summaryDataArray. It builds the portrait charts only once, from the first
 * page. The tabs swap the list and the chart view in the same area. Tapping a chart lays the
 * landscape panel over it and turns it to fill the screen, and closeView reverses this. canRequest
 * and loadingPage_ gate every page request, and currentType decides whether toasts and alerts are
 * turned.
 */
#include "steps/VNHistoryViewController.h"

#include <cmath>
#include <tuple>

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNUserService.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakBind.h"
#include "platform/ui/Application.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsControls.h"
#include "steps/StepsTexts.h"
#include "steps/StepsViews.h"
#include "steps/VNHistoryTableViewCell.h"
#include "steps/VNSportService.h"

namespace strido {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTabsY = 64, kTabsHeight = 46;
// Content starts under the tab bar, at 64 + 46 = 110.
constexpr double kListTop = kTabsY + kTabsHeight;

// Only spaces, tabs, CR and LF count as blank. An empty string is blank too, because
// find_first_not_of then finds nothing.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}  // namespace

template <class T>
std::shared_ptr<T> VNHistoryViewController::as() {
    // The aliasing constructor points at the T base but shares the controller's own ownership, so
    // the pointer handed out keeps the whole controller alive. The controller must already be
    // owned by a shared_ptr.
    return std::shared_ptr<T>(shared_from_this(), static_cast<T*>(this));
}

// ---- building ---------------------------------------------------------------------------------

void VNHistoryViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(stepstexts::kHistoryTitle);
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    view()->setBackgroundColor(ui::Color::rgb(17, 17, 17));
    dataArray.clear();
    summaryDataArray.clear();
    canRequest = true;
    first = true;
    currentType = kPortrait;

    std::tie(sportDeatilButton, dataChartButton) = stepsviews::addTabPair(
        *view(), historytexts::kTabDetails, historytexts::kTabCharts,
        {kTabsY, kTabsHeight, 15, ui::Color::rgb(34, 34, 34), kUnderlineTag},
        platform::weakBind(this, &VNHistoryViewController::buttonPressDown));
    stepsviews::setTabSelected(*sportDeatilButton, true, kUnderlineTag);

    // The list ends above the bottom panel, which is added later and so lies on top.
    showTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, kListTop, W, H - VNBottomMessage::kHeight - kListTop));
    stepsviews::setUpPlainList(*showTableView, ui::Color::clear(), VNHistoryTableViewCell::kRowHeight, kTableId);
    showTableView->setDataSource(as<ui::TableViewDataSource>());
    showTableView->setDelegate(as<ui::TableViewDelegate>());
    view()->addSubview(showTableView);

    lanSpaceView = VNLandSpaceHistoryView::initWithType(VNHistoryColumnarMoudel::kIncome);
    lanSpaceView->setLandViewDelegate(as<LandSpaceHistoryProtocol>());

    getHistoryDataByDateandSize();
    messageView = VNBottomMessage::init();
    view()->addSubview(messageView);
    getHistoryRateAndSteps();
}

// ---- tabs -------------------------------------------------------------------------------------------

void VNHistoryViewController::buttonPressDown(ui::Button& button) {
    if (button.isSelected()) return;
    const bool list = &button == sportDeatilButton.get();
    auto& other = list ? *dataChartButton : *sportDeatilButton;
    stepsviews::setTabSelected(button, true, kUnderlineTag);
    stepsviews::setTabSelected(other, false, kUnderlineTag);
    showTableView->removeFromSuperview();
    if (dataChartScrollView) dataChartScrollView->removeFromSuperview();
    // The tab's content goes below the bottom panel and any error view.
    ui::ViewPtr content = list ? ui::ViewPtr(showTableView) : ui::ViewPtr(dataChartScrollView);
    // Before any page arrives the chart view does not exist, so the chart tab then shows nothing.
    if (!content) return;
    if (messageView && messageView->superview() == view().get())
        view()->insertSubviewBelowSubview(content, messageView.get());
    else
        view()->addSubview(content);
}

// ---- the list -----------------------------------------------------------------------------------

int VNHistoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

double VNHistoryViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return VNHistoryTableViewCell::kRowHeight;
}

ui::TableViewCellPtr VNHistoryViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
    auto cell = stepsviews::reusableCell<VNHistoryTableViewCell>(tableView);
    cell->setBackgroundColor(ui::Color::clear());
    // Odd rows get a dark stripe and even rows are cleared explicitly, because a reused cell may
    // still carry the stripe of its previous row.
    cell->contentView().setBackgroundColor(indexPath.row % 2 == 1 ? ui::Color::rgb(26, 26, 26) : ui::Color::clear());
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < dataArray.size()) cell->setCellData(*dataArray[row]);
    return cell;
}

void VNHistoryViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (&scrollView != showTableView.get()) return;
    // Only drags of the list count. historyrules decides from the offset, visible height, content
    // height and row count whether the drag reached far enough to ask for an older page.
    if (historyrules::dragAsksForOlderPage(scrollView.contentOffset().y, scrollView.frame().height(),
                                           scrollView.contentSize().height, dataArray.size()))
        getHistoryDataByDateandSize();
}

// ---- pages --------------------------------------------------------------------------------------

void VNHistoryViewController::getHistoryDataByDateandSize(const std::optional<std::string>&, int) {
    if (!canRequest) {
        showToastAlertWithMessage(std::optional<std::string>(historytexts::kNoEarlierData));
        return;
    }
    // One page at a time: a trigger while a page is on its way would ask for
    // the same page again and show its rows twice.
    if (loadingPage_) return;
    loadingPage_ = true;
    showProgress();
    // Replies go through a weak pointer, so a reply that arrives after the screen is gone is
    // dropped. The cursor sent is whatever the previous page left in dateString, or no value on
    // the first request.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNSportService::getHistoryDataByCallback(dateString, [weak](const VNResponse& response) {
        if (auto me = std::static_pointer_cast<VNHistoryViewController>(weak.lock())) me->pageReply(response);
    });
}

void VNHistoryViewController::pageReply(const VNResponse& response) {
    // The busy flag clears before the result is examined, so a failed page can be requested again.
    loadingPage_ = false;
    hideProgress();
    if (response.isSuccess) {
        // first turns false only on success. A no-earlier-data failure before any page has arrived
        // therefore still shows the error view.
        first = false;
        const auto& payload = response.content();
        // The cursor moves only with a page that came; without a next
        // cursor nothing older can be asked for.
        const auto next = net::textValue(net::member(payload, "datetime"));
        if (next)
            dateString = next;
        else
            canRequest = false;
        const auto& list = net::member(payload, "list");
        // A list that is not an array still moves the cursor but adds no rows, charts or landscape
        // page.
        if (!list.is_array()) return;
        for (const auto& item : list) dataArray.push_back(VNHistoryCellModel::initWithData(item));
        showTableView->reloadData();
        analysisHistoryColumView(payload);
        // Only the first page that arrives builds the portrait charts. Later pages reach only the
        // list and the landscape panel.
        if (!dataChartScrollView) initStepsViewAndRatesViewWithResponse(payload);
        return;
    }
    switch (response.responseCode) {
        case kNoEarlierDataCode:
            canRequest = false;
            if (first)
                showErrorView(response.responseContent);
            else
                showToastAlertWithMessage(std::optional<std::string>(historytexts::kNoEarlierData));
            break;
        case kLoginInvalidCode:
            showLoginExpiredAlert(response.responseContent);
            break;
        default:
            showErrorView(response.responseContent);
            break;
    }
}

void VNHistoryViewController::analysisHistoryColumView(const nlohmann::json& payload) {
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    // The charts are H wide and W high because the panel shows them turned a quarter turn.
    const ui::Rect landscape = ui::Rect::make(0, 0, H, W);
    auto income = VNHistoryColumnarMoudel::initWithDataandTheType(payload, VNHistoryColumnarMoudel::kIncome);
    auto steps = VNHistoryColumnarMoudel::initWithDataandTheType(payload, VNHistoryColumnarMoudel::kSteps);
    // Each page gets charts of both kinds up front, so switching kind in the panel needs no new
    // request.
    SummaryEntry entry;
    entry.rateView = VNBrokenLineView::initWithFrameandColumnarDataandTypeandScreenType(
        landscape, income, VNHistoryColumnarMoudel::kIncome, VNBrokenLineView::kLandscape);
    entry.stepView = VNBrokenLineView::initWithFrameandColumnarDataandTypeandScreenType(
        landscape, steps, VNHistoryColumnarMoudel::kSteps, VNBrokenLineView::kLandscape);
    entry.rateValue = historyrules::incomeTotalText(income->totleSteps);
    entry.stepsValue = historyrules::stepsTotalText(steps->totleSteps);
    // Inserting at the front keeps summaryDataArray oldest first, since each new page is older
    // than the ones before it. After three pages, index 0 is the third page and index 2 the first.
    summaryDataArray.insert(summaryDataArray.begin(), entry);
    const int kind = static_cast<int>(lanSpaceView->currentType);
    // The panel gets this page's chart of the kind it currently shows, where kind 1 is income.
    lanSpaceView->addNewView(kind == 1 ? ui::ViewPtr(entry.rateView) : ui::ViewPtr(entry.stepView));
    lanSpaceView->setTitleValue(valueOfKind(entry, kind));
}

void VNHistoryViewController::initStepsViewAndRatesViewWithResponse(const nlohmann::json& payload) {
    const double W = stepsviews::screenWidth();
    dataChartScrollView = std::make_shared<ui::ScrollView>(showTableView->frame());
    dataChartScrollView->setBackgroundColor(ui::Color::clear());
    dataChartScrollView->setShowsVerticalScrollIndicator(false);
    dataChartScrollView->setShowsHorizontalScrollIndicator(false);
    dataChartScrollView->setAccessibilityIdentifier(kChartsId);
    rateView = VNBrokenLineView::initWithFrameandColumnarDataandTypeandScreenType(
        ui::Rect::make(0, 20, W, 240),
        VNHistoryColumnarMoudel::initWithDataandTheType(payload, VNHistoryColumnarMoudel::kIncome),
        VNHistoryColumnarMoudel::kIncome, VNBrokenLineView::kPortrait);
    // The income chart spans y 20 to 260 and the steps chart 280 to 520. The content height of 520
    // lets the view scroll wherever the area is shorter.
    stepsView = VNBrokenLineView::initWithFrameandColumnarDataandTypeandScreenType(
        ui::Rect::make(0, rateView->frame().maxY() + 20, W, 240),
        VNHistoryColumnarMoudel::initWithDataandTheType(payload, VNHistoryColumnarMoudel::kSteps),
        VNHistoryColumnarMoudel::kSteps, VNBrokenLineView::kPortrait);
    dataChartScrollView->addSubview(rateView);
    dataChartScrollView->addSubview(stepsView);
    dataChartScrollView->setContentSize({W, stepsView->frame().maxY()});
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // A clear control is added after the charts, so it lies on top and takes the tap. Its tag
    // tells handleControl which chart was tapped.
    auto cover = [&](const ui::ViewPtr& chart, int tag, const char* id) {
        auto control = std::make_shared<ui::Control>(chart->frame());
        control->setBackgroundColor(ui::Color::clear());
        control->setTag(tag);
        control->setAccessibilityIdentifier(id);
        control->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
            if (auto me = std::static_pointer_cast<VNHistoryViewController>(weak.lock())) me->handleControl(sender);
        });
        dataChartScrollView->addSubview(control);
    };
    cover(rateView, kRateControlTag, kRateChartId);
    cover(stepsView, kStepsControlTag, kStepsChartId);
}

std::vector<ui::ViewPtr> VNHistoryViewController::chartsOfKind(int kind) const {
    std::vector<ui::ViewPtr> views;
    for (const auto& e : summaryDataArray) views.push_back(kind == 1 ? ui::ViewPtr(e.rateView) : ui::ViewPtr(e.stepView));
    return views;
}

std::string VNHistoryViewController::valueOfKind(const SummaryEntry& entry, int kind) const {
    return kind == 1 ? entry.rateValue : entry.stepsValue;
}

// ---- landscape ------------------------------------------------------------------------------------

void VNHistoryViewController::handleControl(ui::Control& control) {
    const int tag = control.tag();
    if (tag != kRateControlTag && tag != kStepsControlTag) return;
    // Taps are ignored before any page has arrived and while the panel is already up, which also
    // covers a second tap during the turn.
    if (summaryDataArray.empty() || lanSpaceView->superview()) return;
    const int kind = tag == kRateControlTag ? 1 : 0;
    const auto chart = kind == 1 ? rateView : stepsView;
    // Touches stay off until the completion turns them back on.
    view()->setUserInteractionEnabled(false);
    const bool otherKind = static_cast<int>(lanSpaceView->currentType) != kind;
    lanSpaceView->setbuttonSelected(kind);
    // The panel's views are rebuilt only if it last showed the other kind.
    if (otherKind) lanSpaceView->clearViewAndAddOldViews(chartsOfKind(kind));
    // The panel opens on the newest page, the last entry: with three pages loaded that is index 2.
    const int newest = static_cast<int>(summaryDataArray.size()) - 1;
    lanSpaceView->currentContentViewIndex = newest;
    lanSpaceView->scrollToViewWithTag(newest);
    lanSpaceView->setTitleValue(valueOfKind(summaryDataArray.back(), kind));

    // From where the chart lies on screen to the whole screen, turned.
    oldFrame = chart ? chart->convertRectToView(chart->bounds(), view().get()) : control.frame();
    // The transform is reset before the frame is set, so the panel starts upright exactly over the
    // chart. closeView returns it to oldFrame.
    lanSpaceView->setTransform(ui::AffineTransform());
    lanSpaceView->setFrame(oldFrame);
    view()->addSubview(lanSpaceView);
    ui::Application::shared().setStatusBarHidden(true, true);
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::View::animate(
        kTurnSeconds,
        [this, W, H] {
            setNavigationBarHidden(true);
            // A quarter turn, with bounds of H by W centred on the screen, makes the panel cover
            // the whole screen sideways.
            lanSpaceView->setTransform(ui::AffineTransform::rotation(kPi / 2));
            lanSpaceView->setBounds(ui::Rect::make(0, 0, H, W));
            lanSpaceView->setCenter({W / 2, H / 2});
        },
        [weak](bool) {
            auto me = std::static_pointer_cast<VNHistoryViewController>(weak.lock());
            if (!me) return;
            // Toasts and alerts start turning only once the turn has ended.
            me->currentType = kLandscape;
            me->view()->setUserInteractionEnabled(true);
        });
}

void VNHistoryViewController::closeView() {
    ui::Application::shared().setStatusBarHidden(false, true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::View::animate(
        kTurnSeconds,
        [this] {
            setNavigationBarHidden(false);
            lanSpaceView->setTransform(ui::AffineTransform());
            lanSpaceView->setFrame(oldFrame);
            // The panel shrinks back onto the chart while it fades. Alpha is restored after
            // removal so the next opening is visible.
            lanSpaceView->setAlpha(0);
        },
        [weak](bool) {
            auto me = std::static_pointer_cast<VNHistoryViewController>(weak.lock());
            if (!me) return;
            me->lanSpaceView->removeFromSuperview();
            me->lanSpaceView->setAlpha(1);
            me->currentType = kPortrait;
        });
}

void VNHistoryViewController::LandSpacebuttonPressDown(int kind) {
    // The panel switches kind but keeps its page index. The title then shows that page's total of
    // the new kind.
    lanSpaceView->clearViewAndAddOldViews(chartsOfKind(kind));
    const int index = lanSpaceView->currentContentViewIndex;
    lanSpaceView->scrollToViewWithTag(index);
    if (index >= 0 && static_cast<std::size_t>(index) < summaryDataArray.size())
        lanSpaceView->setTitleValue(valueOfKind(summaryDataArray[static_cast<std::size_t>(index)], kind));
}

void VNHistoryViewController::scrollViewSholdAddDataWithTag(int index) {
    // A negative index asks for an older page, under the usual paging guards.
    if (index < 0) {
        getHistoryDataByDateandSize();
        return;
    }
    if (static_cast<std::size_t>(index) >= summaryDataArray.size()) return;
    lanSpaceView->setTitleValue(
        valueOfKind(summaryDataArray[static_cast<std::size_t>(index)], static_cast<int>(lanSpaceView->currentType)));
}

// ---- totals ---------------------------------------------------------------------------------------

void VNHistoryViewController::getHistoryRateAndSteps() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // A failure or a null payload leaves the bottom panel unchanged. A missing field shows as 0.00
    // or 0.
    VNSportService::getHistoryRateAndStepsCallback([weak](const VNResponse& response) {
        auto me = std::static_pointer_cast<VNHistoryViewController>(weak.lock());
        if (!me || !response.isSuccess) return;
        const auto& payload = response.content();
        if (payload.is_null()) return;
        const auto principal = net::yuanText(net::member(payload, "principal"));
        const auto steps = net::countText(net::member(payload, "steps"));
        me->messageView->setRateandSteps(principal.value_or("0.00"), steps.value_or("0"));
    });
}

// ---- failures ---------------------------------------------------------------------------------------

void VNHistoryViewController::showErrorView(const std::string& text) {
    // Only one error view is shown at a time.
    if (errorView) errorView->removeFromSuperview();
    errorView = VNPublicErrorView::initWithDescription(text);
    view()->addSubview(errorView);
}

void VNHistoryViewController::showLoginExpiredAlert(const std::string& text) {
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        std::string(kTitleWarmTip), text, as<VNCustomAlertViewDelegate>(), std::nullopt, std::string(kButtonOK));
    // The tag lets alertViewclickedButtonAtIndex recognise the login alert.
    alert->setTag(kLoginInvalidCode);
    if (currentType == kLandscape) alert->setTransform(ui::AffineTransform::rotation(kPi / 2));
    alert->showAlertViewOn(view());
}

void VNHistoryViewController::alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int) {
    // Any button of the login alert logs out. The notifications are posted whatever the logout
    // reply is, and the screen returns to the root only if it still exists.
    if (alertView.tag() != kLoginInvalidCode) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUserService::userLoginOutWithCallBack([weak](const VNResponse&) {
        auto& centre = platform::NotificationCenter::defaultCenter();
        centre.post(kNotificationLoginOut);
        centre.post(VNAccountService::kNotificationRefreshLeftMenu);
        if (auto me = std::static_pointer_cast<VNHistoryViewController>(weak.lock()))
            me->popToRootViewControllerAnimated(true);
    });
}

void VNHistoryViewController::showToastAlertWithMessage(const std::optional<std::string>& message) {
    if (!message || isBlank(*message)) return;
    auto shell = AppShell::current();
    // The toast goes on the shell's navigation view if a shell exists, otherwise on this screen's
    // own navigation.
    auto nav = shell ? shell->navigationVC() : navigation();
    if (!nav) return;
    auto toast = VNCustomAlertView::initWithToastMessagedelegate(message);
    if (currentType == kLandscape) toast->setTransform(ui::AffineTransform::rotation(kPi / 2));
    toast->showAlertViewOn(nav->view());
}

}  // namespace strido
