#pragma once
// The card-binding form. For a fresh binding (no card, or a card already
// bound) it asks for the card number, grouped in fours as it is typed; for a
// card on file it asks for the holder's legal name. Then the card's reserved
// mobile number and the six-digit SMS code.
#include <memory>
#include <string>

#include "core/service/VNServiceModels.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace strido {

class bankCardBindingDelegate {
public:
    virtual ~bankCardBindingDelegate() = default;
    virtual void communitWithData(VNBankCardBindingModel model) = 0;
    virtual void sendVirficationWithModelandButton(VNBankCardBindingModel model,
                                                   const std::shared_ptr<ui::Button>& button) = 0;
    virtual void securyBtnClick() = 0;
};

class VNBankCardBindingView : public VNBaseView {
public:
    static constexpr int kFirstFieldTag = 109;
    static constexpr int kPhoneTag = 108;
    static constexpr int kSmsTag = 107;
    static constexpr std::size_t kPhoneLength = 11;
    static constexpr std::size_t kSmsLength = 6;

    static std::shared_ptr<VNBankCardBindingView> initWithFrame(const ui::Rect& frame);
    explicit VNBankCardBindingView(const ui::Rect& frame);

    // A card on file waits for its holder's name (state 0); every other state binds a card number.
    static bool asksForCardNumber();

    std::shared_ptr<ui::TextField> inputBankCardTextfield;
    std::shared_ptr<ui::TextField> inputPhoneNumberTextfield;
    std::shared_ptr<ui::TextField> inputVirficiationTextfield;
    std::shared_ptr<ui::Button> buttonSendInfor;
    std::shared_ptr<ui::Button> commitButton;
    std::shared_ptr<ui::Label> safetyLabel;  // not in state 0
    std::shared_ptr<ui::Label> descriptionLable;  // declared for the form's users; never made
    std::weak_ptr<bankCardBindingDelegate> delegate;

    void sendVerificationCode();
    void communitBTNPress();
    void bzTapGestureAction();
    void clearSmsCodeTextField();
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;

private:
    void initNotBindCardView();
    std::string emptyFirstFieldMessage() const;
    // The card (or name) and the phone as both the SMS request and the
    // binding need them; a toast with badPhone for a phone of the wrong length.
    bool cardAndPhoneReady(const char* badPhone);
    VNBankCardBindingModel model() const;
    bool cardMode_ = true;
};

}  // namespace strido
