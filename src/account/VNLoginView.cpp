/*
 * Builds the login form and keeps its login button in step with the two fields. initWithFrame
 * constructs the view before calling initLoginView, because initLoginView uses weak_from_this and
 * needs a shared_ptr owner. The mobile row sits at a quarter of the height with the password row
 * right below it. The footer holds the login button and a bar with the register and
 * forgotten-password links split by a divider. Every editing event of either field re-runs
 * upwdTextFieldDidChage, taps go to the weak delegate, and the keyboard moves the footer between
 * two positions.
 */
#include "account/VNLoginView.h"

#include "account/AccountRules.h"
#include "account/AccountTexts.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"

namespace strido {

namespace {
// With the keyboard hidden, the footer's top sits kFooterFromBottom above the view's bottom. With
// it shown, the top sits kFooterBelowPassword below the password row.
constexpr double kFooterFromBottom = 151;
constexpr double kFooterBelowPassword = 70;
constexpr ui::Color kButtonGreen = ui::Color::rgb(153, 204, 0);
constexpr ui::Color kButtonGrey = ui::Color::rgb(197, 197, 197);
constexpr ui::Color kLinkBlue = ui::Color::rgb(26, 107, 169);
constexpr ui::Color kDivider = ui::Color::rgb(148, 157, 169);

// Transparent background, 12-point blue title aligned to the given side, so the two links hug the
// divider from either side.
std::shared_ptr<ui::Button> linkButton(const std::string& title, const ui::Rect& frame,
                                       ui::ControlContentHorizontalAlignment alignment) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    b->setBackgroundColor(ui::Color::clear());
    b->setTitle(title);
    b->setTitleColor(kLinkBlue);
    b->titleLabel().setFont(ui::Font::systemFont(12));
    b->setContentHorizontalAlignment(alignment);
    return b;
}
}  // namespace

VNLoginView::VNLoginView(const ui::Rect& frame) : VNBaseView(frame) {}

std::shared_ptr<VNLoginView> VNLoginView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNLoginView>(frame);
    view->initLoginView();
    return view;
}

void VNLoginView::initLoginView() {
    const double h = bounds().height();
    const double W = platform::Device::current().screenWidth;
    setBackgroundColor(ui::Color::clear());
    // Every action captures this weak pointer, so the controls never keep the form alive, and a
    // tap after the form is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    auto changed = [weak] {
        if (auto self = std::static_pointer_cast<VNLoginView>(weak.lock())) self->upwdTextFieldDidChage();
    };

    // The mobile row's top is h / 4: for a 640-high view that is 160.
    mobileTextFieldView_ = VNTextField_LRView::initWithTargetOffsetYtextPlaceHoderStringleftImageStringrightImageString(
        textFieldDelegate(), h / 4, account::kPlaceholderMobile, "phone", "clear");
    mobileTextFieldView_->myTextField()->setKeyboardType(ui::KeyboardType::NumberPad);
    mobileTextFieldView_->myTextField()->setAccessibilityIdentifier("mobile");
    mobileTextFieldView_->myTextField()->addAction(ui::ControlEvent::AllEditingEvents, changed);
    addSubview(mobileTextFieldView_);

    // Placed at the mobile row's bottom edge, so the two rows touch.
    passwordTextFieldView_ = VNTextField_LRView::initWithTargetOffsetYtextPlaceHoderStringleftImageStringrightImageString(
        textFieldDelegate(), mobileTextFieldView_->frame().maxY(), account::kPlaceholderLoginPassword, "password",
        "closeeye");
    passwordTextFieldView_->myTextField()->setAccessibilityIdentifier("password");
    passwordTextFieldView_->myTextField()->addAction(ui::ControlEvent::AllEditingEvents, changed);
    addSubview(passwordTextFieldView_);

    // The footer is 80 high and screen-wide; on a 640-high view its top is at 640 - 151 = 489.
    footerView_ = std::make_shared<ui::View>(ui::Rect::make(0, h - kFooterFromBottom, W, 80));
    footerView_->setBackgroundColor(ui::Color::clear());
    loginButton_ = VNControls::createButtonWithTitleoriginY(account::kButtonLogin, 0);
    loginButton_->titleLabel().setFont(ui::Font::boldSystemFont(18));
    // Starts grey and disabled; only upwdTextFieldDidChage turns it green and enables it.
    loginButton_->setBackgroundColor(kButtonGrey);
    loginButton_->setEnabled(false);
    loginButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNLoginView>(weak.lock())) self->loginAction();
    });
    footerView_->addSubview(loginButton_);

    // The bar leaves 20 at each side and each link is half the bar less 10. On a 375-wide screen
    // the bar is 335 and each link 157.5 wide. The divider then sits at 166.5 and the
    // forgotten-password link starts at 177.5.
    const double barWidth = W - 40;
    const double half = barWidth / 2 - 10;
    // The bar sits 15 below the login button inside the footer.
    auto bar = std::make_shared<ui::View>(ui::Rect::make(20, loginButton_->frame().maxY() + 15, barWidth, 20));
    bar->setBackgroundColor(ui::Color::clear());
    registButton_ = linkButton(account::kLinkRegister, ui::Rect::make(0, 0, half, 20),
                               ui::ControlContentHorizontalAlignment::Right);
    registButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNLoginView>(weak.lock())) self->registAction();
    });
    // The divider is 1 wide, 10 high and 5 from the top, so it is centred vertically in the
    // 20-high bar.
    auto divider = std::make_shared<ui::View>(ui::Rect::make(barWidth / 2 - 1, 5, 1, 10));
    divider->setBackgroundColor(kDivider);
    forgetButton_ = linkButton(account::kLinkForgetPassword, ui::Rect::make(barWidth / 2 + 10, 0, half, 20),
                               ui::ControlContentHorizontalAlignment::Left);
    forgetButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNLoginView>(weak.lock())) self->forgetAction();
    });
    bar->addSubview(registButton_);
    bar->addSubview(divider);
    bar->addSubview(forgetButton_);
    footerView_->addSubview(bar);
    addSubview(footerView_);
}

