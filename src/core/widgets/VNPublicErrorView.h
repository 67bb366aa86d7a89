#pragma once
// The in-page error or empty state: a background picture over the whole
// screen and a centred green text; and the no-network page.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextView.h"

namespace strido {

class VNPublicErrorView : public VNBaseView {
public:
    static std::shared_ptr<VNPublicErrorView> initWithDescription(const std::string& description);
    void setDescription(const std::string& description);
    const std::string& description() const { return description_; }
    // The text view showing the description; a text longer than its 100 pt scrolls inside it.
    std::shared_ptr<ui::TextView> desctextView() const { return desctextView_; }
    using VNBaseView::VNBaseView;

private:
    void initImage();
    void initDescroptionLableWithDescription(const std::string& description);
    std::string description_;
    std::shared_ptr<ui::TextView> desctextView_;
};

class VNNotNetworkView : public VNBaseView {
public:
    static constexpr const char* kReminder = "o(≧▽≦)o咦~ 网络傲娇了~\n稍后再来看TA吧！( ^ω^ ) ";
    static std::shared_ptr<VNNotNetworkView> initWithFrame(const ui::Rect& frame);
    std::shared_ptr<ui::Label> remindLabel();
    using VNBaseView::VNBaseView;

private:
    std::shared_ptr<ui::Label> remindLabel_;
};

}  // namespace strido
