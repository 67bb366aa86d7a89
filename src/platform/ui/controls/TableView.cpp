/*
 * Lays out sections and rows of a list on a ScrollView. computeLayout asks the data source and
 * delegate for every count and height and keeps only tops and heights per section.
 * layoutVisibleCells and placeSupplementaryViews then make, reuse and place the cells and
 * header/footer views that meet the visible bounds. They run again on each offset change through
 * contentOffsetDidChange. The reloading_ flag marks a pass that calls out to the data source or
 * delegate: a reloadData asked for meanwhile becomes setNeedsReload, done by the next
 * layoutSubviews. Selection is a list of index paths changed by a tap recogniser, and the touched
 * row stays highlighted from touchesBegan until the touch ends.
 */
#include "platform/ui/controls/TableView.h"

#include <algorithm>

#include "platform/ui/Control.h"

namespace ui {
namespace {

// Title view for a section that has a text title but no view of its own. Plain tables get 14-point
// black text on a light grey band; grouped ones get 13-point grey text with no background.
std::shared_ptr<Label> makeTitleView(TableViewStyle style) {
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(style == TableViewStyle::Plain ? 14 : 13));
    label->setTextColor(style == TableViewStyle::Plain ? Color::black() : Color::rgb(109, 109, 114));
    if (style == TableViewStyle::Plain) label->setBackgroundColor(Color::rgb(247, 247, 247));
    return label;
}

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 18),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 18) {
    // A table shorter than its view still bounces vertically.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::rgb(239, 239, 244));
    tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) { handleTap(g); });
    // Touches still reach the table while the tap is being recognised, so touchesBegan can
    // highlight the row under the finger.
    tap_->setCancelsTouchesInView(false);
    // Taps on controls inside cells (buttons, fields) belong to the controls.
    tap_->shouldReceiveTouch = [this](GestureRecognizer&, const Touch& touch) {
        // Walks from the touched view up to the table, and any Control on the way keeps the tap.
        // While a glide runs, the table takes no tap.
        for (const View* v = touch.view(); v && v != this; v = v->superview()) {
            if (dynamic_cast<const Control*>(v)) return false;
        }
        return !isDecelerating();
    };
    addGestureRecognizer(tap_);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    setNeedsReload();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The same object serves twice: as table delegate for rows and heights, and as scroll-view
    // delegate for scroll callbacks. Heights come from it, so the layout is redone.
    tableDelegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    setNeedsReload();
}

void TableView::setNeedsReload() {
    // This only marks the table. layoutSubviews finds loaded_ false and runs reloadData, so
    // several changes in a row cost one reload.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    refreshSeparators();
}

void TableView::setSeparatorColor(Color c) {
    separatorColor_ = c;
    refreshSeparators();
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    refreshSeparators();
}

// Only cells on screen are updated here; cells that appear later get the current settings in
// layoutVisibleCells.
void TableView::refreshSeparators() {
    for (auto& [ip, cell] : visible_) configureSeparators(*cell);
}

void TableView::configureSeparators(TableViewCell& cell) const {
    cell.setSeparator(separatorStyle_, separatorColor_, separatorInset_);
}

void TableView::setTableHeaderView(const ViewPtr& view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view) addSubview(view);
    // The header's height moves every section, so a loaded table redoes its layout and all
    // on-screen views at once.
    if (loaded_) {
        computeLayout();
        placeSupplementaryViews();
        layoutVisibleCells();
    }
}

void TableView::setTableFooterView(const ViewPtr& view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view) addSubview(view);
    if (loaded_) {
        // The footer comes after the last section, so rows keep their places and only the content
        // height and supplementary views change.
        computeLayout();
        placeSupplementaryViews();
    }
}

// Grouped sections always keep the header height; plain ones keep it only with a title or view.
double TableView::sectionHeaderDefault(int, bool hasContent) const {
    return (hasContent || style_ == TableViewStyle::Grouped) ? sectionHeaderHeight_ : 0;
}

