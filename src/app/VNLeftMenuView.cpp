/*
 * Builds the side menu panel and acts as its own table data source and delegate. make creates the
 * shared view, sets the weak delegate and then builds a black backdrop, the background picture and
 * a table that does not scroll. The rows come from the user record's login and recommend state,
 * and refreshLeftMenu rebuilds them. The header holds the head image, its ring and the name; it is
 * built on its first request and its text and image are refreshed on every later one. Taps on the
 * head image, the name or a row go to the delegate. decorate adds each row's extras, the invite
 * badge and the activity words; a refresh clears the words and loadViewWithResponseandWords sets
 * them again.
 */
#include "app/VNLeftMenuView.h"

#include "core/service/ReplyValues.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/ui/Label.h"

namespace strido {

namespace {
// One reuse identifier for every row, because all rows share a single cell layout.
constexpr const char* kCellId = "flag";
// Chooses the compact sizes: a row height of 40 instead of 50, a header of a 2.5th of the table
// height instead of a third, and a badge top of 12 instead of 17.
bool shortScreen() { return platform::Device::current().isSmallScreen(); }
}  // namespace

// build calls shared_from_this, so the view must already be owned by a shared_ptr when it runs;
// that is why build is called here and not from the constructor. The delegate is set first, so the
// header buttons built later can reach it.
std::shared_ptr<VNLeftMenuView> VNLeftMenuView::make(const ui::Rect& frame, std::weak_ptr<VNLeftMenuDelegate> d) {
    auto v = std::make_shared<VNLeftMenuView>(frame);
    v->delegate = std::move(d);
    v->build();
    return v;
}

void VNLeftMenuView::build() {
    const double W = bounds().size.width, H = bounds().size.height;
    setBackgroundColor(ui::Color::black());
    // The picture is the table's background: it fills the table's frame, so
    // the 20 pt above the table stay black. It lies right beneath the clear
    // table, which does not scroll.
    const ui::Rect tableFrame = ui::Rect::make(0, 20, W, H);
    auto bg = std::make_shared<ui::ImageView>(tableFrame);
    bg->setImage(ui::Image::named("menu_background"));
    addSubview(bg);
    initLeftMenuTitle();
    table_ = std::make_shared<ui::TableView>(tableFrame, ui::TableViewStyle::Plain);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setRowHeight(shortScreen() ? 40 : 50);
    table_->setScrollEnabled(false);
    table_->setTableFooterView(std::make_shared<ui::View>());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The aliasing constructor gives the table pointers to this object's data-source and delegate
    // bases that share ownership with the view itself.
    auto self = std::static_pointer_cast<VNLeftMenuView>(shared_from_this());
    table_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    table_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    addSubview(table_);
}

void VNLeftMenuView::initLeftMenuTitle() {
    auto& record = VNUserModel::shareInstance();
    // The status the rate reply stored as sent, read as a code: one that is
    // no whole number in range is no status.
    entries_ = leftMenuEntries(record.isLogined(), net::codeValue(record.recommendStatue()) == 1);
}

std::vector<std::string> VNLeftMenuView::titleArray() const {
    std::vector<std::string> t;
    for (const auto& e : entries_) t.push_back(e.title);
    return t;
}

// The activity words are cleared on every refresh, so they stay hidden until
// loadViewWithResponseandWords supplies them again. reloadData then runs the cell and header
// callbacks against the new entries.
void VNLeftMenuView::refreshLeftMenu() {
    initLeftMenuTitle();
    activityWords_.reset();
    if (table_) table_->reloadData();
}

// Any flag other than 0 is ignored and leaves the current words in place. Only row 1 is
// redecorated here, and only if the table has that cell on screen. A cell created later picks the
// words up in tableViewCellForRowAtIndexPath. table_ is used without a check, so the view must
// have been created through make.
void VNLeftMenuView::loadViewWithResponseandWords(long long flag, const std::string& words) {
    if (flag != 0) return;
    activityWords_ = words;
    if (auto cell = table_->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0))) decorate(*cell, 1);
}

// Does nothing until the header has been built, because the image view only exists from then on.
void VNLeftMenuView::setHeadImage() {
    if (userHeadImage_)
        VNPublicStorage::newInstance().setIMGByURLtoImageVC(VNUserModel::shareInstance().headUrl(),
                                                                  userHeadImage_);
}

