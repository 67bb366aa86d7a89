/*
 * Builds the safety screen: a four-tab bar above a paged horizontal scroll view with one page per
 * tab. Three pages are pictures; the fourth loads the safety figures on demand and shows them as a
 * pie chart with a legend, or shows an error view when they cannot be read. Tabs and pages drive
 * each other: a tap scrolls the pages and a drag moves the highlight, with segmentType telling the
 * two apart so neither echoes the other. Views are created lazily by their getters and cached in
 * members. VNSafeguardViewController is a table of four rows that alternate picture and sentence,
 * and it reports its page view to analytics.
 */
#include "wallet/VNSafetyViewController.h"

#include <algorithm>

#include "core/service/VNUpLoadImageService.h"
#include "platform/Device.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/ui/controls/TableViewCell.h"
#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kPage = ui::Color::rgb(34, 34, 34);
// The pages start 15 points below the tab bar's bottom edge at 64 + 70 = 134.
constexpr double kTabBarY = 64, kTabBarHeight = 70, kPagesY = 149;
constexpr int kChartPage = 3;

bool smallScreen() { return platform::Device::current().isSmallScreen(); }
}  // namespace

// Sector i takes colors[i % 8], so a ninth row would reuse the first colour.
const std::vector<ui::Color>& VNSafetyViewController::sectorColors() {
    static const std::vector<ui::Color> colors = {
        ui::Color::rgb(238, 173, 89), ui::Color::rgb(238, 217, 113), ui::Color::rgb(237, 210, 157),
        ui::Color::rgb(238, 96, 77),  ui::Color::rgb(242, 122, 98),  ui::Color::rgb(117, 201, 141),
        ui::Color::rgb(176, 205, 138), ui::Color::rgb(0, 187, 158)};
    return colors;
}

void VNSafetyViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(security::kTitleSafety);
    // imageArray_ must be filled before backScrollView is first called, because its pages read
    // their pictures from it.
    imageArray_ = {security::kPagePictures[0], security::kPagePictures[1], security::kPagePictures[2],
                   security::kPagePictures[3]};
    view()->addSubview(safeView());
    view()->addSubview(backScrollView());
}

VNSafetySegmentViewPtr VNSafetyViewController::safeView() {
    if (!safeView_) {
        const double W = platform::Device::current().screenWidth;
        safeView_ = VNSafetySegmentView::initWithFrame(ui::Rect::make(0, kTabBarY, W, kTabBarHeight));
        safeView_->setDelegate(std::shared_ptr<VNSafetySegmentViewDelegate>(
            shared_from_this(), static_cast<VNSafetySegmentViewDelegate*>(this)));
    }
    return safeView_;
}

ui::ScrollViewPtr VNSafetyViewController::backScrollView() {
    if (backScrollView_) return backScrollView_;
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    backScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, kPagesY, W, H - kPagesY));
    // Four screen widths of content with paging give one page per tab; page i starts at x i * W.
    backScrollView_->setContentSize({4 * W, H - kPagesY});
    backScrollView_->setPagingEnabled(true);
    backScrollView_->setScrollEnabled(true);
    backScrollView_->setShowsHorizontalScrollIndicator(false);
    backScrollView_->setBackgroundColor(ui::Color::clear());
    backScrollView_->setAccessibilityIdentifier(security::kIdSafetyPages);
    backScrollView_->setDelegate(
        std::shared_ptr<ui::ScrollViewDelegate>(shared_from_this(), static_cast<ui::ScrollViewDelegate*>(this)));
    // Each page is 20 points shorter than the scroller and inset 20 on both sides; at W 375, page
    // 1 spans x 395 to 730.
    const double pageHeight = backScrollView_->frame().height() - 20;
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_shared<ui::ImageView>(ui::Rect::make(i * W + 20, 0, W - 40, pageHeight));
        page->setBackgroundColor(kPage);
        page->layer().setCornerRadius(6);
        page->setClipsToBounds(true);
        page->setImage(ui::Image::named(imageArray_[static_cast<std::size_t>(i)]));
        backScrollView_->addSubview(page);
    }
    // The fourth page is a plain container, so the chart, legend or error view can be added to it
    // later.
    backScrollView_->addSubview(fouthBackView());
    return backScrollView_;
}