void TableView::computeLayout() {
    // The data source is being asked for everything: a reload it asks for meanwhile is this one.
    bool wasReloading = reloading_;
    reloading_ = true;
    auto ds = dataSource();
    auto del = tableDelegate();
    // Header and footer views are keyed by section number, which may now mean another section. All
    // of them go, their titles to the pool, before the sections are rebuilt.
    dropSupplementary(headerViews_);
    dropSupplementary(footerViews_);
    sections_.clear();

    // Heights only: header and footer views are made when their section comes
    // into view. Only a section with neither a height nor a title is asked for
    // its view here, to learn whether it has one (the view is not kept).
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    // Negative counts mean no sections. The loop calls ds without a check, which holds because
    // count is zero whenever there is no data source.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    sections_.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        SectionLayout& sec = sections_[static_cast<std::size_t>(s)];
        double hh = del ? del->tableViewHeightForHeaderInSection(*this, s) : kTableViewAutomaticDimension;
        // A negative height asks for the default. Trace, plain style: under a 44-point table
        // header, a titled section with three 44-point rows and no footer gets headerTop 44,
        // headerHeight 22, rowTops 66, 110 and 154, and footerTop 198 with footerHeight 0.
        if (hh < 0) {
            bool has = !ds->tableViewTitleForHeaderInSection(*this, s).empty() ||
                       (del && del->tableViewViewForHeaderInSection(*this, s) != nullptr);
            hh = sectionHeaderDefault(s, has);
        }
        sec.headerTop = y;
        sec.headerHeight = hh;
        y += hh;
        int rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
        sec.rowTops.reserve(static_cast<std::size_t>(rows));
        sec.rowHeights.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            double h = del ? del->tableViewHeightForRowAtIndexPath(*this, IndexPath::forRow(r, s)) : kTableViewAutomaticDimension;
            // A negative row height means rowHeight_.
            if (h < 0) h = rowHeight_;
            sec.rowTops.push_back(y);
            sec.rowHeights.push_back(h);
            y += h;
        }

        double fh = del ? del->tableViewHeightForFooterInSection(*this, s) : kTableViewAutomaticDimension;
        if (fh < 0) {
            // Grouped sections always get the footer height; plain ones only with a footer title
            // or view.
            bool has = style_ == TableViewStyle::Grouped || !ds->tableViewTitleForFooterInSection(*this, s).empty() ||
                       (del && del->tableViewViewForFooterInSection(*this, s) != nullptr);
            fh = has ? sectionFooterHeight_ : 0;
        }
        sec.footerTop = y;
        sec.footerHeight = fh;
        y += fh;
    }
    if (tableFooterView_) y += tableFooterView_->frame().height();
    // The flag is restored rather than cleared, so a computeLayout run inside a guarded pass
    // leaves that pass's guard up.
    reloading_ = wasReloading;
    // Content width follows the view, so the table scrolls only vertically; the height is the sum
    // of everything above.
    setContentSize(Size{bounds().width(), y});
    loaded_ = true;
}

std::pair<std::size_t, std::size_t> TableView::sectionsBetween(double top, double bottom) const {
    // Sections lie one after the other: the first is the first to end below top.
    auto first = std::partition_point(sections_.begin(), sections_.end(),
                                      [top](const SectionLayout& sec) { return sec.end() <= top; });
    // last is one past the last section whose header starts above bottom, so sections in [first,
    // last) meet [top, bottom).
    auto last = std::partition_point(first, sections_.end(),
                                     [bottom](const SectionLayout& sec) { return sec.headerTop < bottom; });
    return {static_cast<std::size_t>(first - sections_.begin()), static_cast<std::size_t>(last - sections_.begin())};
}

Rect TableView::headerFrame(std::size_t section) const {
    const auto& sec = sections_[section];
    double y = sec.headerTop;
    // Plain tables keep a section's header at the top while its rows scroll under it.
    double pinTop = contentOffset().y + contentInset().top;
    // Example: header at 100, 22 high, footer at 400. With the offset at 250 the header sits at
    // 250; at 390 it stops at 400 - 22 = 378, pushed up by its own section's end.
    if (style_ == TableViewStyle::Plain && pinTop > y)
        y = std::max(sec.headerTop, std::min(pinTop, sec.footerTop - sec.headerHeight));
    return Rect::make(0, y, bounds().width(), sec.headerHeight);
}

// The delegate's view wins. Otherwise a title label comes from the pool or is made new, and
// ownTitle marks it to go back to the pool when dropped. An empty title with no view leaves the
// section without one.
TableView::Supplementary TableView::makeSupplementary(int section, bool header) {
    auto ds = dataSource();
    auto del = tableDelegate();
    Supplementary made;
    made.view = del ? (header ? del->tableViewViewForHeaderInSection(*this, section)
                              : del->tableViewViewForFooterInSection(*this, section))
                    : nullptr;
    if (made.view || !ds) return made;
    std::string title = header ? ds->tableViewTitleForHeaderInSection(*this, section)
                               : ds->tableViewTitleForFooterInSection(*this, section);
    if (title.empty()) return made;
    std::shared_ptr<Label> label;
    if (!titlePool_.empty()) {
        label = titlePool_.back();
        titlePool_.pop_back();
    } else {
        label = makeTitleView(style_);
    }
    // Four spaces indent the title from the left edge.
    label->setText("    " + title);
    made.view = label;
    made.ownTitle = true;
    return made;
}

