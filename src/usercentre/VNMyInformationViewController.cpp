/*
 * Builds the profile screen as a table: a header with the head image, five rows built as JSON
 * objects from the shared user record, and a footer holding the logout button. The controller is
 * the table's data source and delegate. cellForRow gives every row the plain look, then the bank
 * look to the last row. Screens it pushes report back through the refresh methods, which patch
 * infoDataArray and any visible cell in place. A head-image change runs sheet, picker, delayed
 * upload, then record save and header refresh. Logout asks first only while step history is
 * stored, then posts the logout notifications and pops to the root.
 */
#include "usercentre/VNMyInformationViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNAccountService.h"
#include "core/service/VNUpLoadImageService.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNSaveDataUtils.h"
#include "core/store/VNUserModel.h"
#include "core/util/NSStringWrapper.h"
#include "core/util/StringUtils.h"
#include "core/widgets/HeadImageDisplay.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/controls/AlertController.h"
#include "usercentre/PayPasswordStatusCheck.h"

namespace strido {

namespace {

// Tag of the pending-steps alert; alertViewclickedButtonAtIndex checks it so that only this
// alert's first button logs out.
constexpr int kPendingStepsAlertTag = 101;
constexpr ui::Color kRowText = ui::Color::white(0.8, 1);

double screenWidth() { return platform::Device::current().screenWidth; }

// An absent record field reads as the empty string, which a plain row shows as an empty detail and
// setBankData treats as an unbound card.
std::string text(const VNUserModel::Text& t) { return t.value_or(""); }

// True only when the stored history-step data exists and is a non-empty array or object; a scalar,
// a null or an empty container counts as nothing pending, so logout goes straight on.
bool hasPendingSteps() {
    auto data = VNSaveDataUtils::getDataFromUserDefaultsForKey(kHistoryStepDataKey);
    return data && (data->is_array() || data->is_object()) && !data->empty();
}

// One-button alert used for the picker errors; it carries no handler, so dismissing it does
// nothing more.
void systemAlert(const std::string& title, const std::string& message) {
    auto alert = ui::AlertController::make(title, message);
    alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Default));
    alert->show();
}

}  // namespace

// ---- the row cell -------------------------------------------------------------------------

VNNomaleCustomerTableViewCell::VNNomaleCustomerTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    // The cell takes the full screen width rather than the table's, so the arrow's right-aligned
    // place follows the device width.
    const double W = screenWidth(), h = VNMyInformationViewController::kRowHeight;
    setFrame(ui::Rect::make(0, 0, W, h));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ui::Font font = ui::Font::systemFont(15);
    // Every title this screen sets has at most three characters, so sizing the label once to a
    // three-character sample gives every row the same detail start.
    const ui::Size titleSize = gfx::measureText("手机号", font);
    titleLable = std::make_shared<ui::Label>(ui::Rect::make(20, (h - titleSize.height) / 2, titleSize.width, titleSize.height));
    titleLable->setFont(font);
    titleLable->setTextColor(kRowText);
    contentView().addSubview(titleLable);
    const ui::Image arrow = ui::Image::named("choose");
    accessoryImageView = std::make_shared<ui::ImageView>(arrow);
    accessoryImageView->setFrame(ui::Rect::make(W - 20 - arrow.size().width, (h - arrow.size().height) / 2,
                                                arrow.size().width, arrow.size().height));
    // Hidden by default; cellForRow shows it only for rows whose exit field is non-empty, and
    // setBankData always shows it.
    accessoryImageView->setHidden(true);
    contentView().addSubview(accessoryImageView);
    detailLable = std::make_shared<ui::Label>();
    detailLable->setFont(font);
    detailLable->setTextColor(kRowText);
    detailLable->setTextAlignment(ui::TextAlignment::Right);
    // Must run after the arrow is placed, since the detail's width is measured up to the arrow's
    // x.
    layOutDetail();
    contentView().addSubview(detailLable);
}

void VNNomaleCustomerTableViewCell::layOutDetail() {
    // Resets the detail to span from 15 pt right of the title to 15 pt left of the arrow; e.g. an
    // arrow at x 345 makes the detail end at 330. It reruns before each fill because setBankData
    // narrows the label to its text.
    const double x = titleLable->frame().maxX() + 15;
    detailLable->setFrame(ui::Rect::make(x, 0, accessoryImageView->frame().x() - 15 - x, VNMyInformationViewController::kRowHeight));
}

