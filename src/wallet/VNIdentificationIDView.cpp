/*
 * Builds one of two forms, chosen by the user model's bankVerfiy value: non-zero gives name and ID
 * fields, zero gives the card on file with a read-only ID number. Values the service already holds
 * go into disabled fields. An ID number is shown masked, while the raw one is kept in givenIdNo_,
 * which idNumber returns for a disabled field. The next button reports to the weak delegate: the
 * tagged button of the card form calls nextStepAction, and the other form's button passes the name
 * and ID number.
 */
#include "wallet/VNIdentificationIDView.h"

#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "wallet/MoneyRules.h"
#include "wallet/MoneyTexts.h"

namespace strido {

namespace {
constexpr ui::Color kReady = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kGrey = ui::Color::rgb(198, 198, 198);

// Yields "" when the information is not an object, lacks the key or holds a non-string such as
// null.
std::string infoText(const nlohmann::json& information, const char* key) {
    if (!information.is_object()) return {};
    auto it = information.find(key);
    return it != information.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Where a field starts: the caption's right edge, or 20 when the row has no tagged caption. A
// caption ending at 80 gives 95 after the caller's +15.
double captionRight(ui::View& row) {
    auto caption = row.viewWithTag(VNControls::kCaptionTag);
    return caption ? caption->frame().maxX() : 20;
}

// Disabling the field is also the mark that idNumber checks to return givenIdNo_ instead of the
// shown text.
void makeReadOnly(ui::TextField& field, const std::string& shown) {
    field.setText(shown);
    field.setEnabled(false);
}
}  // namespace

VNIdentificationIDView::VNIdentificationIDView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNIdentificationIDView> VNIdentificationIDView::initWithFrameandinformation(
    const ui::Rect& frame, const nlohmann::json& information) {
    auto view = std::make_shared<VNIdentificationIDView>(frame);
    view->setBackgroundColor(ui::Color::white(14.0 / 255, 1));
    // A non-zero bankVerfiy picks the name-and-ID form and zero the card form; only the former
    // reads the information.
    if (VNUserModel::shareInstance().bankVerfiy() != 0) view->initNotBindCardViewWithFrameandinformation(information);
    else view->initBindedCardView();
    return view;
}

void VNIdentificationIDView::initNotBindCardViewWithFrameandinformation(const nlohmann::json& information) {
    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    auto caption = VNControls::lableByOriginYandString(85, money::kHolderCaption);
    addSubview(caption);
    auto nameRow = VNControls::createBGViewWithOriginYandText(caption->frame().maxY() + 10, money::kRowName);
    auto idRow = VNControls::createBGViewWithOriginYandText(nameRow->frame().maxY() + 20, money::kRowIdNo);
    inputNameTextField =
        VNControls::getInputTextFieldWithWidthandPlaceholder(captionRight(*nameRow) + 15, money::kPlaceholderName);
    inputIDTextField = VNControls::getInputTextFieldWithWidthandPlaceholder(captionRight(*idRow) + 15, money::kPlaceholderIdNo);
    inputNameTextField->setAccessibilityIdentifier(money::kIdName);
    inputIDTextField->setAccessibilityIdentifier(money::kIdIdNo);
    inputNameTextField->setDelegate(textFieldDelegate());
    inputIDTextField->setDelegate(textFieldDelegate());
    const std::string name = infoText(information, "name");
    const std::string idNo = infoText(information, "idNo");
    // Each held value is filled and locked on its own, so a held name with no ID number leaves the
    // ID field editable.
    if (!StringUtils::isNullOrEmpty(name)) makeReadOnly(*inputNameTextField, name);
    if (!StringUtils::isNullOrEmpty(idNo)) {
        // The raw number is kept because the field shows only its masked form.
        givenIdNo_ = idNo;
        makeReadOnly(*inputIDTextField, money::maskedIdNumber(idNo));
    }
    nameRow->addSubview(inputNameTextField);
    idRow->addSubview(inputIDTextField);
    addSubview(nameRow);
    addSubview(idRow);

    auto note = std::make_shared<ui::Label>(ui::Rect::make(20, idRow->frame().maxY() + 10, W - 20, 12));
    note->setText(money::kIdentityNote);
    note->setFont(ui::Font::systemFont(12));
    note->setTextColor(ui::Color::rgb(84, 84, 84));
    addSubview(note);

    nextStepButton = VNControls::createTheNewButtonWithTitleoriginY(money::kNextStep, 0);
    ui::Rect f = nextStepButton->frame();
    // Anchored to the screen height, 108 points above the bottom, not to this view's frame.
    f.origin.y = H - f.height() - 108;
    nextStepButton->setFrame(f);
    nextStepButton->setAccessibilityIdentifier(money::kIdNext);
    // When both values came prefilled the button starts green and enabled; otherwise it is grey
    // and disabled until refreshButton runs.
    const bool both = !inputNameTextField->text().empty() && !inputIDTextField->text().empty();
    nextStepButton->setBackgroundColor(both ? kReady : kGrey);
    nextStepButton->setEnabled(both);
    // The action holds the view weakly, so the button the view owns does not keep the view alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    nextStepButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNIdentificationIDView>(weak.lock())) self->nextStepBTNPress();
    });
    addSubview(nextStepButton);
}