void TableView::dropSupplementary(std::map<int, Supplementary>& views) {
    for (auto& [s, sup] : views) {
        // A view is removed only while it is still a subview of this table, so a delegate's view
        // moved elsewhere is left where it is.
        if (sup.view->superview() == this) sup.view->removeFromSuperview();
        if (sup.ownTitle) titlePool_.push_back(std::static_pointer_cast<Label>(sup.view));
    }
    views.clear();
}

void TableView::placeSupplementaryViews() {
    double w = bounds().width();
    // Table header at the top of the content, footer flush with the content's bottom, both full
    // width at their own heights.
    if (tableHeaderView_) tableHeaderView_->setFrame(Rect::make(0, 0, w, tableHeaderView_->frame().height()));
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        tableFooterView_->setFrame(Rect::make(0, contentSize().height - h, w, h));
    }
    // Before the first layout there are no sections to place views for.
    if (!loaded_) return;
    Rect visible = bounds();
    // Plain names, not a structured binding: the lambda below uses them.
    const auto between = sectionsBetween(visible.minY(), visible.maxY());
    const std::size_t first = between.first, last = between.second;
    auto place = [&](std::map<int, Supplementary>& views, bool header) {
        // Those that left the screen go first, so that their title views serve the newcomers.
        std::map<int, Supplementary> leaving;
        for (auto it = views.begin(); it != views.end();) {
            auto s = static_cast<std::size_t>(it->first);
            // A view stays while its section is in range and its frame, pinned for headers, has
            // height and meets the visible rect.
            bool stays = s >= first && s < last && s < sections_.size();
            if (stays) {
                const auto& sec = sections_[s];
                Rect f = header ? headerFrame(s) : Rect::make(0, sec.footerTop, w, sec.footerHeight);
                stays = f.height() > 0 && f.maxY() > visible.minY() && f.minY() < visible.maxY();
            }
            if (stays) {
                ++it;
            } else {
                leaving.insert(views.extract(it++));
            }
        }
        dropSupplementary(leaving);
        for (std::size_t s = first; s < last; ++s) {
            const auto& sec = sections_[s];
            Rect f = header ? headerFrame(s) : Rect::make(0, sec.footerTop, w, sec.footerHeight);
            if (f.height() <= 0 || f.maxY() <= visible.minY() || f.minY() >= visible.maxY()) continue;
            auto found = views.find(static_cast<int>(s));
            if (found == views.end()) {
                Supplementary made = makeSupplementary(static_cast<int>(s), header);
                // A section with neither a view nor a title gets no entry and is asked again on
                // the next pass.
                if (!made.view) continue;
                found = views.emplace(static_cast<int>(s), std::move(made)).first;
            }
            // The frame and superview are set only when they differ, so an unchanged view is left
            // alone on each scroll step.
            if (found->second.view->frame() != f) found->second.view->setFrame(f);
            if (found->second.view->superview() != this) addSubview(found->second.view);
        }
    };
    bool wasReloading = reloading_;
    reloading_ = true;  // the delegate may ask for a reload while it makes a view
    place(headerViews_, true);
    place(footerViews_, false);
    reloading_ = wasReloading;
}

void TableView::enqueue(const TableViewCellPtr& cell) {
    // A cell without a reuse identifier is removed but not pooled.
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::dropAllCells() {
    for (auto& [ip, cell] : visible_) enqueue(cell);
    visible_.clear();
}

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    // The pool is last-in first-out; null comes back when no cell with that identifier is waiting.
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    TableViewCellPtr cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

TableViewCellPtr TableView::makeCell(const IndexPath& ip) {
    auto ds = dataSource();
    // A null cell, or no data source, gives a plain TableViewCell, so every needed row gets a
    // view.
    TableViewCellPtr cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, ip) : nullptr;
    if (!cell) cell = std::make_shared<TableViewCell>();
    // A data source that hands out a cell already on screen gets a fresh one instead.
    for (auto& [other, c] : visible_) {
        if (c == cell) {
            cell = std::make_shared<TableViewCell>();
            break;
        }
    }
    return cell;
}

