#pragma once
// The side menu screen: entries for the login state, the head image and
// name, the invitation gate, the activity words and the one-time hint.
#include <memory>
#include <string>

#include "app/VNLeftMenuView.h"
#include "core/widgets/HeadImageDisplay.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/ImageView.h"

namespace strido {

class VNLeftMenuController : public VNViewController, public VNLeftMenuDelegate, public HeadImageDisplay {
public:
    static constexpr const char* kHintImageName = "headImageLeader";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~VNLeftMenuController() override;

    void initLeftMenuView();
    void refreshLeftMenuView();
    void didSelectRowAction(int row) override;
    void changeHeadImage() override;
    void changeName() override;
    void pushVCanimated(const ui::ViewControllerPtr& vc, bool animated);
    void skipToActivityView();
    void skipToHelpView();
    void enterRecommendView();
    // Pushes the history screen (the menu closes first); no entry sends it.
    void skipToHistoryIncomeView();
    void pushToInformationViewControllerWithString(const std::string& what);
    // Unlike the base screen's toast, blank texts are shown too, on this screen's view.
    void showToastAlertWithMessage(const std::optional<std::string>& message) override;
    std::shared_ptr<ui::ImageView> leaderView();
    // A new head image, shown on the menu at once.
    void refreshHeadImageWithImageData(const std::string& imageData) override;

    std::shared_ptr<VNLeftMenuView> leftMenuView() const { return leftMenuView_; }
    int flag = 0;
    long long actFlag = 0;

private:
    void closeMenu();
    void inviteGate();
    std::shared_ptr<VNLeftMenuView> leftMenuView_;
    std::shared_ptr<ui::ImageView> leaderView_;
};

}  // namespace strido
