/*
 * Builds two screens. The about screen lays out a head (a picture, a tappable WeChat line and a
 * hotline line) and a non-scrolling menu table placed under it. The screen is the menu table's own
 * data source and delegate: rows come from menusArray, and the version label is put in the last
 * row. The brand-story screen shows kBrandStory in a read-only text view. Both screens swap in a
 * plain dark view right after the base viewDidLoad, before they add any subviews.
 */
#include "usercentre/VNAboutUsViewController.h"

#include "core/util/AppSettings.h"
#include "core/widgets/AppShell.h"
#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/gfx/Text.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/WeakBind.h"
#include "usercentre/VNFeedBackViewController.h"

namespace strido {

namespace {

// The grey shared by the WeChat line, the hotline and the footer note.
constexpr ui::Color kGreyText = ui::Color::rgb(102, 102, 102);
// Picks the compact sizes on small screens: 40 pt rows, and a 10 pt footer note placed 10 pt down
// instead of 13 pt placed 20 pt down.
bool shortScreen() { return platform::Device::current().isSmallScreen(); }

// The page's own plain view, so the base screen's background picture is not shown.
void replaceWithPlainView(ui::ViewController& screen) {
    auto plain = std::make_shared<ui::View>(screen.view()->frame());
    plain->setBackgroundColor(ui::Color::rgb(17, 17, 17));
    plain->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The new view takes the old frame and resizes with the screen, so later subviews are laid out
    // in the same space.
    screen.setView(plain);
}

}  // namespace

void VNAboutUsViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    // Runs before any subview is added, so everything this screen adds lands on the plain view.
    replaceWithPlainView(*this);
    setTitle(kTitle);
    menusArray = {"我是Strido", "安全保障", "意见反馈", "关注我们", "版本信息"};
    // The head must be built first, because the menu's top edge is the y that initHeadView
    // returns.
    initMenuTableViewWithOriginY(initHeadView());
}

double VNAboutUsViewController::initHeadView() {
    auto& d = platform::Device::current();
    const double W = d.screenWidth;
    const bool large = d.heightClass() == platform::Device::HeightClass::Large;
    // The picture has a 16 pt margin on each side and is 222 pt tall on large screens, 148 pt
    // otherwise. Aspect-fit keeps the image undistorted inside that box.
    auto pic = std::make_shared<ui::ImageView>(ui::Rect::make(16, 85, W - 32, large ? 222 : 148));
    pic->setImage(ui::Image::named("pic"));
    pic->setContentMode(ui::ContentMode::ScaleAspectFit);
    view()->addSubview(pic);

    const ui::Font font = ui::Font::systemFont(13);
    const ui::Size wechatSize = gfx::measureText(kWeChatLine, font);
    // The tappable area is exactly the measured text size, centred horizontally, 5 pt under the
    // picture. For example, with W = 375 and a 148 pt picture, the picture ends at y = 233 and the
    // line starts at y = 238.
    auto wechat = std::make_shared<ui::Control>(
        ui::Rect::make(W / 2 - wechatSize.width / 2, pic->frame().maxY() + 5, wechatSize.width, wechatSize.height));
    wechat->setBackgroundColor(ui::Color::clear());
    wechat->setAccessibilityIdentifier("aboutWeChat");
    auto wechatLabel = std::make_shared<ui::Label>(wechat->bounds());
    wechatLabel->setText(kWeChatLine);
    wechatLabel->setTextAlignment(ui::TextAlignment::Center);
    wechatLabel->setFont(font);
    wechatLabel->setTextColor(kGreyText);
    // The label ignores touches so that taps reach the enclosing control and its handle action.
    wechatLabel->setUserInteractionEnabled(false);
    wechat->addSubview(wechatLabel);
    // The action is bound weakly, so a tap after the screen is gone does nothing.
    wechat->addAction(ui::ControlEvent::TouchUpInside, platform::weakBind(this, &VNAboutUsViewController::handle));
    view()->addSubview(wechat);

    // The hotline number comes from app settings and is appended to the prefix. The line is
    // measured again because its width depends on that number.
    const std::string hotline = std::string(kHotlinePrefix) + AppSettings::current().serviceHotline;
    const ui::Size hotlineSize = gfx::measureText(hotline, font);
    auto hotlineLabel = std::make_shared<ui::Label>(ui::Rect::make(
        W / 2 - hotlineSize.width / 2, wechat->frame().maxY() + 8, hotlineSize.width, hotlineSize.height));
    hotlineLabel->setText(hotline);
    hotlineLabel->setTextAlignment(ui::TextAlignment::Center);
    hotlineLabel->setFont(font);
    hotlineLabel->setTextColor(kGreyText);
    hotlineLabel->setBackgroundColor(ui::Color::clear());
    view()->addSubview(hotlineLabel);
    return hotlineLabel->frame().maxY() + 20;
}