void VNIdentificationIDView::initBindedCardView() {
    const double W = platform::Device::current().screenWidth;
    auto caption = VNControls::lableByOriginYandString(85, money::kConfirmCardCaption);
    addSubview(caption);
    cardSource_ = std::make_shared<VNRechargeCardSource>();
    cardTable_ = VNRechargeCardSource::makeCardTable(ui::Rect::make(0, caption->frame().maxY() + 10, W, 75), cardSource_);
    addSubview(cardTable_);

    auto panel = std::make_shared<ui::View>(ui::Rect::make(0, cardTable_->frame().maxY() + 20, W, 47));
    panel->setBackgroundColor(ui::Color::rgb(26, 26, 26));
    identificationTextField = std::make_shared<ui::TextField>(ui::Rect::make(20, 0, W - 40, 47));
    identificationTextField->setFont(ui::Font::systemFont(14));
    identificationTextField->setTextColor(ui::Color::rgb(204, 204, 204));
    auto left = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 60, 47));
    left->setText(money::kRowIdNo);
    left->setTextColor(ui::Color::lightGray());
    identificationTextField->setLeftView(left);
    identificationTextField->setLeftViewMode(ui::TextFieldViewMode::Always);
    // A missing ID number in the user model is treated as "".
    const std::string idNo = VNUserModel::shareInstance().idNo().value_or("");
    givenIdNo_ = idNo;
    makeReadOnly(*identificationTextField, money::maskedIdNumber(idNo));
    panel->addSubview(identificationTextField);
    addSubview(panel);

    nextStepButton = VNControls::createTheNewButtonWithTitleoriginY(money::kNextStep, frame().height() - 151);
    // This tag is what nextStepBTNPress checks to call nextStepAction instead of passing a name
    // and ID.
    nextStepButton->setTag(kConfirmButtonTag);
    nextStepButton->setBackgroundColor(kReady);
    nextStepButton->setAccessibilityIdentifier(money::kIdNext);
    std::weak_ptr<ui::View> weak = weak_from_this();
    nextStepButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNIdentificationIDView>(weak.lock())) self->nextStepBTNPress();
    });
    addSubview(nextStepButton);
    const ui::Rect b = nextStepButton->frame();
    auto brands = std::make_shared<ui::Label>(ui::Rect::make(b.minX(), b.maxY() + 10, b.width(), 20));
    brands->setText(money::kSisterBrands);
    brands->setTextAlignment(ui::TextAlignment::Center);
    brands->setFont(ui::Font::systemFont(12));
    brands->setTextColor(ui::Color::rgb(169, 161, 148));
    addSubview(brands);
}

std::string VNIdentificationIDView::idNumber() const {
    // An editable field means the number was typed. A disabled one shows a masked copy, so the raw
    // number is returned instead. On the card form inputIDTextField is null, so givenIdNo_ is
    // returned.
    if (inputIDTextField && inputIDTextField->isEnabled()) return inputIDTextField->text();
    return givenIdNo_;
}

void VNIdentificationIDView::refreshButton() {
    const bool both = !inputNameTextField->text().empty() && !inputIDTextField->text().empty();
    nextStepButton->setBackgroundColor(both ? kReady : kGrey);
    // From the first edit on, the button takes touches: the checks catch empty fields.
    nextStepButton->setEnabled(true);
}

void VNIdentificationIDView::textFieldDidEndEditing(ui::TextField&) {
    // Only the name-and-ID form creates inputNameTextField; on the card form this does nothing.
    if (inputNameTextField) refreshButton();
}

void VNIdentificationIDView::nextStepBTNPress() {
    // Keeps the view alive while the delegate runs, in case the delegate removes it.
    auto keepAlive = shared_from_this();
    auto d = delegate.lock();
    // With no delegate left, the press is dropped.
    if (!d) return;
    if (nextStepButton->tag() == kConfirmButtonTag) d->nextStepAction();
    else d->nextStepWithNameandID(inputNameTextField->text(), idNumber());
}

}  // namespace strido