ui::ViewPtr VNSafetyViewController::fouthBackView() {
    if (fouthBackView_) return fouthBackView_;
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    // The same height as the picture pages, worked out from the screen so it holds whichever
    // getter runs first.
    const double pageHeight = H - kPagesY - 20;
    fouthBackView_ = std::make_shared<ui::View>(ui::Rect::make(3 * W + 20, 0, W - 40, pageHeight));
    fouthBackView_->setBackgroundColor(kPage);
    fouthBackView_->layer().setCornerRadius(6);
    fouthBackView_->setClipsToBounds(true);
    auto picture = ui::Image::named(security::kPagePictures[3]);
    // The top picture keeps its own height; the chart is placed below it.
    auto top = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, W - 40, picture.size().height));
    top->setImage(picture);
    top->setBackgroundColor(ui::Color::clear());
    fouthBackView_->addSubview(top);
    return fouthBackView_;
}

ui::PieChartViewPtr VNSafetyViewController::pieChartView() {
    if (pieChartView_) return pieChartView_;
    std::vector<ui::PieChartItem> items;
    const auto& colors = sectorColors();
    for (std::size_t i = 0; i < safetyPencentArray_.size(); ++i)
        items.push_back({safetyPencentArray_[i].value, colors[i % colors.size()], safetyPencentArray_[i].name});
    const double pageWidth = fouthBackView()->frame().width();
    const double y = ui::Image::named(security::kPagePictures[3]).size().height + 45 + (smallScreen() ? 35 : 0);
    // A 70-point margin on each side keeps the square chart centred: a 335-point page gives a
    // 195-point side. Small screens also move it 35 points lower.
    const double side = pageWidth - 140;
    pieChartView_ = std::make_shared<ui::PieChartView>(ui::Rect::make(70, y, side, side), items);
    pieChartView_->setDescriptionTextColor(ui::Color::white());
    pieChartView_->setDescriptionTextFont(ui::Font::named("Avenir-Medium", 11));
    pieChartView_->setDescriptionTextShadowColor(ui::Color::clear());
    pieChartView_->setShouldHighlightSectorOnTouch(false);
    pieChartView_->setShowAbsoluteValues(false);
    pieChartView_->setAccessibilityIdentifier(security::kIdSafetyChart);
    return pieChartView_;
}

ui::ImageViewPtr VNSafetyViewController::downImageView() {
    if (downImageView_) return downImageView_;
    auto legend = ui::Image::named(smallScreen() ? security::kLegendSmall : security::kLegend);
    const ui::Size size = legend.size();
    const double pageWidth = fouthBackView()->frame().width();
    const double top = pieChartView()->frame().maxY() + (smallScreen() ? 40 : 60);
    // Centred on the page, 40 points below the chart on small screens and 60 on others.
    downImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make((pageWidth - size.width) / 2, top, size.width, size.height));
    downImageView_->setImage(legend);
    downImageView_->setBackgroundColor(ui::Color::clear());
    return downImageView_;
}

const std::vector<security::SafetyRow>& VNSafetyViewController::defaultPencentArray() {
    if (defaultPencentArray_.empty())
        defaultPencentArray_ = {{"装修分期", 22.57},       {"汽车分期", 17.86},       {"培训分期", 18.61},
                                {"消费分期", 13.44},       {"在校生现金贷款", 8.47}, {"毕业生现金贷款", 7.89},
                                {"租房分期", 5.65},        {"信用卡代还", 5.51}};
    return defaultPencentArray_;
}

void VNSafetyViewController::showChart() {
    // A successful load removes any error view left by an earlier failure.
    if (errorView_) {
        errorView_->removeFromSuperview();
        errorView_.reset();
    }
    // Adding a view that is already shown changes nothing.
    auto page = fouthBackView();
    // The superview checks make a repeated showChart add nothing twice.
    if (pieChartView()->superview() != page.get()) page->addSubview(pieChartView());
    if (downImageView()->superview() != page.get()) page->addSubview(downImageView());
}

void VNSafetyViewController::showError(const std::string& text) {
    // A new error view replaces the earlier one, so repeated failures do not stack.
    if (errorView_) errorView_->removeFromSuperview();
    errorView_ = VNPublicErrorView::initWithDescription(text);
    fouthBackView()->addSubview(errorView_);
}

void VNSafetyViewController::safetyAssurance() {
    // Once figures have arrived, later visits redraw from them without asking again.
    if (!safetyPencentArray_.empty()) {
        showChart();
        return;
    }
    // One request at a time.
    if (loading_) return;
    loading_ = true;
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUpLoadImageService::safetyAssuranceCallback([weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNSafetyViewController>(weak.lock());
        if (!self) return;
        // loading_ is cleared first, so a later visit can try again after either outcome.
        self->loading_ = false;
        self->hideAllProgress();
        // Figures that did not come, or came unreadable, are not replaced by
        // figures of our own: the page says so, and the next visit asks again.
        if (!response.isSuccess) {
            self->showError(response.responseContent.empty() ? std::string(net::kServerErrorText)
                                                             : response.responseContent);
            return;
        }
        // readSafetyRows gives nothing when the content cannot be read as rows.
        auto rows = security::readSafetyRows(response.content());
        if (!rows) {
            self->showError(net::kServerErrorText);
            return;
        }
        // Rows are stored only on success, which is what lets later visits skip the request.
        self->safetyPencentArray_ = *rows;
        self->showChart();
    });
}

