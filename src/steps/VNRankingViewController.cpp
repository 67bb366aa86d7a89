/*
 * Builds the ranking screen from a row cell (ringed head, text, optional crown), a banner with the
 * user's own head, name, place and figure, and the controller that ties them together. viewDidLoad
 * makes the two tabs and calls getData. The steps reply fills stepDataArray and the step figures,
 * and setStepViewContent then builds the steps banner and the table and selects the steps tab.
 * Only after that is the income ranking asked for, and its reply builds rateBanner.
 * buttonPressDown swaps currentArray and the banner on screen, and the table's data source reads
 * currentArray and currentType.
 */
#include "steps/VNRankingViewController.h"

#include <tuple>

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"
#include "core/widgets/ShellNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakBind.h"
#include "platform/gfx/Text.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsControls.h"
#include "steps/StepsTexts.h"
#include "steps/StepsViews.h"
#include "steps/VNSportService.h"

namespace strido {

namespace {
// Grey for the banner's divider and its small titles.
constexpr ui::Color kGrey102 = ui::Color::rgb(102, 102, 102);
// Top and height of the tab strip; their sum, 94, is where both banners begin, through tabsBottom.
constexpr double kTabsY = 64, kTabsHeight = 30;

using stepsviews::makeLabel;
// A round frame with a border, holding a round picture at its centre.
std::shared_ptr<ui::ImageView> ringedHead(ui::View& parent, const ui::Rect& ring, double border, ui::Color borderColor,
                                          double head, ui::ViewPtr* ringOut = nullptr) {
    // The ring is a square view made round by a corner radius of half its width, and clipped so
    // its content follows the circle.
    auto frame = std::make_shared<ui::View>(ring);
    frame->layer().setCornerRadius(ring.width() / 2);
    frame->layer().setBorderWidth(border);
    frame->layer().setBorderColor(borderColor);
    frame->setClipsToBounds(true);
    // Centred inside the ring. For a row, ring 46 and head 44 put the image at (1, 1), leaving a
    // one-point gap inside the 2-point border.
    auto image = std::make_shared<ui::ImageView>(
        ui::Rect::make((ring.width() - head) / 2, (ring.height() - head) / 2, head, head));
    image->layer().setCornerRadius(head / 2);
    image->setClipsToBounds(true);
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    frame->addSubview(image);
    parent.addSubview(frame);
    // Hands the ring back when asked, so a caller can place things relative to it, as the row does
    // with its crown.
    if (ringOut) *ringOut = frame;
    return image;
}
}  // namespace

// ---- the row ---------------------------------------------------------------------------------------

std::shared_ptr<VNCustomerTableViewCell> VNCustomerTableViewCell::initWithStylereuseIdentifier(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VNCustomerTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

// Lays the row out around a 260-point-wide block centred on the screen. On a 320-point screen b is
// 30, so the ring sits at x 44, the name and figure start at x 138 with width 162, and the place
// label sits at x 90 beside the head's bottom.
void VNCustomerTableViewCell::build() {
    const double W = stepsviews::screenWidth();
    const double b = (W - 260) / 2;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    // headFrame is kept so setRanking can line the crown up with the ring's left edge.
    imageVC = ringedHead(content, ui::Rect::make(b + 14, 14, 46, 46), 2, ui::Color::rgb(102, 102, 102, 0.4), 44,
                         &headFrame);
    const double textX = b + 108, textWidth = W - 20 - textX;
    lable = makeLabel(ui::Rect::make(textX, 21, textWidth, 17), ui::Font::systemFont(15), ui::Color::rgb(186, 186, 186));
    detailtextLabel = makeLabel(ui::Rect::make(textX, 41, textWidth, 11), ui::Font::systemFont(11), ui::Color::rgb(82, 82, 82));
    indexLable = makeLabel(ui::Rect::make(b + 60, 51, 48, 10), ui::Font::systemFont(10), ui::Color::rgb(134, 193, 9));
    content.addSubview(lable);
    content.addSubview(detailtextLabel);
    content.addSubview(indexLable);
}

void VNCustomerTableViewCell::setRanking(int ranking) {
    // Removes any earlier crown first, so a row never shows two.
    clear();
    // 2 picks copper and 1 picks silver; every other value, 0 included, falls through to gold.
    const char* name = ranking == 2   ? historytexts::kImageCopperCrown
                       : ranking == 1 ? historytexts::kImageSilverCrown
                                      : historytexts::kImageGoldCrown;
    auto picture = ui::Image::named(name);
    // The crown sits at the ring's left edge, 5 points from the row's top, at the picture's own
    // size.
    crown = std::make_shared<ui::ImageView>(
        ui::Rect::make(headFrame->frame().minX(), 5, picture.size().width, picture.size().height));
    crown->setImage(picture);
    crown->setAccessibilityIdentifier(name);
    contentView().addSubview(crown);
}

void VNCustomerTableViewCell::clear() {
    // Taking it off the row and dropping the pointer lets a reused cell start with no crown.
    if (crown) crown->removeFromSuperview();
    crown.reset();
}

// On a 320-point screen this gives 38 + 46 + 48 = 132.
double VNCustomerTableViewCell::lableLift() const { return (stepsviews::screenWidth() - 244) / 2 + 46 + 48; }

// ---- the banner ------------------------------------------------------------------------------------

std::shared_ptr<VNBannerView> VNBannerView::initWithHeadURLandNameandTypeandRankingandStatisticsandOriginY(
    const std::optional<std::string>& headURL, const std::string& name, int type, const std::string& ranking,
    const std::string& statistics, double originY) {
    // The banner is one screen-wide strip kHeight points tall, with the banner picture filling it
    // and the other parts laid over that picture.
    const double W = stepsviews::screenWidth();
    auto v = std::make_shared<VNBannerView>(ui::Rect::make(0, originY, W, kHeight));
    auto background = std::make_shared<ui::ImageView>(v->bounds());
    background->setImage(ui::Image::named(historytexts::kImageBanner));
    v->addSubview(background);
    // Uses the same centred 260-point block as the row; on a 320-point screen the ring sits at x
    // 30, y 30.
    const double b = (W - 260) / 2;
    auto head = ringedHead(*v, ui::Rect::make(b, 30, 75, 75), 3, ui::Color::rgb(102, 102, 102, 0.2), 72);
    head->setTag(kHeadTag);
    // The URL is optional; loading it into the head, and handling its absence, is left to
    // VNPublicStorage.
    VNPublicStorage::newInstance().setIMGByURLtoImageVC(headURL, head);

    // The text block starts 33 points right of the ring and is centred vertically: (135 - 64) / 2
    // = 35.5.
    const double x = b + 75 + 33, top = (kHeight - 64) / 2;
    auto block = std::make_shared<ui::View>(ui::Rect::make(x, top, W - x, 64));
    v->addSubview(block);
    // The name goes on top, then a one-point divider at y 28, both ending 10 points short of the
    // screen's right edge.
    block->addSubview(makeLabel(ui::Rect::make(0, 0, W - x - 10, 18), ui::Font::systemFont(16), ui::Color::rgb(204, 204, 204),
                            name));
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, 28, W - x - 10, 1));
    line->setBackgroundColor(kGrey102);
    block->addSubview(line);
    const ui::Font titleFont = ui::Font::systemFont(9), figureFont = ui::Font::systemFont(22);
    using stepsviews::sizedLabel;
    auto rankTitle = sizedLabel(historytexts::kBannerRank, titleFont, kGrey102, {0, 39});
    // The figure's title starts 61 points right of the place title's right edge. Type 1 is the
    // income ranking; any other type gets the steps title.
    auto figureTitle = sizedLabel(type == 1 ? historytexts::kBannerIncome : historytexts::kBannerSteps, titleFont,
                                  kGrey102, {rankTitle->frame().maxX() + 61, 39});
    block->addSubview(rankTitle);
    block->addSubview(figureTitle);
    // Each value sits directly under its title, left-aligned with it, in the larger green font.
    auto rank = sizedLabel(ranking, figureFont, stepsviews::kGreen, {0, rankTitle->frame().maxY()});
    auto figure = sizedLabel(statistics, figureFont, stepsviews::kGreen,
                             {figureTitle->frame().minX(), figureTitle->frame().maxY()});
    block->addSubview(rank);
    block->addSubview(figure);
    // Only the income figure gets a unit label. It is measured to fit its text and placed right
    // after the figure, with its bottom 4 points above the figure's bottom.
    if (type == 1) {
        const ui::Font unitFont = ui::Font::systemFont(10);
        const ui::Size u = gfx::measureText(historytexts::kYuan, unitFont);
        block->addSubview(makeLabel(ui::Rect::make(figure->frame().maxX(), figure->frame().maxY() - 4 - u.height, u.width,
                                               u.height),
                                unitFont, stepsviews::kGreen, historytexts::kYuan));
    }
    return v;
}

