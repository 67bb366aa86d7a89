#pragma once
// The small 3x3 preview of the first drawing while a pattern is being set.
#include <memory>
#include <vector>

#include "account/PCCircle.h"
#include "platform/ui/View.h"

namespace strido {

class PCCircleInfoView : public ui::View {
public:
    PCCircleInfoView();
    explicit PCCircleInfoView(const ui::Rect& frame);

    void lockViewPrepare();
    void layoutSubviews() override;
    // The nine preview circles in subview order (tags 1 to 9).
    const std::vector<PCCirclePtr>& circles() const { return circles_; }

private:
    std::vector<PCCirclePtr> circles_;
};
using PCCircleInfoViewPtr = std::shared_ptr<PCCircleInfoView>;

}  // namespace strido
