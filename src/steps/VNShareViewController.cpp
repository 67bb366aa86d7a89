/*
 * Builds the share screen from a card view that lays out the user's head, today's rate and steps,
 * two slogans and a share button, and from the controller that fills it. viewDidLoad puts the head
 * URL and slogans into shareMoudle, then initView requests the share data. A successful reply adds
 * steps, rate, userId and date, builds the card and makes the controller its delegate. The card's
 * button calls VNShareView::shareBTNPress, which forwards to that delegate. The controller then
 * opens the share sheet with a link built from the base URL, userId and date, and shareResult
 * handles the outcome.
 */
#include "steps/VNShareViewController.h"

#include "core/service/ReplyValues.h"
#include "core/service/VNBaseHandle.h"
#include "core/service/VNUserService.h"
#include "core/store/VNPublicStorage.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNControls.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Text.h"
#include "platform/kits/AnalyticsClient.h"
#include "platform/kits/Bundle.h"
#include "steps/HistoryModels.h"
#include "steps/HistoryTexts.h"
#include "steps/StepsControls.h"
#include "steps/StepsViews.h"

namespace strido {

namespace {
// Grey for the captions and the slogans.
constexpr ui::Color kGrey204 = ui::Color::rgb(204, 204, 204);

// Keeps the view's size and moves it so its centre is at centreX and its top at y; a 40-point-wide
// view centred on 100 gets x 80.
void centreOn(ui::View& v, double centreX, double y) {
    const ui::Size s = v.frame().size;
    v.setFrame(ui::Rect::make(centreX - s.width / 2, y, s.width, s.height));
}
}  // namespace

// ---- the card --------------------------------------------------------------------------------------

std::shared_ptr<VNShareView> VNShareView::initWithShareData(const VNShareDataMoudle& data) {
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    // The card fills the screen below its top 64 points.
    auto v = std::make_shared<VNShareView>(ui::Rect::make(0, 64, W, H - 64));
    v->build(data);
    return v;
}

void VNShareView::build(const VNShareDataMoudle& data) {
    const double W = bounds().width();
    const bool small = stepsviews::isSmallScreen();
    // A small screen uses 30 points instead of 60 between the head and the figures, and between
    // the captions and the slogans.
    const double gap = small ? 30 : 60;
    // A screen shorter than 568 points holds the card closer together, its button on screen.
    const bool shorter = stepsviews::screenHeight() < 568;
    const double headTop = shorter ? 20 : 50;
    setBackgroundColor(ui::Color::clear());

    // The head, round, on a faint halo.
    const double headSide = 115;
    // The halo is 8 points per unit of screen scale wider than the head. At scale 2 it is 131
    // across and reaches 8 points past the head on every side.
    const double halo = headSide + 8 * platform::Device::current().scale;
    auto haloView = std::make_shared<ui::View>(
        ui::Rect::make((W - halo) / 2, headTop + (headSide - halo) / 2, halo, halo));
    haloView->setBackgroundColor(ui::Color::rgb(180, 180, 180, 0.08));
    haloView->layer().setCornerRadius(halo / 2);
    addSubview(haloView);
    headImageVC = std::make_shared<ui::ImageView>(ui::Rect::make((W - headSide) / 2, headTop, headSide, headSide));
    headImageVC->layer().setCornerRadius(headSide / 2);
    headImageVC->setClipsToBounds(true);
    addSubview(headImageVC);
    // The head image URL is optional; loading goes through the shared storage.
    setIMGByURLtoImageVC(data.headImageURLStr, headImageVC);

    // The two figures, each centred on its caption.
    const ui::Font captionFont = ui::Font::systemFont(12);
    const ui::Font valueFont = ui::Font::named("Eurostile", 24);
    auto rateIcon = std::make_shared<ui::ImageView>(ui::Image::named(historytexts::kImageRate));
    auto stepsIcon = std::make_shared<ui::ImageView>(ui::Image::named(historytexts::kImageSteps));
    // The rate arrives without "%", so the sign is added here.
    auto rateValue = stepsviews::sizedLabel(data.rateStr + "%", valueFont, stepsviews::kGreen);
    auto stepsValue = stepsviews::sizedLabel(data.stepsStr, valueFont, stepsviews::kGreen);
    auto rateCaption = stepsviews::sizedLabel(historytexts::kShareRateCaption, captionFont, kGrey204);
    auto stepsCaption = stepsviews::sizedLabel(historytexts::kShareStepsCaption, captionFont, kGrey204);
    // The vertical chain: icons start gap below the head, values sit 22 points below the taller
    // icon, and captions sit 10 points below the values. The rate value's height is used for both
    // columns.
    const double iconY = headImageVC->frame().maxY() + gap;
    const double iconHeight = std::max(rateIcon->frame().height(), stepsIcon->frame().height());
    const double valueY = iconY + iconHeight + 22;
    const double captionY = valueY + rateValue->frame().height() + 10;
    // Captions are pinned 77 points in from the left and right edges. The icons and values are
    // then centred on them, so the captions must be placed first.
    rateCaption->setFrame(ui::Rect::make(77, captionY, rateCaption->frame().width(), rateCaption->frame().height()));
    stepsCaption->setFrame(ui::Rect::make(W - 77 - stepsCaption->frame().width(), captionY,
                                          stepsCaption->frame().width(), stepsCaption->frame().height()));
    centreOn(*rateIcon, rateCaption->frame().midX(), iconY);
    centreOn(*stepsIcon, stepsCaption->frame().midX(), iconY);
    centreOn(*rateValue, rateCaption->frame().midX(), valueY);
    centreOn(*stepsValue, stepsCaption->frame().midX(), valueY);
    for (auto& v : std::initializer_list<ui::ViewPtr>{rateIcon, stepsIcon, rateValue, stepsValue, rateCaption, stepsCaption})
        addSubview(v);

    // The slogans and the button.
    auto line = [&](const std::string& text, double y) {
        // Each slogan is a full-width line, 12 points high, with centred text.
        auto l = std::make_shared<ui::Label>(ui::Rect::make(0, y, W, 12));
        l->setFont(captionFont);
        l->setTextColor(kGrey204);
        l->setTextAlignment(ui::TextAlignment::Center);
        l->setText(text);
        addSubview(l);
        return l;
    };
    // Slogans start gap below the captions, and the second sits 10 points under the first.
    auto first = line(data.descriptionStr, rateCaption->frame().maxY() + gap);
    auto second = line(data.judgeStr, first->frame().maxY() + 10);
    // On shorter screens the button sits 20 points below the slogans instead of 45.
    shareBTN = VNControls::createButtonWithTitleoriginY(historytexts::kShareTitle, second->frame().maxY() + (shorter ? 20 : 45));
    shareBTN->layer().setCornerRadius(6);
    shareBTN->setTitleColor(ui::Color::white());
    shareBTN->setBackgroundColor(stepsviews::kGreen);
    shareBTN->setAccessibilityIdentifier(kShareButtonId);
    // A weak capture: this view holds the button, so a strong capture of the view in the button's
    // action would form a cycle.
    std::weak_ptr<ui::View> weak = weak_from_this();
    shareBTN->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
        if (auto me = std::static_pointer_cast<VNShareView>(weak.lock())) me->shareBTNPress(static_cast<ui::Button&>(sender));
    });
    addSubview(shareBTN);
}

