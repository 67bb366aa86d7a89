/*
 * Draws four tab buttons over a rounded bar and marks the chosen one by turning off its taps and
 * giving it a highlight picture. That disabled state is also how highlightedIndex finds the chosen
 * tab. A tap highlights its tab, records that the change came from a tap, and then tells the
 * weakly held delegate. A controller can also call setButtonIndex directly to follow a drag.
 */
#include "wallet/VNSafetySegmentView.h"

#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kBar = ui::Color::rgb(34, 34, 34);
constexpr ui::Color kIdleTitle = ui::Color::rgb(204, 204, 204);
constexpr double kHighlightDuration = 0.2;

// Tag 100 gets the left-end picture, 103 the right-end one, and 101 and 102 the centre one.
const char* highlightFor(int tag) {
    if (tag == VNSafetySegmentView::kFirstTag) return security::kTabLeft;
    if (tag == VNSafetySegmentView::kFirstTag + 3) return security::kTabRight;
    return security::kTabCenter;
}
}  // namespace

VNSafetySegmentView::VNSafetySegmentView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<VNSafetySegmentView> VNSafetySegmentView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<VNSafetySegmentView>(frame);
    view->build();
    return view;
}

void VNSafetySegmentView::build() {
    const double w = frame().width();
    setBackgroundColor(ui::Color::clear());
    auto bar = std::make_shared<ui::View>(ui::Rect::make(20, 20, w - 40, 45));
    bar->setBackgroundColor(kBar);
    bar->layer().setCornerRadius(6);
    bar->setClipsToBounds(true);
    addSubview(bar);
    // A 375-point view, for example, gives four buttons 83.75 wide, covering x 20 to 355.
    buttonWidth = (w - 40) / 4;
    std::weak_ptr<View> weak = weak_from_this();
    for (int i = 0; i < 4; ++i) {
        auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect::make(20 + i * buttonWidth, 20, buttonWidth, 50));
        b->setTitle(security::kTabs[i]);
        b->titleLabel().setFont(ui::Font::named("Helvetica-Bold", 14));
        b->setTitleColor(ui::Color::white());
        b->setContentEdgeInsets(ui::EdgeInsets::make(-5, 0, 5, 0));
        b->setBackgroundColor(ui::Color::clear());
        b->setTag(kFirstTag + i);
        b->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender) {
            if (auto self = std::static_pointer_cast<VNSafetySegmentView>(weak.lock()))
                self->buttonClick(static_cast<ui::Button&>(sender));
        });
        addSubview(b);
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    // At first only tab 0 is marked; the other titles stay white until setButtonIndex greys them.
    buttons_[0]->setBackgroundImage(ui::Image::named(security::kTabLeft));
    buttons_[0]->setUserInteractionEnabled(false);
}

int VNSafetySegmentView::highlightedIndex() const {
    for (int i = 0; i < 4; ++i)
        if (!buttons_[static_cast<std::size_t>(i)]->isUserInteractionEnabled()) return i;
    return -1;
}

void VNSafetySegmentView::setButtonIndex(int index) {
    auto self = std::static_pointer_cast<VNSafetySegmentView>(shared_from_this());
    // self is captured strongly, so the view stays alive until the animation block has run.
    ui::View::animate(kHighlightDuration, [self, index] {
        for (const auto& b : self->buttons_) {
            // An index outside 0-3 matches no tag and leaves every tab enabled and unmarked.
            if (b->tag() == kFirstTag + index) {
                b->setTitleColor(ui::Color::white());
                b->setBackgroundImage(ui::Image::named(highlightFor(b->tag())));
                b->setUserInteractionEnabled(false);
            } else {
                b->setTitleColor(kIdleTitle);
                b->setBackgroundImage(ui::Image());
                b->setUserInteractionEnabled(true);
            }
        }
    });
}

void VNSafetySegmentView::buttonClick(ui::Button& sender) {
    auto keepAlive = shared_from_this();
    // Tags run from kFirstTag, so tag 102 is index 2.
    const int index = sender.tag() - kFirstTag;
    setButtonIndex(index);
    // Set before the delegate runs, so the scroll it starts is treated as a tap and not as a drag
    // that re-highlights tabs.
    segmentType_ = kTypeTapped;
    if (auto d = delegate()) d->didSelectedSafetyViewindex(*this, index);
}

}  // namespace strido