// Bytes that do not decode as an image are ignored completely. A decoded image is cached as PNG
// under the record's head URL even before the header exists, and it is not cached when that URL is
// missing or empty.
void VNLeftMenuView::refreshHeadImageWithImageData(const std::string& imageData) {
    ui::Image image = ui::Image::fromData(imageData);
    if (image.isNull()) return;
    if (userHeadImage_) userHeadImage_->setImage(image);
    if (auto url = VNUserModel::shareInstance().headUrl(); url && !url->empty())
        VNPublicStorage::newInstance().saveImageWithName(image.pngData(), *url);
}

int VNLeftMenuView::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(entries_.size()); }

double VNLeftMenuView::tableViewHeightForHeaderInSection(ui::TableView& tableView, int) {
    // For example, a table 600 pt tall gets a 200 pt header, or 240 pt on a small screen.
    return tableView.bounds().size.height / (shortScreen() ? 2.5 : 3);
}

// The 95 pt head square is centred horizontally, and its centre sits 2.5 pt above the header's
// middle (height/2 - 50 + 47.5). The 113 pt ring shares that centre, which leaves a 9 pt band
// around the image. Corner radii of half the side make both of them circles.
void VNLeftMenuView::buildHeader(double width, double height) {
    headerView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, height));
    headerView_->setBackgroundColor(ui::Color::clear());
    const ui::Rect head = ui::Rect::make(width / 2 - 47.5, height / 2 - 50, 95, 95);
    auto ring = std::make_shared<ui::View>(ui::Rect::make(0, 0, 113, 113));
    ring->setCenter(head.center());
    ring->layer().setCornerRadius(56.5);
    ring->setBackgroundColor(ui::Color::rgb(180, 180, 180, 0.08));
    headerView_->addSubview(ring);
    userHeadImage_ = std::make_shared<ui::ImageView>(head);
    userHeadImage_->setBackgroundColor(ui::Color::clear());
    userHeadImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
    userHeadImage_->layer().setCornerRadius(47.5);
    userHeadImage_->setClipsToBounds(true);
    headerView_->addSubview(userHeadImage_);
    std::weak_ptr<VNLeftMenuView> weak = std::static_pointer_cast<VNLeftMenuView>(shared_from_this());
    auto headButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, head);
    headButton->setAccessibilityIdentifier("menuHeadImage");
    // The actions capture only weak pointers, so the buttons never keep the view or the delegate
    // alive. A tap that arrives after either one is gone does nothing.
    headButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock())
            if (auto d = self->delegate.lock()) d->changeHeadImage();
    });
    headerView_->addSubview(headButton);
    // With a 200 pt header, the head runs from y 50 to 145, so the name starts at y 163.
    const double nameY = head.maxY() + 18;
    nameTextField_ = std::make_shared<ui::TextField>(ui::Rect::make(0, nameY, width, 22));
    nameTextField_->setTextColor(ui::Color::white());
    nameTextField_->setTextAlignment(ui::TextAlignment::Center);
    nameTextField_->setFont(ui::Font::boldSystemFont(20));
    // The field only displays the name. Taps on it reach nameButton_, which is added after it and
    // therefore lies on top.
    nameTextField_->setEnabled(false);
    headerView_->addSubview(nameTextField_);
    nameButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, nameY, width, 20));
    nameButton_->setAccessibilityIdentifier("menuName");
    nameButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock())
            if (auto d = self->delegate.lock()) d->changeName();
    });
    headerView_->addSubview(nameButton_);
}

ui::ViewPtr VNLeftMenuView::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
    // The header is built once, from the first size it is asked for. Later changes to the table
    // size do not rebuild it, but each call here refreshes the name and the head image.
    if (!headerView_) buildHeader(tableView.bounds().size.width, tableViewHeightForHeaderInSection(tableView, section));
    auto& record = VNUserModel::shareInstance();
    if (!record.isLogined()) {
        nameTextField_->setText("未登录");
        nameTextField_->setTextColor(ui::Color::rgb(120, 120, 120));
    } else {
        auto nick = record.nickName();
        // A missing, empty or whitespace-only nickname such as " \t" shows as "Stridoer".
        nameTextField_->setText(StringUtils::isNullOrEmpty(nick) || nick->find_first_not_of(" \t\r\n") == std::string::npos
                                    ? std::string("Stridoer")
                                    : *nick);
        nameTextField_->setTextColor(ui::Color::rgb(220, 220, 220));
    }
    setHeadImage();
    return headerView_;
}