// ---- the screen --------------------------------------------------------------------------------------

void VNRankingViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(stepstexts::kRankingTitle);
    // Keeps a pointer to the shared user model; both banners read the head image URL from it.
    userModel = &VNUserModel::shareInstance();
    // setStepViewContent, reached from the steps reply, dereferences stepRankingButton, so the
    // tabs made below must exist by the time that reply is handled.
    getData();
    std::tie(stepRankingButton, rateRankingButton) = stepsviews::addTabPair(
        *view(), historytexts::kRankBySteps, historytexts::kRankByIncome,
        {kTabsY, kTabsHeight, 12, ui::Color::rgb(19, 19, 19), kUnderlineTag},
        platform::weakBind(this, &VNRankingViewController::buttonPressDown));
    view()->setBackgroundColor(ui::Color::black());
}

// 64 + 30 = 94, so both banners start right under the tabs.
double VNRankingViewController::tabsBottom() const { return kTabsY + kTabsHeight; }

// Returns true for any unsuccessful reply after showing it, and the caller must then stop handling
// that reply. A login-invalid code gets an alert; every other failure gets an error view.
bool VNRankingViewController::failed(const VNResponse& response) {
    if (response.isSuccess) return false;
    if (response.responseCode == kLoginInvalidCode) {
        // The delegate uses the shared_ptr aliasing constructor: it shares ownership with the
        // controller while pointing at its alert-delegate base.
        auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
            std::string(kTitleWarmTip), response.responseContent,
            std::shared_ptr<VNCustomAlertViewDelegate>(shared_from_this(), static_cast<VNCustomAlertViewDelegate*>(this)),
            std::nullopt, std::string(kButtonOK));
        // The tag lets alertViewclickedButtonAtIndex tell this alert apart from any other.
        alert->setTag(kLoginInvalidCode);
        alert->showAlertViewOn(view());
    } else {
        // Any earlier error view is taken off first, so error views do not stack up.
        if (errorView) errorView->removeFromSuperview();
        errorView = VNPublicErrorView::initWithDescription(response.responseContent);
        view()->addSubview(errorView);
    }
    return true;
}

