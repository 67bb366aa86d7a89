/*
 * Runs the bill list screen: a title view that toggles a pull-down menu of kinds, a table of bills
 * with pull-to-refresh and load-more, and a footer with the kind's total. A load goes from
 * initBillListWithType to the service, then to listReplied or listFailed, then to existBillData or
 * notExistBillData, and last to getAccountTotalAmtWithType and changeFotterAmtInfo. listRequests_
 * tickets let a first-page request drop replies to earlier ones, and billType checks drop replies
 * for a kind no longer chosen. The menu, refresh and load-more all change the shared state
 * (currPage, billType, currentShowArray) before they load.
 */
#include "wallet/VNBillViewController.h"

#include "core/service/ReplyValues.h"
#include "core/util/StringUtils.h"
#include "core/util/TextUnits.h"
#include "platform/Device.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/controls/Refresh.h"
#include "wallet/MoneyRules.h"
#include "wallet/MoneyTexts.h"

namespace strido {

namespace {
constexpr ui::Color kTableBackground = ui::Color::rgb(26, 26, 26);
constexpr ui::Color kCaptionColor = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kAmountColor = ui::Color::rgb(105, 98, 86);
constexpr ui::Color kAmountBigColor = ui::Color::rgb(161, 161, 148);
// A page with more than this many rows installs the load-more footer; pages hold up to 10.
constexpr int kLoadMoreThreshold = 8;

double screenW() { return platform::Device::current().screenWidth; }
double screenH() { return platform::Device::current().screenHeight; }

// The total under the kind's key, as the footer shows it ("12.34"); nothing
// when the payload lacks it or it is no sum that can be shown.
std::optional<std::string> totalText(const nlohmann::json& content, const char* key) {
    return net::yuanText(net::member(content, key));
}
}  // namespace

VNBillViewController::~VNBillViewController() {
    // The menu lives in the navigation controller's view only as long as the screen.
    if (menuView_) menuView_->removeFromSuperview();
}

void VNBillViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    // The page's name; the title view stands in the bar instead.
    setTitle(money::kMenuAll);
    // Resets the list state so the first load starts at page 1 of kind "0", which pairs with the
    // kMenuAll title.
    currentShowArray.clear();
    dataArray.clear();
    balanceAmt = money::kZeroYuan;
    billType = "0";
    currPage = 1;
    customerNavigation();
    initPullDownMenu();
    initBillView();
    initFotterView();
    // Runs last because the load sets the footer's icon and caption, which initFotterView creates.
    initBillListWithType("0");
}

void VNBillViewController::customerNavigation() {
    // A tap anywhere in this 100 × 44 view toggles the menu.
    titleView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, 100, 44));
    titleView_->setBackgroundColor(ui::Color::clear());
    titleView_->setAccessibilityIdentifier(money::kIdBillTitle);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    titleView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<VNBillViewController>(weak.lock())) self->tapGestureAction();
    }));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 80, 44));
    titleLabel_->setText(money::kMenuAll);
    titleLabel_->setTextColor(ui::Color::white());
    titleLabel_->setFont(ui::Font::boldSystemFont(18));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleArrow_ = std::make_shared<ui::ImageView>(ui::Rect::make(80, 18, 13, 8));
    titleArrow_->setImage(ui::Image::named("bill_arrow_up"));
    titleView_->addSubview(titleLabel_);
    titleView_->addSubview(titleArrow_);
    navigationItem().setTitleView(titleView_);
}

void VNBillViewController::initPullDownMenu() {
    // The menu starts hidden, one menu height above the top. It is inserted below the navigation
    // bar so it slides out from under the bar.
    menuView_ = VNPulldownMenuView::initWithFrame(ui::Rect::make(0, -kMenuHeight, view()->frame().width(), kMenuHeight));
    menuView_->delegate = std::shared_ptr<VNPullDownMenuViewDelegate>(
        std::static_pointer_cast<VNBillViewController>(shared_from_this()), static_cast<VNPullDownMenuViewDelegate*>(this));
    menuView_->setHidden(true);
    if (auto nav = navigation()) nav->view()->insertSubviewBelowSubview(menuView_, &nav->navigationBar());
}

