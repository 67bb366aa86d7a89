/*
 * Runs the invited-friends screen: a table of invited friends loaded page by page from
 * VNInviteFriendService, a bottom bar with the total reward and an invite button, and a
 * full-window panel that explains a row's icons. The controller makes its table and bar on first
 * use; viewDidLoad adds both, and making the bar starts querySum. viewWillAppear and
 * pull-to-refresh ask for page 1 with no refNo. Load-more raises pageCount and sends the refNo of
 * the last successful reply. Every page reply passes through listRequests_, which drops replies to
 * requests made before a newer first page. The controller serves as the table's data source and
 * delegate and as the bar's delegate, through aliasing pointers to itself.
 */
#include "usercentre/VNinviteViewController.h"

#include <algorithm>
#include <cmath>

#include "core/service/ReplyValues.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/AppSettings.h"
#include "core/util/StringUtils.h"
#include "platform/Device.h"
#include "platform/WeakBind.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Refresh.h"
#include "platform/ui/controls/TextRange.h"
#include "usercentre/UserCentreRules.h"
#include "usercentre/VNInviteFriendController.h"
#include "usercentre/VNInviteFriendService.h"

namespace strido {

namespace {

// One green is shared by the ring, the two reward labels, the bar's caption and the invite button.
constexpr ui::Color kGreen = ui::Color::rgba01(0.6, 0.8, 0);
bool shortScreen() { return platform::Device::current().isSmallScreen(); }
double screenWidth() { return platform::Device::current().screenWidth; }

}  // namespace

// The rules page lives under the configured application service base address.
std::string inviteRuleAddress() { return AppSettings::current().appServiceBaseURL + "/strido/web/inviteRule"; }

// ---- the ring ------------------------------------------------------------------------

void VNClcyeView::setInviteDays(int days) {
    inviteDays_ = days;
    setNeedsDisplay();
}

void VNClcyeView::drawRect(ui::GraphicsContext& g, const ui::Rect&) {
    // The centre is floored to whole points. The radius comes from the width alone and sits half a
    // point inside the edge, so the 0.8-wide stroke stays within the view; a width of 30 gives cx
    // 15 and radius 14.5.
    const double cx = std::floor(bounds().width() / 2), cy = std::floor(bounds().height() / 2);
    const double radius = cx - 0.5;
    // Zero days draws nothing, so resetToNew's setInviteDays(0) clears a reused cell's ring; a
    // view too narrow for a positive radius draws nothing either.
    if (inviteDays_ == 0 || radius <= 0) return;
    const double start = 270.0 * M_PI / 180.0;
    // The arc runs from the start angle through usercentre::ringDegrees(inviteDays_) further
    // degrees, converted to radians as addArc expects.
    const double end = (270.0 + usercentre::ringDegrees(inviteDays_)) * M_PI / 180.0;
    g.beginPath();
    g.addArc(cx, cy, radius, start, end, true);
    g.setLineWidth(0.8);
    g.setStrokeColor(kGreen);
    g.strokePath();
}

// ---- the row ----------------------------------------------------------------------------

VNInviteTableViewCell::VNInviteTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // Every position below is fixed from the screen width when the cell is built; the cell is
    // never laid out again.
    const double W = screenWidth();
    setFrame(ui::Rect::make(0, 0, W, VNinviteViewController::kRowHeight));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The realName icon's size sets the size of all three icon views and, through w, the x of the
    // two reward labels above them.
    const ui::Size icon = ui::Image::named("realName").size();
    const double w = icon.width, h = icon.height;
    auto label = [&](const ui::Rect& frame, double size, ui::Color color, ui::TextAlignment alignment) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setFont(ui::Font::systemFont(size));
        l->setTextColor(color);
        l->setTextAlignment(alignment);
        l->setBackgroundColor(ui::Color::clear());
        contentView().addSubview(l);
        return l;
    };
    nameLabel = label(ui::Rect::make(20, 17, 80, 18), 15, ui::Color::white(0.8, 1), ui::TextAlignment::Left);
    phoneNumLabel = label(ui::Rect::make(20, nameLabel->frame().maxY() + 8, 100, 15), 12, ui::Color::white(0.4, 1),
                          ui::TextAlignment::Left);
    // Each reward label sits above its icon column. With W 375 and w 30, timeLabel starts at 263
    // over the run icon at 275, and moneyLabel starts at 318 over the real-name icon at 325.
    timeLabel = label(ui::Rect::make(W - 2 * w - 52, 16, 50, 15), 10, kGreen, ui::TextAlignment::Center);
    moneyLabel = label(ui::Rect::make(W - w - 27, 16, 40, 15), 10, kGreen, ui::TextAlignment::Center);
    // A reward wider than its label shrinks rather than losing its end.
    for (const auto& small : {timeLabel, moneyLabel}) {
        small->setAdjustsFontSizeToFitWidth(true);
        small->setMinimumScaleFactor(0.6);
    }
    runImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W - 2 * w - 40, 35, w, h));
    runImageView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(runImageView);
    // The ring takes the run icon's frame and is added after it, so it draws over the icon.
    clcyeView = std::make_shared<VNClcyeView>(ui::Rect::make(W - 2 * w - 40, 35, w, h));
    clcyeView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(clcyeView);
    realNameImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W - w - 20, 35, w, h));
    realNameImageView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(realNameImageView);
    // The clear tap area covers the right 120 points of the row at full height. It is added last,
    // so it lies above the icons and takes their taps.
    backImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W - 120, 0, 120, VNinviteViewController::kRowHeight));
    backImageView->setBackgroundColor(ui::Color::clear());
    backImageView->setUserInteractionEnabled(true);
    backImageView->setAccessibilityIdentifier("inviteRowExplain");
    // Each tap builds a new panel; the key window holds it once shown, and nothing else does.
    backImageView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {
        VNInviteAlertView::make()->showAlertViewOnWindow();
    }));
    contentView().addSubview(backImageView);
    // Gives the icon views their default pictures before any entry is filled in.
    resetToNew();
}