void VNSafetyViewController::didSelectedSafetyViewindex(VNSafetySegmentView&, int index) {
    const double W = platform::Device::current().screenWidth;
    // The page reached by a tap counts as reached, so a drag from it highlights the right tab.
    index_ = index;
    // At W 375, index 2 scrolls to x 750, animated.
    backScrollView()->setContentOffset({index * W, 0}, true);
    // Only the fourth page fetches the figures.
    if (index == kChartPage) safetyAssurance();
}

void VNSafetyViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    // From the start of a drag, scroll offsets drive the tab bar until a tap sets the type back.
    safeView()->setSegmentType(VNSafetySegmentView::kTypeDragging);
}

void VNSafetyViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // During a tap's animated scroll the offsets in between are ignored, so the tabs do not
    // flicker through the pages passed over.
    if (safeView()->segmentType() == VNSafetySegmentView::kTypeTapped) return;
    // Clamped to 0-3, so a bounce past either end stays on the first or last tab.
    const int page = std::clamp(security::pageAtOffset(scrollView.contentOffset().x, scrollView.frame().width()), 0, 3);
    // Work is done only when the page changes, since setButtonIndex animates and the chart page
    // may start a request.
    if (page == index_) return;
    index_ = page;
    safeView()->setButtonIndex(page);
    if (page == kChartPage) safetyAssurance();
}

// ---- the second safety page ---------------------------------------------------------

const std::vector<std::string>& VNSafeguardViewController::sentences() {
    // Four sentences, one row each.
    static const std::vector<std::string> lines = {
        "资金由银行存管，专款专用，平台不碰用户的钱",
        "每一笔转入转出都要支付密码，只回到您本人的银行卡",
        "风控团队逐笔审核借款，分散投向多个行业",
        "数据加密传输与存储，账户安全有保障"};
    return lines;
}

void VNSafeguardViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    table_ = std::make_shared<ui::TableView>(view()->bounds());
    table_->setBackgroundColor(ui::Color::black());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setDataSource(
        std::shared_ptr<ui::TableViewDataSource>(shared_from_this(), static_cast<ui::TableViewDataSource*>(this)));
    table_->setDelegate(
        std::shared_ptr<ui::TableViewDelegate>(shared_from_this(), static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(table_);
}

void VNSafeguardViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Begin and end both use the title, so the two calls pair up in the analytics client.
    platform::AnalyticsClient::shared().beginLogPageView(title());
}

void VNSafeguardViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    platform::AnalyticsClient::shared().endLogPageView(title());
}

int VNSafeguardViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(sentences().size());
}

// A fixed 100 points, enough for the 80-point picture at y 10.
double VNSafeguardViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 100; }

ui::TableViewCellPtr VNSafeguardViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
    const int i = indexPath.row;
    const double W = tableView.frame().width();
    // A new cell for each request; cells are not dequeued or reused here.
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setBackgroundColor(ui::Color::black());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = cell->contentView();
    content.setBackgroundColor(ui::Color::black());
    // Picture and text change sides from row to row.
    const bool pictureLeft = i % 2 == 0;
    // Even rows put the picture at x 15, odd rows at W - 135, which is 240 at W 375.
    auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(pictureLeft ? 15 : W - 15 - 120, 10, 120, 80));
    // Pictures and badges are named by row + 1, so row 0 uses "img1" and "index1".
    picture->setImage(ui::Image::named("img" + std::to_string(i + 1)));
    content.addSubview(picture);
    auto badge = std::make_shared<ui::ImageView>(
        ui::Rect::make(pictureLeft ? picture->frame().maxX() + 10 : 15, 12, 24, 24));
    badge->setImage(ui::Image::named("index" + std::to_string(i + 1)));
    content.addSubview(badge);
    const double textX = pictureLeft ? badge->frame().minX() : 15;
    // The text is W - 175 wide (200 at W 375); on odd rows it ends at x 215, before the picture at
    // 240.
    auto label = std::make_shared<ui::Label>(ui::Rect::make(textX, 40, W - 120 - 30 - 15 - 10, 50));
    label->setText(sentences()[static_cast<std::size_t>(i)]);
    label->setTextColor(ui::Color::white());
    label->setFont(ui::Font::systemFont(13));
    label->setNumberOfLines(2);
    content.addSubview(label);
    return cell;
}

}  // namespace strido