void VNLeftMenuView::decorate(ui::TableViewCell& cell, int row) {
    auto& content = cell.contentView();
    // Extras belong to their row, never to the reused cell.
    while (auto old = content.viewWithTag(kBadgeTag)) old->removeFromSuperview();
    while (auto old = content.viewWithTag(kActivityWordsTag)) old->removeFromSuperview();
    // An out-of-range row keeps the cleanup above but gets no new extras.
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    const double W = table_ ? table_->bounds().size.width : bounds().size.width;
    if (entries_[row].action == MenuAction::InviteFriends) {
        // The badge is 51 pt wide at x W-71, so its right edge is 20 pt from the row's edge, the
        // same margin the activity words use.
        auto badge = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                  ui::Rect::make(W - 71, shortScreen() ? 12 : 17, 51, 16));
        badge->setTag(kBadgeTag);
        badge->setTitle(kBadgeTitle);
        badge->setTitleColor(ui::Color::rgb(243, 189, 0));
        badge->titleLabel().setFont(ui::Font::systemFont(10));
        badge->layer().setCornerRadius(3);
        badge->layer().setBorderWidth(1);
        badge->layer().setBorderColor(ui::Color::rgb(243, 189, 0));
        // With user interaction disabled, a tap on the badge falls through to the row and selects
        // it.
        badge->setUserInteractionEnabled(false);
        content.addSubview(badge);
    }
    // Only row 1 ever shows the activity words, whatever entry that row holds.
    if (row == 1 && activityWords_) {
        const ui::Font font = ui::Font::systemFont(13);
        const ui::Size size = gfx::measureText(*activityWords_, font);
        auto arrow = std::make_shared<ui::ImageView>(ui::Image::named("liftArrow"));
        auto box = std::make_shared<ui::View>(ui::Rect::make(0, 0, size.width, size.height));
        auto a = arrow->frame();
        arrow->setFrame(ui::Rect::make(0, (size.height - a.size.height) / 2, a.size.width, a.size.height));
        box->addSubview(arrow);
        auto label = std::make_shared<ui::Label>(ui::Rect::make(a.size.width + 6, 0, size.width, size.height));
        label->setFont(font);
        label->setTextColor(ui::Color::white(1, 0.8));
        label->setText(*activityWords_);
        box->addSubview(label);
        // The row's own size, also for a cell the table has not placed yet.
        const double cellH = table_ ? table_->rowHeight() : cell.bounds().size.height, cellW = W;
        const double bw = label->frame().maxX();
        // The box right-aligns the arrow, a 6 pt gap and the text 20 pt from the edge, and centres
        // them vertically. For example, with W 300, a 10 pt arrow and text 80 by 16, the label
        // ends at 96, so the box goes to x 184 and, in a 50 pt row, to y 17.
        box->setFrame(ui::Rect::make(cellW - 20 - bw, (cellH - size.height) / 2, bw, size.height));
        box->setTag(kActivityWordsTag);
        content.addSubview(box);
    }
}

ui::TableViewCellPtr VNLeftMenuView::tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    // at() throws for a row outside entries_. The row count comes from entries_.size(), so the two
    // stay in step as long as entries_ only changes before a reload.
    const auto& e = entries_.at(ip.row);
    cell->imageView().setImage(ui::Image::named(e.icon));
    cell->textLabel().setText(e.title);
    cell->textLabel().setTextColor(ui::Color::rgb(204, 204, 204));
    cell->textLabel().setFont(ui::Font::systemFont(13));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Even rows get a dark tint and odd rows stay clear, which makes stripes over the background
    // picture.
    cell->setBackgroundColor(ip.row % 2 == 0 ? ui::Color::rgb(0, 0, 0, 0.18) : ui::Color::clear());
    cell->setAccessibilityIdentifier(std::string("menu.") + e.title);
    decorate(*cell, ip.row);
    return cell;
}

void VNLeftMenuView::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    // The analytics event carries the row's title and is sent before the delegate is told. The
    // delegate receives only the row index, and the same index can mean a different entry
    // depending on login and recommend state, so it has to map the index through entries().
    if (ip.row < 0 || ip.row >= static_cast<int>(entries_.size())) return;
    platform::AnalyticsClient::shared().event(entries_[ip.row].title);
    if (auto d = delegate.lock()) d->didSelectRowAction(ip.row);
}

}  // namespace strido