// Clears everything that depends on an entry except the name and number, which fillWithEntry
// always sets. This keeps a reused cell from showing an earlier friend's rewards or ring.
void VNInviteTableViewCell::resetToNew() {
    runImageView->setImage(ui::Image::named("run"));
    timeLabel->setText("");
    moneyLabel->setText("");
    clcyeView->setInviteDays(0);
    realNameImageView->setImage(ui::Image::named("realName"));
}

void VNInviteTableViewCell::fillWithEntry(const nlohmann::json& entry) {
    resetToNew();
    // usercentre::invitedRow turns the reply entry into the texts, picture names and ring days
    // shown below.
    const auto row = usercentre::invitedRow(entry);
    nameLabel->setText(row.name);
    phoneNumLabel->setText(row.mobile);
    runImageView->setImage(ui::Image::named(row.runImage));
    timeLabel->setText(row.runAward);
    clcyeView->setInviteDays(row.ringDays);
    realNameImageView->setImage(ui::Image::named(row.realNameImage));
    moneyLabel->setText(row.reward);
}

// ---- the bottom bar ------------------------------------------------------------------------

std::shared_ptr<VNInviteBottomView> VNInviteBottomView::initWithFrame(const ui::Rect& frame) {
    // build runs only after make_shared. The button's action takes shared_from_this(), which needs
    // an owning shared pointer to exist already.
    auto v = std::make_shared<VNInviteBottomView>(frame);
    v->build();
    return v;
}

