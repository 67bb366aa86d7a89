/*
 * Builds a dimming overlay view, black at 0.4 alpha, that covers its host's bounds and shows a
 * title, a message and one button per added action, either as a centred alert panel or as a sheet
 * at the bottom. actions_ and buttons_ are parallel lists filled by addAction. panelRect is the
 * one geometry source that layoutSubviews and drawRect both use, and the rounded panels are drawn
 * by this view itself. show or showInView attaches it. A tap on an enabled button removes it, then
 * runs the action's handler and then the delegate.
 */
#include "platform/ui/controls/AlertController.h"

#include <algorithm>

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Application.h"

namespace ui {
namespace {

// The alert panel's fixed width; buttons are 44 high in an alert and 57 in a sheet, the sheet
// keeps 8 from the edges and before each cancel button, and text is inset by 20.
constexpr double kAlertWidth = 270;
constexpr double kAlertButton = 44;
constexpr double kSheetButton = 57;
constexpr double kSheetMargin = 8;
constexpr double kPad = 20;

}  // namespace

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    setBackgroundColor(Color::white(0, 0.4));
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(title_);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    titleLabel_->setFont(sheet ? Font::boldSystemFont(13) : Font::boldSystemFont(17));
    titleLabel_->setTextColor(sheet ? Color::rgb(143, 143, 143) : Color::black());
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setText(message_);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextColor(sheet ? Color::rgb(143, 143, 143) : Color::black());
    addSubview(titleLabel_);
    addSubview(messageLabel_);
}

void AlertController::addAction(AlertAction action) {
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle(action.title);
    Color c = action.style == AlertActionStyle::Destructive ? Color::rgb(255, 59, 48) : Color::rgb(0, 122, 255);
    button->setTitleColor(c);
    button->setTitleColor(Color::rgb(143, 143, 143), ControlState::Disabled);
    button->titleLabel().setFont(action.style == AlertActionStyle::Cancel ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->setEnabled(action.enabled);
    // The index is the action's position at the time it is added, which matches its button's place
    // in buttons_.
    int index = static_cast<int>(actions_.size());
    button->addAction(ControlEvent::TouchUpInside, [this, index] { tapButtonAtIndex(index); });
    actions_.push_back(std::move(action));
    buttons_.push_back(button);
    addSubview(button);
    setNeedsLayout();
}

bool AlertController::show() {
    Window* window = Application::shared().keyWindow();
    if (!window) return false;
    showInView(*window);
    return true;
}

void AlertController::showInView(View& view) {
    setFrame(view.bounds());
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    view.addSubview(shared_from_this());
    setNeedsLayout();
}

void AlertController::dismiss() { removeFromSuperview(); }

// An index outside the list, or one whose action is disabled, is ignored. The shared reference
// keeps the view alive past removeFromSuperview, and the action is copied before its handler runs.
void AlertController::tapButtonAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(actions_.size()) || !actions_[static_cast<std::size_t>(index)].enabled) return;
    auto keepAlive = shared_from_this();
    dismiss();
    AlertAction action = actions_[static_cast<std::size_t>(index)];
    if (action.handler) action.handler(action);
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}

std::shared_ptr<AlertController> AlertController::visibleAlertIn(View& view) {
    const auto& subs = view.subviews();
    // The search starts at the last subview, so the topmost alert is the one returned.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto alert = std::dynamic_pointer_cast<AlertController>(*it)) return alert;
    }
    return nullptr;
}

double AlertController::contentHeight(double width) const {
    double h = 0;
    double w = width - 2 * kPad;
    if (!title_.empty()) h += titleLabel_->sizeThatFits(Size{w, 0}).height;
    // A title 21 high and a message 16 high give 21 + 4 + 16 = 41, then 81 with padding above and
    // below. With no title and no message the height is 0, with no padding.
    if (!message_.empty()) h += (h > 0 ? 4 : 0) + messageLabel_->sizeThatFits(Size{w, 0}).height;
    return h > 0 ? h + 2 * kPad : 0;
}