void VNBillViewController::initBillView() {
    const double W = screenW(), H = screenH();
    // The table spans from y 64 to the top of the footer and stays hidden until rows arrive.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 64, W, H - 64 - kFooterHeight));
    tableView_->setRowHeight(VNBillCell::kRowHeight);
    tableView_->setHidden(true);
    tableView_->setBackgroundColor(kTableBackground);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(
        std::static_pointer_cast<VNBillViewController>(shared_from_this()), static_cast<ui::TableViewDataSource*>(this)));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // A pull resets to page 1 and reloads the current kind, which makes the request a first page
    // that replaces any pending ones.
    tableView_->setHeader(ui::RefreshHeader::make([weak] {
        auto self = std::static_pointer_cast<VNBillViewController>(weak.lock());
        if (!self) return;
        self->currPage = 1;
        self->initBillListWithType(self->billType);
    }));
    view()->addSubview(tableView_);
}

void VNBillViewController::initFotterView() {
    const double W = screenW(), H = screenH();
    // The footer is pinned to the bottom of the screen.
    fotterView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - kFooterHeight, W, kFooterHeight));
    fotterView_->setBackgroundColor(ui::Color::white(0, 0.8));
    moneyImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(15, kFooterHeight / 2 - 17, 30, 34));
    fotterTitleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(55, 10, 70, 20));
    fotterTitleLabel_->setTextColor(kCaptionColor);
    fotterTitleLabel_->setFont(ui::Font::systemFont(10));
    balanceLabel_ = std::make_shared<ui::Label>(ui::Rect::make(55, 30, 200, 20));
    balanceLabel_->setTextColor(kAmountColor);
    balanceLabel_->setFont(ui::Font::systemFont(10));
    balanceLabel_->setText(balanceAmt);
    fotterView_->addSubview(moneyImage_);
    fotterView_->addSubview(fotterTitleLabel_);
    fotterView_->addSubview(balanceLabel_);
    view()->addSubview(fotterView_);
}

// ---- loading --------------------------------------------------------------------------

void VNBillViewController::initBillListWithType(const std::string& type) {
    // One indicator while any page is on its way.
    if (!listRequests_.waiting()) showProgress();
    // The footer's icon and caption switch to the kind at once, before any reply.
    const auto& kind = money::billKind(type);
    moneyImage_->setImage(ui::Image::named(kind.footerIcon));
    fotterTitleLabel_->setText(kind.footerCaption);
    // The page is captured so the reply is matched to the page it asked for, even if currPage
    // moves meanwhile.
    const int page = currPage;
    // A first page (a refresh, another kind) starts the list afresh: replies
    // to the requests made before it are dropped. A later page goes with the
    // list it continues.
    const NewestRequest::Ticket ticket = page <= 1 ? listRequests_.replace() : listRequests_.join();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNBillService::getBillListWithTypecurrPagecallback(
        type, page, [weak, type, page, ticket](const VNResponse& reply, const std::vector<VNBillModel>& rows) {
            auto self = std::static_pointer_cast<VNBillViewController>(weak.lock());
            // take answers false for a ticket that a later first-page request replaced, so that
            // reply does nothing at all.
            if (!self || !self->listRequests_.take(ticket)) return;  // a request made before a newer list
            self->listReplied(type, page, reply, rows);
        });
}

void VNBillViewController::listReplied(const std::string& type, int page, const VNResponse& reply,
                                       const std::vector<VNBillModel>& rows) {
    // Progress hides only when no other list request is still waiting.
    if (!listRequests_.waiting()) {
        hideProgress();
        // A load-more this list replaced ends with it.
        if (auto footer = tableView_->footer()) footer->endRefreshing();
    }
    // The pull-to-refresh header ends on every reply that counts.
    if (auto header = tableView_->header()) header->endRefreshing();
    // The user has chosen another kind meanwhile: this page is no longer wanted.
    if (type != billType) return;
    if (!reply.isSuccess) {
        listFailed(type, page, reply);
        return;
    }
    // dataArray holds only the latest page; existBillData uses it to judge whether more pages may
    // follow.
    dataArray = rows;
    // An empty page with nothing on screen goes straight to the empty state, still fetching the
    // total.
    if (dataArray.empty() && currentShowArray.empty()) {
        notExistBillData();
        getAccountTotalAmtWithType(type);
        return;
    }
    // Page 1 replaces the list and later pages append. A page of 10 rows and then a page of 4
    // gives 14 rows.
    if (page == 1) currentShowArray.clear();
    currentShowArray.insert(currentShowArray.end(), dataArray.begin(), dataArray.end());
    // An empty first page after a refresh clears the list above, so it ends here in the empty
    // state.
    if (!currentShowArray.empty()) existBillData();
    else notExistBillData();
    getAccountTotalAmtWithType(type);
}