void VNNomaleCustomerTableViewCell::setPlainData(const std::string& title, const std::string& detail) {
    // A reused cell may still hold the bank icon; it is removed and the full-width frame and
    // lighter text colour are restored.
    if (bankICOVC) bankICOVC->removeFromSuperview();
    layOutDetail();
    detailLable->setTextColor(kRowText);
    titleLable->setText(title);
    detailLable->setText(detail);
}

void VNNomaleCustomerTableViewCell::setBankData(const nlohmann::json& row) {
    titleLable->setText(net::textValue(net::member(row, "title")).value_or(""));
    accessoryImageView->setHidden(false);
    layOutDetail();
    detailLable->setTextColor(ui::Color::white(0.4, 1));
    const std::string detail = net::textValue(net::member(row, "detail")).value_or("");
    // An empty card number shows the unbound text at full width and drops any old icon; issueBank
    // is not read in that case.
    if (detail.empty()) {
        detailLable->setText(kUnboundText);
        if (bankICOVC) bankICOVC->removeFromSuperview();
        return;
    }
    // The icon asset is picked by the issueBank code; when no code is read, 0 is used, giving the
    // asset named bank_icon_0.
    const ui::Image icon =
        ui::Image::named("bank_icon_" + std::to_string(net::codeValue(net::member(row, "issueBank")).value_or(0)));
    if (!bankICOVC) bankICOVC = std::make_shared<ui::ImageView>();
    // The label keeps its right edge and takes its text's width; the icon stands 10 pt left of the text.
    const ui::Rect full = detailLable->frame();
    // Text width is capped at the full label width, so a long number stays inside; e.g. a label
    // ending at 330 with 120-pt text starts at 210, putting the icon's right edge at 200.
    const double textWidth = std::min(full.width(), gfx::measureText(detail, detailLable->font()).width);
    detailLable->setFrame(ui::Rect::make(full.maxX() - textWidth, full.y(), textWidth, full.height()));
    detailLable->setText(detail);
    const ui::Size s = icon.size();
    bankICOVC->setFrame(ui::Rect::make(detailLable->frame().x() - 10 - s.width,
                                       titleLable->frame().midY() - s.height / 2, s.width, s.height));
    // Added only when not already in this cell's content view, so a reused cell that kept the icon
    // does not add it twice.
    if (bankICOVC->superview() != &contentView()) contentView().addSubview(bankICOVC);
    bankICOVC->setImage(icon);
}

// ---- the screen -------------------------------------------------------------------------------

std::vector<nlohmann::json> VNMyInformationViewController::rowsFromRecord() {
    // One snapshot feeds the first four rows so they come from the same moment; the bank row reads
    // the live record through bankRowFromRecord.
    auto f = VNUserModel::shareInstance().snapshot();
    // Order is fixed: selection and the refresh methods address rows 0, 1 and 4 by index, and
    // cellForRow gives the last row the bank look. A non-empty exit marks rows that show the
    // arrow.
    return {
        {{"title", "昵称"}, {"detail", text(f.nickName)}, {"exit", "YES"}},
        {{"title", "手机号"}, {"detail", f.mobileNo ? Wrapper::handlePhoneNumber(f.mobileNo) : std::string()}, {"exit", "YES"}},
        {{"title", "姓名"}, {"detail", text(f.userName)}, {"exit", ""}},
        {{"title", "身份证"}, {"detail", text(f.idNo)}, {"exit", ""}},
        bankRowFromRecord(),
    };
}

nlohmann::json VNMyInformationViewController::bankRowFromRecord() {
    auto& record = VNUserModel::shareInstance();
    // The extra issueBank key picks the icon in setBankData; refreshCardInformation rebuilds this
    // row from the record after a card change.
    return {{"title", "银行卡"}, {"detail", text(record.bankNo())}, {"exit", "YES"}, {"issueBank", record.issueBank()}};
}

void VNMyInformationViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::white(0.0549, 1));
    // Builds rows and table after the base setup; the data-source and delegate pointers need
    // shared_from_this, which is unusable inside a constructor.
    instanceDataAndTableView();
}

void VNMyInformationViewController::viewDidAppear(bool animated) {
    VNViewController::viewDidAppear(animated);
    // Page timing is keyed by the title, so begin and end match only while the title set in
    // viewDidLoad stays the same.
    platform::AnalyticsClient::shared().beginLogPageView(title());
}

void VNMyInformationViewController::viewDidDisappear(bool animated) {
    VNViewController::viewDidDisappear(animated);
    platform::AnalyticsClient::shared().endLogPageView(title());
}

