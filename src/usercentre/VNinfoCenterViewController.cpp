/*
 * Shows the user's pushed messages as a list with a detail screen. getInforMationData asks the
 * account service for messages newer than the stored last time, merges them with the list kept in
 * user defaults, and writes the merged list back before showing it. Each row is a
 * VNPushInformationModel built from a JSON entry whose original dictionary is kept, so
 * dictionary() can write it back unchanged except for the read mark. Selecting a row first asks
 * the service to mark it read, which updates the row only when the reply succeeds, then opens it
 * by its action. Service callbacks hold the controller weakly and do nothing once it is gone.
 */
#include "usercentre/VNinfoCenterViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNBaseHandle.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/VNHtml5ViewController.h"
#include "core/widgets/VNPublicErrorView.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "platform/gfx/Text.h"
#include "usercentre/UserCentreRules.h"

namespace strido {

namespace {

double screenWidth() { return platform::Device::current().screenWidth; }

// A missing key or a value that is not text gives an empty string.
std::string textOf(const nlohmann::json& dict, const char* key) {
    return net::textValue(net::member(dict, key)).value_or("");
}

// Applies the font and the colour over the whole text, plus a left-aligned, word-wrapping
// paragraph style; used for titles and for the detail body.
gfx::AttributedString spaced(const std::string& text, ui::Color color) {
    gfx::AttributedString s(text);
    s.addFont(ui::Font::systemFont(15), gfx::Range::make(0, s.length()));
    s.addColor(color, gfx::Range::make(0, s.length()));
    s.setParagraphStyle({5, ui::TextAlignment::Left, ui::LineBreakMode::WordWrap});
    return s;
}

// A label sized to its text within the width, at most two lines.
void fitTwoLines(ui::Label& label, double width) {
    // Measured with at most two lines. The frame keeps its origin and takes the measured height;
    // the width never exceeds the given one.
    const ui::Size s = gfx::boundingSize(*label.attributedText(), width, 2);
    ui::Rect f = label.frame();
    label.setFrame(ui::Rect::make(f.x(), f.y(), std::min(width, s.width), s.height));
}

std::vector<nlohmann::json> keptMessages() {
    // The stored list is read back fresh on each load; a missing value or one that is not an array
    // gives no kept messages.
    auto kept = platform::UserDefaults::standard().object(kPushInformationListKey);
    std::vector<nlohmann::json> out;
    if (kept && kept->is_array())
        for (const auto& m : *kept) out.push_back(m);
    return out;
}

}  // namespace

// ---- the message ---------------------------------------------------------------------------

VNPushInformationModel VNPushInformationModel::initWithDict(const nlohmann::json& dict) {
    VNPushInformationModel m;
    // A non-object entry yields a model with empty strings, unread, and an empty stored
    // dictionary.
    if (!dict.is_object()) return m;
    // The entry is kept whole, so keys this model does not read survive a round trip through the
    // kept list.
    m.dict_ = dict;
    m.pushTitle = textOf(dict, "title");
    m.pushContents = textOf(dict, "contents");
    m.pushMsgType = textOf(dict, "msgType");
    m.pushCreateTime = textOf(dict, "createTime");
    // A missing or non-numeric "readed" counts as 0, unread.
    m.pushReaded = net::codeValue(net::member(dict, "readed")).value_or(0);
    const auto& extra = net::member(dict, "extraArg");
    // Any "extraArg" that is not an array leaves the default empty array.
    if (extra.is_array()) m.pushExtraArg = extra;
    m.pushID = textOf(dict, "id");
    m.pushAction = textOf(dict, "action");
    m.pushAction_uil = textOf(dict, "action_uri");
    return m;
}

nlohmann::json VNPushInformationModel::dictionary() const {
    nlohmann::json d = dict_;
    // Only the read mark is overwritten, so a message marked read locally is stored as read.
    d["readed"] = pushReaded;
    return d;
}

// ---- the row ----------------------------------------------------------------------------------

VNInfoCenterTableViewCell::VNInfoCenterTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // The row is laid out for the full screen width, not the table's.
    const double W = screenWidth();
    setFrame(ui::Rect::make(0, 0, W, kHeight));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The labels and the marker are created once per cell and reused by every setData call.
    showLable = std::make_shared<ui::Label>(ui::Rect::make(40, 0, W - 90, 15));
    showLable->setFont(ui::Font::systemFont(15));
    dateLalbe = std::make_shared<ui::Label>(ui::Rect::make(40, 31, W - 90, 10));
    dateLalbe->setFont(ui::Font::systemFont(10));
    dateLalbe->setTextColor(ui::Color::white(0.4, 1));
    imageVC = std::make_shared<ui::ImageView>();
}