double VNAboutUsViewController::rowHeight() const { return shortScreen() ? 40 : 50; }

void VNAboutUsViewController::initMenuTableViewWithOriginY(double y) {
    auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    // The table fills the rest of the screen below the head.
    menuTableView = std::make_shared<ui::TableView>(ui::Rect::make(0, y, W, H - y), ui::TableViewStyle::Plain);
    menuTableView->setBackgroundColor(ui::Color::clear());
    menuTableView->setRowHeight(rowHeight());
    // shared_from_this requires the screen to already be owned by a shared_ptr. The aliasing
    // shared_ptrs below share that ownership while pointing at the data-source and delegate bases.
    auto self = std::static_pointer_cast<VNAboutUsViewController>(shared_from_this());
    menuTableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this)));
    menuTableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    menuTableView->setScrollEnabled(false);
    // An empty footer view, set together with the None separator style, leaves no lines under the
    // last row.
    menuTableView->setTableFooterView(std::make_shared<ui::View>());
    menuTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    menuTableView->setShowsVerticalScrollIndicator(false);
    menuTableView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(menuTableView);

    // The label is vertically centred in the row: a 50 pt row puts it at y 17–33, and a 40 pt row
    // puts it at y 12–28. It sits 135 pt from the right edge.
    versionLabel = std::make_shared<ui::Label>(ui::Rect::make(W - 135, rowHeight() / 2 - 8, 120, 16));
    versionLabel->setBackgroundColor(ui::Color::clear());
    versionLabel->setTextAlignment(ui::TextAlignment::Left);
    versionLabel->setTextColor(ui::Color::white());
    versionLabel->setFont(ui::Font::systemFont(12));
    // Falls back to the bare prefix when the bundle has no short version string.
    versionLabel->setText(std::string(kVersionFormatPrefix) +
                          platform::bundleinfo::objectForInfoDictionaryKey(platform::bundleinfo::kShortVersionKey)
                              .value_or(""));
    menuTableView->reloadData();
}

int VNAboutUsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(menusArray.size());
}

ui::TableViewCellPtr VNAboutUsViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    // Even rows get a slightly lighter fill, giving alternating stripes.
    cell->setBackgroundColor(ip.row % 2 == 0 ? ui::Color::rgb(21, 21, 21) : ui::Color::clear());
    // Uses at(), so a row outside menusArray throws instead of reading past the end.
    cell->textLabel().setText(menusArray.at(static_cast<std::size_t>(ip.row)));
    cell->textLabel().setFont(ui::Font::systemFont(16));
    cell->textLabel().setTextColor(ui::Color::rgb(192, 192, 192));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Only the last row (the version) has no arrow and shows the version label instead.
    const bool last = ip.row == static_cast<int>(menusArray.size()) - 1;
    if (!last) {
        auto arrow = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 10, 16));
        arrow->setImage(ui::Image::named("choose"));
        cell->setAccessoryView(arrow);
    } else {
        cell->setAccessoryView(nullptr);
        if (versionLabel) cell->contentView().addSubview(versionLabel);
    }
    return cell;
}

double VNAboutUsViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return kFooterHeight; }

ui::ViewPtr VNAboutUsViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    const double W = platform::Device::current().screenWidth;
    auto footer = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, kFooterHeight));
    footer->setBackgroundColor(ui::Color::clear());
    // The note is 40 pt in from each side and 60 pt tall inside the 80 pt footer. It ends at y 70
    // on short screens and at y 80 otherwise.
    auto note = std::make_shared<ui::Label>(ui::Rect::make(40, shortScreen() ? 10 : 20, W - 80, 60));
    // Two lines on the phone's narrower type; here the whole note, within the same 60 pt.
    note->setNumberOfLines(0);
    note->setTextAlignment(ui::TextAlignment::Center);
    note->setFont(ui::Font::systemFont(shortScreen() ? 10 : 13));
    note->setTextColor(kGreyText);
    note->setText(kHealthNote);
    footer->addSubview(note);
    return footer;
}

void VNAboutUsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
    // Rows 0–3 open the story, the safety page, the feedback page and the microblog URL. Row 4
    // (the version) and any other row do nothing.
    switch (ip.row) {
        case 0: pushViewControlleranimated(std::make_shared<VNSecurityViewController>(), true); break;
        case 1: pushViewControlleranimated(makeScreen("VNSafetyViewController", "安全保障"), true); break;
        case 2: pushViewControlleranimated(std::make_shared<VNFeedBackViewController>(), true); break;
        case 3: ui::Application::shared().openURL(AppSettings::current().microblogPageURL); break;
        default: break;
    }
}

void VNAboutUsViewController::handle() {
    // The account itself goes on the pasteboard, without the label prefix shown on screen.
    ui::Pasteboard::general().setString(kWeChatAccount);
    auto alert = ui::AlertController::make("温馨提示", kCopiedMessage);
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
    alert->show();
}

void VNAboutUsViewController::followSinaWeiboClickHandler() {
    // The reply may come after the screen is closed. The weak pointer makes the callback drop it
    // in that case.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::ShareKit::shared().followUser(platform::ShareKit::Platform::SinaWeibo, kWeChatAccount, [weak](bool success) {
        auto self = std::static_pointer_cast<VNAboutUsViewController>(weak.lock());
        if (!self) return;
        // On success, shows the share kit's localized text; otherwise, shows kFollowFailedText.
        self->showToastAlertWithMessage(std::optional<std::string>(
            success ? platform::ShareKit::localizedString("TEXT_FOLLOW_SUC") : std::string(kFollowFailedText)));
    });
}

// Starts with a newline, so the text view shows one empty line above the story.
const char* const VNSecurityViewController::kBrandStory =
    "\n你是不是也常常这样：一天里大半的时间都坐着，在办公桌前，在沙发上，手机陪着你，脚步却越来越少。\n"
    "年轻人从不缺少梦想，缺少的常常只是出发的理由。我们想给你一个理由。\n"
    "于是有了Strido。它为走路而生，也为健康而生。\n"
    "Strido对你有两个承诺。\n"
    "第一个承诺：它实时记录你的每一步。无论是上班路上的匆匆几步，还是晚饭后的一段散步，它都替你记着，不让任何一步白走。\n"
    "第二个承诺：它为你加上一份储蓄。你放进Strido的钱会生出收益，而收益的高低，由你的脚步决定。走得越多，年化收益率越高。\n"
    "走路这件小事，从此既关乎身体，也关乎钱包。\n"
    "我们相信，健康和财富都不是一夜之间得来的，它们来自每一天的积累，来自一步一步的坚持。\n"
    "从无到有，Strido为你而生。\n"
    "今天多走一步，明天就离更好的自己近一步。\n"
    "愿你走得更远，\n"
    "也愿Strido陪你一起走，\n"
    "和你一起成长。\n";

void VNSecurityViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    replaceWithPlainView(*this);
    setTitle(kTitle);
    // textView() creates textView_ here, which is why textView_ can be used directly just below.
    view()->addSubview(textView());
    // The screen's first scroll view starts below the bar, as the phone insets it.
    if (automaticallyAdjustsScrollViewInsets) {
        // The 64 pt top inset keeps the text clear of the bar. Setting the offset to the minimum
        // afterwards shows the story from its first line.
        textView_->setContentInset(ui::EdgeInsets{64, 0, 0, 0});
        textView_->setContentOffset(textView_->minimumContentOffset());
    }
}

std::shared_ptr<ui::TextView> VNSecurityViewController::textView() {
    if (!textView_) {
        auto& d = platform::Device::current();
        // 20 pt margins on both sides, and the full screen height, growing with the view.
        textView_ = std::make_shared<ui::TextView>(ui::Rect::make(20, 0, d.screenWidth - 40, d.screenHeight));
        textView_->setBackgroundColor(ui::Color::clear());
        textView_->setScrollEnabled(true);
        textView_->setEditable(false);
        textView_->setShowsVerticalScrollIndicator(false);
        textView_->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
        gfx::AttributedString story(kBrandStory);
        // The font and colour cover the whole range, from 0 to the story's length, so no part of
        // the text keeps the defaults.
        story.addFont(ui::Font::systemFont(15), gfx::Range::make(0, story.length()));
        story.addColor(ui::Color::rgb(190, 190, 190), gfx::Range::make(0, story.length()));
        story.setParagraphStyle({6, ui::TextAlignment::Left, ui::LineBreakMode::WordWrap});
        textView_->setAttributedText(story);
    }
    return textView_;
}

}  // namespace strido
