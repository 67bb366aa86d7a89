/*
 * Builds the three-question answer form, and on "完成" trims and checks the answers, then hands
 * questions and answers to the delegate as one JSON object. The factory constructs the view and
 * then calls build. build lays out a question label above an answer row holding a text field,
 * three times down the screen, and pins the button near the bottom. question() reads the stored
 * dictionary on every call, so the labels and the object sent carry the same text.
 * communitBTNPress relies on build having filled all three field pointers.
 */
#include "wallet/VNSetAnswerView.h"

#include "core/widgets/VNControls.h"
#include "platform/Device.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"

namespace strido {

namespace {
constexpr ui::Color kBackground = ui::Color::rgb(14, 14, 14);
constexpr ui::Color kAnswerText = ui::Color::rgb(191, 191, 191);
constexpr ui::Color kGreen = ui::Color::rgb(153, 204, 0);
}  // namespace

VNSetAnswerView::VNSetAnswerView(const ui::Rect& frame, nlohmann::json questions)
    : VNBaseView(frame), quetionDict_(std::move(questions)) {}

std::shared_ptr<VNSetAnswerView> VNSetAnswerView::initWithFrameandQuestionDict(const ui::Rect& frame,
                                                                              const nlohmann::json& questions) {
    // build runs only after make_shared has given the view an owner, so that weak_from_this inside
    // it is not empty and the button's action can reach the view.
    auto view = std::make_shared<VNSetAnswerView>(frame, questions);
    view->build();
    return view;
}

std::string VNSetAnswerView::question(int index) const {
    // Only indices 0 to 2 have keys. Any other index, or a dictionary that is not an object,
    // yields "".
    if (index < 0 || index > 2 || !quetionDict_.is_object()) return {};
    auto it = quetionDict_.find(security::kQuestionKeys[index]);
    // A key that holds a number, null or anything but text also yields "", rather than letting
    // get<std::string> throw.
    return it != quetionDict_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<ui::Label> VNSetAnswerView::lableByOriginYandString(double y, const std::string& text) {
    return VNControls::lableByOriginYandString(y, text);
}

std::shared_ptr<ui::TextField> VNSetAnswerView::getInputTextFieldWithWidth(double x) {
    const double W = platform::Device::current().screenWidth;
    // The field runs from x to the screen's right edge, 45 high, at the top of its row.
    auto field = std::make_shared<ui::TextField>(ui::Rect::make(x, 0, W - x, 45));
    field->setFont(ui::Font::systemFont(15));
    field->setTextColor(kAnswerText);
    field->setKeyboardType(ui::KeyboardType::Default);
    return field;
}

void VNSetAnswerView::build() {
    const double H = platform::Device::current().screenHeight;
    setBackgroundColor(kBackground);
    std::shared_ptr<ui::TextField>* fields[3] = {&inputAnswer1, &inputAnswer2, &inputAnswer3};
    // y starts at 85 and then moves to 18 below each finished row. x of -1 means the field offset
    // is not yet known.
    double y = 85;
    double x = -1;
    for (int i = 0; i < 3; ++i) {
        auto label = lableByOriginYandString(y, question(i));
        addSubview(label);
        questionLabels[static_cast<std::size_t>(i)] = label;
        auto row = VNControls::createBGViewWithOriginYandText(label->frame().maxY() + 10, security::kRowAnswer);
        // The offset is taken once, from the first row's caption: 15 past its right edge, or 35 if
        // no caption is found. All three fields then line up; a caption ending at 70 puts every
        // field at 85.
        if (x < 0) {
            auto caption = row->viewWithTag(VNControls::kCaptionTag);
            x = (caption ? caption->frame().maxX() : 20) + 15;
        }
        auto field = getInputTextFieldWithWidth(x);
        field->setDelegate(textFieldDelegate());
        // The identifiers run from 1 to 3, matching the question keys.
        field->setAccessibilityIdentifier(std::string(security::kIdAnswer) + std::to_string(i + 1));
        row->addSubview(field);
        addSubview(row);
        *fields[i] = field;
        y = row->frame().maxY() + 18;
    }
    communitButton = VNControls::createTheNewButtonWithTitleoriginY(account::kButtonDone, 0);
    ui::Rect bf = communitButton->frame();
    // The button is placed 108 above the screen's bottom, going by the device height rather than
    // this view's frame.
    bf.origin.y = H - bf.height() - 108;
    communitButton->setFrame(bf);
    communitButton->setBackgroundColor(kGreen);
    std::weak_ptr<View> weak = weak_from_this();
    // The closure holds the view weakly, so the button it belongs to does not keep the view alive.
    communitButton->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<VNSetAnswerView>(weak.lock())) self->communitBTNPress();
    });
    addSubview(communitButton);
}

void VNSetAnswerView::communitBTNPress() {
    // This keeps the view alive while the delegate runs, even if the delegate removes it from its
    // parent.
    auto keepAlive = shared_from_this();
    // The answers as the user meant them: blanks around them are not part of the answer.
    const std::array<std::string, 3> answers = {security::trimAnswer(inputAnswer1->text()),
                                                security::trimAnswer(inputAnswer2->text()),
                                                security::trimAnswer(inputAnswer3->text())};
    switch (security::checkAnswers(answers)) {
    // An empty answer returns silently with no toast. Only over-long answers are reported.
    case security::AnswerCheck::SomeEmpty: return;
    case security::AnswerCheck::SomeTooLong:
        showToastForViewWithMessage(std::string(security::kAnswerTooLong));
        return;
    case security::AnswerCheck::Ready: break;
    }
    nlohmann::json dict = nlohmann::json::object();
    for (int i = 0; i < 3; ++i) {
        // The questions go out as question() returns them, so a missing question is sent as "",
        // just as it was shown.
        dict[security::kQuestionKeys[i]] = question(i);
        dict[security::kAnswerKeys[i]] = answers[static_cast<std::size_t>(i)];
    }
    if (auto d = delegate()) d->communitWithAnswer(dict);
}

bool VNSetAnswerView::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

}  // namespace strido
