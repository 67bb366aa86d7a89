#pragma once
// "关于我们": the head picture with the official WeChat account (a tap copies
// it) and the hotline, a five-row menu (brand story, safety guarantee,
// feedback, the maker's microblog page, version) and a note on the use of the
// health data; and the brand-story page its first row opens.
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/VNViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/controls/TextView.h"

namespace strido {

class VNAboutUsViewController : public VNViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "关于我们";
    static constexpr const char* kWeChatLine = "微信号：Strido";
    static constexpr const char* kWeChatAccount = "Strido";
    static constexpr const char* kHotlinePrefix = "客服热线：";
    static constexpr const char* kCopiedMessage = "微信号已经复制，您可以直接去微信客户端搜索公众号关注";
    static constexpr const char* kVersionFormatPrefix = "当前版本：V";
    static constexpr const char* kHealthNote =
        "StridoAPP会在您的授权允许下获取苹果手机官方“健康”应用中的运动步数用于计算相关运动收益。";
    static constexpr const char* kFollowFailedText = "关注失败";
    static constexpr const char* kCellId = "menuCell";
    static constexpr double kFooterHeight = 80;

    std::vector<std::string> menusArray;
    std::shared_ptr<ui::Label> versionLabel;
    std::shared_ptr<ui::TableView> menuTableView;

    void viewDidLoad() override;
    // Builds the head; answers the y at which the menu starts.
    double initHeadView();
    void initMenuTableViewWithOriginY(double y);
    // The WeChat line's target: copies the account and says so.
    void handle();
    // Asks the share kit to follow the maker's microblog account.
    void followSinaWeiboClickHandler();
    double rowHeight() const;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
    double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    ui::ViewPtr tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& ip) override;
};

// "从无到有，Strido为谁而生": the brand story.
class VNSecurityViewController : public VNViewController {
public:
    static constexpr const char* kTitle = "从无到有，Strido为谁而生";
    static const char* const kBrandStory;
    void viewDidLoad() override;
    // Made on first read.
    std::shared_ptr<ui::TextView> textView();

private:
    std::shared_ptr<ui::TextView> textView_;
};

}  // namespace strido
