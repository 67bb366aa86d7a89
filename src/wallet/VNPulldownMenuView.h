#pragma once
// The bill screen's title drop-down: five kinds in a table, the chosen one
// ticked; a choice is told to the delegate with the row's title.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/controls/TableView.h"

namespace strido {

class VNPullDownMenuViewDelegate {
public:
    virtual ~VNPullDownMenuViewDelegate() = default;
    virtual void changeTitleAction(const std::string& title) = 0;
};

class VNPulldownMenuView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "billMenuCell";
    static constexpr double kRowHeight = 59;

    static std::shared_ptr<VNPulldownMenuView> initWithFrame(const ui::Rect& frame);
    explicit VNPulldownMenuView(const ui::Rect& frame);

    std::vector<std::string> titleArray;
    std::vector<std::string> iconArray;
    std::shared_ptr<ui::ImageView> accView;  // the tick
    std::weak_ptr<VNPullDownMenuViewDelegate> delegate;

    std::shared_ptr<ui::TableView> tableView() const { return table_; }
    // The row that carries the tick now.
    int tickedRow() const { return ticked_; }

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void build();
    std::shared_ptr<ui::TableView> table_;
    int ticked_ = 0;
};

}  // namespace strido