void VNInfoCenterTableViewCell::setData(const VNPushInformationModel& message) {
    // Cells are reused, so the previous message's container is removed before a new one is added.
    contentView().removeAllSubviews();
    const double W = screenWidth();
    // Only 1 counts as read; any other value is drawn as unread.
    const bool read = message.pushReaded == 1;
    image = ui::Image::named(read ? "readedCycle" : "cycle");
    const ui::Color titleColor = ui::Color::white(read ? 0.4 : 0.6, 1);

    // The frame is reset each time because fitTwoLines shrank it for the previous message.
    showLable->setFrame(ui::Rect::make(40, 0, W - 90, 15));
    showLable->setNumberOfLines(2);
    showLable->setTextColor(titleColor);
    showLable->setAttributedText(spaced(message.pushTitle, titleColor));
    fitTwoLines(*showLable, W - 90);
    const ui::Rect title = showLable->frame();

    dateLalbe->setText(message.pushCreateTime);
    dateLalbe->setFrame(ui::Rect::make(title.x(), title.maxY() + 16, W - 90, 10));

    // A one-line title keeps the marker at its image size; above 24 points (two lines) the marker
    // grows to the title height minus 12, e.g. 36 gives 24.
    ui::Size markerSize = image.size();
    if (title.height() > 24) markerSize.height = title.height() - 12;
    const ui::Size own = image.size();
    // Cap insets of half the image on each side let the marker stretch without distorting its
    // ends.
    imageVC->setImage(image.resizable(ui::EdgeInsets{own.height / 2, own.width / 2, own.height / 2, own.width / 2}));
    // The marker's right edge sits 9 points left of the title, centred on the title's middle.
    imageVC->setFrame(ui::Rect::make(title.x() - 9 - markerSize.width, title.midY() - markerSize.height / 2,
                                     markerSize.width, markerSize.height));

    // The group spans from the title's top to the date's bottom. For a one-line title (0 to 15)
    // the date runs 31 to 41, so height 41 and the group's y is (90 - 41) / 2 = 24.5.
    const double top = title.y(), height = dateLalbe->frame().maxY() - top;
    auto container = std::make_shared<ui::View>(ui::Rect::make(0, (kHeight - height) / 2, W, height));
    container->setBackgroundColor(ui::Color::clear());
    container->addSubview(imageVC);
    container->addSubview(showLable);
    container->addSubview(dateLalbe);
    contentView().addSubview(container);
}

// ---- the list -----------------------------------------------------------------------------------

void VNinfoCenterViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::white(0.0667, 1));
    view()->setOpaque(true);
    getInforMationData();
}

