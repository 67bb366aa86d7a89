/*
 * Builds three screens of the user centre in code: a profile form, a welcome panel and an empty
 * settings screen. Each view is made by a static factory that calls build() once, laying out fixed
 * frames measured from the view's own bounds. User actions are never handled here: taps and the
 * edited nickname go out through the weak delegate pointer, and nothing happens while no delegate
 * is set. The welcome panel changes after an upload by showUploadedImage(), which adds the
 * nickname field that okPressed() later reads.
 */
#include "usercentre/VNMyinformationView.h"

#include "core/store/VNPublicStorage.h"
#include "core/util/TextUnits.h"
#include "platform/WeakBind.h"
#include "usercentre/UserCentreRules.h"

namespace strido {

namespace {

constexpr ui::Color kGreen = ui::Color::rgb(153, 204, 0);
// Height of one form row; buttons and labels are placed relative to it.
constexpr double kRow = 45;

// Every label starts at x 20; value labels are then moved to x 90 by the caller with setFrame, so
// one helper serves both titles and values.
std::shared_ptr<ui::Label> rowLabel(ui::View& into, double y, const std::string& title, double width) {
    auto l = std::make_shared<ui::Label>(ui::Rect::make(20, y, width, kRow));
    l->setText(title);
    l->setFont(ui::Font::systemFont(15));
    l->setTextColor(ui::Color::white(0.8, 1));
    into.addSubview(l);
    return l;
}

// The frames passed in are 25 tall at y + 10, which centres them in a 45-point row: (45 - 25) / 2
// = 10.
std::shared_ptr<ui::Button> smallButton(const std::string& title, const ui::Rect& frame) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    b->setTitle(title);
    b->setTitleColor(kGreen);
    b->titleLabel().setFont(ui::Font::systemFont(13));
    b->layer().setBorderWidth(1);
    b->layer().setBorderColor(kGreen);
    b->layer().setCornerRadius(3);
    return b;
}

}  // namespace

// ---- the profile as one form ----------------------------------------------------------------

std::shared_ptr<VNMyinformationView> VNMyinformationView::initWithFrameandModel(const ui::Rect& frame,
                                                                                const VNMyInformationModel& model) {
    // The view must already be owned by a shared_ptr before build() runs, because build() takes
    // weak_from_this() for the button closures.
    auto v = std::make_shared<VNMyinformationView>(frame);
    v->build(model);
    return v;
}

