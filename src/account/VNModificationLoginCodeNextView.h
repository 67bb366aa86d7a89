/*
 * Declares the change-login-password form view and the delegate interface that receives what it
 * collects. The view owns three hidden-entry fields and a done button, and exposes the record it
 * keeps in moudel_. The form reaches the delegate through communitWithData, and holds the delegate
 * only weakly, so the view never keeps its delegate alive. UpView and DownView move the form
 * between restingFrame_ and raisedFrame_, and the screen's keyboard notifications call them.
 */
#pragma once
// The change-of-login-password form: old password, new password and its
// confirmation (all hidden as typed), and "完成".
#include <memory>

#include "core/service/VNServiceModels.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"

namespace strido {

class ModificationLoginCodeNextdelegate {
public:
    virtual ~ModificationLoginCodeNextdelegate() = default;
    // The whole record arrives, confirmation included; the controller shown does the checking, not
    // the view.
    virtual void communitWithData(const VNPWDManageMoudel& model) = 0;
};

class VNModificationLoginCodeNextView : public VNBaseView {
public:
    static std::shared_ptr<VNModificationLoginCodeNextView> initWithFrame(const ui::Rect& frame);
    explicit VNModificationLoginCodeNextView(const ui::Rect& frame);

    // Returns null once the delegate is gone, so every caller has to test the result before using
    // it.
    std::shared_ptr<ModificationLoginCodeNextdelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ModificationLoginCodeNextdelegate> d) { delegate_ = std::move(d); }

    std::shared_ptr<ui::TextField> oldField() const { return oldField_; }
    std::shared_ptr<ui::TextField> newField() const { return newField_; }
    std::shared_ptr<ui::TextField> confirmField() const { return confirmField_; }
    std::shared_ptr<ui::Button> doneButton() const { return doneButton_; }
    ui::Rect restingFrame() const { return restingFrame_; }
    ui::Rect raisedFrame() const { return raisedFrame_; }
    const VNPWDManageMoudel& moudel() const { return moudel_; }

    void communitBTNPress();
    // A hidden-entry field at (x, 0) reaching to the screen's right edge.
    std::shared_ptr<ui::TextField> getInputTextFieldWithWidthandPlaceholder(double x, const std::string& placeholder);
    void UpView();
    void DownView();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    bool textFieldShouldEndEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();
    void setDoneButton(const std::string& oldText, const std::string& newText, const std::string& confirmText);

    // Weak on purpose; the controller shown sets it to an aliasing pointer into itself, so the
    // link lapses with the controller.
    std::weak_ptr<ModificationLoginCodeNextdelegate> delegate_;
    std::shared_ptr<ui::TextField> oldField_, newField_, confirmField_;
    std::shared_ptr<ui::Button> doneButton_;
    ui::Rect restingFrame_, raisedFrame_;
    // The record exposed through moudel(); it is a copy owned by the view, not shared with the
    // delegate.
    VNPWDManageMoudel moudel_;
};
using VNModificationLoginCodeNextViewPtr = std::shared_ptr<VNModificationLoginCodeNextView>;

}  // namespace strido
