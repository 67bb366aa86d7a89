/*
 * Declares the change-of-number form view and the interface it reports to. The view owns the
 * new-number and code fields and the SMS and done buttons, hands them out through read-only
 * accessors, and answers its fields' text events through the three overrides. The interface takes
 * the number plus the SMS button for a code request, and the number plus the code for the change
 * itself. The view holds its receiver weakly, so delegate() yields null once the receiver has
 * gone.
 */
#pragma once
// The change-of-number form: the new number with its clear button, the SMS
// code with its button, and "完成"; the typing limits and the checks.
#include <memory>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"

namespace strido {

class changePhoneNumberDelegate {
public:
    virtual ~changePhoneNumberDelegate() = default;
    virtual void changeWithNewPhoneNumberandVirifity(const std::string& phone, const std::string& code) = 0;
    // The button goes along with the number so the receiver can pass it on to the SMS request, as
    // the screen's implementation does.
    virtual void sendVirficationWithPhoneNumberandButton(const std::string& phone,
                                                         const std::shared_ptr<ui::Button>& button) = 0;
};

class VNChangePhoneNumberView : public VNBaseView {
public:
    static std::shared_ptr<VNChangePhoneNumberView> initWithFrame(const ui::Rect& frame);
    explicit VNChangePhoneNumberView(const ui::Rect& frame);

    // Locks the weak pointer on each call, so callers must check for null before use.
    std::shared_ptr<changePhoneNumberDelegate> delegate() const { return delegate_.lock(); }
    // Weak, so that the view does not keep alive the screen that owns it through changeView_.
    void setDelegate(std::weak_ptr<changePhoneNumberDelegate> d) { delegate_ = std::move(d); }

    std::shared_ptr<ui::TextField> phoneField() const { return phoneField_; }
    std::shared_ptr<ui::TextField> codeField() const { return codeField_; }
    std::shared_ptr<ui::Button> smsButton() const { return smsButton_; }
    std::shared_ptr<ui::Button> doneButton() const { return doneButton_; }
    // Two stored frames for the form's position, returned by value.
    ui::Rect restingFrame() const { return restingFrame_; }
    ui::Rect raisedFrame() const { return raisedFrame_; }

    void sendVerificationCode();
    void nextStepBTNPress();
    void clearAction();
    void upView();
    void downView();

    // Returns whether the proposed edit is let into the field.
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();
    void setDoneButton(const std::string& phone, const std::string& code);

    std::weak_ptr<changePhoneNumberDelegate> delegate_;
    std::shared_ptr<ui::TextField> phoneField_;
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::Button> smsButton_;
    std::shared_ptr<ui::Button> doneButton_;
    ui::Rect restingFrame_, raisedFrame_;
};
using VNChangePhoneNumberViewPtr = std::shared_ptr<VNChangePhoneNumberView>;

}  // namespace strido
