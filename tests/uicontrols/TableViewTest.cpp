/*
 * Checks TableView's row layout, cell reuse, section headers and footers, selection by touch, and
 * reloads, with one Rows object as both data source and delegate. Rows gets cells through
 * dequeueReusableCellWithIdentifier and counts only those it has to build, so the tests can see
 * reuse; its row counts and row height are plain fields that tests change before reloading. The
 * fixture's table is 320×440, which with 44-point rows shows ten rows at offset 0. Subclasses of
 * Rows add headers, footers, titles or calls back into the table for single tests.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsTestEnv.h"
#include "platform/ui/controls/TableView.h"

namespace {

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;
using ui::view_cast;

struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    // One section of 100 rows unless a test changes it.
    std::vector<int> rowsPerSection{100};
    double height = 44;
    int cellsMade = 0;
    std::vector<IndexPath> selected;

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rowsPerSection.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override { return rowsPerSection[static_cast<std::size_t>(s)]; }
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        // A reused cell skips the branch below, so cellsMade counts only new cells.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(ui::TableViewCellStyle::Default, "row");
            ++cellsMade;
        }
        cell->textLabel().setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return height; }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
};

class TableViewTest : public uictest::WindowTest {
protected:
    void SetUp() override {
        uictest::WindowTest::SetUp();
        rows = std::make_shared<Rows>();
        table = std::make_shared<TableView>(ui::Rect::make(0, 0, 320, 440));
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
    }
    // Keeps the row numbers only; sections are dropped.
    std::vector<int> visibleRowNumbers() const {
        std::vector<int> out;
        for (auto& ip : table->indexPathsForVisibleRows()) out.push_back(ip.row);
        return out;
    }
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrollingReusesThem) {
    table->reloadData();
    // 100 rows × 44 points = 4400.
    EXPECT_EQ(table->contentSize().height, 4400);
    EXPECT_EQ(visibleRowNumbers().size(), 10u);
    EXPECT_EQ(rows->cellsMade, 10);

    struct Step { double offset; int first; int last; };
    // At 22 the viewport spans 22–462, so row 0 is partly shown and row 10 (440–484) appears:
    // 0..10. At 440 it spans 440–880, rows 10..19. At 3960 it shows the last rows, 90..99, and at
    // 0 rows 0..9.
    const Step steps[] = {{22, 0, 10}, {440, 10, 19}, {4400 - 440, 90, 99}, {0, 0, 9}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.offset);
        table->setContentOffset(ui::Point{0, s.offset});
        auto visible = visibleRowNumbers();
        ASSERT_FALSE(visible.empty());
        EXPECT_EQ(visible.front(), s.first);
        EXPECT_EQ(visible.back(), s.last);
        // The table holds at least one subview per visible row.
        EXPECT_EQ(table->subviews().size() >= visible.size(), true);
    }
    // Never more cells than fit on screen plus the one partly shown.
    EXPECT_LE(rows->cellsMade, 11);
    auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(3, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel().text(), "第3行");
    EXPECT_EQ(table->indexPathForCell(*cell), IndexPath::forRow(3, 0));
    // Row 50 is off screen and has no cell, so the lookup gives nullptr.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(50, 0)), nullptr);
}

TEST_F(TableViewTest, SectionsHeadersAndRowRects) {
    rows->rowsPerSection = {2, 3};
    struct Headers : Rows {
        double tableViewHeightForHeaderInSection(TableView&, int s) override { return s == 0 ? 0 : 30; }
        double tableViewHeightForFooterInSection(TableView&, int) override { return 10; }
    };
    auto headers = std::make_shared<Headers>();
    headers->rowsPerSection = {2, 3};
    table->setDataSource(headers);
    table->setDelegate(headers);
    auto top = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 100));
    table->setTableHeaderView(top);
    table->reloadData();
    // 100 header, section 0: 2 x 44 + 10 footer; section 1: 30 header, 3 x 44, 10 footer.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), ui::Rect::make(0, 144, 320, 44));
    // Row 0 of section 1 starts after the table header, section 0 and section 1's header: 100 + 88
    // + 10 + 30 = 228.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)), ui::Rect::make(0, 228, 320, 44));
    // The sum is 370 points.
    EXPECT_EQ(table->contentSize().height, 100 + 88 + 10 + 30 + 132 + 10);
    // y 230 falls inside row 0 of section 1, which spans 228–272.
    EXPECT_EQ(table->indexPathForRowAtPoint(ui::Point{10, 230}), IndexPath::forRow(0, 1));
    // y 50 lies in the table header view, which is no row.
    EXPECT_EQ(table->indexPathForRowAtPoint(ui::Point{10, 50}), std::nullopt);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);

    // Scrolled into section 1, its header stays at the top of the visible area until the section ends.
    struct Titled : Headers {
        std::string tableViewTitleForHeaderInSection(TableView&, int s) override { return s == 1 ? "本月" : ""; }
    };
    auto titled = std::make_shared<Titled>();
    titled->rowsPerSection = {2, 3};
    table->setDataSource(titled);
    table->setDelegate(titled);
    table->reloadData();
    auto header = table->headerViewForSection(1);
    ASSERT_TRUE(header);
    struct Pin { double offset; double headerY; };
    // At offset 0 the header sits at its own place, 100 + 88 + 10 = 198. At 250 it is pinned to
    // the top of the view. At 340 section 1 ends at 228 + 132 = 360, so the 30-point header is
    // pushed up to 360 − 30 = 330.
    for (Pin p : {Pin{0, 198}, Pin{250, 250}, Pin{340, 330}}) {
        table->setContentOffset(ui::Point{0, p.offset});
        EXPECT_EQ(header->frame().y(), p.headerY) << p.offset;
    }
}

TEST_F(TableViewTest, ATapSelectsTheRowAndTellsTheDelegate) {
    table->reloadData();
    // y 98 lies in row 2, which spans 88–132.
    window->tap(ui::Point{100, 44 * 2 + 10});
    ASSERT_EQ(rows->selected.size(), 1u);
    EXPECT_EQ(rows->selected[0], IndexPath::forRow(2, 0));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(2, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))->isSelected());

    // While the finger is down the row is highlighted; lifting it ends that.
    window->sendTouch(ui::TouchPhase::Began, ui::Point{100, 44 * 4 + 10});
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(4, 0))->isHighlighted());
    window->sendTouch(ui::TouchPhase::Cancelled, ui::Point{100, 44 * 4 + 10});
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(4, 0))->isHighlighted());
    EXPECT_EQ(rows->selected.size(), 1u);

    // The deselect is animated; the 0.5 s advance lets it finish before the checks.
    table->deselectRowAtIndexPath(IndexPath::forRow(2, 0), true);
    advance(0.5);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))->isSelected());

    // A drag is no tap; nothing more is selected.
    window->drag(ui::Point{100, 300}, ui::Point{100, 100});
    advance(1.0);
    EXPECT_EQ(rows->selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y, 100);
}

TEST_F(TableViewTest, ReloadAfterTheDataChanged) {
    table->reloadData();
    rows->rowsPerSection = {3};
    table->reloadData();
    EXPECT_EQ(visibleRowNumbers(), (std::vector<int>{0, 1, 2}));
    // Three 44-point rows make 132.
    EXPECT_EQ(table->contentSize().height, 132);
    rows->height = 90;
    table->reloadRowsAtIndexPaths({IndexPath::forRow(1, 0)});
    // Row 2 starts at 180 = 2 × 90, so row 0's height was read again as well, not only row 1's.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)).y(), 180);
    // A data source that asks for a reload while it is being asked, and a
    // delegate that takes the table away on a tap, break nothing.
    struct Unruly : Rows {
        bool reloaded = false;
        std::function<void()> onSelect;
        // The first cell request starts a reload inside the table's own request; the check after
        // layout expects ten visible cells all the same.
        ui::TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
            if (!reloaded) {
                reloaded = true;
                t.reloadData();
            }
            return Rows::tableViewCellForRowAtIndexPath(t, ip);
        }
        void tableViewDidSelectRowAtIndexPath(TableView& t, const IndexPath& ip) override {
            Rows::tableViewDidSelectRowAtIndexPath(t, ip);
            if (onSelect) onSelect();
        }
    };
    auto unruly = std::make_shared<Unruly>();
    table->setDataSource(unruly);
    table->setDelegate(unruly);
    table->reloadData();
    window->layoutTree();
    EXPECT_EQ(table->visibleCells().size(), 10u);
    // The delegate takes the table out of the window and drops the fixture's pointer while the
    // table is still handling the tap; the null pointer afterwards shows the callback ran.
    unruly->onSelect = [this] {
        table->removeFromSuperview();
        table.reset();
    };
    window->tap(ui::Point{100, 10});
    EXPECT_EQ(unruly->selected.size(), 1u);
    EXPECT_EQ(table, nullptr);

    // A table without a data source has nothing, and asks nothing.
    auto empty = std::make_shared<TableView>(ui::Rect::make(0, 0, 320, 200));
    window->addSubview(empty);
    empty->reloadData();
    EXPECT_TRUE(empty->visibleCells().empty());
}

// Many short sections, each with a header view of the delegate's and a titled
// footer: only the sections on screen have them, and they leave with their
// sections.
TEST_F(TableViewTest, HeadersAndFootersComeAndGoWithTheirSections) {
    // 5000 sections of two rows, each with a 30-point header view built by the delegate and a
    // titled footer.
    struct Sections : Rows {
        std::vector<std::weak_ptr<ui::View>> made;
        int numberOfSectionsInTableView(TableView&) override { return 5000; }
        int tableViewNumberOfRowsInSection(TableView&, int) override { return 2; }
        double tableViewHeightForHeaderInSection(TableView&, int) override { return 30; }
        ui::ViewPtr tableViewViewForHeaderInSection(TableView&, int s) override {
            auto label = std::make_shared<ui::Label>();
            label->setText("第" + std::to_string(s) + "组");
            // Weak pointers let the test see whether the table has let go of header views it no
            // longer shows.
            made.push_back(label);
            return label;
        }
        std::string tableViewTitleForFooterInSection(TableView&, int s) override { return "共2笔 " + std::to_string(s); }
    };
    auto sections = std::make_shared<Sections>();
    table->setDataSource(sections);
    table->setDelegate(sections);
    table->reloadData();
    const double section = 30 + 2 * 44 + 22;  // header, two rows, titled footer: 140
    EXPECT_EQ(table->contentSize().height, 5000 * section);
    // The 440-point view at offset 0 reaches into sections 0–3 (440 / 140 ≈ 3.1), so four header
    // views are made.
    EXPECT_EQ(sections->made.size(), 4u);  // 440 points show sections 0-3

    auto live = [&] {
        std::size_t n = 0;
        for (auto& w : sections->made) n += w.expired() ? 0 : 1;
        return n;
    };
    struct Stop { double offset; int firstSection; };
    // 1000 sections down plus 10 points, the start of section 4990, and 2500 sections down plus
    // 100 points.
    for (Stop stop : {Stop{section * 1000 + 10, 1000}, Stop{section * 4990, 4990}, Stop{section * 2500 + 100, 2500}}) {
        table->setContentOffset(ui::Point{0, stop.offset});
        auto header = table->headerViewForSection(stop.firstSection);
        ASSERT_TRUE(header) << stop.offset;
        EXPECT_EQ(view_cast<ui::Label>(header)->text(), "第" + std::to_string(stop.firstSection) + "组");
        // A header is pinned to the offset until it meets its section's footer, which starts 118
        // points into the section. At section × 2500 + 100 the pinned place would be 100 into the
        // section, but the header is pushed up to 118 − 30 = 88.
        EXPECT_EQ(header->frame().y(), std::min(stop.offset, section * stop.firstSection + 118 - 30));
        auto footer = view_cast<ui::Label>(table->footerViewForSection(stop.firstSection));
        ASSERT_TRUE(footer) << stop.offset;
        // The footer label's text carries four leading spaces before the delegate's title.
        EXPECT_EQ(footer->text(), "    共2笔 " + std::to_string(stop.firstSection));
        // Section 0's header is long off screen and no longer exists.
        EXPECT_EQ(table->headerViewForSection(0), nullptr);
        EXPECT_LE(live(), 5u) << stop.offset;  // views off screen are let go
    }
    // A tap finds its row by position, deep in the table.
    table->setContentOffset(ui::Point{0, section * 2500});
    // With section 2500 at the top, y 79 lies past its 30-point header and its 44-point row 0, so
    // the tap lands in row 1.
    window->tap(ui::Point{100, 30 + 44 + 5});
    ASSERT_FALSE(sections->selected.empty());
    EXPECT_EQ(sections->selected.back(), IndexPath::forRow(1, 2500));
    // section × 4999 + 30 is the first point of row 0 in the last section, just below its header.
    EXPECT_EQ(table->indexPathForRowAtPoint(ui::Point{10, section * 4999 + 30}), IndexPath::forRow(0, 4999));
    EXPECT_EQ(table->indexPathForRowAtPoint(ui::Point{10, section * 4999 + 10}), std::nullopt);  // a header
    EXPECT_EQ(table->indexPathForRowAtPoint(ui::Point{10, section * 5000 + 10}), std::nullopt);  // past the end
}

}  // namespace
