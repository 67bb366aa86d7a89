/*
 * Plays a reward coin rain as an overlay. For the two bag types, the bag first fades in and drops
 * to mid-screen over kBagSeconds; then goldCoinAnimation plays a sound and queues kCoinCountKey
 * coin launches on the main run loop, coinInterval apart. Each launch adds a tagged coin view and
 * flies it in along a random curve with one animation group, whose delegate is this view. Each
 * stop removes the oldest coin and counts it. The final count fades the bag out (bag types) and
 * then tells the delegate.
 */
#include "steps/GoldCoinAnimationView.h"

#include <cmath>
#include <map>

#include "platform/gfx/GraphicsContext.h"

#include "platform/RunLoop.h"
#include "platform/WeakBind.h"
#include "platform/kits/Bundle.h"
#include "platform/ui/SystemServices.h"

namespace strido {

namespace {
// Read once per view, by the constructor; two views built with the same seed draw the same scatter
// and paths.
std::uint32_t g_seed = 20160601;
}  // namespace

// Affects only views constructed afterwards, since random_ is seeded from g_seed at construction.
void GoldCoinAnimationView::setRandomSeed(std::uint32_t seed) { g_seed = seed; }

std::shared_ptr<GoldCoinAnimationView> GoldCoinAnimationView::initWithFrametype(const ui::Rect& frame, unsigned type) {
    auto v = std::make_shared<GoldCoinAnimationView>(frame, type);
    // The bag is added at creation with alpha 0, so it already exists when goldCoinAnimationStart
    // animates it in.
    if (type == kRedPacketBag || type == kRewardBag) v->addSubview(v->goldBagImageView());
    return v;
}

GoldCoinAnimationView::GoldCoinAnimationView(const ui::Rect& frame, unsigned type) : ui::View(frame), random_(g_seed) {
    const bool withBag = type == kRedPacketBag || type == kRewardBag;
    setBackgroundColor(withBag ? ui::Color::black() : ui::Color::clear());
    // The whole overlay is seen at 0.8. Without a bag it holds nothing but
    // coins, so each coin's picture is drawn at 0.8 itself: the same look,
    // without compositing a screen-sized layer on every frame of the rain.
    setAlpha(withBag ? kOverlayAlpha : 1.0);
    coinType = type;
    // The last coin starts at 159 × 0.006 = 0.954 s without a bag, or 69 × 0.01 = 0.69 s with one.
    kCoinCountKey = type == kCoinsOnly ? 160 : 70;
    // Any type other than 1 or 2 leaves the name empty; only goldBagImageView reads it.
    if (type == kRewardBag) bagImageNameString = "icon_jiangli_bags";
    if (type == kRedPacketBag) bagImageNameString = "icon_hongbao_bags";
}

GoldCoinAnimationView::~GoldCoinAnimationView() {
    // Launches that goldCoinAnimation queued and that have not yet run are cancelled, so none
    // fires for a dead view.
    for (auto id : pendingCoins_) platform::RunLoop::main().cancel(id);
}

std::shared_ptr<ui::ImageView> GoldCoinAnimationView::goldBagImageView() {
    if (!bag_) {
        bag_ = std::make_shared<ui::ImageView>(ui::Image::named(bagImageNameString));
        // Starts invisible at the top edge, 10 points right of centre; goldCoinAnimationStart
        // moves it to height / 2 − 20.
        bag_->setCenter({bounds().size.width / 2 + 10, 0});
        bag_->setAlpha(0);
        bag_->setAccessibilityIdentifier("coinBag");
    }
    return bag_;
}

double GoldCoinAnimationView::coinInterval() const { return coinType == kCoinsOnly ? 0.006 : 0.01; }

int GoldCoinAnimationView::randomInt(int from, int to) {
    if (to < from) return from;
    return std::uniform_int_distribution<int>(from, to)(random_);
}

void GoldCoinAnimationView::goldCoinAnimationStart() {
    if (coinType == kRedPacketBag || coinType == kRewardBag) {
        auto bag = goldBagImageView();
        const double w = bounds().size.width, h = bounds().size.height;
        std::weak_ptr<ui::View> weak = weak_from_this();
        ui::View::animate(
            kBagSeconds, [bag, w, h] {
                bag->setCenter({w / 2 + 10, h / 2 - 20});
                bag->setAlpha(1);
            },
            [weak](bool) {
                // The weak pointer keeps the completion from holding the view alive; if the view
                // is gone, the rain never starts.
                if (auto self = std::static_pointer_cast<GoldCoinAnimationView>(weak.lock())) self->goldCoinAnimation();
            });
        return;
    }
    goldCoinAnimation();
}

void GoldCoinAnimationView::goldCoinAnimation() {
    playSound();
    // Reset so animationDidStop counts this rain from zero.
    coinCount = 0;
    auto& loop = platform::RunLoop::main();
    for (int i = 0; i < kCoinCountKey; ++i) {
        pendingCoins_.push_back(
            loop.postDelayed(i * coinInterval(), platform::weakBind(this, &GoldCoinAnimationView::initCoinViewWithInt, i)));
    }
}

// The coin picture as the overlay shows it: the named picture at the overlay's alpha (made once).
ui::Image GoldCoinAnimationView::coinImage(int index) const {
    // Even indexes get picture 1 and odd ones picture 2.
    const std::string name = "icon_coin_" + std::to_string(index % 2 + 1);
    if (coinType != kCoinsOnly) return ui::Image::named(name);
    // Shared by every view and rebuilt whenever the named picture's scale no longer matches the
    // cached one.
    static std::map<std::string, ui::Image> faded;
    auto it = faded.find(name);
    const ui::Image named = ui::Image::named(name);
    if (it == faded.end() || it->second.scale() != named.scale()) {
        const ui::Image made = gfx::Image::draw(named.size(), named.scale(), [&named](gfx::GraphicsContext& c) {
            c.setAlpha(kOverlayAlpha);
            c.drawImage(named, ui::Point{0, 0});
        });
        it = faded.insert_or_assign(name, made).first;
    }
    return it->second;
}

void GoldCoinAnimationView::initCoinViewWithInt(int index) {
    auto coin = std::make_shared<ui::ImageView>(coinImage(index));
    const int a = randomInt(0, 39);
    const int f = randomInt(-1, 1);
    // d runs from −39 to 39 and is 0 whenever f is 0; for example, a = 25 and f = −1 put a bagless
    // coin at w / 2 − 75.
    const double d = a * f;
    const double w = bounds().size.width, h = bounds().size.height;
    if (coinType == kCoinsOnly)
        coin->setCenter({w / 2 - 50 + d, h - 18});
    else
        coin->setCenter({w / 2 - 15 + d, h / 2 - 30});
    // Tags run from 1 to kCoinCountKey, and coinTagArray keeps them in launch order for
    // animationDidStop.
    coin->setTag(index + 1);
    coinTagArray.push_back(index + 1);
    addSubview(coin);
    setAnimationWithLayer(coin);
}

void GoldCoinAnimationView::setAnimationWithLayer(const std::shared_ptr<ui::ImageView>& coin) {
    const ui::Point p = coin->center();
    // The start x is drawn from 0–319 whatever the view's width.
    const double r = randomInt(0, 319);
    // Without a bag, the flight starts at y = 150; with one, it starts just below the bottom edge.
    const double y0 = coinType == kCoinsOnly ? 150 : std::trunc(bounds().size.height + coin->bounds().size.height);
    // If p.y is below 1, the range is empty and randomInt returns 0.
    const int k = randomInt(0, static_cast<int>(std::trunc(p.y)) - 1);
    // k / 2 is integer division. With a bag, the control point lies above the landing point (h =
    // 600, p.y = 270, k = 100 gives −220), so the coin arcs down onto the bag.
    const double cy = coinType == kCoinsOnly ? p.y + k / 2 : k / 2 - p.y;

    ui::AnimationPath path;
    path.moveTo({r, y0});
    path.addQuadCurveTo({(r + p.x) / 2, cy}, p);
    auto position = ui::KeyframeAnimation::withKeyPath("position");
    position->path = path;

    // s runs from 1.0 to 1.9, and the coin shrinks to half of that by landing.
    const double s = 1.0 + 0.1 * randomInt(0, 9);
    auto scale = ui::KeyframeAnimation::withKeyPath("transform");
    scale->values = {ui::AffineTransform::scale(s, s), ui::AffineTransform::scale(s / 2, s / 2)};
    scale->timingFunctions = {ui::TimingFunction::easeOut(), ui::TimingFunction::easeIn()};

    auto group = ui::AnimationGroup::make();
    group->animations = {position, scale};
    group->duration = kFlightSeconds;
    group->fillMode = ui::FillMode::Forwards;
    // Holds the last frame until the coin is removed, so it does not jump back to its start.
    group->removedOnCompletion = false;
    // shared_from_this requires the view to be owned by a shared_ptr, as initWithFrametype makes
    // it.
    group->delegate = std::dynamic_pointer_cast<ui::AnimationDelegate>(shared_from_this());
    coin->layer().addAnimation(group, kFlightKey);
}

void GoldCoinAnimationView::animationDidStop(ui::Animation& animation, bool finished) {
    (void)finished;
    // Only animation groups count; any other stop reported here is ignored.
    if (!dynamic_cast<ui::AnimationGroup*>(&animation)) return;
    // Coins leave in the order they started.
    if (!coinTagArray.empty()) {
        // Removes the oldest coin still shown, not necessarily the one that stopped; flights are
        // equally long and start in order.
        const int tag = coinTagArray.front();
        coinTagArray.erase(coinTagArray.begin());
        for (const auto& sub : subviews()) {
            if (sub->tag() == tag) {
                sub->removeFromSuperview();
                break;
            }
        }
    }
    ++coinCount;
    // The count reaches kCoinCountKey once per rain, so the ending runs once.
    if (coinCount != kCoinCountKey) return;
    if (coinType == kRedPacketBag || coinType == kRewardBag)
        bagShakeAnimation();
    else
        tellDelegate();
}

void GoldCoinAnimationView::bagShakeAnimation() {
    auto bag = goldBagImageView();
    const double w = bounds().size.width, h = bounds().size.height;
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(
        kBagSeconds, [bag, w, h] {
            // The bag rises to 250 points above the bottom edge while fading out.
            bag->setCenter({w / 2 + 10, h - 250});
            bag->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = std::static_pointer_cast<GoldCoinAnimationView>(weak.lock())) self->tellDelegate();
        });
}

void GoldCoinAnimationView::tellDelegate() {
    // Drops the launch ids, so the destructor then has nothing to cancel.
    pendingCoins_.clear();
    if (auto d = delegate.lock()) d->goldCoinAnimationStoped();
}

void GoldCoinAnimationView::playSound() {
    auto path = platform::Bundle::mainBundle().pathForResourceofType("GoldCoinDrop", "wav");
    if (!path) return;  // no sound in the bundle: the rain runs silently
    auto& sounds = ui::SystemSounds::shared();
    // An id of 0 means the sound could not be created, and nothing plays.
    if (const ui::SystemSoundID id = sounds.createSound(*path)) sounds.play(id);
}

}  // namespace strido
