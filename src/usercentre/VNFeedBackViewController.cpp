/*
 * Builds and runs the feedback form: a bordered opinion text view with an overlaid hint label, a
 * remaining-count label, a contact field and a submit button, all on one panel under the bar. Each
 * change to the opinion goes through usercentre::feedbackOpinionAfterChange, which reports the
 * remaining count and may return a shortened text. The submit button is enabled only while the
 * opinion is non-empty. On submit, the local checks run first, then the account service is called.
 * A successful reply shows an OK alert. A click on any button of the custom alert this screen
 * delegates for clears both inputs and pops the screen.
 */
#include "usercentre/VNFeedBackViewController.h"

#include "core/service/VNAccountService.h"
#include "core/widgets/OKAlert.h"
#include "core/widgets/ShellNotifications.h"
#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "platform/WeakBind.h"
#include "usercentre/UserCentreRules.h"

namespace strido {

namespace {
constexpr ui::Color kPanel = ui::Color::rgb(17, 17, 17);
constexpr ui::Color kDim = ui::Color::rgb(51, 51, 51);
}  // namespace

void VNFeedBackViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(kPanel);
    // Set before the view is built, because the remaining-count label's first text is made from
    // it.
    max_inputLimit = usercentre::kFeedbackLimit;
    initFeedBackView();
}

void VNFeedBackViewController::initFeedBackView() {
    auto& d = platform::Device::current();
    const double W = d.screenWidth, H = d.screenHeight;
    // The panel starts 64 pt down, below the navigation bar.
    auto panel = std::make_shared<ui::View>(ui::Rect::make(0, 64, W, H));
    panel->setBackgroundColor(kPanel);
    view()->addSubview(panel);
    auto self = std::static_pointer_cast<VNFeedBackViewController>(shared_from_this());

    // One third of the screen, less 20 pt. For example, H = 667 gives about 202 pt.
    feedbackTextView = std::make_shared<ui::TextView>(ui::Rect::make(20, 21, W - 40, H / 3 - 20));
    feedbackTextView->setBackgroundColor(ui::Color::clear());
    feedbackTextView->layer().setBorderWidth(1);
    feedbackTextView->layer().setBorderColor(kActiveColor);
    feedbackTextView->setFont(ui::Font::systemFont(15));
    feedbackTextView->setTextColor(ui::Color::rgb(204, 204, 204));
    feedbackTextView->setEditable(true);
    feedbackTextView->setAccessibilityIdentifier("feedbackText");
    feedbackTextView->setTextViewDelegate(std::shared_ptr<ui::TextViewDelegate>(self, static_cast<ui::TextViewDelegate*>(this)));
    panel->addSubview(feedbackTextView);

    const ui::Rect tv = feedbackTextView->frame();
    // The hint sits inside the text view at its top-left. Taps pass through it to the text view
    // underneath.
    placeHolderLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 0, tv.width(), 50));
    placeHolderLabel->setText(kHint);
    placeHolderLabel->setFont(ui::Font::systemFont(15));
    placeHolderLabel->setTextColor(kDim);
    placeHolderLabel->setNumberOfLines(2);
    placeHolderLabel->setUserInteractionEnabled(false);
    feedbackTextView->addSubview(placeHolderLabel);

    // Directly under the text view, right-aligned. x = 20 matches the text view's left edge.
    remindLabel = std::make_shared<ui::Label>(ui::Rect::make(20, tv.maxY(), tv.width(), 20));
    remindLabel->setBackgroundColor(ui::Color::clear());
    remindLabel->setTextAlignment(ui::TextAlignment::Right);
    remindLabel->setFont(ui::Font::systemFont(12));
    remindLabel->setTextColor(kDim);
    remindLabel->setText(usercentre::remindText(max_inputLimit));
    panel->addSubview(remindLabel);

    // 20 pt below the count label, with the same x and width as the opinion box.
    contactUsTextField = std::make_shared<ui::TextField>(ui::Rect::make(tv.x(), remindLabel->frame().maxY() + 20, tv.width(), 44));
    contactUsTextField->layer().setBorderWidth(1);
    contactUsTextField->layer().setBorderColor(kActiveColor);
    contactUsTextField->setFont(ui::Font::systemFont(13));
    contactUsTextField->setTextColor(ui::Color::white());
    gfx::AttributedString placeholder(kContactPlaceholder);
    placeholder.addFont(ui::Font::systemFont(13), gfx::Range::make(0, placeholder.length()));
    placeholder.addColor(kDim, gfx::Range::make(0, placeholder.length()));
    contactUsTextField->setAttributedPlaceholder(placeholder);
    contactUsTextField->setAccessibilityIdentifier("feedbackContact");
    contactUsTextField->setDelegate(std::shared_ptr<ui::TextFieldDelegate>(self, static_cast<ui::TextFieldDelegate*>(this)));
    panel->addSubview(contactUsTextField);

    // The button is placed 151 pt above the screen bottom. It starts grey and ignores taps until
    // the opinion has text.
    submitButton = VNControls::createButtonWithTitleoriginY(kSubmitTitle, H - 151);
    submitButton->setBackgroundColor(kInertColor);
    submitButton->setUserInteractionEnabled(false);
    submitButton->addAction(ui::ControlEvent::TouchUpInside,
                            platform::weakBind(this, &VNFeedBackViewController::feedbackSubmitAction));
    panel->addSubview(submitButton);
}

