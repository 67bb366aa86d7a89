/*
 * Draws a wheel-style picker of equal-width columns and moves its selection through gestures. The
 * reload methods cache the data source's row counts in rows_ and clamp selected_, and selection
 * and drawing read those values. Titles and row heights come from the delegate on each call. Pans
 * and taps work out a target row and pass it to pickRow, which clamps it, redraws and reports the
 * result to the delegate.
 */
#include "platform/ui/controls/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/GraphicsContext.h"

namespace ui {

PickerView::PickerView() : View(Rect::make(0, 0, 320, 216)) { setup(); }
PickerView::PickerView(const Rect& frame) : View(frame) { setup(); }

void PickerView::setup() {
    setClipsToBounds(true);
    auto pan = std::make_shared<PanGestureRecognizer>(
        [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan);
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) { handleTap(g); });
    addGestureRecognizer(tap);
}

int PickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return rows_[static_cast<std::size_t>(component)];
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource();
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    rows_.assign(static_cast<std::size_t>(n), 0);
    // resize keeps the selections of components that still exist; new components start at row 0,
    // and reloadComponent then clamps each one.
    selected_.resize(static_cast<std::size_t>(n), 0);
    for (int c = 0; c < n; ++c) reloadComponent(c);
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) return;
    auto ds = dataSource();
    auto i = static_cast<std::size_t>(component);
    rows_[i] = ds ? std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
    // A selection of 7 in a component reloaded to 5 rows becomes 4; an empty component keeps 0 but
    // reports -1.
    selected_[i] = rows_[i] == 0 ? 0 : std::clamp(selected_[i], 0, rows_[i] - 1);
    setNeedsDisplay();
}

void PickerView::selectRow(int row, int component, bool) {
    if (component < 0 || component >= numberOfComponents()) return;
    auto i = static_cast<std::size_t>(component);
    if (rows_[i] == 0) return;
    selected_[i] = std::clamp(row, 0, rows_[i] - 1);
    setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    auto i = static_cast<std::size_t>(component);
    return rows_[i] == 0 ? -1 : selected_[i];
}

std::string PickerView::titleForRow(int row, int component) {
    auto d = delegate();
    return d ? d->pickerViewTitleForRowForComponent(*this, row, component) : std::string();
}

double PickerView::rowHeight(int component) {
    auto d = delegate();
    double h = d ? d->pickerViewRowHeightForComponent(*this, component) : 32;
    // Without a delegate, or for a height of zero or less, rows are 32 points tall.
    return h > 0 ? h : 32;
}

void PickerView::pickRow(int row, int component) {
    if (component < 0 || component >= numberOfComponents() || rows_[static_cast<std::size_t>(component)] == 0) return;
    selectRow(row, component, true);
    auto keepAlive = shared_from_this();
    // The delegate gets the clamped row, so picking row 12 of 10 rows selects and reports 9; it is
    // told even when the row did not change.
    if (auto d = delegate()) d->pickerViewDidSelectRowInComponent(*this, selectedRowInComponent(component), component);
}

int PickerView::componentAtX(double x) const {
    int n = numberOfComponents();
    if (n == 0) return -1;
    // With 320 points and 2 components, w is 160 and x = 200 falls in component 1; points beyond
    // either edge clamp to the first or last component.
    double w = bounds().width() / n;
    return std::clamp(static_cast<int>(x / w), 0, n - 1);
}

void PickerView::handlePan(PanGestureRecognizer& pan) {
    if (pan.state() == GestureState::Began) {
        panComponent_ = componentAtX(pan.locationInView(this).x);
        panStartRow_ = selectedRowInComponent(panComponent_);
        return;
    }
    if (pan.state() != GestureState::Ended || panComponent_ < 0 || panStartRow_ < 0) return;
    double dy = pan.translationInView(this).y;
    // Only the end of the pan moves the selection, by whole rows rounded from the drag: with
    // 32-point rows, dragging up 70 points moves round(2.19) = 2 rows later.
    int moved = static_cast<int>(std::lround(-dy / rowHeight(panComponent_)));
    if (moved != 0) pickRow(panStartRow_ + moved, panComponent_);
}

void PickerView::handleTap(GestureRecognizer& tap) {
    if (tap.state() != GestureStateRecognized) return;
    Point p = tap.locationInView(this);
    int c = componentAtX(p.x);
    if (c < 0 || selectedRowInComponent(c) < 0) return;
    double h = rowHeight(c);
    // The band centred on midY is offset 0; with a height of 216 and 32-point rows it spans 92 to
    // 124, so a tap at y = 130 gives floor(1.19) = 1, the next row.
    int offset = static_cast<int>(std::floor((p.y - (bounds().midY() - h / 2)) / h));
    if (offset != 0) pickRow(selectedRowInComponent(c) + offset, c);
}

void PickerView::drawRect(GraphicsContext& ctx, const Rect&) {
    Rect b = bounds();
    int n = numberOfComponents();
    if (n == 0) return;
    double w = b.width() / n;
    for (int c = 0; c < n; ++c) {
        double h = rowHeight(c);
        int sel = selectedRowInComponent(c);
        if (sel < 0) continue;
        // A 216-point view with 32-point rows draws ceil(3.375) + 1 = 5 rows on each side of the
        // selection, limited to the component's rows.
        int reach = static_cast<int>(std::ceil(b.height() / 2 / h)) + 1;
        for (int r = std::max(0, sel - reach); r <= std::min(rows_[static_cast<std::size_t>(c)] - 1, sel + reach); ++r) {
            double top = b.midY() - h / 2 + (r - sel) * h;
            // The text colour takes fade, which falls by 0.25 per row away from the selection and
            // stops at 0.2.
            double fade = std::max(0.2, 1.0 - std::abs(r - sel) * 0.25);
            AttributedString title(titleForRow(r, c), Font::systemFont(r == sel ? 21 : 18), Color::white(0, fade));
            gfx::ParagraphStyle para;
            para.alignment = TextAlignment::Center;
            para.lineBreakMode = LineBreakMode::TruncateTail;
            title.setParagraphStyle(para);
            ctx.drawText(title, Rect::make(c * w + 4, top, w - 8, h), gfx::VerticalAlignment::Center, 1);
        }
        if (showsSelectionIndicator_) {
            ctx.setFillColor(Color::rgb(200, 199, 204));
            ctx.fillRect(Rect::make(c * w, b.midY() - h / 2, w, 0.5));
            ctx.fillRect(Rect::make(c * w, b.midY() + h / 2, w, 0.5));
        }
    }
}

// These are empty: the picker reacts only through its pan and tap recognizers.
void PickerView::touchesBegan(const TouchSet&, const Event*) {}
void PickerView::touchesMoved(const TouchSet&, const Event*) {}
void PickerView::touchesEnded(const TouchSet&, const Event*) {}
void PickerView::touchesCancelled(const TouchSet&, const Event*) {}

std::string PickerView::displayedText() const {
    // titleForRow is not const because it asks the delegate; the titles of the selected rows are
    // joined with spaces, and empty components are skipped.
    auto self = const_cast<PickerView*>(this);
    std::string out;
    for (int c = 0; c < numberOfComponents(); ++c) {
        int r = selectedRowInComponent(c);
        if (r < 0) continue;
        if (!out.empty()) out += " ";
        out += self->titleForRow(r, c);
    }
    return out;
}

}  // namespace ui
