#pragma once
// The app-wide overlay in three kinds: a toast that leaves by itself, an alert
// with up to two buttons whose taps go to a delegate, and the six-digit
// pay-password box that fetches a fresh key, encrypts and hands the cipher
// text on. The overlay covers its host and takes every touch while it is up.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/widgets/PayPasswordEntry.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/TextField.h"

namespace ui {
class Button;
}  // namespace ui

namespace strido {

class VNCustomAlertView;

class VNCustomAlertViewDelegate {
public:
    virtual ~VNCustomAlertViewDelegate() = default;
    // An alert button was tapped (cancel 0, other 1, a lone other button 3).
    virtual void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) {
        (void)alertView;
        (void)buttonIndex;
    }
    // A toast has faded out.
    virtual void alertViewDismissAutomaticFinshed() {}
    // The pay-password box succeeded: the encrypted pay password.
    virtual void inputViewDismissAutomaticFinshed(const std::string& cipherText) { (void)cipherText; }
};

class VNCustomAlertView : public ui::View, public ui::TextFieldDelegate {
public:
    using Text = std::optional<std::string>;
    enum Kind { kToast = 0, kAlert = 1, kPayPassword = 2 };
    static constexpr double kPopDuration = 0.3;
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kKeyboardStrip = 216;

    static std::shared_ptr<VNCustomAlertView> initWithToastMessagedelegate(
        const Text& message, std::weak_ptr<VNCustomAlertViewDelegate> delegate = {});
    static std::shared_ptr<VNCustomAlertView> initWithTitlemessagedelegatecancelButtonTitleotherButtonTitles(
        const Text& title, const Text& message, std::weak_ptr<VNCustomAlertViewDelegate> delegate,
        const Text& cancelButtonTitle, const Text& otherButtonTitle);
    static std::shared_ptr<VNCustomAlertView> initWithInputViewTitledelegate(
        const Text& title, std::weak_ptr<VNCustomAlertViewDelegate> delegate);

    void showAlertViewOn(const ui::ViewPtr& host);
    void dismissAlertView();

    // Blank as the overlay tests its texts: absent, empty, or only white space
    // other than newlines.
    static bool isNullOrEmpty(const Text& text);

    int viewType = kToast;
    std::weak_ptr<VNCustomAlertViewDelegate> delegate;
    Text titleString, messageString, cancelButtonTitleString, otherButtonTitleString;
    bool isDismissAlertAutomatic = false;
    float alertDuration = 1.5f;
    bool isShowAlert = false;
    float messageUp_Height = 20;

    // The box of a toast or an alert; of the pay-password box; the keyboard strip.
    ui::ViewPtr titleView();
    ui::ViewPtr inputView();
    ui::ViewPtr inputDownView();
    const std::vector<std::shared_ptr<ui::TextField>>& textFieldArray() const { return textFields_; }
    // The alert's buttons, left to right (empty for a toast or a buttonless alert).
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    // The six fields' model (what is typed, where the focus is).
    const PayPasswordEntry& payPasswordEntry() const { return entry_; }
    bool isDismissing() const { return dismissing_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

    // The six digit fields report to the overlay.
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldEndEditing(ui::TextField& textField) override;
    void textFieldDidEndEditing(ui::TextField& textField) override;

    VNCustomAlertView();
    ~VNCustomAlertView() override;

private:
    void creatToastView();
    void creatAlertView();
    void creatInputView();
    void exChangeOutdurup(const ui::ViewPtr& box, double duration, bool up);
    void animationDidStopfinished(bool finished);
    void buttonClick(int tag);
    void getAESKeyWithPassword(const std::string& password);
    // After a key: the focus moves on to the next field; after the sixth the keyboard goes.
    void retreatFromCurrentTextField(ui::TextField& textField);
    // After the delete key: the focus moves back to the field whose digit was erased.
    void advanceFromCurrentTextField(ui::TextField& textField);
    void fieldEdited(int index, const std::string& replacement);
    void fieldTapped(int index);
    void showEntryTexts();
    void focusEntryField();
    void sendWhenReady();
    ui::ViewPtr box() const;

    ui::ViewPtr titleView_, inputView_, inputDownView_;
    std::vector<std::shared_ptr<ui::TextField>> textFields_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    PayPasswordEntry entry_;
    bool dismissing_ = false;
    bool fetchingKey_ = false;
};

}  // namespace strido
