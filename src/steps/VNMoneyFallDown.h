#pragma once
// Coins falling under gravity onto a money bag: twenty coins drop one after
// another, bounce off each other and off a line just above the bag's
// bottom, and a coin that has sunk into the bag when a contact ends
// disappears with a clink. The view removes itself after three seconds.
#include <memory>
#include <random>
#include <vector>

#include "platform/RunLoop.h"
#include "platform/ui/Dynamics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace strido {

class VNMoneyFallDown : public ui::View, public ui::CollisionBehaviorDelegate {
public:
    static constexpr int kCoinCount = 20;
    static constexpr double kLifeSeconds = 3.0;
    static constexpr const char* kBoundary = "pengzhuang";

    static std::shared_ptr<VNMoneyFallDown> initWithFrame(const ui::Rect& frame);
    explicit VNMoneyFallDown(const ui::Rect& frame);
    ~VNMoneyFallDown() override;

    // Coin `index` joins the gravity, collision and item behaviours.
    void addTheNext(int index);
    void removeSelf();
    void collisionBehaviorendedContactForItemwithItem(ui::CollisionBehavior& behavior, ui::View& item1,
                                                      ui::View& item2) override;

    std::vector<std::shared_ptr<ui::ImageView>> imageArray;
    std::shared_ptr<ui::ImageView> bagImageView;
    std::unique_ptr<ui::DynamicAnimator> animator;
    std::shared_ptr<ui::GravityBehavior> gravity;
    std::shared_ptr<ui::CollisionBehavior> collision;
    std::shared_ptr<ui::DynamicItemBehavior> itemBehavior;

private:
    void build();
    double randomFraction();
    std::mt19937 random_{20160602};
    std::vector<platform::TaskId> tasks_;
};

}  // namespace strido
