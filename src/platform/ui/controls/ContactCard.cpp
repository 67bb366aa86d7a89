/*
 * Builds the contact card screen. viewDidLoad places a table under the navigation bar and makes
 * this controller both its data source and its delegate. The table then asks back for one header
 * (monogram and name) and one row per phone number. A row tap goes through tapPhoneNumberAtIndex,
 * where the delegate may veto the default action before the number, reduced to dialable
 * characters, is opened as a tel: address.
 */
#include "platform/ui/controls/ContactCard.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/TextRange.h"

namespace ui {

namespace {

constexpr double kHeaderHeight = 150;
constexpr double kRowHeight = 60;
constexpr const char* kCellId = "ContactCardNumber";
constexpr Color kLabelBlue = Color::rgb(0, 122, 255);

// The number as a dialler takes it: digits, '+', '*' and '#'.
std::string dialable(const std::string& number) {
    // Every other character is dropped, so "(555) 123-4567" becomes "5551234567"; spaces, dashes,
    // brackets and letters never reach the tel: address.
    std::string out;
    for (char c : number)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out.push_back(c);
    return out;
}

}  // namespace

// Known system labels map to the card's own wording, an empty label and "other" share one label,
// and any label the user typed comes back unchanged.
std::string localizedPhoneLabel(const std::string& label) {
    if (label == "mobile") return "手机";
    if (label == "home") return "住宅";
    if (label == "work") return "工作";
    if (label == "iPhone") return "iPhone";
    if (label == "main") return "主要";
    if (label.empty() || label == "other") return "其他";
    return label;
}

std::shared_ptr<ContactViewController> ContactViewController::viewControllerForContact(const ContactCard& contact) {
    return std::make_shared<ContactViewController>(contact);
}

void ContactViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto v = view();
    v->setBackgroundColor(Color::white());
    const Rect b = v->bounds();
    const double top = NavigationBar::kHeight;
    // The table starts below the navigation bar and takes the rest of the height; a view shorter
    // than the bar gives a zero-height table, never a negative one.
    table_ = std::make_shared<TableView>(Rect::make(0, top, b.width(), std::max(0.0, b.height() - top)));
    table_->setBackgroundColor(Color::white());
    table_->setRowHeight(kRowHeight);
    table_->setSeparatorInset(EdgeInsets{0, 16, 0, 0});
    table_->setTableFooterView(std::make_shared<View>());
    // The aliasing constructor yields pointers to the data-source and delegate bases that share
    // ownership with the controller, which viewControllerForContact creates inside a shared
    // pointer.
    auto self = std::static_pointer_cast<ContactViewController>(shared_from_this());
    table_->setDataSource(std::shared_ptr<TableViewDataSource>(self, static_cast<TableViewDataSource*>(this)));
    table_->setDelegate(std::shared_ptr<TableViewDelegate>(self, static_cast<TableViewDelegate*>(this)));
    v->addSubview(table_);
    if (allowsEditing)
        navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("编辑", BarButtonItemStyle::Plain, nullptr));
}

int ContactViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return static_cast<int>(contact_.phoneNumbers.size());
}

double ContactViewController::tableViewHeightForHeaderInSection(TableView&, int) { return kHeaderHeight; }

ViewPtr ContactViewController::tableViewViewForHeaderInSection(TableView& tableView, int) {
    const double w = tableView.bounds().width();
    auto header = std::make_shared<View>(Rect::make(0, 0, w, kHeaderHeight));
    header->setBackgroundColor(Color::white());
    // The round monogram of the first character of the name.
    auto monogram = std::make_shared<Label>(Rect::make(w / 2 - 40, 16, 80, 80));
    monogram->setBackgroundColor(Color::rgb(164, 170, 179));
    // A radius of half the 80-point side, with clipping, turns the square label into a circle.
    monogram->layer().setCornerRadius(40);
    monogram->setClipsToBounds(true);
    auto chars = text16::characters(contact_.displayName());
    // An empty display name leaves the monogram blank instead of reading a missing first
    // character.
    monogram->setText(chars.empty() ? std::string() : chars.front());
    monogram->setFont(Font::systemFont(34));
    monogram->setTextColor(Color::white());
    monogram->setTextAlignment(TextAlignment::Center);
    header->addSubview(monogram);
    auto name = std::make_shared<Label>(Rect::make(16, 104, w - 32, 30));
    name->setText(contact_.displayName());
    name->setFont(Font::systemFont(24));
    name->setTextColor(Color::black());
    name->setTextAlignment(TextAlignment::Center);
    name->setAccessibilityIdentifier("contactName");
    header->addSubview(name);
    return header;
}

TableViewCellPtr ContactViewController::tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellId);
    // at() throws for a row beyond the stored numbers; the row count comes from the same vector,
    // so rows the table asks for stay in range.
    const auto& number = contact_.phoneNumbers.at(static_cast<std::size_t>(ip.row));
    // Fonts and colours are set on every call because a dequeued cell may still carry what a
    // previous row set.
    cell->textLabel().setText(localizedPhoneLabel(number.label));
    cell->textLabel().setFont(Font::systemFont(13));
    cell->textLabel().setTextColor(kLabelBlue);
    cell->detailTextLabel().setText(number.value);
    cell->detailTextLabel().setFont(Font::systemFont(17));
    cell->detailTextLabel().setTextColor(Color::black());
    return cell;
}

void ContactViewController::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, true);
    tapPhoneNumberAtIndex(static_cast<std::size_t>(ip.row));
}

void ContactViewController::tapPhoneNumberAtIndex(std::size_t index) {
    if (index >= contact_.phoneNumbers.size()) return;
    // Keeps the controller alive for the rest of the call even if the delegate drops the last
    // other reference to it.
    auto keepAlive = shared_from_this();
    const std::string value = contact_.phoneNumbers[index].value;
    bool perform = true;
    // Without a delegate the default action goes ahead; with one, its answer decides, and
    // allowsActions must also be true for the number to be called.
    if (auto d = delegate())
        perform = d->contactViewControllerShouldPerformDefaultActionForContactProperty(*this, kContactPhoneNumbersKey,
                                                                                       index, value);
    if (perform && allowsActions) Application::shared().openURL("tel:" + dialable(value));
}

}  // namespace ui
