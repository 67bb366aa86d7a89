#pragma once
// The full-screen coin rain used as a reward effect: without a bag (type 0,
// the home screen's first login) or with a reward bag the coins fall into
// (type 2 on the recharge and card-binding screens; type 1 with another bag).
// Each coin is its own image view flown by one animation group (a curved
// path and a shrinking scale) and removed as soon as its flight ends; when
// the last has landed (and the bag has gone) the delegate is told.
//
// The user adds the view over the navigation controller's view, calls
// goldCoinAnimationStart, and removes it in goldCoinAnimationStoped.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace strido {

class GoldCoinAnimationDelegate {
public:
    virtual ~GoldCoinAnimationDelegate() = default;
    virtual void goldCoinAnimationStoped() {}
};

class GoldCoinAnimationView : public ui::View, public ui::AnimationDelegate {
public:
    enum CoinType : unsigned { kCoinsOnly = 0, kRedPacketBag = 1, kRewardBag = 2 };
    static constexpr double kBagSeconds = 0.3;
    static constexpr double kFlightSeconds = 0.6;
    static constexpr double kOverlayAlpha = 0.8;
    static constexpr const char* kFlightKey = "position and transform";

    static std::shared_ptr<GoldCoinAnimationView> initWithFrametype(const ui::Rect& frame, unsigned type);
    GoldCoinAnimationView(const ui::Rect& frame, unsigned type);
    ~GoldCoinAnimationView() override;

    void setDelegate(std::weak_ptr<GoldCoinAnimationDelegate> d) { delegate = std::move(d); }
    void goldCoinAnimationStart();
    void animationDidStop(ui::Animation& animation, bool finished) override;

    // The steps of the rain.
    void goldCoinAnimation();
    void initCoinViewWithInt(int index);
    void setAnimationWithLayer(const std::shared_ptr<ui::ImageView>& coin);
    void playSound();
    void bagShakeAnimation();
    std::shared_ptr<ui::ImageView> goldBagImageView();

    // Seconds between two coins' starts: 0.006 without a bag, 0.01 with one.
    double coinInterval() const;
    // The random source of scatter and paths (a fixed seed by default, so a
    // rain looks the same each time it is played).
    static void setRandomSeed(std::uint32_t seed);

    unsigned coinType = kCoinsOnly;
    int kCoinCountKey = 160;
    int coinCount = 0;
    std::vector<int> coinTagArray;
    std::string bagImageNameString;
    std::weak_ptr<GoldCoinAnimationDelegate> delegate;

private:
    ui::Image coinImage(int index) const;
    int randomInt(int from, int to);  // inclusive
    void tellDelegate();
    std::shared_ptr<ui::ImageView> bag_;
    std::mt19937 random_;
    std::vector<platform::TaskId> pendingCoins_;
};

}  // namespace strido
