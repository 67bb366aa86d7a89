/*
 * Declares the screen that lists menu rows in one table. The controller serves as the table's own
 * data source and delegate: menusArray supplies each row's text, menuTableView shows the rows, and
 * rows share one reuse identifier and height.
 */
#pragma once
// "我的Strido": four entries to the user's own pages: my information,
// password management, the ranking and the sport-earnings history.
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/VNViewController.h"
#include "platform/ui/controls/TableView.h"

namespace strido {

class VNMyStridoViewController : public VNViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "我的Strido";
    static constexpr const char* kCellId = "menuCell";
    // Points; every menu row uses this one height.
    static constexpr double kRowHeight = 45;

    std::vector<std::string> menusArray;
    std::shared_ptr<ui::TableView> menuTableView;

    void viewDidLoad() override;
    void initMenuTableView();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
};

}  // namespace strido