void VNBillViewController::listFailed(const std::string& type, int page, const VNResponse& reply) {
    // A page that did not come is asked for again by the next pull.
    if (page > 1 && currPage == page) currPage = page - 1;
    if (auto footer = tableView_->footer()) footer->endRefreshing();
    // Network failures are told apart by their code from failures the server reported.
    const bool network = reply.responseCode == net::kNetworkErrorCode;
    // Rows of this kind on screen stay; the failure is told over them.
    if (!currentShowArray.empty() && shownType_ == type && !tableView_->isHidden()) {
        showToastAlertWithMessage(std::optional<std::string>(
            network ? std::string(money::kBillsNetworkError)
                    : (StringUtils::isNullOrEmpty(reply.responseContent) ? std::string(money::kBillsLoadFailed)
                                                                           : reply.responseContent)));
        return;
    }
    // With nothing of this kind shown, a network failure hides the table and footer behind an
    // error view; any other failure shows the kind's empty state.
    if (network) {
        tableView_->setHidden(true);
        fotterView_->setHidden(true);
        initNotDataViewWithDesc(money::kBillsNetworkError);
    } else {
        notExistBillData();
    }
}

void VNBillViewController::existBillData() {
    // listFailed reads shownType_ to decide whether the rows on screen belong to the failing kind.
    shownType_ = billType;
    tableView_->setHidden(false);
    fotterView_->setHidden(false);
    if (errorView_) errorView_->removeFromSuperview();
    tableView_->reloadData();
    // A full page (more than 8 rows) installs a fresh load-more footer. A short page after earlier
    // pages marks the footer as having no more data. A short list hides the footer. With pages of
    // 10 and then 4, the second reply has 4 and 14 rows, so it shows no more data.
    if (dataArray.size() > static_cast<std::size_t>(kLoadMoreThreshold)) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        tableView_->setFooter(ui::RefreshFooter::make([weak] {
            if (auto self = std::static_pointer_cast<VNBillViewController>(weak.lock())) self->loadMoreData();
        }));
    } else if (currentShowArray.size() > static_cast<std::size_t>(kLoadMoreThreshold)) {
        if (auto footer = tableView_->footer()) footer->endRefreshingWithNoMoreData();
    } else if (auto footer = tableView_->footer()) {
        footer->setFooterHidden(true);
    }
}

void VNBillViewController::loadMoreData() {
    // Incremented before loading; listFailed rolls it back if the page does not come.
    currPage += 1;
    initBillListWithType(billType);
}

void VNBillViewController::notExistBillData() {
    // Clearing before the reload keeps the row count and the cells consistent. The footer stays
    // visible so the total still shows.
    currentShowArray.clear();
    tableView_->reloadData();
    tableView_->setHidden(true);
    fotterView_->setHidden(false);
    initNotDataViewWithDesc(money::billKind(billType).emptyText);
}

void VNBillViewController::initNotDataViewWithDesc(const std::string& description) {
    tableView_->setHidden(true);
    if (errorView_) errorView_->removeFromSuperview();
    // Any earlier error view is removed first, so only one is ever on screen.
    errorView_ = VNPublicErrorView::initWithDescription(description);
    // Under the footer, which keeps its place at the bottom.
    view()->insertSubviewBelowSubview(errorView_, fotterView_.get());
}

// Called after each list reply; the kind's totalKey picks which total goes in the footer.
void VNBillViewController::getAccountTotalAmtWithType(const std::string& type) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNBillService::getAccountTotalAmtWithCallback([weak, type](const VNResponse& reply) {
        auto self = std::static_pointer_cast<VNBillViewController>(weak.lock());
        if (!self) return;
        // A total for a kind the user has left is dropped.
        if (type != self->billType) return;
        const auto total = reply.isSuccess ? totalText(reply.content(), money::billKind(type).totalKey) : std::nullopt;
        if (total) {
            self->balanceAmt = *total + money::kYuan;
        } else {
            self->balanceAmt = money::kZeroYuan;
            // Network failures stay silent and others show the server's text; either way the
            // footer shows zero.
            if (!reply.isSuccess && reply.responseCode != net::kNetworkErrorCode)
                self->showToastAlertWithMessage(std::optional<std::string>(reply.responseContent));
        }
        self->changeFotterAmtInfo();
    });
}