void TableView::layoutVisibleCells() {
    // Skipped before the first layout and during a pass that calls out, so a callback that scrolls
    // cannot re-enter cell placement.
    if (!loaded_ || reloading_) return;
    reloading_ = true;
    Rect visibleRect = bounds();
    double top = visibleRect.minY(), bottom = visibleRect.maxY();
    std::vector<IndexPath> needed;
    auto [firstSection, lastSection] = sectionsBetween(top, bottom);
    for (std::size_t s = firstSection; s < lastSection; ++s) {
        const auto& sec = sections_[s];
        if (sec.rowTops.empty()) continue;
        // First row whose bottom lies below the top of the visible rect.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), top);
        // upper_bound finds the first row starting below top, and the one before it covers top.
        // With rowTops 66, 110 and 154 and top 120, it points at 154, so r = 1, the row from 110
        // to 154.
        std::size_t r = it == sec.rowTops.begin() ? 0 : static_cast<std::size_t>(it - sec.rowTops.begin()) - 1;
        for (; r < sec.rowTops.size() && sec.rowTops[r] < bottom; ++r) {
            // Zero-height rows, and rows ending at or above top, get no cell.
            if (sec.rowTops[r] + sec.rowHeights[r] > top && sec.rowHeights[r] > 0)
                needed.push_back(IndexPath::forRow(static_cast<int>(r), static_cast<int>(s)));
        }
    }
    // needed is in index-path order.
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Rows that stay keep their cells. The others go to the pool before new cells are made, so
        // rows scrolling in can reuse cells that scrolled out.
        if (std::binary_search(needed.begin(), needed.end(), it->first)) {
            ++it;
        } else {
            enqueue(it->second);
            it = visible_.erase(it);
        }
    }
    double w = bounds().width();
    auto del = tableDelegate();
    for (const IndexPath& ip : needed) {
        const auto& sec = sections_[static_cast<std::size_t>(ip.section)];
        Rect frame = Rect::make(0, sec.rowTops[static_cast<std::size_t>(ip.row)], w, sec.rowHeights[static_cast<std::size_t>(ip.row)]);
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            if (found->second->frame() != frame) found->second->setFrame(frame);
            continue;
        }
        // A new cell gets its frame, separators and selection from selected_. It goes to the back
        // so headers and footers draw over it. Only new cells are announced to the delegate.
        TableViewCellPtr cell = makeCell(ip);
        visible_[ip] = cell;
        cell->setFrame(frame);
        configureSeparators(*cell);
        cell->setSelected(std::find(selected_.begin(), selected_.end(), ip) != selected_.end());
        insertSubviewAtIndex(cell, 0);
        if (del) del->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, ip);
    }
    // Cleared outright: the entry check returned early if the flag was already set.
    reloading_ = false;
}

void TableView::reloadData() {
    if (reloading_) {  // asked from inside a data-source call: done after this pass
        setNeedsReload();
        return;
    }
    // A full reload drops the selection and returns every cell to the pool before rebuilding.
    selected_.clear();
    dropAllCells();
    computeLayout();
    placeSupplementaryViews();
    layoutVisibleCells();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    // Before the first layout, or inside a pass, the full reload takes over, and inside a pass
    // that defers again.
    if (!loaded_ || reloading_) {
        reloadData();
        return;
    }
    // All heights are asked again. Only the listed rows lose their cells, so the next layout asks
    // the data source for them; other cells are kept and moved to their new frames.
    computeLayout();
    placeSupplementaryViews();
    for (const IndexPath& ip : rows) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        enqueue(it->second);
        visible_.erase(it);
    }
    // Rows that no longer exist go as well.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (validIndexPath(it->first)) {
            ++it;
        } else {
            enqueue(it->second);
            it = visible_.erase(it);
        }
    }
    layoutVisibleCells();
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    // Only rows that have a cell now are collected; rows off screen are asked for when they come
    // into view.
    std::vector<IndexPath> rows;
    for (auto& [ip, cell] : visible_) {
        if (std::find(sections.begin(), sections.end(), ip.section) != sections.end()) rows.push_back(ip);
    }
    reloadRowsAtIndexPaths(rows, animation);
}

int TableView::numberOfSections() const { return static_cast<int>(sections_.size()); }

int TableView::numberOfRowsInSection(int section) const {
    // Out-of-range sections give 0, as the rect methods give Rect::zero.
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowTops.size());
}

