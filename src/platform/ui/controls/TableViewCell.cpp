/*
 * A table row view whose content view holds a text label, a detail label and an image view, each
 * created only when first asked for, plus optional accessory, background and selected-background
 * views and a separator line. Selecting and highlighting both go through showSelection, which
 * shows or fades a gray or custom background behind the content and highlights the labels and
 * image. layoutSubviews first reserves room for the accessory, then places the image and labels by
 * cell style. drawRect draws the built-in checkmark or chevron when no accessory view is set, and
 * prepareForReuse clears state before a cell is handed out again.
 */
#include "platform/ui/controls/TableViewCell.h"

#include <algorithm>

#include "platform/gfx/GraphicsContext.h"

namespace ui {

// The cell starts at 320x44; the separator stays hidden until setSeparator turns it on.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect::make(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    separator_ = std::make_shared<View>();
    separator_->setHidden(true);
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
}

// Made on first call and added to the content view; later calls return the same label.
Label& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // Subtitle and Default get a 12-point detail font, Value1 and Value2 get 17; only Value1
        // uses the gray detail color.
        bool subtitle = style_ == TableViewCellStyle::Subtitle || style_ == TableViewCellStyle::Default;
        detailTextLabel_->setFont(Font::systemFont(subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? Color::rgb(142, 142, 147) : Color::black());
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return *detailTextLabel_;
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 puts the image behind any labels already in the content view.
        contentView_->insertSubviewAtIndex(imageView_, 0);
        setNeedsLayout();
    }
    return *imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(const ViewPtr& view) {
    // Setting the same view again does nothing; the old view is removed only while this cell still
    // hosts it.
    if (accessoryView_ == view) return;
    if (accessoryView_ && accessoryView_->superview() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    if (view) insertSubviewAboveSubview(view, contentView_.get());
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(const ViewPtr& view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    // Index 0 keeps the background behind the selected background and the content view.
    if (view) insertSubviewAtIndex(view, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const ViewPtr& view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    // Re-applies the current state so a cell that is already selected or highlighted shows the new
    // view at once.
    showSelection(false);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected_ == selected) return;
    selected_ = selected;
    showSelection(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    showSelection(animated);
}

void TableViewCell::showSelection(bool animated) {
    // Either state alone keeps the background on, so ending a highlight leaves a selected row
    // shaded.
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    ViewPtr bg = selectedBackgroundView_;
    if (!bg) {
        if (!defaultSelectedBackground_) {
            defaultSelectedBackground_ = std::make_shared<View>();
            defaultSelectedBackground_->setBackgroundColor(Color::rgb(217, 217, 217));
        }
        bg = defaultSelectedBackground_;
    }
    if (on) {
        if (bg->superview() != this) insertSubviewBelowSubview(bg, contentView_.get());
        bg->setFrame(bounds());
        // Alpha goes back to 1 because an earlier fade may have left it at 0.
        bg->setAlpha(1);
    } else if (bg->superview() == this) {
        if (animated) {
            std::weak_ptr<View> weakBg = bg;
            std::weak_ptr<View> weakSelf = weak_from_this();
            // The completion holds weak pointers and removes the background only if the cell still
            // exists, is not selected or highlighted again and still hosts it.
            View::animate(0.25, [bg] { bg->setAlpha(0); }, [weakBg, weakSelf](bool) {
                auto b = weakBg.lock();
                auto self = std::static_pointer_cast<TableViewCell>(weakSelf.lock());
                if (b && self && !(self->selected_ || self->highlighted_) && b->superview() == self.get())
                    b->removeFromSuperview();
            });
        } else {
            bg->removeFromSuperview();
        }
    }
    if (textLabel_) textLabel_->setHighlighted(on);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
    if (imageView_) imageView_->setHighlighted(on);
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, Color color, const EdgeInsets& inset) {
    // Style None only hides the line; the color and inset are still stored.
    separator_->setHidden(style == TableViewCellSeparatorStyle::None);
    separator_->setBackgroundColor(color);
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::prepareForReuse() {
    // A recycled cell starts unselected, unhighlighted and opaque.
    setSelected(false);
    setHighlighted(false);
    setAlpha(1);
}

Rect TableViewCell::accessoryRect() const {
    Rect b = bounds();
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        // A custom accessory sits 15 from the right edge, centred vertically: a 24x24 view in
        // 320x44 bounds lands at x 281, y 10.
        return Rect::make(b.width() - 15 - s.width, (b.height() - s.height) / 2, s.width, s.height);
    }
    // With no accessory the rect has zero width at the right edge, so the content view keeps the
    // full width.
    if (accessoryType_ == TableViewCellAccessoryType::None) return Rect::make(b.width(), 0, 0, b.height());
    // The built-in glyph is 13x13, 15 from the right: in 320x44 it is at x 292, y 15.5.
    return Rect::make(b.width() - 15 - 13, (b.height() - 13) / 2, 13, 13);
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    Rect acc = accessoryRect();
    // Content stops 5 before the accessory, so a glyph at 292 gives a content width of 287.
    double contentWidth = acc.width() > 0 ? acc.minX() - 5 : b.width();
    contentView_->setFrame(Rect::make(0, 0, contentWidth, b.height()));
    if (accessoryView_) accessoryView_->setFrame(acc);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (defaultSelectedBackground_) defaultSelectedBackground_->setFrame(b);
    // The separator is half a point tall on the bottom edge and is brought to the front so
    // background views never cover it.
    double px = 1.0 / 2.0;
    separator_->setFrame(Rect::make(separatorInset_.left, b.height() - px,
                                    std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right), px));
    bringSubviewToFront(separator_.get());

    double x = 15;
    // Text starts at 15, or 15 past an image when one is set: a 29-wide image moves it to 59.
    if (imageView_ && !imageView_->image().isNull()) {
        Size s = imageView_->image().size();
        imageView_->setFrame(Rect::make(15, (b.height() - s.height) / 2, s.width, s.height));
        x = 15 + s.width + 15;
    }
    double w = std::max(0.0, contentWidth - x - 15);
    bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    // In the Value styles both labels fill the full height; Value1 right-aligns the detail over
    // the text's area, Value2 starts it 90 past the text.
    if (style_ == TableViewCellStyle::Value1 || style_ == TableViewCellStyle::Value2) {
        if (textLabel_) textLabel_->setFrame(Rect::make(x, 0, w, b.height()));
        if (detailTextLabel_) {
            detailTextLabel_->setTextAlignment(style_ == TableViewCellStyle::Value1 ? TextAlignment::Right : TextAlignment::Left);
            double dx = style_ == TableViewCellStyle::Value2 ? x + 90 : x;
            detailTextLabel_->setFrame(Rect::make(dx, 0, std::max(0.0, contentWidth - dx - 15), b.height()));
        }
    } else if (hasDetail) {
        double th = textLabel_ ? textLabel_->font().lineHeight() : 0;
        double dh = detailTextLabel_->font().lineHeight();
        // Stacks the two lines with a 2 gap, centred: in a 44 height with line heights 20 and 14
        // the top is (44-20-14-2)/2 = 4.
        double top = (b.height() - th - dh - 2) / 2;
        if (textLabel_) textLabel_->setFrame(Rect::make(x, top, w, th));
        detailTextLabel_->setFrame(Rect::make(x, top + th + 2, w, dh));
    } else if (textLabel_) {
        textLabel_->setFrame(Rect::make(x, 0, w, b.height()));
    }
}

void TableViewCell::drawRect(GraphicsContext& ctx, const Rect&) {
    // Nothing is drawn for a custom accessory view or for type None.
    if (accessoryView_ || accessoryType_ == TableViewCellAccessoryType::None) return;
    Rect r = accessoryRect();
    ctx.saveGState();
    ctx.setLineWidth(2);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.setLineJoin(gfx::LineJoin::Round);
    ctx.beginPath();
    // A checkmark is stroked in the tint color; any other type draws a gray chevron pointing
    // right, inset 3 on the left.
    if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
        ctx.setStrokeColor(tintColor());
        ctx.moveTo(r.minX(), r.midY());
        ctx.addLineTo(r.minX() + r.width() * 0.4, r.maxY() - 2);
        ctx.addLineTo(r.maxX(), r.minY() + 1);
    } else {
        ctx.setStrokeColor(Color::rgb(199, 199, 204));
        ctx.moveTo(r.minX() + 3, r.minY());
        ctx.addLineTo(r.maxX() - 3, r.midY());
        ctx.addLineTo(r.minX() + 3, r.maxY());
    }
    ctx.strokePath();
    ctx.restoreGState();
}

// Reads the label without creating it, so a cell that never had a text label gives an empty
// string.
std::string TableViewCell::displayedText() const { return textLabel_ ? textLabel_->text() : std::string(); }

}  // namespace ui
