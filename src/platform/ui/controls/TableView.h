#pragma once
// A table view: a scroll view of rows in sections, in the plain or grouped
// style, with per-row heights, section headers and footers, a table header and
// footer view, separators, and cells reused by identifier so that only the
// rows on screen have cells. A tap selects a row and tells the delegate.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/TableViewCell.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };

class TableView;

// Height answers below 0 mean "the table's own default".
inline constexpr double kTableViewAutomaticDimension = -1;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView) { (void)tableView; return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return 0;
    }
    // A null answer shows an empty cell.
    virtual TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView; (void)indexPath;
        return nullptr;
    }
    virtual std::string tableViewTitleForHeaderInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return {};
    }
    virtual std::string tableViewTitleForFooterInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return {};
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView; (void)indexPath;
        return kTableViewAutomaticDimension;
    }
    virtual double tableViewHeightForHeaderInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return kTableViewAutomaticDimension;
    }
    virtual double tableViewHeightForFooterInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return kTableViewAutomaticDimension;
    }
    virtual ViewPtr tableViewViewForHeaderInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return nullptr;
    }
    virtual ViewPtr tableViewViewForFooterInSection(TableView& tableView, int section) {
        (void)tableView; (void)section;
        return nullptr;
    }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                           const IndexPath& indexPath) {
        (void)tableView; (void)cell; (void)indexPath;
    }
    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView; (void)indexPath;
        return true;
    }
    // The row to select instead, or nothing to refuse the selection.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView; (void)indexPath;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView; (void)indexPath;
    }
};

class TableView : public ScrollView {
public:
    explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; setNeedsReload(); }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; setNeedsReload(); }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; setNeedsReload(); }

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color c);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    ViewPtr tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const ViewPtr& view);
    ViewPtr tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const ViewPtr& view);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }

    // ---- data ------------------------------------------------------------
    // Asks the data source again for everything and rebuilds the visible cells.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // A cell from the reuse queue of the identifier, or null when none is waiting.
    TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);

    // ---- geometry ----------------------------------------------------------
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // ---- cells on screen -----------------------------------------------------
    // Visible cells in index-path order.
    std::vector<TableViewCellPtr> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The cell of a visible row, or null.
    TableViewCellPtr cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    ViewPtr headerViewForSection(int section) const;
    ViewPtr footerViewForSection(int section) const;

    // ---- selection -------------------------------------------------------------
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // Selects without telling the delegate, as the phone does.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // What a tap on the row does: highlight, ask, select and tell the delegate.
    void tapRowAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    // A finger on a row highlights it until it lifts or the contents move.
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct SectionLayout {
        double headerTop = 0, headerHeight = 0;
        std::vector<double> rowTops, rowHeights;
        double footerTop = 0, footerHeight = 0;
        double end() const { return footerTop + footerHeight; }
    };
    // A section's header or footer view while it is on screen.
    struct Supplementary {
        ViewPtr view;
        bool ownTitle = false;  // a title view of the table's own, reused when it leaves
    };
    void setNeedsReload();
    void computeLayout();
    void dropAllCells();
    void enqueue(const TableViewCellPtr& cell);
    void layoutVisibleCells();
    void placeSupplementaryViews();
    // The sections that reach into [top, bottom), as [first, last).
    std::pair<std::size_t, std::size_t> sectionsBetween(double top, double bottom) const;
    Rect headerFrame(std::size_t section) const;
    Supplementary makeSupplementary(int section, bool header);
    void dropSupplementary(std::map<int, Supplementary>& views);
    TableViewCellPtr makeCell(const IndexPath& ip);
    void configureSeparators(TableViewCell& cell) const;
    void refreshSeparators();
    bool validIndexPath(const IndexPath& ip) const;
    void handleTap(GestureRecognizer& g);
    void unhighlight();
    double sectionHeaderDefault(int section, bool hasContent) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    ViewPtr tableHeaderView_;
    ViewPtr tableFooterView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    bool loaded_ = false;
    bool reloading_ = false;
    std::vector<SectionLayout> sections_;
    std::map<IndexPath, TableViewCellPtr> visible_;
    std::map<std::string, std::vector<TableViewCellPtr>> reusePool_;
    // Headers and footers exist only for the sections on screen; the table's
    // own title views wait in a pool for the next section that comes in.
    std::map<int, Supplementary> headerViews_;
    std::map<int, Supplementary> footerViews_;
    std::vector<std::shared_ptr<Label>> titlePool_;
    std::vector<IndexPath> selected_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    std::optional<IndexPath> highlighted_;
};
using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace ui
