#pragma once
// The login form: mobile number and password rows, the login button that
// turns green when both hold text, the register and forgotten-password links,
// the typing limits and the checks before a login.
#include <memory>

#include "account/VNTextField_LRView.h"
#include "core/store/VNUserModel.h"
#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"

namespace strido {

class LoginViewDelegate {
public:
    virtual ~LoginViewDelegate() = default;
    // The values to log in with, in a record made for the purpose (only
    // mobileNo and password are set).
    virtual void loginActionWithUserModel(const VNUserModel& model) = 0;
    virtual void registAction() = 0;
    virtual void forgetPwdAction() = 0;
};

class VNLoginView : public VNBaseView {
public:
    static std::shared_ptr<VNLoginView> initWithFrame(const ui::Rect& frame);
    explicit VNLoginView(const ui::Rect& frame);

    std::shared_ptr<LoginViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginViewDelegate> d) { delegate_ = std::move(d); }

    VNTextField_LRViewPtr mobileTextFieldView() const { return mobileTextFieldView_; }
    VNTextField_LRViewPtr passwordTextFieldView() const { return passwordTextFieldView_; }
    std::shared_ptr<ui::Button> loginButton() const { return loginButton_; }
    ui::ViewPtr footerView() const { return footerView_; }
    std::shared_ptr<ui::Button> registButton() const { return registButton_; }
    std::shared_ptr<ui::Button> forgetButton() const { return forgetButton_; }

    void initLoginView();
    // The login button: the checks, then the delegate.
    void loginAction();
    void registAction();
    void forgetAction();
    // Every editing event of both fields: the login button's state.
    void upwdTextFieldDidChage();
    void clearAction();
    // The footer follows the keyboard.
    void loginButtonUpMove();
    void loginButtonDownMove();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;

private:
    std::weak_ptr<LoginViewDelegate> delegate_;
    VNTextField_LRViewPtr mobileTextFieldView_;
    VNTextField_LRViewPtr passwordTextFieldView_;
    std::shared_ptr<ui::Button> loginButton_;
    ui::ViewPtr footerView_;
    std::shared_ptr<ui::Button> registButton_;
    std::shared_ptr<ui::Button> forgetButton_;
};
using VNLoginViewPtr = std::shared_ptr<VNLoginView>;

}  // namespace strido