void VNinfoCenterViewController::getInforMationData() {
    auto stored = platform::UserDefaults::standard().object(kNotificationLastTimeKey);
    // No stored time gives nullopt, so the request carries no starting time.
    std::optional<std::string> lastTime = stored ? net::textValue(*stored) : std::nullopt;
    showProgress();
    // Held weakly so a reply that arrives after the screen closes does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNAccountService::getInfoListsWithLastTimeCallback(lastTime, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNinfoCenterViewController>(weak.lock());
        if (!self) return;
        self->hideAllProgress();
        if (!response.isSuccess) {
            self->showEmptyOrError(response.responseContent);
            return;
        }
        const auto& result = response.content();
        // A missing "size" counts as 0.
        const long size = static_cast<long>(net::countValue(net::member(result, "size")).value_or(0));
        std::vector<nlohmann::json> received;
        if (size >= 1) {
            // The time is kept as it came.
            if (result.is_object() && result.contains("lastTime"))
                platform::UserDefaults::standard().setObject(kNotificationLastTimeKey, result["lastTime"]);
            // Only replies reporting at least one message supply the received list or move the
            // stored time on.
            received = usercentre::messageWindow(result);
        }
        // Runs after errors have returned, so an error reply never touches the kept list.
        const auto shown = usercentre::mergeMessages(keptMessages(), received);
        if (shown.empty()) {
            // The empty notice appears only when the reply reported zero; an empty merge with a
            // positive size shows nothing.
            if (size == 0) self->showEmptyOrError(usercentre::kNoMessageText);
            return;
        }
        // The merged list replaces the rows completely, then is written back so the next visit
        // starts from it.
        self->dataArray.clear();
        for (const auto& m : shown) self->dataArray.push_back(VNPushInformationModel::initWithDict(m));
        self->keepMessages();
        self->initNeedView();
    });
}

void VNinfoCenterViewController::showEmptyOrError(const std::string& text) {
    // Adds a new error view on each call; earlier ones are not removed.
    view()->addSubview(VNPublicErrorView::initWithDescription(text));
}

void VNinfoCenterViewController::keepMessages() const {
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& m : dataArray) kept.push_back(m.dictionary());
    // The whole stored list is overwritten with the current rows.
    platform::UserDefaults::standard().setObject(kPushInformationListKey, kept);
}

void VNinfoCenterViewController::initNeedView() {
    // Later loads only reload the table that already exists.
    if (inforTableView) {
        inforTableView->reloadData();
        return;
    }
    auto& d = platform::Device::current();
    // Starts at y 64 and fills the rest of the screen.
    inforTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, 64, d.screenWidth, d.screenHeight - 64));
    inforTableView->setBackgroundColor(ui::Color::white(0.0667, 1));
    inforTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    inforTableView->setRowHeight(VNInfoCenterTableViewCell::kHeight);
    auto self = std::static_pointer_cast<VNinfoCenterViewController>(shared_from_this());
    // The aliasing constructor yields an interface pointer that shares the controller's control
    // block, so the pointer's lifetime is the controller's.
    inforTableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    inforTableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(inforTableView);
}

void VNinfoCenterViewController::initNoMessageView() {
    auto& d = platform::Device::current();
    auto background = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, d.screenWidth, d.screenHeight));
    background->setImage(ui::Image::named("pushInfoVBG"));
    view()->addSubview(background);
    auto label = std::make_shared<ui::Label>(ui::Rect::make(0, 224, d.screenWidth, 20));
    label->setText(usercentre::kNoMessageText);
    label->setFont(ui::Font::systemFont(15));
    label->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(label);
}

int VNinfoCenterViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataArray.size());
}

double VNinfoCenterViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return VNInfoCenterTableViewCell::kHeight;
}

ui::TableViewCellPtr VNinfoCenterViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& ip) {
    // A dequeued cell of another type fails the cast and a new cell is made.
    auto cell = std::dynamic_pointer_cast<VNInfoCenterTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = std::make_shared<VNInfoCenterTableViewCell>(kCellId);
    ui::Rect f = cell->frame();
    cell->setFrame(ui::Rect::make(f.x(), f.y(), f.width(), VNInfoCenterTableViewCell::kHeight));
    // Odd rows (1, 3, ...) get a slightly lighter background; even rows stay clear.
    cell->setBackgroundColor(ip.row % 2 == 1 ? ui::Color::white(0.0824, 1) : ui::Color::clear());
    // at() throws if the row is beyond dataArray.
    cell->setData(dataArray.at(static_cast<std::size_t>(ip.row)));
    return cell;
}

void VNinfoCenterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= static_cast<int>(dataArray.size())) return;
    // A copy, because the mark-read reply may change dataArray while the message is opened.
    const VNPushInformationModel message = dataArray[static_cast<std::size_t>(ip.row)];
    // Only unread messages (0) are sent to the service; the message opens either way.
    if (message.pushReaded == 0) handleRowandData(ip.row, message);
    openMessage(message);
}

