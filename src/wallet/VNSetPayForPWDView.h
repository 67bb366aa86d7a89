#pragma once
// The two-field pay-password form of the set and reset screens: the password
// and its confirmation (six characters each, hidden), a reminder and "完成".
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"

namespace strido {

class setPayForPWDViewDelegate {
public:
    virtual ~setPayForPWDViewDelegate() = default;
    // "完成" with the two fields' texts.
    virtual void setPayForPWDViewWithPWDandConfirPwdSting(const std::string& password,
                                                         const std::string& confirmation) = 0;
};

class VNSetPayForPWDView : public VNBaseView {
public:
    static constexpr double kButtonBottomGap = 108;

    static std::shared_ptr<VNSetPayForPWDView> initWithFrame(const ui::Rect& frame);
    explicit VNSetPayForPWDView(const ui::Rect& frame);

    std::shared_ptr<ui::TextField> payfoPWDTextfield;
    std::shared_ptr<ui::TextField> ACKPayfoPWDTextfield;
    std::shared_ptr<ui::Button> communitButton;
    std::shared_ptr<ui::Label> hintLabel;

    std::shared_ptr<setPayForPWDViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<setPayForPWDViewDelegate> d) { delegate_ = std::move(d); }

    void communitBTNPress();
    // The keyboard's height: the button rides above it, and back down.
    void keyBoardShowWithHeight(double height) override;
    void keyBoardHideWithHeight(double height) override;
    // One pay-password field from x to the screen's right edge: number pad,
    // hidden entry, white 15-pt text.
    static std::shared_ptr<ui::TextField> getInputTextFieldWithWidthandPlaceholder(double x,
                                                                                  const std::string& placeholder);
    // Appends the text to the field's end and refreshes the button.
    void setTextFieldreplacementString(ui::TextField& textField, const std::string& string);

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();
    void refreshButton();
    std::weak_ptr<setPayForPWDViewDelegate> delegate_;
};
using VNSetPayForPWDViewPtr = std::shared_ptr<VNSetPayForPWDView>;

}  // namespace strido