void VNRankingViewController::getData() {
    // One progress indicator covers both requests, and each reply hides it.
    showProgress();
    // Captured weakly, so a reply that arrives after the screen is gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNSportService::getRankingStepsDataCallback([weak](const VNResponse& response) {
        auto me = std::static_pointer_cast<VNRankingViewController>(weak.lock());
        if (!me) return;
        me->hideProgress();
        if (me->failed(response)) return;
        const auto& content = response.content();
        const auto& list = net::member(content, "rankList");
        // A missing or non-array rankList becomes an empty list, which gives a table with no rows.
        me->stepDataArray = list.is_array() ? list : nlohmann::json::array();
        const auto figures = RankingFigures::fromReply(content, 0);
        // nickName is set only from the steps reply; the income banner reuses it.
        me->nickName = figures.nickname;
        me->totleStep = figures.value;
        me->stepRank = figures.rank;
        // Builds the steps banner and the table before the income request goes out.
        me->setStepViewContent();
        // Asked only after a successful steps reply; if the steps request fails, the income
        // ranking is never requested.
        VNSportService::getRankingRateDataCallback([weak](const VNResponse& rate) {
            auto again = std::static_pointer_cast<VNRankingViewController>(weak.lock());
            if (!again) return;
            again->hideProgress();
            if (again->failed(rate)) return;
            const auto& payload = rate.content();
            const auto& rows = net::member(payload, "rankList");
            again->rateDataArray = rows.is_array() ? rows : nlohmann::json::array();
            const auto income = RankingFigures::fromReply(payload, 1);
            again->totleRate = income.value;
            again->rateRank = income.rank;
            // The income banner is only built here; buttonPressDown puts it on screen when its tab
            // is chosen.
            again->setRateViewContent();
        });
    });
}

