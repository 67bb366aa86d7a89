#pragma once
// The side menu's panel: the head image and name on top, the entries below.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ShellRules.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

class VNLeftMenuDelegate {
public:
    virtual ~VNLeftMenuDelegate() = default;
    virtual void didSelectRowAction(int row) = 0;
    // Optional: a delegate that does not implement these does nothing.
    virtual void changeHeadImage() {}
    virtual void changeName() {}
    // A button of the menu pressed down; the menu's controller does not
    // implement it.
    virtual void buttonPressDown(ui::Button& button) { (void)button; }
};

class VNLeftMenuView : public VNBaseView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kActivityWordsTag = 100;
    static constexpr int kBadgeTag = 4004;
    static constexpr const char* kBadgeTitle = "推荐有奖";

    static std::shared_ptr<VNLeftMenuView> make(const ui::Rect& frame, std::weak_ptr<VNLeftMenuDelegate> delegate);

    void initLeftMenuTitle();
    void refreshLeftMenu();
    void loadViewWithResponseandWords(long long flag, const std::string& words);
    void setHeadImage();
    // Shows a new head image at once (encoded bytes) and caches it under the
    // record's head-image address.
    void refreshHeadImageWithImageData(const std::string& imageData);

    const std::vector<MenuEntry>& entries() const { return entries_; }
    std::vector<std::string> titleArray() const;
    std::shared_ptr<ui::TableView> leftMenuTableView() const { return table_; }
    std::shared_ptr<ui::TextField> nameTextField() const { return nameTextField_; }
    std::shared_ptr<ui::ImageView> userHeadImage() const { return userHeadImage_; }
    const std::optional<std::string>& activityWords() const { return activityWords_; }
    std::weak_ptr<VNLeftMenuDelegate> delegate;

    // Table data source and delegate.
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;

    explicit VNLeftMenuView(const ui::Rect& frame) : VNBaseView(frame) {}

private:
    void build();
    void buildHeader(double width, double height);
    void decorate(ui::TableViewCell& cell, int row);

    std::vector<MenuEntry> entries_;
    std::shared_ptr<ui::TableView> table_;
    ui::ViewPtr headerView_;
    std::shared_ptr<ui::ImageView> userHeadImage_;
    std::shared_ptr<ui::TextField> nameTextField_;
    std::shared_ptr<ui::Button> nameButton_;
    std::optional<std::string> activityWords_;
};

}  // namespace strido
