#pragma once
// Identity verification, the first step of binding a card: the identity the
// service already holds is asked for, then the legal name and ID number are
// checked (or, for a card on file, confirmed) before the card-binding screen.
#include <memory>
#include <string>

#include "core/widgets/VNPopIndex.h"
#include "core/widgets/VNViewController.h"
#include "wallet/VNIdentificationIDView.h"

namespace strido {

class VNIdentificationIDViewController : public VNViewController,
                                         public VNPopIndexScreen,
                                         public IdentificationIDDelegate {
public:
    void viewDidLoad() override;
    void doBack() override;

    std::shared_ptr<VNIdentificationIDView> identificationView() const { return view_; }

    void nextStepWithNameandID(const std::string& name, const std::string& idNo) override;
    void nextStepAction() override;

private:
    std::shared_ptr<VNIdentificationIDView> view_;
};

}  // namespace strido