void VNBillViewController::changeFotterAmtInfo() {
    gfx::AttributedString text(balanceAmt, ui::Font::systemFont(10), kAmountColor);
    // Counted in UTF-16 units because the attributed ranges are. For a text 8 units long, units 0
    // to 4 get the big font and colour, and the last 3 stay at 10 points. A text of 3 units or
    // fewer stays small throughout.
    const std::size_t length = textunits::utf16Length(balanceAmt);
    if (length > 3) {
        const double size = platform::Device::current().isSmallScreen() ? 17 : 22;
        text.addFont(ui::Font::named("Eurostile", size), gfx::Range::make(0, length - 3));
        text.addColor(kAmountBigColor, gfx::Range::make(0, length - 3));
    }
    balanceLabel_->setAttributedText(text);
}

// ---- the menu -----------------------------------------------------------------------------

void VNBillViewController::showMenu() {
    // Does nothing while the menu shows or is still hiding, and puts it back into the navigation
    // view if it has no superview.
    if (!menuView_->isHidden() || menuHiding_) return;
    if (!menuView_->superview())
        if (auto nav = navigation()) nav->view()->insertSubviewBelowSubview(menuView_, &nav->navigationBar());
    titleArrow_->setImage(ui::Image::named("bill_arrow"));
    // The table ignores touches while the menu covers it; hiddenMenu turns them back on.
    tableView_->setUserInteractionEnabled(false);
    menuView_->setHidden(false);
    auto menu = menuView_;
    const double W = screenW();
    ui::View::animate(kMenuDuration, [menu, W] { menu->setFrame(ui::Rect::make(0, 44, W, kMenuHeight)); });
}

void VNBillViewController::hiddenMenu() {
    if (!menuView_ || menuView_->isHidden() || menuHiding_) return;
    // The flag blocks both show and hide until the slide-up finishes; the completion clears it.
    menuHiding_ = true;
    auto menu = menuView_;
    const double W = screenW();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::View::animate(
        kMenuDuration, [menu, W] { menu->setFrame(ui::Rect::make(0, -kMenuHeight, W, 0)); },
        [weak, menu](bool) {
            // The menu is hidden even when the screen is already gone.
            menu->setHidden(true);
            auto self = std::static_pointer_cast<VNBillViewController>(weak.lock());
            if (!self) return;
            self->menuHiding_ = false;
            self->tableView_->setUserInteractionEnabled(true);
            self->titleArrow_->setImage(ui::Image::named("bill_arrow_up"));
        });
}

void VNBillViewController::tapGestureAction() {
    if (menuView_->isHidden()) showMenu();
    else hiddenMenu();
}

void VNBillViewController::changeTitleAction(const std::string& title) {
    titleLabel_->setText(title);
    hiddenMenu();
    // The kind comes from the chosen title. Page 1 makes this a first-page request that replaces
    // pending ones.
    billType = money::billTypeForTitle(title);
    currPage = 1;
    initBillListWithType(billType);
}

void VNBillViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    // Any touch on the screen closes the menu first.
    hiddenMenu();
    VNViewController::touchesBegan(touches, event);
}

void VNBillViewController::viewWillDisappear(bool animated) {
    VNViewController::viewWillDisappear(animated);
    // The menu sits in the navigation controller's view rather than this screen's, so it is closed
    // on leaving.
    hiddenMenu();
}

// ---- the table ------------------------------------------------------------------------------

int VNBillViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(currentShowArray.size());
}

ui::TableViewCellPtr VNBillViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    // A reused cell of another type casts to null, and a new bill cell is made instead.
    auto cell = std::dynamic_pointer_cast<VNBillCell>(tableView.dequeueReusableCellWithIdentifier(VNBillCell::kReuseIdentifier));
    if (!cell) cell = VNBillCell::initWithStylereuseIdentifier(VNBillCell::kReuseIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // An index beyond the list leaves the cell as it was dequeued.
    if (row < currentShowArray.size()) cell->showBill(currentShowArray[row], indexPath.row);
    return cell;
}

}  // namespace strido
