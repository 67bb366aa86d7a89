/*
 * Plays a coin-drop animation. build lays out the bag and twenty coins stacked at the top, but
 * only the first coin starts under gravity, collision and bounce. Delayed tasks add each other
 * coin, and a last task removes the view after kLifeSeconds. The task ids are kept, so the
 * destructor cancels any still pending. The collision callback clinks and drops coins that have
 * reached the bag.
 */
#include "steps/VNMoneyFallDown.h"

#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
#include "platform/kits/Bundle.h"
#include "platform/ui/SystemServices.h"
#include "steps/StepsViews.h"

namespace strido {

std::shared_ptr<VNMoneyFallDown> VNMoneyFallDown::initWithFrame(const ui::Rect& frame) {
    auto v = std::make_shared<VNMoneyFallDown>(frame);
    v->build();
    return v;
}

VNMoneyFallDown::VNMoneyFallDown(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::white(51 / 255.0, 0.6));
}

VNMoneyFallDown::~VNMoneyFallDown() {
    for (auto id : tasks_) platform::RunLoop::main().cancel(id);
}

// random_ starts from a constant seed, so every instance draws the same sequence of sizes and
// delays.
double VNMoneyFallDown::randomFraction() { return std::uniform_real_distribution<double>(0, 1)(random_); }

void VNMoneyFallDown::build() {
    const double W = stepsviews::screenWidth(), H = stepsviews::screenHeight();
    bagImageView = std::make_shared<ui::ImageView>(ui::Image::named("daizi"));
    const ui::Size bag = bagImageView->bounds().size;
    bagImageView->setFrame(ui::Rect::make((W - bag.width) / 2, H - bag.height - 100, bag.width, bag.height));

    const ui::Image coinImage = ui::Image::named("jinbi");
    for (int i = 0; i < kCoinCount; ++i) {
        // Each coin is 15 to 30 points square. Its centre sits 20 left of the view's middle, in
        // the view's own coordinates. With a frame at x 0 and 375 wide, that is x 167.5.
        const double side = 15 + 15 * randomFraction();
        auto coin = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, side, side));
        coin->setImage(coinImage);
        coin->setContentMode(ui::ContentMode::ScaleAspectFit);
        coin->setCenter({center().x - frame().minX() - 20, side / 2});
        coin->setTag(i + 1);
        imageArray.push_back(coin);
        addSubview(coin);
    }
    std::vector<ui::ViewPtr> first{imageArray.front()};
    animator = std::make_unique<ui::DynamicAnimator>(shared_from_this());
    gravity = ui::GravityBehavior::initWithItems(first);
    collision = ui::CollisionBehavior::initWithItems(first);
    itemBehavior = ui::DynamicItemBehavior::initWithItems(first);
    itemBehavior->elasticity = 0.21;
    // The floor runs 30 points above the bag's bottom, across the full screen width.
    const double line = bagImageView->frame().maxY() - 30;
    collision->addBoundaryWithIdentifierfromPointtoPoint(kBoundary, {0, line}, {W, line});
    collision->translatesReferenceBoundsIntoBoundary = true;
    collision->collisionDelegate = std::dynamic_pointer_cast<ui::CollisionBehaviorDelegate>(shared_from_this());
    animator->addBehavior(gravity);
    animator->addBehavior(collision);
    animator->addBehavior(itemBehavior);
    // The bag is added after the coins, so it draws over them.
    addSubview(bagImageView);  // above the coins

    auto& loop = platform::RunLoop::main();
    for (int i = 1; i < kCoinCount; ++i) {
        // The delay is 1 to 2 seconds. A fraction of 0.25 gives 1.5 s.
        const double delay = 1.0 + 0.5 * (2 * randomFraction());
        tasks_.push_back(loop.postDelayed(delay, platform::weakBind(this, &VNMoneyFallDown::addTheNext, i)));
    }
    tasks_.push_back(loop.postDelayed(kLifeSeconds, platform::weakBind(this, &VNMoneyFallDown::removeSelf)));
}

void VNMoneyFallDown::addTheNext(int index) {
    // Out-of-range indices are ignored. Index 0 already joined in build.
    if (index < 0 || index >= static_cast<int>(imageArray.size())) return;
    const auto& coin = imageArray[static_cast<std::size_t>(index)];
    gravity->addItem(coin);
    collision->addItem(coin);
    itemBehavior->addItem(coin);
}

void VNMoneyFallDown::removeSelf() {
    if (animator) animator->removeAllBehaviors();
    removeFromSuperview();
}

void VNMoneyFallDown::collisionBehaviorendedContactForItemwithItem(ui::CollisionBehavior&, ui::View& item1,
                                                                   ui::View& item2) {
    // The sound plays on every ended contact, and only if the resource is found and a nonzero
    // sound id comes back.
    if (auto path = platform::Bundle::mainBundle().pathForResourceofType("5681", "wav")) {
        auto& sounds = ui::SystemSounds::shared();
        if (const ui::SystemSoundID id = sounds.createSound(*path)) sounds.play(id);
    }
    const double bagTop = bagImageView->frame().minY();
    // A coin whose bottom has passed the bag's top is taken off the screen.
    for (ui::View* coin : {&item1, &item2})
        if (coin->frame().maxY() > bagTop) coin->removeFromSuperview();
}

}  // namespace strido