void VNShareView::drawRect(ui::GraphicsContext& ctx, const ui::Rect&) {
    // Stretches the background picture over the whole card; the view's own colour is clear, so
    // this picture is what shows behind the parts.
    ctx.drawImage(ui::Image::named(historytexts::kImageShareBackground), bounds());
}

void VNShareView::shareBTNPress(ui::Button& button) {
    // Does nothing when no delegate was set or it is gone.
    if (auto d = delegate.lock()) d->shareBTNPress(button);
}

void VNShareView::setIMGByURLtoImageVC(const std::optional<std::string>& url, const std::shared_ptr<ui::ImageView>& view) {
    VNPublicStorage::newInstance().setIMGByURLtoImageVC(url, view);
}

// ---- the screen ------------------------------------------------------------------------------------------

void VNShareViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(historytexts::kShareTitle);
    // Starts from an empty data set each time the view loads.
    shareMoudle = VNShareDataMoudle();
    shareMoudle.headImageURLStr = VNUserModel::shareInstance().headUrl();
    shareMoudle.judgeStr = historytexts::kShareJudge;
    shareMoudle.descriptionStr = historytexts::kShareDescription;
    initView();
}

void VNShareViewController::initView() {
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Captured weakly, so a reply that arrives after the screen is gone does nothing.
    VNUserService::getShareDataCallBack([weak](const VNResponse& response) {
        auto me = std::static_pointer_cast<VNShareViewController>(weak.lock());
        if (!me) return;
        me->hideProgress();
        // A failed reply shows the error text and builds no card, so the share button never
        // appears.
        if (!response.isSuccess) {
            me->errorView = VNPublicErrorView::initWithDescription(response.responseContent);
            me->view()->addSubview(me->errorView);
            return;
        }
        const auto& content = response.content();
        // Missing or unreadable values fall back to defaults: an empty userId and date, "0" for
        // steps and "4" for the rate.
        me->userId = net::textValue(net::member(content, "shareUserId")).value_or("");
        me->shareMoudle.stepsStr = net::countText(net::member(content, "steps")).value_or("0");
        me->shareMoudle.rateStr = net::rateText(net::member(content, "apr")).value_or("4");
        me->dateString = net::textValue(net::member(content, "date")).value_or("");
        me->shareView = VNShareView::initWithShareData(me->shareMoudle);
        // The aliasing shared_ptr shares ownership with the controller while pointing at its
        // delegate base; the card holds it only weakly.
        me->shareView->delegate =
            std::shared_ptr<shareViewDelegate>(me, static_cast<shareViewDelegate*>(me.get()));
        me->view()->addSubview(me->shareView);
    });
}