void VNInviteBottomView::build() {
    const double W = screenWidth(), H = bounds().height();
    setBackgroundColor(ui::Color::black());
    // The money icon is centred vertically: with H 57 it starts at 11.5 and is 34 tall.
    auto money = std::make_shared<ui::ImageView>(ui::Rect::make(15, H / 2 - 17, 30, 34));
    money->setImage(ui::Image::named("money"));
    money->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(money);
    auto caption = std::make_shared<ui::Label>(ui::Rect::make(55, 10, 70, 15));
    caption->setText(kCaption);
    caption->setFont(ui::Font::systemFont(10));
    caption->setTextColor(kGreen);
    addSubview(caption);
    // The label starts with no size; setMoneyString sets its frame to fit each text.
    balanceLabel = std::make_shared<ui::Label>(ui::Rect::make(55, 30, 0, 0));
    balanceLabel->setFont(ui::Font::systemFont(shortScreen() ? 10 : 12));
    balanceLabel->setTextColor(ui::Color::rgb(105, 98, 86));
    balanceLabel->setAccessibilityIdentifier("inviteTotal");
    addSubview(balanceLabel);
    // The invite button ends 20 points from the screen's right edge.
    inviteButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 140, 11, 120, 35));
    inviteButton->setBackgroundColor(kGreen);
    inviteButton->setTitle(kInviteTitle);
    inviteButton->setTitleColor(ui::Color::white());
    inviteButton->titleLabel().setFont(ui::Font::systemFont(15));
    inviteButton->layer().setCornerRadius(6);
    // The action captures the bar weakly, so the button's stored action does not keep its own bar
    // alive. The delegate is also held weakly and skipped once it is gone.
    inviteButton->addAction(ui::ControlEvent::TouchUpInside, [weak = std::weak_ptr<VNInviteBottomView>(
                                                                  std::static_pointer_cast<VNInviteBottomView>(shared_from_this()))] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) d->inviteBottomViewinviteBtnClick(*self, *self->inviteButton);
    });
    addSubview(inviteButton);
}

// Splits the text four UTF-16 units from its end, because the attribute ranges are counted in
// those units. "123.45元" has length 7 and lead 3, so "123" gets Eurostile 15 and the lighter
// colour. ".45元" keeps the label's own font and colour. A text of four units or fewer has lead 0
// and is all small.
void VNInviteBottomView::setMoneyString(const std::string& money) {
    moneyString_ = money;
    const std::size_t length = gfx::utf16Length(money);
    const std::size_t lead = length > 4 ? length - 4 : 0;
    gfx::AttributedString text(money, balanceLabel->font(), balanceLabel->textColor());
    text.addFont(ui::Font::named("Eurostile", 15), gfx::Range::make(0, lead));
    text.addColor(ui::Color::rgb(161, 161, 148), gfx::Range::make(0, lead));
    balanceLabel->setAttributedText(text);
    // The text is measured at 150 points wide on one line. The frame is capped at 150 plus 10
    // points of slack in width and at 25 in height.
    const ui::Size size = gfx::boundingSize(text, 150, 1);
    balanceLabel->setFrame(ui::Rect::make(55, 30, std::min(150.0, size.width) + 10, std::min(25.0, size.height)));
}

// ---- the explanation panel ----------------------------------------------------------------------

std::shared_ptr<VNInviteAlertView> VNInviteAlertView::make() {
    // The overlay covers the whole screen in 60% black, and the panel sits on it.
    auto& d = platform::Device::current();
    auto v = std::make_shared<VNInviteAlertView>(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight));
    v->setBackgroundColor(ui::Color::black().withAlpha(0.6));
    v->addSubview(v->alertView());
    return v;
}

