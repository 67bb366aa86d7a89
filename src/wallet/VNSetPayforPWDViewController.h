#pragma once
// The first setting of the pay password ("设置支付密码"): the password twice,
// checked here, encrypted under a key fetched for this one request and sent;
// then the set-up chain goes on with the security questions. Back leaves the
// whole chain at once (popIndex).
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/NewestRequest.h"
#include "core/widgets/VNPopIndex.h"
#include "core/widgets/VNViewController.h"
#include "wallet/VNModificationLoginCodeView.h"
#include "wallet/VNPayForModel.h"
#include "wallet/VNSetPayForPWDView.h"

namespace strido {

class VNSetPayforPWDViewController : public VNViewController,
                                     public VNPopIndexScreen,
                                     public setPayForPWDViewDelegate,
                                     public ModificationLoginDelegate {
public:
    // The height the form is told the keyboard has.
    static constexpr double kKeyboardHeight = 226;

    void viewDidLoad() override;
    void doBack() override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    // The password form, made on first use.
    VNSetPayForPWDViewPtr setPayforNextView();
    const VNPayForModel& payforModelData() const { return payforModelData_; }
    // The SMS step (never shown today).
    VNModificationLoginCodeViewPtr setPayforView() const { return setPayforView_; }

    void setPayForPWDViewWithPWDandConfirPwdSting(const std::string& password,
                                                 const std::string& confirmation) override;
    void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                 const std::shared_ptr<ui::Button>& button) override;
    void modificationCodeWithVerificationandPhoneNumber(const std::string& code, const std::string& phone) override;

private:
    void keyArrived(const std::string& password, const VNResponse& response);
    void setAnswered(const VNResponse& response);

    VNSetPayForPWDViewPtr setPayforNextView_;
    VNPayForModel payforModelData_;
    VNModificationLoginCodeViewPtr setPayforView_;
    NewestRequest keyRequests_;  // each send's key request replaces the one before
};

}  // namespace strido
