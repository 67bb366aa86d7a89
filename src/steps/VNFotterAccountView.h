#pragma once
// The account footer at the bottom of the home screen: the login and register
// buttons for a visitor; for a logged-in user the balance with an optional
// trial-money tag. It also makes the home button and the three round buttons
// of the home screen's add-menu, and shows them open or closed.
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/BubbleMenuButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace strido {

class VNFotterAccountViewDelegate {
public:
    virtual ~VNFotterAccountViewDelegate() = default;
    virtual void loginClickAction() {}
    virtual void registClickAction() {}
    virtual void expAmtHelpClickAction() {}
    virtual void didSelectedMenuButtontitle(int tag, const std::string& title) { (void)tag; (void)title; }
};

class VNFotterAccountView : public VNBaseView, public ui::BubbleMenuButtonDelegate {
public:
    static constexpr int kTransferInTag = 100;
    static constexpr int kTransferOutTag = 101;
    static constexpr int kDetailsTag = 102;

    static std::shared_ptr<VNFotterAccountView> initWithFrame(const ui::Rect& frame);
    explicit VNFotterAccountView(const ui::Rect& frame) : VNBaseView(frame) {}

    void changeCurrentIncomeAndRateAndBalanceAmt(const std::string& balance);
    void createExpAmtViewWithExpAmt(float expAmt);
    void removeExpAmtView();
    std::shared_ptr<ui::ImageView> createHomeButtonView();
    const std::vector<ui::ButtonPtr>& createMenuButton();

    // Targets.
    void loginAction();
    void registAction();
    void expTapGestureAction();
    void buttonClick(ui::Control& sender);

    // The add-menu opens and closes: the home button and the buttons change their pictures.
    void bubbleMenuButtonWillExpand(ui::BubbleMenuButton& menu) override;
    void bubbleMenuButtonDidCollapse(ui::BubbleMenuButton& menu) override;

    std::weak_ptr<VNFotterAccountViewDelegate> delegate;
    std::shared_ptr<ui::Label> titleLabel, _balanceLabel, _expAmtLabel;
    std::shared_ptr<ui::ImageView> _expAmtImage, _homeButtonView;
    std::vector<ui::ButtonPtr> _menuButtonArray;
    std::shared_ptr<ui::Button> loginButton, registButton;

private:
    void initFotterAccountView();
};

}  // namespace strido