void VNMyinformationView::build(const VNMyInformationModel& model) {
    const double W = bounds().width();
    setBackgroundColor(ui::Color::rgb(17, 17, 17));
    // An 80 by 80 square centred horizontally; a corner radius of half the side, 40, with clipping
    // turns it into a circle.
    headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(W / 2 - 40, 20, 80, 80));
    headImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    headImageView->layer().setCornerRadius(40);
    headImageView->setClipsToBounds(true);
    VNPublicStorage::newInstance().setIMGByURLtoImageVC(model.headImageURL, headImageView);
    addSubview(headImageView);
    // A clear button with the head image's frame is added after the image, so it sits on top and
    // catches taps on the picture.
    auto change = std::make_shared<ui::Button>(ui::ButtonType::Custom, headImageView->frame());
    // The closure holds the view only weakly, so the button that the view owns does not keep its
    // owner alive; after the view is gone the tap does nothing.
    change->addAction(ui::ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        auto self = std::static_pointer_cast<VNMyinformationView>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate.lock()) d->changeHeadImage();
    });
    addSubview(change);

    // Rows follow at 45-point steps: nickname 120, phone 165, name 210, identity card 255, bank
    // card 300.
    double y = 120;
    rowLabel(*this, y, "昵称", 60);
    nickNameField = std::make_shared<ui::TextField>(ui::Rect::make(90, y, W - 180, kRow));
    nickNameField->setText(model.nikeNameString);
    nickNameField->setTextColor(ui::Color::white(0.8, 1));
    nickNameField->setFont(ui::Font::systemFont(15));
    // The nickname is read-only until editNickName() enables it.
    nickNameField->setEnabled(false);
    // Routes typing checks and the end of editing to the two text-field methods below.
    nickNameField->setDelegate(textFieldDelegate());
    addSubview(nickNameField);
    auto editNick = smallButton(kChangeTitle, ui::Rect::make(W - 80, y + 10, 60, 25));
    editNick->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNMyinformationView::editNickName));
    addSubview(editNick);

    y += kRow;
    rowLabel(*this, y, "手机号", 60);
    // The value label's width and x are set again, overriding the 20 that rowLabel uses for
    // titles.
    rowLabel(*this, y, model.phoneNumberString, W - 180)->setFrame(ui::Rect::make(90, y, W - 180, kRow));
    auto editPhone = smallButton(kChangeTitle, ui::Rect::make(W - 80, y + 10, 60, 25));
    // The tag is the value the delegate receives, so it must match what the delegate expects for
    // the phone button.
    editPhone->setTag(kPhoneTag);
    addSubview(editPhone);

    y += kRow;
    rowLabel(*this, y, "姓名", 60);
    // Name and identity rows have no button, so their value labels run wider (W - 110 instead of W
    // - 180).
    rowLabel(*this, y, model.nameString, W - 110)->setFrame(ui::Rect::make(90, y, W - 110, kRow));
    y += kRow;
    rowLabel(*this, y, "身份证", 60);
    rowLabel(*this, y, model.IDtring, W - 110)->setFrame(ui::Rect::make(90, y, W - 110, kRow));

    y += kRow;
    rowLabel(*this, y, "银行卡", 60);
    bankIcon = std::make_shared<ui::ImageView>(ui::Rect::make(90, y + 7.5, 30, 30));
    // The image name carries the issuing bank number, for example issueBank 3 gives "bank_icon_3".
    bankIcon->setImage(ui::Image::named("bank_icon_" + std::to_string(model.issueBank)));
    bankIcon->setHidden(!model.haveBankCard);
    addSubview(bankIcon);
    bankStateLabel = rowLabel(*this, y, model.haveBankCard ? kBoundText : kUnboundText, 80);
    // With a card the icon fills x 90 to 120, so the text starts at 128, 8 points to its right;
    // without a card the text takes the icon's place at 90.
    bankStateLabel->setFrame(ui::Rect::make(model.haveBankCard ? 128 : 90, y, 80, kRow));
    auto editCard = smallButton(kChangeTitle, ui::Rect::make(W - 80, y + 10, 60, 25));
    editCard->setTag(kCardTag);
    addSubview(editCard);

    // Both buttons share one handler; the tag is read back from each button and copied into its
    // closure, so phone reports 200 and card 300.
    for (const auto& button : {editPhone, editCard}) {
        const int tag = button->tag();
        button->addAction(ui::ControlEvent::TouchUpInside, [weak = weak_from_this(), tag] {
            auto self = std::static_pointer_cast<VNMyinformationView>(weak.lock());
            if (!self) return;
            if (auto d = self->delegate.lock()) d->buttonPressDown(tag);
        });
    }
}

void VNMyinformationView::editNickName() {
    // Focus only after enabling, so the keyboard opens on a field that accepts input.
    nickNameField->setEnabled(true);
    nickNameField->becomeFirstResponder();
}

// Counts UTF-16 units of the current text plus the incoming string, which is how the text field
// measures length; the replaced range is not subtracted.
bool VNMyinformationView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                 const std::string& string) {
    // An empty replacement is a deletion and is always allowed.
    if (string.empty()) return true;
    // The comparison uses >=, so a change that would bring the count exactly to the limit is
    // already refused, with a toast.
    if (textunits::utf16Length(textField.text()) + textunits::utf16Length(string) >= usercentre::kNicknameTooLongUnits) {
        showToastForViewWithMessage(std::string(kNameTooLongText));
        return false;
    }
    return true;
}

void VNMyinformationView::textFieldDidEndEditing(ui::TextField& textField) {
    // Editing ends by locking the field again, so the next change needs the button once more.
    textField.setEnabled(false);
    const std::string name = textField.text();
    // A name equal to the default is not sent to the delegate.
    if (name == kDefaultNickName) return;
    if (auto d = delegate.lock()) d->setNickNameString(name);
}

// ---- the welcome panel -------------------------------------------------------------------------

std::shared_ptr<VNUpLoadHeadImageView> VNUpLoadHeadImageView::initWithFrameandAmount(const ui::Rect& frame,
                                                                                    const std::string& amount) {
    // As with the profile form, the view must be shared-owned before build() for the weak
    // closures.
    auto v = std::make_shared<VNUpLoadHeadImageView>(frame);
    v->build(amount);
    return v;
}