Rect AlertController::panelRect() const {
    Rect b = bounds();
    if (style_ == AlertControllerStyle::ActionSheet) {
        double w = b.width() - 2 * kSheetMargin;
        double h = contentHeight(w);
        for (const auto& a : actions_) h += kSheetButton + (a.style == AlertActionStyle::Cancel ? kSheetMargin : 0);
        return Rect::make(kSheetMargin, b.maxY() - kSheetMargin - h, w, h);
    }
    double h = contentHeight(kAlertWidth);
    // Two alert actions share one row, so they add a single 44. Three actions with 81 of content
    // give 81 + 132 = 213, centred in the bounds.
    h += actions_.size() == 2 ? kAlertButton : kAlertButton * static_cast<double>(actions_.size());
    return Rect::make(b.midX() - kAlertWidth / 2, b.midY() - h / 2, kAlertWidth, h);
}

void AlertController::layoutSubviews() {
    Rect panel = panelRect();
    double w = panel.width() - 2 * kPad;
    double y = panel.minY() + kPad;
    bool hasContent = !title_.empty() || !message_.empty();
    Size t = title_.empty() ? Size{} : titleLabel_->sizeThatFits(Size{w, 0});
    titleLabel_->setFrame(Rect::make(panel.minX() + kPad, y, w, t.height));
    y += t.height;
    if (!message_.empty()) {
        if (t.height > 0) y += 4;
        Size m = messageLabel_->sizeThatFits(Size{w, 0});
        messageLabel_->setFrame(Rect::make(panel.minX() + kPad, y, w, m.height));
        y += m.height;
    }
    // Without text, the buttons start at the top edge of the panel.
    y = hasContent ? y + kPad : panel.minY();
    if (style_ == AlertControllerStyle::Alert && buttons_.size() == 2) {
        double half = panel.width() / 2;
        buttons_[0]->setFrame(Rect::make(panel.minX(), y, half, kAlertButton));
        buttons_[1]->setFrame(Rect::make(panel.minX() + half, y, half, kAlertButton));
        return;
    }
    double bh = style_ == AlertControllerStyle::Alert ? kAlertButton : kSheetButton;
    // The sheet's cancel button stands apart at the bottom.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // The ordinary buttons are stacked first, in order. Each sheet cancel button then follows
        // below them, after an 8-point gap.
        if (style_ == AlertControllerStyle::ActionSheet && actions_[i].style == AlertActionStyle::Cancel) continue;
        buttons_[i]->setFrame(Rect::make(panel.minX(), y, panel.width(), bh));
        y += bh;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (style_ != AlertControllerStyle::ActionSheet || actions_[i].style != AlertActionStyle::Cancel) continue;
        y += kSheetMargin;
        buttons_[i]->setFrame(Rect::make(panel.minX(), y, panel.width(), bh));
        y += bh;
    }
}

void AlertController::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect panel = panelRect();
    ctx.saveGState();
    ctx.setFillColor(Color::white(0.97, 0.98));
    std::vector<Rect> parts;
    if (style_ == AlertControllerStyle::ActionSheet) {
        // One rounded block for the content and the ordinary buttons, one per cancel button.
        double top = panel.minY(), bottom = panel.minY();
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (actions_[i].style == AlertActionStyle::Cancel) parts.push_back(buttons_[i]->frame());
            else bottom = std::max(bottom, buttons_[i]->frame().maxY());
        }
        if (bottom <= top) bottom = top + contentHeight(panel.width());
        parts.push_back(Rect::make(panel.minX(), top, panel.width(), bottom - top));
    } else {
        parts.push_back(panel);
    }
    for (const Rect& r : parts) {
        ctx.beginPath();
        ctx.addRoundedRect(r, 13);
        ctx.fillPath();
    }
    // Hairlines above the buttons.
    ctx.setFillColor(Color::rgb(219, 219, 223));
    for (const auto& b : buttons_) {
        Rect f = b->frame();
        ctx.fillRect(Rect::make(f.minX(), f.minY(), f.width(), 0.5));
    }
    // The two side-by-side alert buttons also get a vertical hairline at the left edge of the
    // second.
    if (style_ == AlertControllerStyle::Alert && buttons_.size() == 2) {
        Rect f = buttons_[1]->frame();
        ctx.fillRect(Rect::make(f.minX(), f.minY(), 0.5, f.height()));
    }
    ctx.restoreGState();
}

}  // namespace ui