void VNMyInformationViewController::instanceDataAndTableView() {
    infoDataArray = rowsFromRecord();
    auto& d = platform::Device::current();
    // Starts 64 pt down and is 64 pt shorter than the screen, so its bottom meets the screen's;
    // the footer height is derived from this bounds height.
    infoTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, 64, d.screenWidth, d.screenHeight - 64));
    infoTableView->setBackgroundColor(ui::Color::white(0.0667, 1));
    infoTableView->setShowsVerticalScrollIndicator(false);
    infoTableView->setShowsHorizontalScrollIndicator(false);
    infoTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Scrolling is off; the footer fills the leftover height so the logout button sits near the
    // bottom instead.
    infoTableView->setScrollEnabled(false);
    infoTableView->setRowHeight(kRowHeight);
    auto self = std::static_pointer_cast<VNMyInformationViewController>(shared_from_this());
    // Aliasing pointers share ownership with the controller while pointing at its data-source and
    // delegate bases, so the table keeps the controller alive while it holds them.
    infoTableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    infoTableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(infoTableView);
}

int VNMyInformationViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(infoDataArray.size());
}

double VNMyInformationViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

double VNMyInformationViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

ui::ViewPtr VNMyInformationViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
    // Built once and then reused, so the head image view and its tap gesture persist across
    // reloads; the width is the table's at that first call.
    if (!headerView_) headerView_ = initHeadView(tableView.bounds().width());
    return headerView_;
}

ui::ViewPtr VNMyInformationViewController::initHeadView(double width) {
    auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(ui::Color::white(0.0667, 1));
    header->setAccessibilityIdentifier(kHeaderId);
    const double W = screenWidth();
    const ui::Image arrowImage = ui::Image::named("choose");
    auto arrow = std::make_shared<ui::ImageView>(arrowImage);
    const ui::Size as = arrowImage.size();
    // The head image starts 61 pt left of the arrow, so the 49-pt image leaves a 12-pt gap before
    // it; head is the frame the halo, label and arrow centre on.
    const double headX = W - 20 - as.width - 61;
    const ui::Rect head = ui::Rect::make(headX, 25, 49, 49);
    arrow->setFrame(ui::Rect::make(W - 20 - as.width, head.midY() - as.height / 2, as.width, as.height));

    // A 59-pt disc with a radius of half its side, centred on the 49-pt image, leaves a 5-pt
    // translucent ring around it.
    auto halo = std::make_shared<ui::View>(ui::Rect::make(0, 0, 59, 59));
    halo->setCenter(head.center());
    halo->layer().setCornerRadius(29.5);
    halo->setBackgroundColor(ui::Color::white(0.4, 0.2));
    header->addSubview(halo);

    headImage_ = std::make_shared<ui::ImageView>(head);
    headImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Radius 24.5 is half the 49-pt side; with clipping the picture shows as a circle.
    headImage_->layer().setCornerRadius(24.5);
    headImage_->setClipsToBounds(true);
    headImage_->setTag(kHeadImageTag);
    headImage_->setAccessibilityIdentifier("informationHeadImage");
    // Filled from the record's stored head address at build time; later changes arrive through
    // refreshHeadImageWithImageData.
    VNPublicStorage::newInstance().setIMGByURLtoImageVC(VNUserModel::shareInstance().headUrl(), headImage_);
    header->addSubview(headImage_);

    const ui::Font font = ui::Font::systemFont(14);
    const ui::Size ls = gfx::measureText(kHeadLabel, font);
    auto label = std::make_shared<ui::Label>(ui::Rect::make(20, head.midY() - ls.height / 2, ls.width, ls.height));
    label->setText(kHeadLabel);
    label->setFont(font);
    label->setTextColor(ui::Color::rgb(192, 192, 192));
    label->setTag(kHeadLabelTag);
    header->addSubview(label);
    header->addSubview(arrow);

    header->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [weak = weak_from_this()](ui::GestureRecognizer&) {
            if (auto self = std::static_pointer_cast<VNMyInformationViewController>(weak.lock())) self->handleTapGes();
        }));
    return header;
}

double VNMyInformationViewController::tableViewHeightForFooterInSection(ui::TableView& tableView, int) {
    // The footer takes whatever height the header and rows leave, never below 0; e.g. a 600-pt
    // table minus 99 + 5×45 = 324 leaves 276.
    return std::max(0.0, tableView.bounds().height() - kHeaderHeight - kRowHeight * static_cast<double>(infoDataArray.size()));
}

