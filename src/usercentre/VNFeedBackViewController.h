/*
 * Declares the feedback screen. It acts as its own text-view, text-field and custom-alert
 * delegate, and keeps the form's views as shared fields so the delegate callbacks can update them.
 * The colours and texts are compile-time constants shared by building and refreshing.
 */
#pragma once
// "意见反馈": a free-text opinion of at most 250 characters and an optional
// contact of at most 30, sent to the application service.
#include <memory>
#include <string>

#include "core/widgets/VNCustomAlertView.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"

namespace strido {

class VNFeedBackViewController : public VNViewController,
                                 public ui::TextViewDelegate,
                                 public ui::TextFieldDelegate,
                                 public VNCustomAlertViewDelegate {
public:
    static constexpr const char* kTitle = "意见反馈";
    static constexpr const char* kHint = "感谢您对Strido的关注，您的反馈对于我们来说是很宝贵的。";
    static constexpr const char* kContactPlaceholder = "你的联系方式：QQ/微信/邮箱";
    static constexpr const char* kSubmitTitle = "提交反馈";
    static constexpr const char* kSentTitle = "提交成功";
    static constexpr const char* kSentMessage = "谢谢您的意见反馈";
    // Used for the borders of both inputs and for the enabled submit button.
    static constexpr ui::Color kActiveColor = ui::Color::rgb(153, 204, 0);
    // The fill of the submit button while it is disabled.
    static constexpr ui::Color kInertColor = ui::Color::rgb(197, 197, 197);

    std::shared_ptr<ui::TextView> feedbackTextView;
    // Shows kHint while the opinion is empty. It is cleared once text is typed.
    std::shared_ptr<ui::Label> placeHolderLabel;
    std::shared_ptr<ui::Label> remindLabel;
    std::shared_ptr<ui::TextField> contactUsTextField;
    std::shared_ptr<ui::Button> submitButton;
    // viewDidLoad overwrites this with usercentre::kFeedbackLimit, and it is restored to that
    // value whenever the opinion is emptied.
    long max_inputLimit = 250;
    // The shown code only resets this to 0, when the opinion is emptied.
    long last_inputLenght = 0;

    void viewDidLoad() override;
    void initFeedBackView();
    void feedbackSubmitAction();

    void textViewDidChange(ui::TextView& textView) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                const std::string& string) override;
    void alertViewclickedButtonAtIndex(VNCustomAlertView& alertView, int buttonIndex) override;

private:
    // The button follows whether the opinion holds text.
    void refreshSubmitButton();
};

}  // namespace strido
