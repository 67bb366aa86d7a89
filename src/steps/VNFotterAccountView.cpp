/*
 * Builds the footer's subviews once, at creation, by the user model's login state: a visitor gets
 * login and register buttons, a logged-in user a money icon, a caption and a balance label. The
 * balance label is refilled by changeCurrentIncomeAndRateAndBalanceAmt, and its width places the
 * trial-money tag that createExpAmtViewWithExpAmt makes, so the tag sits beside the balance only
 * if it is made after the balance is set. The home button and the add-menu's buttons are made on
 * request and change their pictures as the menu opens and closes. Every tap goes to the weakly
 * held delegate, and none is sent once it is gone.
 */
#include "steps/VNFotterAccountView.h"

#include <cstdio>

#include "core/store/VNUserModel.h"
#include "core/util/StringUtils.h"
#include "platform/WeakBind.h"
#include "platform/gfx/Text.h"
#include "steps/StepsTexts.h"
#include "steps/StepsViews.h"

namespace strido {

using namespace stepstexts;
using stepsviews::isSmallScreen;

// The subviews are placed from the bounds at this moment, so the frame given here fixes their
// places; nothing in this view moves them on a later resize.
std::shared_ptr<VNFotterAccountView> VNFotterAccountView::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNFotterAccountView>(frame);
    v->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    v->initFotterAccountView();
    return v;
}

// Login state is read only here: nothing in this view rebuilds the footer, so a user who logs in
// later keeps the visitor's buttons until a new footer is made.
void VNFotterAccountView::initFotterAccountView() {
    const double W = bounds().size.width, H = bounds().size.height;
    if (!VNUserModel::shareInstance().isLogined()) {
        const double b = isSmallScreen() ? 90 : 122;
        // The buttons are 35 high at H / 2 - 17, so they sit half a point above the centre: for H
        // = 60 a button spans 13 to 48.
        loginButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(45, H / 2 - 17, b, 35));
        loginButton->setTitle(kLogin);
        loginButton->titleLabel().setFont(ui::Font::systemFont(18));
        loginButton->setTitleColor(ui::Color::white());
        loginButton->setBackgroundColor(stepsviews::kGreen);
        loginButton->layer().setCornerRadius(3);
        loginButton->setAccessibilityIdentifier("footerLogin");
        loginButton->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNFotterAccountView::loginAction));
        addSubview(loginButton);

        const ui::Color blue = ui::Color::rgb(1, 117, 165);
        // Mirrors the login button, with its right edge 45 points from the right: for W = 320 and
        // b = 122, x = 153.
        registButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - b - 45, H / 2 - 17, b, 35));
        registButton->setTitle(kRegister);
        registButton->setTitleColor(blue);
        registButton->titleLabel().setFont(ui::Font::systemFont(18));
        registButton->setBackgroundColor(ui::Color::black());
        registButton->layer().setCornerRadius(3);
        registButton->layer().setBorderWidth(1);
        registButton->layer().setBorderColor(blue);
        registButton->setAccessibilityIdentifier("footerRegister");
        registButton->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNFotterAccountView::registAction));
        addSubview(registButton);
        // A visitor's footer gets no balance label, so the balance and trial-money methods return
        // early for it.
        return;
    }
    auto money = std::make_shared<ui::ImageView>(ui::Rect::make(15, H / 2 - 17, 30, 34));
    money->setImage(ui::Image::named("money"));
    addSubview(money);
    titleLabel = std::make_shared<ui::Label>(ui::Rect::make(money->frame().maxX() + 10, 10, 70, 15));
    titleLabel->setText(kAccountAmount);
    titleLabel->setTextColor(stepsviews::kGreen);
    titleLabel->setFont(ui::Font::systemFont(10));
    addSubview(titleLabel);
    // Zero width until the first balance arrives, which sets its width from the measured text.
    _balanceLabel = std::make_shared<ui::Label>(ui::Rect::make(titleLabel->frame().minX(), titleLabel->frame().maxY(), 0, 25));
    _balanceLabel->setBackgroundColor(ui::Color::clear());
    _balanceLabel->setTextColor(ui::Color::rgb(105, 98, 86));
    _balanceLabel->setFont(ui::Font::systemFont(isSmallScreen() ? 10 : 12));
    _balanceLabel->setNumberOfLines(0);
    _balanceLabel->setAccessibilityIdentifier("balance");
    addSubview(_balanceLabel);
}

void VNFotterAccountView::changeCurrentIncomeAndRateAndBalanceAmt(const std::string& balance) {
    if (!_balanceLabel) return;  // a visitor's footer shows no balance
    // The first part is the whole amount and the second the fraction; no parts read as 0.00, and a
    // single part gets 00.
    auto parts = StringUtils::formatterAmt(balance);
    const std::string whole = parts.size() > 0 ? parts[0] : "0";
    const std::string fraction = parts.size() > 1 ? parts[1] : "00";
    gfx::AttributedString text(whole + "." + fraction + kYuan, _balanceLabel->font(), _balanceLabel->textColor());
    const std::size_t length = text.length();
    // All but the last four characters get the large font and the grey; a text of four or fewer
    // characters stays wholly in the label's small font. For a length of 9, the first 5 are
    // enlarged.
    const std::size_t large = length > 4 ? length - 4 : 0;
    text.addFont(ui::Font::named("Eurostile", isSmallScreen() ? 17 : 22), gfx::Range::make(0, large));
    text.addColor(ui::Color::rgb(161, 161, 148), gfx::Range::make(0, large));
    _balanceLabel->setAttributedText(text);
    // Measured on one line within 150 points, capped at 150 and given 5 points of slack, at the
    // caption's left edge, so the trial-money tag can follow its right edge.
    const gfx::Size measured = gfx::boundingSize(text, 150, 1);
    const double width = std::min(150.0, measured.width);
    _balanceLabel->setFrame(ui::Rect::make(titleLabel->frame().minX(), titleLabel->frame().maxY(), width + 5, 25));
}