void VNRankingViewController::setStepViewContent() {
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    // The steps banner goes at tabsBottom, 94, so the table below starts at its bottom, 94 + 135 =
    // 229, and runs to the screen's bottom.
    stepBanner = VNBannerView::initWithHeadURLandNameandTypeandRankingandStatisticsandOriginY(
        userModel->headUrl(), nickName, 0, stepRank, totleStep, tabsBottom());
    const double top = stepBanner->frame().maxY();
    RankingTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, top, W, H - top));
    stepsviews::setUpPlainList(*RankingTableView, ui::Color::black(), VNCustomerTableViewCell::kRowHeight, kTableId);
    // Aliasing shared_ptrs again: the table gets pointers to the data source and delegate bases
    // that share ownership with the controller.
    RankingTableView->setDataSource(
        std::shared_ptr<ui::TableViewDataSource>(shared_from_this(), static_cast<ui::TableViewDataSource*>(this)));
    RankingTableView->setDelegate(
        std::shared_ptr<ui::TableViewDelegate>(shared_from_this(), static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(RankingTableView);
    // Selects the steps tab, which also fills currentArray, loads the table and puts stepBanner on
    // screen.
    buttonPressDown(*stepRankingButton);
}

void VNRankingViewController::setRateViewContent() {
    // Built off screen; it is not added to the view here.
    rateBanner = VNBannerView::initWithHeadURLandNameandTypeandRankingandStatisticsandOriginY(
        userModel->headUrl(), nickName, 1, rateRank, totleRate, tabsBottom());
}

void VNRankingViewController::setButtonselected(ui::Button& button, bool selected) {
    stepsviews::setTabSelected(button, selected, kUnderlineTag);
}

void VNRankingViewController::buttonPressDown(ui::Button& button) {
    // Tapping the tab that is already chosen does nothing.
    if (button.isSelected()) return;
    const bool steps = &button == stepRankingButton.get();
    // currentType is 0 for steps and 1 for income; the cells pass it to detailText.
    currentType = steps ? 0 : 1;
    setButtonselected(*stepRankingButton, steps);
    setButtonselected(*rateRankingButton, !steps);
    // Copies the chosen list, so the table reads only currentArray.
    currentArray = steps ? stepDataArray : rateDataArray;
    // The table exists only after the steps reply; before that, only the tabs and banners change.
    if (RankingTableView) {
        // The other list starts from its top.
        RankingTableView->setContentOffset({0, 0});
        RankingTableView->reloadData();
    }
    // Swaps the banners. The other banner is removed only if it is on screen, and the chosen one
    // is added only if it is already built, so choosing income before its reply shows no banner.
    auto& leaving = steps ? rateBanner : stepBanner;
    auto& coming = steps ? stepBanner : rateBanner;
    if (leaving && leaving->superview()) leaving->removeFromSuperview();
    if (coming) view()->addSubview(coming);
}

int VNRankingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    // One row per entry of the chosen list; an empty list gives no rows.
    return static_cast<int>(currentArray.size());
}

double VNRankingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return VNCustomerTableViewCell::kRowHeight;
}

ui::TableViewCellPtr VNRankingViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
    // A reused cell keeps whatever was set on it before, crown included, so everything is set
    // again below.
    auto cell = stepsviews::reusableCell<VNCustomerTableViewCell>(tableView);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of currentArray gets a null entry instead of reading out of range.
    const auto model = VNRankingModel::initWithData(row < currentArray.size() ? currentArray[row] : nlohmann::json());
    VNPublicStorage::newInstance().rankingsetIMGByURLtoImageVC(model->headUrlString, cell->imageVC);
    cell->lable->setText(model->nameString);
    cell->detailtextLabel->setText(model->detailText(currentType));
    cell->indexLable->setText(model->rankText());
    // Odd rows get the slightly lighter grey, giving alternate stripes; both the cell and its
    // content view are painted.
    const ui::Color background = indexPath.row % 2 == 1 ? ui::Color::rgb(18, 18, 18) : ui::Color::rgb(14, 14, 14);
    cell->setBackgroundColor(background);
    cell->contentView().setBackgroundColor(background);
    // Clears any crown left from the cell's earlier use before deciding on this row's crown.
    cell->clear();
    // Places 1, 2 and 3 map to 0, 1 and 2, that is gold, silver and copper; every other place gets
    // no crown.
    if (model->number >= 1 && model->number <= 3) cell->setRanking(static_cast<int>(model->number - 1));
    return cell;
}

void VNRankingViewController::alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int) {
    // Only the login-invalid alert is handled, whatever button was pressed.
    if (alertView.tag() != kLoginInvalidCode) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Logs out, then posts the logout and menu-refresh notifications whatever the reply. These go
    // out even if the screen is gone; only the return to the root needs the screen to still exist.
    VNUserService::userLoginOutWithCallBack([weak](const VNResponse&) {
        auto& centre = platform::NotificationCenter::defaultCenter();
        centre.post(kNotificationLoginOut);
        centre.post(VNAccountService::kNotificationRefreshLeftMenu);
        if (auto me = std::static_pointer_cast<VNRankingViewController>(weak.lock()))
            me->popToRootViewControllerAnimated(true);
    });
}

}  // namespace strido