std::shared_ptr<ui::View> VNInviteAlertView::alertView() {
    // The panel is built once; later calls return the same view.
    if (alertView_) return alertView_;
    const double W = screenWidth();
    // A screen shorter than 568 points is as narrow as the 568-point one and takes its panel:
    // the wider margins would leave the texts too narrow for their two lines.
    const bool small = shortScreen();
    // The panel is 125 tall at y 170, with side margins of 40 on a short screen and 57 otherwise;
    // at width 375 the wide margins give 261.
    alertView_ = std::make_shared<ui::View>(small ? ui::Rect::make(40, 170, W - 80, 125) : ui::Rect::make(57, 170, W - 114, 125));
    alertView_->setBackgroundColor(ui::Color::white());
    alertView_->layer().setCornerRadius(6);
    const double pw = alertView_->bounds().width();

    // The close button is pinned 10 points from the panel's top and right edges, at its picture's
    // size.
    const ui::Image closeImage = ui::Image::named("invite_close");
    auto close = std::make_shared<ui::Button>(
        ui::ButtonType::Custom,
        ui::Rect::make(pw - 10 - closeImage.size().width, 10, closeImage.size().width, closeImage.size().height));
    close->setImage(closeImage);
    close->setAccessibilityIdentifier("inviteAlertClose");
    // Close removes the whole overlay, dimming included, not just the panel.
    close->addAction(ui::ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->removeFromSuperview();
    });

    const ui::Font font = ui::Font::systemFont(small ? 10 : 11);
    const ui::Image runOver = ui::Image::named("runOver");
    auto first = std::make_shared<ui::ImageView>(runOver);
    // The rows start below the close button, so that the first text's line runs clear of it
    // (the button's picture would cover the line's end).
    const double top = close->frame().maxY() + 8;
    first->setFrame(ui::Rect::make(20, top, runOver.size().width, runOver.size().height));
    alertView_->addSubview(first);
    // The text width leaves a margin of (icon's right edge − 4) on both sides. With pw 261 and a
    // 20-wide icon at x 20, maxX is 40 and the width is 261 − 72 = 189. The text at x 50 then ends
    // 22 points from the right edge.
    const double textWidth = pw - 2 * (first->frame().maxX() - 4);
    // The lambda captures font and textWidth by reference; it is used only inside this call.
    auto text = [&](const std::string& words, double x, double y, double height) {
        auto l = std::make_shared<ui::Label>(ui::Rect::make(x, y, textWidth, height));
        l->setText(words);
        l->setFont(font);
        l->setTextColor(ui::Color::white(0.4, 1));
        l->setNumberOfLines(2);
        l->setLineBreakMode(ui::LineBreakMode::WordWrap);
        alertView_->addSubview(l);
    };
    // Each text is as tall as its icon and starts a point or two lower. With two lines allowed, it
    // wraps by word beside the icon.
    text(kRunText, first->frame().maxX() + 10, first->frame().y() + 1, first->frame().height());
    const ui::Image realName = ui::Image::named("realName_alert");
    auto second = std::make_shared<ui::ImageView>(realName);
    // The second icon sits 23 points under the first.
    second->setFrame(ui::Rect::make(20, first->frame().maxY() + 23, realName.size().width, realName.size().height));
    alertView_->addSubview(second);
    // Both texts start from the first icon's right edge, so they line up even if the two icons
    // differ in width.
    text(kRealNameText, first->frame().maxX() + 10, second->frame().y() + 2, second->frame().height());
    // The close button is added last so it draws above the texts.
    alertView_->addSubview(close);
    return alertView_;
}

void VNInviteAlertView::showAlertViewOnWindow() {
    // Without a key window nothing is shown, and the overlay is released with its last reference.
    if (auto window = ui::Application::shared().keyWindowPtr()) window->addSubview(shared_from_this());
}

// ---- the list screen --------------------------------------------------------------------------------

std::shared_ptr<ui::TableView> VNinviteViewController::myTableView() {
    if (myTableView_) return myTableView_;
    auto& d = platform::Device::current();
    // The table fills the space between the 64-point top and the bottom bar.
    myTableView_ = std::make_shared<ui::TableView>(
        ui::Rect::make(0, 64, d.screenWidth, d.screenHeight - 64 - kBarHeight), ui::TableViewStyle::Plain);
    myTableView_->setBackgroundColor(ui::Color::white(0.0667, 1));
    myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    myTableView_->setRowHeight(kRowHeight);
    auto blank = std::make_shared<ui::View>(ui::Rect::make(0, 0, d.screenWidth, 20));
    blank->setBackgroundColor(ui::Color::clear());
    myTableView_->setTableHeaderView(blank);
    myTableView_->setTableFooterView(std::make_shared<ui::View>());
    // These aliasing pointers share the controller's ownership count while pointing at its
    // interface bases. This needs the controller itself to be owned by a shared pointer.
    auto self = std::static_pointer_cast<VNinviteViewController>(shared_from_this());
    myTableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    myTableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    std::weak_ptr<VNinviteViewController> weak = self;
    // Pull-to-refresh starts over at page 1 with no refNo, which also makes the request replace
    // any earlier ones.
    myTableView_->setHeader(ui::RefreshHeader::make([weak] {
        if (auto s = weak.lock()) {
            s->pageCount = 1;
            s->getInviteFriendsListWithPageNoRefNo(s->pageCount, std::nullopt);
        }
    }));
    // Load-more raises pageCount before asking. The reply handler lowers it again if that page
    // fails.
    myTableView_->setFooter(ui::RefreshFooter::make([weak] {
        if (auto s = weak.lock()) {
            s->pageCount += 1;
            s->getInviteFriendsListWithPageNoRefNo(s->pageCount, s->refNoString);
        }
    }));
    return myTableView_;
}