bool TableView::validIndexPath(const IndexPath& ip) const {
    return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
    if (!validIndexPath(ip)) return Rect::zero();
    const auto& sec = sections_[static_cast<std::size_t>(ip.section)];
    return Rect::make(0, sec.rowTops[static_cast<std::size_t>(ip.row)], bounds().width(), sec.rowHeights[static_cast<std::size_t>(ip.row)]);
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return Rect::zero();
    const auto& sec = sections_[static_cast<std::size_t>(section)];
    // Gives the header's place in the layout, not the pinned place headerFrame may give it on
    // screen.
    return Rect::make(0, sec.headerTop, bounds().width(), sec.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return Rect::zero();
    const auto& sec = sections_[static_cast<std::size_t>(section)];
    return Rect::make(0, sec.footerTop, bounds().width(), sec.footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    // Points left or right of the table hit no row.
    if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
    // By position: the section that holds y, then the last row starting at or above it.
    auto [first, last] = sectionsBetween(p.y, p.y);
    (void)last;
    // With top and bottom both at y, first is the first section ending below y, the one holding
    // it; past the last section there is none.
    if (first >= sections_.size()) return std::nullopt;
    const auto& sec = sections_[first];
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y);
    // A point above the section's first row, in its header, hits no row.
    if (it == sec.rowTops.begin()) return std::nullopt;
    auto r = static_cast<std::size_t>(it - sec.rowTops.begin()) - 1;
    // Rows of no height hold no point: step back past them.
    while (true) {
        if (p.y >= sec.rowTops[r] && p.y < sec.rowTops[r] + sec.rowHeights[r])
            return IndexPath::forRow(static_cast<int>(r), static_cast<int>(first));
        // A point below the last row's end, in the footer, ends here with none.
        if (r == 0 || sec.rowTops[r - 1] != sec.rowTops[r]) return std::nullopt;
        --r;
    }
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    // Runs the layout first if needed, so row rects exist.
    if (!loaded_) reloadData();
    if (!validIndexPath(ip)) return;
    Rect r = rectForRowAtIndexPath(ip);
    double h = bounds().height();
    Point p = contentOffset();
    // Row from 200 to 244 in a view 600 high: Top gives 200, Middle 222 - 300 = -78, Bottom 244 -
    // 600 = -356, the last two then clamped. None moves only enough to bring the row fully into
    // view, and not at all if it already is.
    switch (position) {
    case TableViewScrollPosition::Top: p.y = r.minY(); break;
    case TableViewScrollPosition::Middle: p.y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: p.y = r.maxY() - h; break;
    case TableViewScrollPosition::None:
        if (r.minY() < p.y) p.y = r.minY();
        else if (r.maxY() > p.y + h) p.y = r.maxY() - h;
        break;
    }
    // Clamped into the resting range; the animated setContentOffset also stops any glide first.
    p.y = std::clamp(p.y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(p, animated);
}

std::vector<TableViewCellPtr> TableView::visibleCells() const {
    std::vector<TableViewCellPtr> out;
    for (auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [ip, c] : visible_) {
        if (c.get() == &cell) return ip;
    }
    return std::nullopt;
}

ViewPtr TableView::headerViewForSection(int section) const {
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second.view;
}

ViewPtr TableView::footerViewForSection(int section) const {
    auto it = footerViews_.find(section);
    return it == footerViews_.end() ? nullptr : it->second.view;
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // Returns the smallest in index-path order, not the first selected.
    return *std::min_element(selected_.begin(), selected_.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    std::vector<IndexPath> out = selected_;
    std::sort(out.begin(), out.end());
    return out;
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated, TableViewScrollPosition position) {
    if (!ip) {
        // Null deselects everything. The loop runs over a copy because deselecting erases from
        // selected_; unlike a tap, no delegate calls are made.
        for (IndexPath old : std::vector<IndexPath>(selected_)) deselectRowAtIndexPath(old, animated);
        return;
    }
    if (!validIndexPath(*ip)) return;
    if (!allowsMultipleSelection_) {
        for (IndexPath old : std::vector<IndexPath>(selected_)) {
            if (old != *ip) deselectRowAtIndexPath(old, animated);
        }
    }
    // An index path is kept at most once.
    if (std::find(selected_.begin(), selected_.end(), *ip) == selected_.end()) selected_.push_back(*ip);
    if (auto cell = cellForRowAtIndexPath(*ip)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    // Removes every entry equal to ip. Only a cell on screen is updated; the others take their
    // state from selected_ when they appear.
    selected_.erase(std::remove(selected_.begin(), selected_.end(), ip), selected_.end());
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
}

void TableView::tapRowAtIndexPath(const IndexPath& tapped) {
    if (!allowsSelection_ || !validIndexPath(tapped)) return;
    // Keep this view and its delegate alive through the callbacks.
    auto keepAlive = shared_from_this();
    auto del = tableDelegate();
    // Refusing the highlight refuses the whole tap.
    if (del && !del->tableViewShouldHighlightRowAtIndexPath(*this, tapped)) return;
    bool alreadySelected = std::find(selected_.begin(), selected_.end(), tapped) != selected_.end();
    // With multiple selection, a tap on a selected row turns it off without asking willSelect.
    if (allowsMultipleSelection_ && alreadySelected) {
        deselectRowAtIndexPath(tapped, false);
        if (del) del->tableViewDidDeselectRowAtIndexPath(*this, tapped);
        return;
    }
    // willSelect may redirect the tap to another row or cancel it with nullopt, and a redirected
    // path is checked again.
    std::optional<IndexPath> ip = del ? del->tableViewWillSelectRowAtIndexPath(*this, tapped) : std::optional(tapped);
    if (!ip || !validIndexPath(*ip)) return;
    if (!allowsMultipleSelection_) {
        for (IndexPath old : std::vector<IndexPath>(selected_)) {
            if (old == *ip) continue;
            deselectRowAtIndexPath(old, false);
            if (del) del->tableViewDidDeselectRowAtIndexPath(*this, old);
        }
    }
    if (std::find(selected_.begin(), selected_.end(), *ip) == selected_.end()) selected_.push_back(*ip);
    // The cell is updated before didSelect, so the delegate sees selected_ and the cell agree.
    if (auto cell = cellForRowAtIndexPath(*ip)) cell->setSelected(true);
    if (del) del->tableViewDidSelectRowAtIndexPath(*this, *ip);
}

void TableView::touchesBegan(const TouchSet& touches, const Event* event) {
    ScrollView::touchesBegan(touches, event);
    // Clears any highlight left from an earlier touch first.
    unhighlight();
    auto touch = touches.anyObject();
    // No highlight during a glide, as the tap recogniser takes no taps then.
    if (!touch || !allowsSelection_ || isDecelerating()) return;
    auto ip = indexPathForRowAtPoint(touch->locationInView(this));
    if (!ip) return;
    auto del = tableDelegate();
    if (del && !del->tableViewShouldHighlightRowAtIndexPath(*this, *ip)) return;
    highlighted_ = ip;
    if (auto cell = cellForRowAtIndexPath(*ip)) cell->setHighlighted(true);
}

// Ending and cancelling both clear the highlight; the scroll view's pan cancels touches here once
// a drag is recognised. Selection is the tap recogniser's job.
void TableView::touchesEnded(const TouchSet& touches, const Event* event) {
    ScrollView::touchesEnded(touches, event);
    unhighlight();
}

void TableView::touchesCancelled(const TouchSet& touches, const Event* event) {
    ScrollView::touchesCancelled(touches, event);
    unhighlight();
}

void TableView::unhighlight() {
    if (!highlighted_) return;
    if (auto cell = cellForRowAtIndexPath(*highlighted_)) cell->setHighlighted(false);
    highlighted_.reset();
}

void TableView::handleTap(GestureRecognizer& g) {
    // Only a recognised tap selects a row.
    if (g.state() != GestureStateRecognized) return;
    if (auto ip = indexPathForRowAtPoint(g.locationInView(this))) tapRowAtIndexPath(*ip);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A first layout, or one after setNeedsReload, runs the full reload, which places everything
    // itself.
    if (!loaded_) {
        reloadData();
        return;
    }
    placeSupplementaryViews();
    layoutVisibleCells();
}

void TableView::setFrame(const Rect& frame) {
    double oldWidth = bounds().width();
    ScrollView::setFrame(frame);
    // On a width change the content width and the full-width header and footer views follow. Cells
    // get new widths in layoutVisibleCells because their frames differ.
    if (loaded_ && bounds().width() != oldWidth) {
        setContentSize(Size{bounds().width(), contentSize().height});
        placeSupplementaryViews();
    }
    if (loaded_) layoutVisibleCells();
}

void TableView::contentOffsetDidChange() {
    // Each change of offset recycles and places cells and re-pins the plain-style headers.
    if (!loaded_) return;
    layoutVisibleCells();
    placeSupplementaryViews();
}

}  // namespace ui
