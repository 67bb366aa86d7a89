#pragma once
// The change-of-number screen ("手机号码修改"): a new number, an SMS code
// sent to it, and the change; the record takes the new number and the screen
// that pushed this one is told.
#include <memory>

#include "account/VNChangePhoneNumberView.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"

namespace strido {

// Told the new number after a change (the my-information screen redraws its rows).
class refreshViewDelegate {
public:
    virtual ~refreshViewDelegate() = default;
    virtual void refreshViewWithPhoneNumber(const std::string& phone) = 0;
};

class VNChangePhoneNumberViewController : public VNViewController,
                                          public changePhoneNumberDelegate,
                                          public VNCustomAlertViewDelegate {
public:
    void viewDidLoad() override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    std::shared_ptr<refreshViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<refreshViewDelegate> d) { delegate_ = std::move(d); }
    VNChangePhoneNumberViewPtr changeView() const { return changeView_; }

    void changeWithNewPhoneNumberandVirifity(const std::string& phone, const std::string& code) override;
    void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                 const std::shared_ptr<ui::Button>& button) override;
    // The success alert's button, whichever: back.
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    std::weak_ptr<refreshViewDelegate> delegate_;
    VNChangePhoneNumberViewPtr changeView_;
};

}  // namespace strido