void VNLoginView::upwdTextFieldDidChage() {
    // Both texts must be not blank by account::isBlank; either blank field greys and disables the
    // button.
    const bool ready = !account::isBlank(mobileTextFieldView_->myTextField()->text()) &&
                       !account::isBlank(passwordTextFieldView_->myTextField()->text());
    loginButton_->setBackgroundColor(ready ? kButtonGreen : kButtonGrey);
    loginButton_->setEnabled(ready);
}

bool VNLoginView::textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                         const std::string& string) {
    // The field object's identity picks the length limit; any other field is let through without
    // one.
    if (&textField == mobileTextFieldView_->myTextField().get())
        return account::editKeepsLimit(textField.text(), range, string, account::kMobileMaxLength);
    if (&textField == passwordTextFieldView_->myTextField().get())
        return account::editKeepsLimit(textField.text(), range, string, account::kPasswordMaxLength);
    return true;
}

void VNLoginView::loginAction() {
    // Keeps the form alive while the toast shows or the delegate runs.
    auto keepAlive = shared_from_this();
    const std::string mobile = mobileTextFieldView_->myTextField()->text();
    const std::string password = passwordTextFieldView_->myTextField()->text();
    // A message back from loginCheck stops the login with a toast, and the delegate is not called.
    if (auto problem = account::loginCheck(mobile, password)) {
        showToastForViewWithMessage(*problem);
        return;
    }
    // A fresh record carrying only the two typed texts.
    VNUserModel model;
    model.setMobileNo(mobile);
    model.setPassword(password);
    // Without a live delegate the tap does nothing further.
    if (auto d = delegate()) d->loginActionWithUserModel(model);
}

void VNLoginView::registAction() {
    if (auto d = delegate()) d->registAction();
}

void VNLoginView::forgetAction() {
    if (auto d = delegate()) d->forgetPwdAction();
}

// Clears only the mobile field; the login button is not re-evaluated here.
void VNLoginView::clearAction() { mobileTextFieldView_->myTextField()->setText(std::string()); }

void VNLoginView::loginButtonUpMove() {
    ui::Rect f = footerView_->frame();
    // Only origin.y changes: the footer's top goes 70 below the password row's bottom.
    f.origin.y = passwordTextFieldView_->frame().maxY() + kFooterBelowPassword;
    footerView_->setFrame(f);
}

void VNLoginView::loginButtonDownMove() {
    ui::Rect f = footerView_->frame();
    // The same offset initLoginView used, measured from the current height.
    f.origin.y = bounds().height() - kFooterFromBottom;
    footerView_->setFrame(f);
}

}  // namespace strido