void VNUpLoadHeadImageView::build(const std::string& amount) {
    const double W = bounds().width(), H = bounds().height();
    setBackgroundColor(ui::Color::black().withAlpha(0.6));
    // A 340-tall panel centred vertically, H / 2 - 170, with 30-point side margins.
    panel_ = std::make_shared<ui::View>(ui::Rect::make(30, H / 2 - 170, W - 60, 340));
    panel_->setBackgroundColor(ui::Color::rgb(34, 34, 34));
    panel_->layer().setCornerRadius(6);
    addSubview(panel_);
    const double pw = panel_->bounds().width();
    // The lambda captures pw and panel_ by reference and is only used during build().
    auto line = [&](const std::string& text, double y, double size, ui::Color color) {
        auto l = std::make_shared<ui::Label>(ui::Rect::make(10, y, pw - 20, 22));
        l->setText(text);
        l->setFont(ui::Font::systemFont(size));
        l->setTextColor(color);
        l->setTextAlignment(ui::TextAlignment::Center);
        panel_->addSubview(l);
        return l;
    };
    titleLabel = line(kRegisteredText, 20, 18, kGreen);
    // The amount is placed between a fixed prefix and suffix without any formatting.
    line(std::string(kTrialPrefix) + amount + kTrialSuffix, 52, 14, ui::Color::white(0.8, 1));
    line(kStoredText, 76, 14, ui::Color::white(0.8, 1));
    // 100 by 100, centred in the panel, corner radius 50 to make it round.
    avatarView = std::make_shared<ui::ImageView>(ui::Rect::make(pw / 2 - 50, 110, 100, 100));
    avatarView->setImage(ui::Image::named("Upload-Avatar-"));
    avatarView->setContentMode(ui::ContentMode::ScaleAspectFit);
    avatarView->layer().setCornerRadius(50);
    avatarView->setClipsToBounds(true);
    panel_->addSubview(avatarView);
    auto create = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(20, 230, pw - 40, 36));
    create->setTitle(kCreateTitle);
    create->setBackgroundColor(kGreen);
    create->layer().setCornerRadius(6);
    create->addAction(ui::ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        auto self = std::static_pointer_cast<VNUpLoadHeadImageView>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate.lock()) d->createHeadImage();
    });
    panel_->addSubview(create);
    // The OK button sits 50 points below "create", at 280 to 316.
    auto ok = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(20, 280, pw - 40, 36));
    ok->setTitle(kOKTitle);
    ok->setBackgroundColor(ui::Color::rgb(198, 198, 198));
    ok->layer().setCornerRadius(6);
    ok->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNUpLoadHeadImageView::okPressed));
    panel_->addSubview(ok);
}

void VNUpLoadHeadImageView::showUploadedImage(const ui::Image& image) {
    // Can be called again after a later upload; only the picture and the title change then.
    avatarView->setImage(image);
    titleLabel->setText(kUploadedText);
    const double pw = panel_->bounds().width();
    // The field and the reason label are built only once, so repeated uploads do not stack copies.
    if (!nickNameField) {
        // Placed at y 212, in the gap between the avatar's bottom (210) and the create button
        // (230).
        nickNameField = std::make_shared<ui::TextField>(ui::Rect::make(20, 212, pw - 40, 16));
        nickNameField->setPlaceholder(kNickPlaceholder);
        nickNameField->setTextColor(ui::Color::white());
        nickNameField->setFont(ui::Font::systemFont(14));
        nickNameField->setTextAlignment(ui::TextAlignment::Center);
        panel_->addSubview(nickNameField);
        // At y 320, just below the OK button's bottom edge at 316.
        reasonLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 320, pw - 20, 16));
        reasonLabel_->setText(kNickReason);
        reasonLabel_->setFont(ui::Font::systemFont(11));
        reasonLabel_->setTextColor(ui::Color::white(0.5, 1));
        reasonLabel_->setTextAlignment(ui::TextAlignment::Center);
        panel_->addSubview(reasonLabel_);
    }
}

void VNUpLoadHeadImageView::okPressed() {
    // Before any upload no field exists, and an empty nickname is passed.
    if (auto d = delegate.lock()) d->skipWithNickName(nickNameField ? nickNameField->text() : std::string());
}

// ---- the settings screen ---------------------------------------------------------------------------

void VNSettingViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    // Replaces the loaded view with a plain one of the same frame.
    auto plain = std::make_shared<ui::View>(view()->frame());
    plain->setBackgroundColor(ui::Color::green());
    setView(plain);
}

}  // namespace strido
