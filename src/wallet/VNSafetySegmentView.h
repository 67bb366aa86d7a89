#pragma once
// The safety pages' tab bar: four titles on a dark rounded bar; the chosen
// tab is white on its highlight picture and takes no taps.
#include <array>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace strido {

class VNSafetySegmentViewDelegate {
public:
    virtual ~VNSafetySegmentViewDelegate() = default;
    // A tab (0-3) was tapped.
    virtual void didSelectedSafetyViewindex(class VNSafetySegmentView& segmentView, int index) = 0;
};

class VNSafetySegmentView : public ui::View {
public:
    static constexpr int kFirstTag = 100;
    // 0 after a tab tap, 1 while the user drags the pages.
    static constexpr int kTypeTapped = 0;
    static constexpr int kTypeDragging = 1;

    static std::shared_ptr<VNSafetySegmentView> initWithFrame(const ui::Rect& frame);
    explicit VNSafetySegmentView(const ui::Rect& frame);

    std::shared_ptr<VNSafetySegmentViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VNSafetySegmentViewDelegate> d) { delegate_ = std::move(d); }

    int segmentType() const { return segmentType_; }
    void setSegmentType(int type) { segmentType_ = type; }
    double buttonWidth = 0;
    int buttonIndex = 0;

    const std::array<std::shared_ptr<ui::Button>, 4>& buttons() const { return buttons_; }
    // The highlighted tab, or -1.
    int highlightedIndex() const;

    void buttonClick(ui::Button& sender);
    // Highlights tab i (0.2 s).
    void setButtonIndex(int index);

private:
    void build();
    std::weak_ptr<VNSafetySegmentViewDelegate> delegate_;
    int segmentType_ = kTypeTapped;
    std::array<std::shared_ptr<ui::Button>, 4> buttons_;
};
using VNSafetySegmentViewPtr = std::shared_ptr<VNSafetySegmentView>;

}  // namespace strido
