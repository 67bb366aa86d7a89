#pragma once
// The history's bottom panel: the user's cumulative income (its whole part
// large, its cents small) and cumulative steps, each with its title, picture
// and unit.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace strido {

class VNBottomMessage : public VNBaseView {
public:
    static constexpr int kBigPartTag = 100;
    static constexpr int kSmallPartTag = 110;
    static constexpr double kHeight = 57;

    static std::shared_ptr<VNBottomMessage> init();
    // The income text r (cut at its point) and the steps text t.
    void setRateandSteps(const std::string& rate, const std::string& steps);

    ui::Font bigNumberFont = ui::Font::named("Eurostile", 18);
    ui::Font littleNumberFont = ui::Font::named("Eurostile", 12);
    ui::Font titleFont = ui::Font::systemFont(10);
    ui::Color bigNumberColor = ui::Color::rgb(169, 161, 148);
    ui::Color littleNumberColor = ui::Color::rgb(105, 98, 86);

    ui::ViewPtr rateView;
    std::shared_ptr<ui::Label> bigPart, smallPart;
    std::shared_ptr<ui::ImageView> rateImageView, stepImageView;
    std::shared_ptr<ui::Label> title_steps_lable, steps_lable, golds_unit_lable, steps_unit_lable, titleRateLable;
    ui::ViewPtr divider;

    using VNBaseView::VNBaseView;

private:
    void build();
    void placeIncome();
    ui::Rect stepsTitleHome_, stepImageHome_;
};

}  // namespace strido