ui::ViewPtr VNMyInformationViewController::tableViewViewForFooterInSection(ui::TableView& tableView, int section) {
    const double h = tableViewHeightForFooterInSection(tableView, section);
    // Built once with the first height; later calls return the same view even if the computed
    // height has changed.
    if (!footerView_) {
        footerView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, tableView.bounds().width(), h));
        footerView_->setBackgroundColor(ui::Color::clear());
        logoutButton_ = VNControls::createButtonWithTitleoriginY(kLogoutTitle, 0);
        ui::Rect f = logoutButton_->frame();
        // The button's bottom sits 70 pt above the footer's bottom; with 276 pt and a 44-pt button
        // it lands at y 162.
        f.origin.y = h - 70 - f.height();
        logoutButton_->setFrame(f);
        logoutButton_->setBackgroundColor(ui::Color::rgb(255, 82, 84));
        logoutButton_->setTag(kLogoutTag);
        logoutButton_->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNMyInformationViewController::logOut));
        footerView_->addSubview(logoutButton_);
    }
    return footerView_;
}

ui::TableViewCellPtr VNMyInformationViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<VNNomaleCustomerTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = std::make_shared<VNNomaleCustomerTableViewCell>(kCellId);
    const auto& row = infoDataArray.at(static_cast<std::size_t>(ip.row));
    // Every row first gets the plain look, undoing any bank look a reused cell still carries.
    cell->setPlainData(net::textValue(net::member(row, "title")).value_or(""),
                       net::textValue(net::member(row, "detail")).value_or(""));
    cell->setBackgroundColor(ip.row % 2 == 0 ? ui::Color::white(0.133, 1) : ui::Color::clear());
    const bool reacts = !net::textValue(net::member(row, "exit")).value_or("").empty();
    // Only rows with a non-empty exit show the arrow, so the name and ID rows show none.
    cell->accessoryImageView->setHidden(!reacts);
    // The last row is taken as the bank row; setBankData then shows the arrow and the icon
    // whatever exit says.
    if (ip.row == static_cast<int>(infoDataArray.size()) - 1) cell->setBankData(row);
    return cell;
}

void VNMyInformationViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) {
    (void)tableView;
    // A strong self to build the aliasing delegate pointers handed to the pushed screens.
    auto self = std::static_pointer_cast<VNMyInformationViewController>(shared_from_this());
    switch (ip.row) {
        case 0: {
            auto nick = std::make_shared<VNModificationNickNameViewController>();
            nick->setRefreshDelegate(std::shared_ptr<refreshNickNameDelegate>(self, static_cast<refreshNickNameDelegate*>(this)));
            pushViewControlleranimated(nick, true);
            break;
        }
        case 1: {
            auto change = std::make_shared<VNChangePhoneNumberViewController>();
            change->setDelegate(std::shared_ptr<refreshViewDelegate>(self, static_cast<refreshViewDelegate*>(this)));
            pushViewControlleranimated(change, true);
            break;
        }
        case 4: {
            // Without a card number, the pay-password check runs in place of the unbind screen.
            if (StringUtils::isNullOrEmpty(VNUserModel::shareInstance().bankNo()) ||
                VNUserModel::shareInstance().bankNo()->empty()) {
                checkSetPayforPassword();
                break;
            }
            auto unbind = std::make_shared<VNUnbandingBankCardViewController>();
            unbind->unbandingCardDelegate =
                std::shared_ptr<refreshCardDelegate>(self, static_cast<refreshCardDelegate*>(this));
            pushViewControlleranimated(unbind, true);
            break;
        }
        // Rows 2 and 3, name and ID, do nothing when tapped.
        default: break;
    }
}

