#pragma once
// The identity step's forms: legal name and ID number (for a card still to be
// bound), or the card on file with the ID number to confirm. A value the
// service already holds is shown read-only; an ID number is shown masked.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/controls/TableView.h"
#include "wallet/VNRechargeCell.h"

namespace strido {

class IdentificationIDDelegate {
public:
    virtual ~IdentificationIDDelegate() = default;
    virtual void nextStepWithNameandID(const std::string& name, const std::string& idNo) = 0;
    virtual void nextStepAction() = 0;
};

class VNIdentificationIDView : public VNBaseView {
public:
    static constexpr int kConfirmButtonTag = 1345;

    // information: {"name", "idNo"}, both texts (absent or null read as "").
    static std::shared_ptr<VNIdentificationIDView> initWithFrameandinformation(const ui::Rect& frame,
                                                                              const nlohmann::json& information);
    explicit VNIdentificationIDView(const ui::Rect& frame);

    std::weak_ptr<IdentificationIDDelegate> delegate;
    std::shared_ptr<ui::TextField> inputNameTextField;
    std::shared_ptr<ui::TextField> inputIDTextField;
    std::shared_ptr<ui::TextField> identificationTextField;
    std::shared_ptr<ui::Button> nextStepButton;

    void nextStepBTNPress();
    void textFieldDidEndEditing(ui::TextField& textField) override;
    // The ID number the form stands for: a read-only one as the service gave it, else as typed.
    std::string idNumber() const;

private:
    void initNotBindCardViewWithFrameandinformation(const nlohmann::json& information);
    void initBindedCardView();
    void refreshButton();
    std::shared_ptr<VNRechargeCardSource> cardSource_;
    std::shared_ptr<ui::TableView> cardTable_;
    std::string givenIdNo_;  // an ID number the service holds (read-only field)
};

}  // namespace strido
