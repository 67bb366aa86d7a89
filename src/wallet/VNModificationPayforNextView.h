#pragma once
// The change-of-pay-password form: old password, new password and its
// confirmation (six characters each, hidden), and "完成", which rides up
// while the keyboard is shown.
#include <memory>
#include <string>

#include "core/service/VNServiceModels.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"

namespace strido {

class modificationPayViewDelegate {
public:
    virtual ~modificationPayViewDelegate() = default;
    virtual void payfoViewNextBTNPressWithData(const VNPayForCodeModel& data) = 0;
};

class VNModificationPayforNextView : public VNBaseView {
public:
    static std::shared_ptr<VNModificationPayforNextView> initWithFrame(const ui::Rect& frame);
    explicit VNModificationPayforNextView(const ui::Rect& frame);

    std::shared_ptr<ui::TextField> oldPayforPWDtextField;
    std::shared_ptr<ui::TextField> payfoPWDTextfield;
    std::shared_ptr<ui::TextField> ACKPayfoPWDTextfield;
    std::shared_ptr<ui::Button> communitButton;
    VNPayForCodeModel payFordata;
    ui::Rect frameOrigin;
    ui::Rect frameUpview;

    std::shared_ptr<modificationPayViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<modificationPayViewDelegate> d) { delegate_ = std::move(d); }

    void communitBTNPress();
    void UpView();
    void DownView();
    // One pay-password field from x to the screen's right edge: number pad,
    // hidden entry, white 15-pt text.
    static std::shared_ptr<ui::TextField> getInputTextFieldWithWidthandPlaceholder(double x,
                                                                                  const std::string& placeholder);

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();
    bool allFilled() const;
    void setButtonReady(bool ready);
    std::weak_ptr<modificationPayViewDelegate> delegate_;
};
using VNModificationPayforNextViewPtr = std::shared_ptr<VNModificationPayforNextView>;

}  // namespace strido