void VNinfoCenterViewController::handleRowandData(int row, const VNPushInformationModel& message) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    const std::string id = message.pushID;
    VNAccountService::setPushStatusCallback(id, [weak, row, id](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNinfoCenterViewController>(weak.lock());
        if (!self || !response.isSuccess) return;
        // The list may have been replaced by a later load; the row is updated only if it still
        // holds the same id.
        if (row >= static_cast<int>(self->dataArray.size()) || self->dataArray[static_cast<std::size_t>(row)].pushID != id)
            return;
        self->dataArray[static_cast<std::size_t>(row)].pushReaded = 1;
        self->keepMessages();
        if (self->inforTableView) self->inforTableView->reloadData();
    });
}

void VNinfoCenterViewController::openMessage(const VNPushInformationModel& message) {
    // Any action other than "text" or "url" opens nothing.
    if (message.pushAction == "text") {
        auto detail = std::make_shared<VNInformationViewController>();
        detail->setPushInforData(message);
        pushViewControlleranimated(detail, true);
    } else if (message.pushAction == "url") {
        // Only the service's own pages open inside the app.
        const std::string base = VNHttpsHandle::newInstance().baseURL();
        // The link is resolved against the service's base address and then checked against it; a
        // link that fails the check is dropped silently.
        const std::string link = usercentre::resolveMessageLink(message.pushAction_uil, base);
        if (!usercentre::isOpenableMessageLink(link, base)) return;
        auto page = std::make_shared<VNHtml5ViewController>();
        page->setPageTitle(message.pushTitle);
        page->setWebUrl(link);
        pushViewControlleranimated(page, true);
    }
}

// ---- the detail ------------------------------------------------------------------------------------

void VNInformationViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::white(0.0667, 1));
    initandAddContentView();
}

void VNInformationViewController::initandAddContentView() {
    auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    // The panel starts at y 64 and fills the rest of the screen.
    auto panel = std::make_shared<ui::View>(ui::Rect::make(0, 64, W, H - 64));
    panel->setBackgroundColor(ui::Color::white(0.0824, 1));
    view()->addSubview(panel);
    const ui::Color grey = ui::Color::white(0.4, 1);

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(24, 20, W - 48, 15));
    titleLabel_->setFont(ui::Font::systemFont(15));
    titleLabel_->setTextColor(grey);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setAttributedText(spaced(pushInforData.pushTitle, grey));
    fitTwoLines(*titleLabel_, W - 48);
    panel->addSubview(titleLabel_);

    // Each element is placed from the one above: a one-line title 20 to 35 puts the time at 51 to
    // 61, the divider at 77 and the body at 88.
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(24, titleLabel_->frame().maxY() + 16, W - 48, 10));
    timeLabel_->setFont(ui::Font::systemFont(10));
    timeLabel_->setTextColor(grey);
    timeLabel_->setText(pushInforData.pushCreateTime);
    panel->addSubview(timeLabel_);

    auto divider = std::make_shared<ui::View>(ui::Rect::make(24, timeLabel_->frame().maxY() + 16, W - 48, 1));
    divider->setBackgroundColor(ui::Color::white(0.2, 1));
    panel->addSubview(divider);

    const double top = divider->frame().maxY() + 10;
    // The body takes the panel's remaining height, clamped at 0 if the title block is taller than
    // the panel.
    contentView_ = std::make_shared<ui::TextView>(ui::Rect::make(24, top, W - 48, std::max(0.0, panel->bounds().height() - top)));
    contentView_->setBackgroundColor(ui::Color::clear());
    // Read-only; the text view keeps scrolling for long contents without indicators.
    contentView_->setEditable(false);
    contentView_->setShowsVerticalScrollIndicator(false);
    contentView_->setShowsHorizontalScrollIndicator(false);
    contentView_->setAttributedText(spaced(pushInforData.pushContents, grey));
    panel->addSubview(contentView_);
}

}  // namespace strido
