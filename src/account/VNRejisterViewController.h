#pragma once
// The registration screen ("快速注册"): the checks, the SMS code, the
// registration call, the reply written into the user record, the trial-money
// mark for the home screen, then the application lock's choice and back to
// the home screen.
#include <memory>

#include "account/VNLockChoiceViewController.h"
#include "account/VNRejisterView.h"
#include "core/widgets/RejisterVCDelegate.h"

namespace strido {

class VNRejisterViewController : public VNLockChoiceViewController,
                                 public rejisterViewDelegate,
                                 public RejisterScreen {
public:
    void viewDidLoad() override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    std::shared_ptr<rejisterVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<rejisterVCDelegate> d) override { delegate_ = std::move(d); }
    VNRejisterViewPtr rejisterView() const { return rejisterView_; }

    // The reply's prize, kept.
    double prizeMoney() const { return prizeMoney_; }
    int prizeType() const { return prizeType_; }

    // ---- the form's delegate -------------------------------------------------
    void rejisterWithRejisterMoudle(const VNRejisterMoudle& model) override;
    void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                 const std::shared_ptr<ui::Button>& button) override;
    void openUserAgreement() override;

protected:
    void returnAfterLockChoice() override;

private:
    void registered(const VNResponse& response, const std::string& typedPhone);

    std::weak_ptr<rejisterVCDelegate> delegate_;
    VNRejisterViewPtr rejisterView_;
    double prizeMoney_ = 0;
    int prizeType_ = 0;
};

}  // namespace strido