void VNFotterAccountView::createExpAmtViewWithExpAmt(float expAmt) {
    // Any earlier tag is removed first, so repeated calls leave exactly one tag.
    removeExpAmtView();
    if (!_balanceLabel) return;
    const double d = isSmallScreen() ? 20 : 5, w = isSmallScreen() ? 85 : 99;
    const ui::Rect balance = _balanceLabel->frame();
    // The tag starts d points past the balance's right edge, 7 points below its top and 15 high,
    // within the 25-point row.
    _expAmtImage = std::make_shared<ui::ImageView>(ui::Rect::make(balance.maxX() + d, balance.minY() + 7, w, 15));
    _expAmtImage->setImage(ui::Image::named("tyj"));
    _expAmtImage->setUserInteractionEnabled(true);
    _expAmtImage->setAccessibilityIdentifier("trialMoney");
    _expAmtImage->addGestureRecognizer(stepsviews::tapRecognizer(this, &VNFotterAccountView::expTapGestureAction));
    // The label fills the picture as its subview, so the text lies over the picture and a tap
    // anywhere on the picture reaches the recognizer.
    _expAmtLabel = std::make_shared<ui::Label>(_expAmtImage->bounds());
    _expAmtLabel->setBackgroundColor(ui::Color::clear());
    _expAmtLabel->setTextAlignment(ui::TextAlignment::Left);
    _expAmtLabel->setTextColor(ui::Color::black());
    _expAmtLabel->setFont(ui::Font::systemFont(isSmallScreen() ? 10 : 12));
    _expAmtLabel->setAdjustsFontSizeToFitWidth(true);  // a large amount still reads whole
    _expAmtLabel->setMinimumScaleFactor(0.6);
    char buf[128];
    // kTrialMoneyTag is used as a printf format taking one double; snprintf cuts output beyond 127
    // characters.
    std::snprintf(buf, sizeof buf, kTrialMoneyTag, static_cast<double>(expAmt));
    _expAmtLabel->setText(buf);
    _expAmtImage->addSubview(_expAmtLabel);
    addSubview(_expAmtImage);
}

void VNFotterAccountView::removeExpAmtView() {
    if (!_expAmtImage) return;
    _expAmtImage->removeFromSuperview();
    _expAmtImage.reset();
    _expAmtLabel.reset();
}

std::shared_ptr<ui::ImageView> VNFotterAccountView::createHomeButtonView() {
    // Made once and kept; later calls return the same view.
    if (!_homeButtonView) {
        _homeButtonView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 47, 47));
        _homeButtonView->setBackgroundColor(ui::Color::clear());
        _homeButtonView->setImage(ui::Image::named("menu_jia"));
        _homeButtonView->setAccessibilityIdentifier("addMenu");
    }
    return _homeButtonView;
}

const std::vector<ui::ButtonPtr>& VNFotterAccountView::createMenuButton() {
    // Each call makes three new buttons in place of the old ones; the returned reference is to the
    // member, so its contents change at the next call.
    _menuButtonArray.clear();
    const char* titles[] = {kTransferIn, kTransferOut, kDetails};
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect::make(0, 0, 47, 47));
        b->setTitle(titles[i]);
        b->setTitleColor(ui::Color::white());
        b->titleLabel().setFont(ui::Font::systemFont(14));
        b->layer().setCornerRadius(47 / 2.0);
        b->setBackgroundColor(ui::Color::black().withAlpha(0.5));
        b->setClipsToBounds(true);
        // Tags 100, 101 and 102 follow the titles' order and match kTransferInTag, kTransferOutTag
        // and kDetailsTag; buttonClick hands the tag to the delegate.
        b->setTag(kTransferInTag + i);
        b->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNFotterAccountView::buttonClick));
        _menuButtonArray.push_back(b);
    }
    return _menuButtonArray;
}

void VNFotterAccountView::bubbleMenuButtonWillExpand(ui::BubbleMenuButton&) {
    if (_homeButtonView) _homeButtonView->setImage(ui::Image::named("menu_jian"));
    // Only the buttons of the latest createMenuButton call get the background picture.
    for (auto& b : _menuButtonArray) b->setBackgroundImage(ui::Image::named("btn"));
}

void VNFotterAccountView::bubbleMenuButtonDidCollapse(ui::BubbleMenuButton&) {
    // Only the home button's picture is restored; the menu buttons keep the background set on
    // opening.
    if (_homeButtonView) _homeButtonView->setImage(ui::Image::named("menu_jia"));
}

void VNFotterAccountView::loginAction() {
    if (auto d = delegate.lock()) d->loginClickAction();
}

void VNFotterAccountView::registAction() {
    if (auto d = delegate.lock()) d->registClickAction();
}

void VNFotterAccountView::expTapGestureAction() {
    if (auto d = delegate.lock()) d->expAmtHelpClickAction();
}

void VNFotterAccountView::buttonClick(ui::Control& sender) {
    auto* button = dynamic_cast<ui::Button*>(&sender);
    // A sender that is not a Button reports an empty title.
    if (auto d = delegate.lock()) d->didSelectedMenuButtontitle(sender.tag(), button ? button->currentTitle() : "");
}

}  // namespace strido