std::string VNShareViewController::shareLink() const {
    // Built from userId and dateString, so the link is complete only after a successful share-data
    // reply.
    return historyrules::shareLink(VNHttpsHandle::newInstance().baseURL(), userId, dateString);
}

void VNShareViewController::shareBTNPress(ui::Button&) {
    // The analytics event goes out before the sheet opens, whatever the outcome.
    platform::AnalyticsClient::shared().event(historytexts::kShareEvent);
    platform::ShareKit::Content content;
    // An empty path is used when the icon is not in the bundle.
    content.imagePath = platform::Bundle::mainBundle().pathForResourceofType(historytexts::kShareIcon, "png").value_or("");
    const std::string link = shareLink();
    // The same link serves as both the text and the URL of the share.
    content.text = link;
    content.defaultText = "";
    content.title = historytexts::kShareCardTitle;
    content.url = link;
    content.description = "";
    content.mediaType = kMediaTypeCode;
    auto& kit = platform::ShareKit::shared();
    kit.setiPadContainer(view()->accessibilityIdentifier(), kArrowDirectionCode);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The result handler holds the controller weakly, so if the screen is gone before the sheet
    // closes, the outcome is ignored.
    kit.showShareActionSheet(content, [weak](const platform::ShareKit::Result& result) {
        if (auto me = std::static_pointer_cast<VNShareViewController>(weak.lock())) me->shareResult(result);
    });
}

void VNShareViewController::shareResult(const platform::ShareKit::Result& result) {
    using State = platform::ShareKit::State;
    // Success returns to the root screen and failure shows the error in an alert; any other state
    // leaves the screen as it is.
    if (result.state == State::Success) {
        popToRootViewControllerAnimated(true);
    } else if (result.state == State::Fail) {
        auto alert = ui::AlertController::make(kTitleWarmTip, result.errorDescription);
        alert->addAction(ui::AlertAction::make(kButtonOK, ui::AlertActionStyle::Cancel));
        // The aliasing constructor again, this time pointing at the alert-view delegate base.
        alert->setDelegate(std::shared_ptr<ui::AlertViewDelegate>(shared_from_this(),
                                                                   static_cast<ui::AlertViewDelegate*>(this)));
        alert->show();
    }
}

void VNShareViewController::viewWillDisappear(bool animated) {
    VNViewController::viewWillDisappear(animated);
    // Cuts the custom alert's link back to this controller as the screen leaves.
    if (alertView) alertView->delegate.reset();
}

// Once a custom alert has dismissed itself, the screen goes back one level.
void VNShareViewController::alertViewDismissAutomaticFinshed() { popViewControllerAnimated(true); }

}  // namespace strido