std::shared_ptr<VNInviteBottomView> VNinviteViewController::bottomView() {
    if (bottomView_) return bottomView_;
    auto& d = platform::Device::current();
    // The bar sits flush with the screen's bottom, kBarHeight tall.
    bottomView_ = VNInviteBottomView::initWithFrame(
        ui::Rect::make(0, d.screenHeight - kBarHeight, d.screenWidth, kBarHeight));
    auto self = std::static_pointer_cast<VNinviteViewController>(shared_from_this());
    bottomView_->delegate = std::shared_ptr<VNInviteBottomViewDelegate>(self, static_cast<VNInviteBottomViewDelegate*>(this));
    auto stored = VNSaveDataUtils::getDataFromUserDefaultsForKey(kInviteTotalAmountKey);
    // A stored total that is missing, empty or not a string shows kNoTotalText. Otherwise the
    // cached total shows until querySum's reply replaces it.
    const bool blank = !stored || StringUtils::isNullOrEmpty(*stored) || !stored->is_string();
    bottomView_->setMoneyString(blank ? std::string(kNoTotalText) : stored->get<std::string>());
    // querySum's reply calls bottomView() again, which by then returns this same bar.
    querySum();
    return bottomView_;
}

void VNinviteViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    showRightBarButtonItemWithImage(ui::Image::named("invite_ruleBtn"));
    // The list starts empty; rows come only from replies.
    inviteFriendsArray.clear();
    view()->addSubview(myTableView());
    view()->addSubview(bottomView());
}

// Each appearance reloads page 1, so the list is fresh after returning from the invite screen.
void VNinviteViewController::viewWillAppear(bool animated) {
    VNViewController::viewWillAppear(animated);
    pageCount = 1;
    getInviteFriendsListWithPageNoRefNo(pageCount, std::nullopt);
}

void VNinviteViewController::rightBarButtonItemClick() { openHtml5ViewviewTitle(inviteRuleAddress(), kRuleTitle); }

// Goes back to the root of the navigation stack.
void VNinviteViewController::doBack() { popToRootViewControllerAnimated(true); }