std::shared_ptr<VNNomaleCustomerTableViewCell> VNMyInformationViewController::visibleCell(int row) const {
    // Returns a cell only when the table exists and the row is on screen; callers update
    // infoDataArray first, so an off-screen row picks the value up on its next fill.
    if (!infoTableView) return nullptr;
    return std::dynamic_pointer_cast<VNNomaleCustomerTableViewCell>(infoTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
}

void VNMyInformationViewController::refreshNickNameWithNickName(const std::string& nickName) {
    // The size guard keeps a refresh arriving before the rows exist from writing past the array.
    if (!infoDataArray.empty()) infoDataArray[0]["detail"] = nickName;
    if (auto cell = visibleCell(0)) cell->detailLable->setText(nickName);
}

void VNMyInformationViewController::refreshViewWithPhoneNumber(const std::string& phoneNumber) {
    // The callback gives the raw number; it is masked the same way rowsFromRecord masks it.
    const std::string masked = Wrapper::handlePhoneNumber(phoneNumber);
    if (infoDataArray.size() > 1) infoDataArray[1]["detail"] = masked;
    if (auto cell = visibleCell(1)) cell->detailLable->setText(masked);
}

void VNMyInformationViewController::refreshCardInformation() {
    const auto row = bankRowFromRecord();
    // Rebuilt from the record, so the caller must have stored the new card first; the visible cell
    // redraws with its icon or the unbound text.
    if (infoDataArray.size() > 4) infoDataArray[4] = row;
    if (auto cell = visibleCell(4)) cell->setBankData(row);
}

void VNMyInformationViewController::checkSetPayforPassword() { checkSetPayforPasswordFrom(*this); }

// ---- the head image ------------------------------------------------------------------------------

void VNMyInformationViewController::handleTapGes() {
    // Empty title and message, so the sheet shows only its three buttons.
    auto sheet = ui::AlertController::make("", "", ui::AlertControllerStyle::ActionSheet);
    // Each handler captures its index and a weak controller; a gone screen ignores the choice, and
    // the indexes must match actionSheetclickedButtonAtIndex.
    auto tap = [weak = weak_from_this()](int index) {
        return [weak, index](const ui::AlertAction&) {
            if (auto self = std::static_pointer_cast<VNMyInformationViewController>(weak.lock()))
                self->actionSheetclickedButtonAtIndex(index);
        };
    };
    sheet->addAction(ui::AlertAction::make(kTakePhoto, ui::AlertActionStyle::Destructive, tap(0)));
    sheet->addAction(ui::AlertAction::make(kFromLibrary, ui::AlertActionStyle::Default, tap(1)));
    sheet->addAction(ui::AlertAction::make(kCancel, ui::AlertActionStyle::Cancel, tap(2)));
    sheet->showInView(*view());
}

void VNMyInformationViewController::actionSheetclickedButtonAtIndex(int buttonIndex) {
    using Source = platform::ImagePicker::Source;
    // Index 2, cancel, or any other index ends here.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    const Source source = buttonIndex == 0 ? Source::Camera : Source::PhotoLibrary;
    auto& picker = platform::ImagePicker::shared();
    // An unavailable source shows an error and leaves imagePicker unset.
    if (!picker.isSourceTypeAvailable(source)) {
        systemAlert("Error", buttonIndex == 0 ? kNoCameraText : kNoLibraryText);
        return;
    }
    // Records the source of the pick under way; both outcomes reset it.
    imagePicker = source;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // One callback carries both outcomes: a value means a picture was chosen, none means cancel.
    picker.present(source, true, [weak](const std::optional<platform::ImagePicker::Picked>& picked) {
        auto self = std::static_pointer_cast<VNMyInformationViewController>(weak.lock());
        if (!self) return;
        if (picked)
            self->imagePickerControllerdidFinishPickingMediaWithInfo(*picked);
        else
            self->imagePickerControllerDidCancel();
    });
}

void VNMyInformationViewController::imagePickerControllerDidCancel() { imagePicker.reset(); }

void VNMyInformationViewController::imagePickerControllerdidFinishPickingMediaWithInfo(
    const platform::ImagePicker::Picked& picked) {
    imagePicker.reset();
    // The edited picture is preferred, the original used when there is none; undecodable data ends
    // the flow without a message.
    const ui::Image edited = ui::Image::fromData(picked.editedImage.value_or(picked.originalImage));
    if (edited.isNull()) return;
    // These JPEG bytes are what gets uploaded, then shown and cached on success.
    const std::string jpeg = edited.jpegData(kJPEGQuality);
    // The upload starts once the picker has gone.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The bytes are captured by value, so the delayed upload does not depend on the picker's
    // result outliving this call.
    platform::RunLoop::main().postDelayed(ui::ViewController::kPresentDuration, [weak, jpeg] {
        if (auto self = std::static_pointer_cast<VNMyInformationViewController>(weak.lock())) self->uploadHeadImage(jpeg);
    });
}

void VNMyInformationViewController::uploadHeadImage(const std::string& jpegData) {
    // Progress shows for the whole request; the callback hides it first on every outcome, provided
    // the controller still exists.
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUpLoadImageService::upLoadImageWithImagecallback(jpegData, [weak, jpegData](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNMyInformationViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        // An address is read only from a successful response; a failure shows the server's
        // response text.
        const auto address = response.isSuccess ? net::textValue(response.content()) : std::nullopt;
        if (!address || address->empty()) {
            // A success without the new address stores nothing either.
            self->showToastAlertWithMessage(std::optional<std::string>(
                response.isSuccess ? std::string(net::kServerErrorText) : response.responseContent));
            return;
        }
        // The address is stored and saved before the views update, since
        // refreshHeadImageWithImageData caches under the stored address.
        VNUserModel::shareInstance().setHeadUrl(*address);
        VNUserModel::saveLoginUserInfo();
        // The header is updated directly when its image view is in a window; otherwise the table
        // is reloaded.
        if (self->headImage_ && self->headImage_->window())
            self->refreshHeadImageWithImageData(jpegData);
        else if (self->infoTableView)
            self->infoTableView->reloadData();
        // The side menu's head display gets the same data when one is present.
        if (auto menu = sideMenuHeadImageDisplay()) menu->refreshHeadImageWithImageData(jpegData);
        self->showToastAlertWithMessage(std::optional<std::string>(kHeadImageSetText));
    });
}

void VNMyInformationViewController::refreshHeadImageWithImageData(const std::string& imageData) {
    const ui::Image image = ui::Image::fromData(imageData);
    // Undecodable data changes nothing.
    if (image.isNull()) return;
    if (headImage_) headImage_->setImage(image);
    // Cached as PNG under the current head address, skipped when the record has none.
    if (auto url = VNUserModel::shareInstance().headUrl(); url && !url->empty())
        VNPublicStorage::newInstance().saveImageWithName(image.pngData(), *url);
}

ui::Image VNMyInformationViewController::getImagebyRect(const ui::Image& image, const ui::Rect& rect) {
    // A null image or a rect without positive width and height gives an empty image.
    if (image.isNull() || rect.width() <= 0 || rect.height() <= 0) return {};
    // A scale of 0 or less counts as 1. The rect is in pixels and dividing by the scale gives
    // points; drawing the whole image shifted by the rect's origin leaves only the rect inside the
    // canvas, e.g. scale 2 and rect (100,50,200,200) give a 100×100 canvas with the image at
    // (-50,-25).
    const double scale = image.scale() > 0 ? image.scale() : 1;
    return ui::Image::draw(ui::Size{rect.width() / scale, rect.height() / scale}, scale, [&](gfx::GraphicsContext& g) {
        g.drawImage(image, ui::Rect::make(-rect.x() / scale, -rect.y() / scale, image.size().width, image.size().height));
    });
}

// ---- logout ---------------------------------------------------------------------------------

void VNMyInformationViewController::logOut() {
    // No stored history steps means logging out at once, with no question.
    if (!hasPendingSteps()) {
        loginOut();
        return;
    }
    auto self = std::static_pointer_cast<VNMyInformationViewController>(shared_from_this());
    // Quit and wait are the two buttons; alertViewclickedButtonAtIndex logs out only on index 0 of
    // this tagged alert.
    auto alert = VNCustomAlertView::initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        std::string(kTitleWarmTip), std::string(kPendingStepsText),
        std::shared_ptr<VNCustomAlertViewDelegate>(self, static_cast<VNCustomAlertViewDelegate*>(this)),
        std::string(kQuitTitle), std::string(kWaitTitle));
    alert->setTag(kPendingStepsAlertTag);
    alert->showAlertViewOn(view());
}

void VNMyInformationViewController::alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) {
    // Any other alert or button index is ignored, leaving the user logged in.
    if (alertView.tag() == kPendingStepsAlertTag && buttonIndex == 0) loginOut();
}

void VNMyInformationViewController::loginOut() {
    // The callback hides every progress indicator whatever the response, if the controller still
    // exists.
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNUserService::userLoginOutWithCallBack([weak](const VNResponse&) {
        auto self = std::static_pointer_cast<VNMyInformationViewController>(weak.lock());
        if (self) self->hideAllProgress();
        // The record is cleared whatever the service said: the app is logged out.
        auto& nc = platform::NotificationCenter::defaultCenter();
        // Posted even when the controller is gone, so listeners act regardless; the logout
        // notification goes before the side-menu refresh.
        nc.post(kNotificationLoginOut);
        nc.post(VNAccountService::kNotificationRefreshLeftMenu);
        // The pop runs only while the controller is alive.
        if (self) self->popToRootViewControllerAnimated(true);
    });
}

}  // namespace strido
