#pragma once
// The step panel above the gauge: today's steps, the energy burnt and the
// user's current rank, each in a column that can be tapped.
#include <cstdint>
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace strido {

class VNStepInfoViewDelegate {
public:
    virtual ~VNStepInfoViewDelegate() = default;
    virtual void stepHelpTapAction() {}
    virtual void historyIncomTapAction() {}
};

class VNStepInfoView : public VNBaseView {
public:
    static std::shared_ptr<VNStepInfoView> initWithFrame(const ui::Rect& frame);
    explicit VNStepInfoView(const ui::Rect& frame) : VNBaseView(frame) {}

    void changeStepAndKcalInfokcal(long steps, float kcal);
    // The rank (the name is the panel's older use).
    void changeYesterdayIncomeInfo(const std::string& rank);
    ui::ViewPtr createCuttingLineWithy(double x, double y);
    void stepHelpTapGestureAction();
    void historyIncomeTapGestureAction();

    std::weak_ptr<VNStepInfoViewDelegate> delegate;
    double viewWidth = 0;
    ui::ViewPtr todayStepView, kcalView, rankView;
    std::shared_ptr<ui::ImageView> stepIcon;
    std::shared_ptr<ui::Label> _stepNumLabel, _kcalLabel, _incomeLabel;

private:
    void initStepInfoView();
    ui::ViewPtr column(const ui::Rect& frame, bool rank);
};

}  // namespace strido