void VNinviteViewController::getInviteFriendsListWithPageNoRefNo(int pageNo, const std::optional<std::string>& refNo) {
    // One indicator while any page is on its way.
    if (!listRequests_.waiting()) showProgress();
    // A first page starts the list afresh: replies to every request made
    // before it belong to the list it replaces and are dropped. A later page
    // goes with the list it continues.
    const NewestRequest::Ticket ticket = pageNo <= 1 ? listRequests_.replace() : listRequests_.join();
    // The reply captures the controller weakly; a reply that comes after the controller is gone is
    // ignored.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The page size goes out as the text "10", while kPageEntries, also 10, tells a full page from
    // the last one. A refNo is sent only for pages after the first.
    VNInviteFriendService::checkAlreadyInviteFriendListWithPageNumpageSizerefNoblock(
        std::to_string(pageNo), std::string(kPageSize), pageNo > 1 ? refNo : std::nullopt,
        [weak, asked = pageNo, ticket](const VNResponse& response) {
            auto self = std::static_pointer_cast<VNinviteViewController>(weak.lock());
            if (!self || !self->listRequests_.take(ticket)) return;  // a request made before a newer list
            auto table = self->myTableView();
            if (!self->listRequests_.waiting()) {
                self->hideAllProgress();
                // A load-more this list replaced ends with it.
                if (auto f = table->footer()) f->endRefreshing();
            }
            // Ends the control that started this request: the header for page 1, the footer for
            // later pages.
            if (asked == 1) {
                if (auto h = table->header()) h->endRefreshing();
            } else if (auto f = table->footer()) {
                f->endRefreshing();
            }
            if (!response.isSuccess) {
                self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
                // A later page that failed is asked for again by the next load-more.
                if (asked > 1 && self->pageCount == asked) self->pageCount = asked - 1;
                return;
            }
            // A missing or non-array invitedUsers counts as an empty page.
            const auto& users = net::member(response.content(), "invitedUsers");
            std::vector<nlohmann::json> page;
            if (users.is_array())
                for (const auto& u : users) page.push_back(u);
            // Page 1 replaces the list. Its footer is reset and hidden when fewer than 10 entries
            // came back; 7 entries means there is nothing to load more.
            if (asked == 1) {
                self->inviteFriendsArray = page;
                table->reloadData();
                if (auto f = table->footer()) {
                    f->resetNoMoreData();
                    f->setFooterHidden(self->inviteFriendsArray.size() < kPageEntries);
                }
            } else {
                // A short later page marks the end, so the footer stops offering more.
                if (page.size() < kPageEntries)
                    if (auto f = table->footer()) f->endRefreshingWithNoMoreData();
                self->inviteFriendsArray.insert(self->inviteFriendsArray.end(), page.begin(), page.end());
                table->reloadData();
            }
            // Each successful reply stores its refNo, or an empty string if there is none, for the
            // next load-more.
            self->refNoString = net::textValue(net::member(response.content(), "refNo")).value_or("");
        });
}

// Asks for the total reward. On success it shows the text and caches it under
// kInviteTotalAmountKey, so the next bar starts with it. On failure the bar keeps what it shows.
void VNinviteViewController::querySum() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNInviteFriendService::queryForInviteSumInformationBlock([weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNinviteViewController>(weak.lock());
        if (!self) return;
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        // usercentre::totalRewardText builds the shown text from the reply's totalIncome.
        const std::string total = usercentre::totalRewardText(net::member(response.content(), "totalIncome"));
        self->bottomView()->setMoneyString(total);
        VNSaveDataUtils::saveDataToUserDefaultsWithObjectandKey(nlohmann::json(total), kInviteTotalAmountKey);
    });
}

int VNinviteViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(inviteFriendsArray.size());
}

ui::TableViewCellPtr VNinviteViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& ip) {
    // Each section and row gets its own reuse identifier, so a dequeued cell has only ever shown
    // this same index.
    const std::string id = "VNInviteTableViewCell" + std::to_string(ip.section) + "-" + std::to_string(ip.row);
    auto cell = std::dynamic_pointer_cast<VNInviteTableViewCell>(tableView.dequeueReusableCellWithIdentifier(id));
    if (!cell) cell = std::make_shared<VNInviteTableViewCell>(id);
    // Rows alternate shades: odd rows match the table's background, even rows are a little
    // lighter.
    cell->setBackgroundColor(ip.row % 2 == 1 ? ui::Color::white(0.0667, 1) : ui::Color::white(0.0824, 1));
    // at() checks the index; the row count comes from this same array.
    cell->fillWithEntry(inviteFriendsArray.at(static_cast<std::size_t>(ip.row)));
    return cell;
}

void VNinviteViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) {
    // Selection is cleared at once and does nothing else.
    tableView.deselectRowAtIndexPath(ip, true);
}

void VNinviteViewController::inviteBottomViewinviteBtnClick(VNInviteBottomView&, ui::Button&) {
    pushViewControlleranimated(std::make_shared<VNInviteFriendController>(), true);
}

}  // namespace strido
