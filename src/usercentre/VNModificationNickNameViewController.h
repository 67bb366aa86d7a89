#pragma once
// "昵称": the nickname other users see. The form (one field, a hint and the
// save button) hands the text to the screen, which checks it, sends it,
// stores the new name, tells the side menu and the screen that opened it, and
// closes when its success toast has gone.
#include <memory>
#include <string>

#include "core/widgets/VNBaseView.h"
#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

// The form hands the field's text to its screen.
class modificationNickProtocol {
public:
    virtual ~modificationNickProtocol() = default;
    virtual void communitWithNickName(const std::string& nickName) { (void)nickName; }
};

// Told the stored nickname after a successful change.
class refreshNickNameDelegate {
public:
    virtual ~refreshNickNameDelegate() = default;
    virtual void refreshNickNameWithNickName(const std::string& nickName) { (void)nickName; }
};

class VNModificationNickNameView : public VNBaseView {
public:
    static constexpr const char* kHint = "设置后，其他人将看到你的昵称。";
    static constexpr const char* kSaveTitle = "保存";
    static constexpr ui::Color kActiveColor = ui::Color::rgb(136, 197, 6);
    static constexpr ui::Color kInertColor = ui::Color::rgb(198, 198, 198);

    static std::shared_ptr<VNModificationNickNameView> initWithFrame(const ui::Rect& frame);
    using VNBaseView::VNBaseView;

    std::shared_ptr<ui::TextField> nickNameInputTextField;
    std::shared_ptr<ui::Label> woringLable;
    std::shared_ptr<ui::Button> communitButton;
    ui::Rect originFrame;  // the save button at the bottom
    ui::Rect nomalFrame;   // the save button under the field, while the keyboard is up
    std::weak_ptr<modificationNickProtocol> modificationDelegate;

    // The keyboard came up / went down: the save button moves.
    void upView();
    void downView();
    void clearInputView();
    void communitButtonPress();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;

private:
    void build();
    void setSaveEnabled(bool enabled);
};

class VNModificationNickNameViewController : public VNViewController,
                                             public modificationNickProtocol,
                                             public VNCustomAlertViewDelegate {
public:
    static constexpr const char* kTitle = "昵称";
    static constexpr const char* kFailedText = "昵称修改失败,请重试";
    static constexpr const char* kChangedText = "昵称修改成功";

    std::shared_ptr<VNModificationNickNameView> modificationNickNameView;
    bool canRequestflag = true;
    void setRefreshDelegate(std::weak_ptr<refreshNickNameDelegate> d) { refreshDelegate = std::move(d); }
    std::weak_ptr<refreshNickNameDelegate> refreshDelegate;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void keyboardWillShow(const platform::Notification& note) override;
    void keyboardWillHide(const platform::Notification& note) override;

    void communitWithNickName(const std::string& nickName) override;
    // The success toast has gone: back to the screen before.
    void alertViewDismissAutomaticFinshed() override;
};

}  // namespace strido