void VNFeedBackViewController::refreshSubmitButton() {
    // Only the opinion counts. The contact field never enables the button.
    const bool hasText = feedbackTextView && !feedbackTextView->text().empty();
    submitButton->setBackgroundColor(hasText ? kActiveColor : kInertColor);
    submitButton->setUserInteractionEnabled(hasText);
}

void VNFeedBackViewController::textViewDidChange(ui::TextView& textView) {
    // The hint is cleared by setting empty text, not by hiding the label.
    if (!textView.text().empty()) {
        placeHolderLabel->setText("");
        auto opinion = usercentre::feedbackOpinionAfterChange(textView.text());
        remindLabel->setText(usercentre::remindText(opinion.remaining));
        // The text is replaced only when the rules cut it. The count label already shows the
        // remaining count for the cut text.
        if (opinion.cut) textView.setText(opinion.text);
    } else {
        // An emptied opinion restores the full limit, the full count and the hint.
        last_inputLenght = 0;
        max_inputLimit = usercentre::kFeedbackLimit;
        remindLabel->setText(usercentre::remindText(max_inputLimit));
        placeHolderLabel->setText(kHint);
    }
    refreshSubmitButton();
}

bool VNFeedBackViewController::textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                      const std::string&) {
    // Runs before the field's change is applied. That is fine here, because the button state reads
    // only the opinion. Every edit is allowed.
    refreshSubmitButton();
    return true;
}

void VNFeedBackViewController::feedbackSubmitAction() {
    const std::string opinion = feedbackTextView->text();
    const std::string contact = contactUsTextField->text();
    // A non-empty refusal is shown as a toast, and nothing is sent.
    if (auto refusal = usercentre::feedbackRefusal(opinion, contact)) {
        showToastAlertWithMessage(refusal);
        return;
    }
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The callback holds only a weak pointer, so a reply after the screen has closed is dropped.
    // When the screen is alive, progress is hidden before either outcome.
    VNAccountService::feedbackWithContentcontactUscallback(opinion, contact, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNFeedBackViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        showOKAlert(*self, kSentTitle, kSentMessage);
    });
}

void VNFeedBackViewController::alertViewclickedButtonAtIndex(VNCustomAlertView&, int) {
    // Clearing the inputs before popping leaves the screen blank if it is shown again.
    feedbackTextView->setText("");
    contactUsTextField->setText("");
    popViewControllerAnimated(true);
}

}  // namespace strido
