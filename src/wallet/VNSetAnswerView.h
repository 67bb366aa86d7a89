#pragma once
// The answer form: the three chosen questions, each with an answer field,
// and "完成". Used when the questions are set and when they are answered to
// reset a forgotten pay password.
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/widgets/VNBaseView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace strido {

class setAnswerViewDelegate {
public:
    virtual ~setAnswerViewDelegate() = default;
    // {"q1", "q2", "q3": the questions; "a1", "a2", "a3": the answers}.
    virtual void communitWithAnswer(const nlohmann::json& answers) = 0;
};

class VNSetAnswerView : public VNBaseView {
public:
    // questions: {"q1", "q2", "q3"}; a missing or non-text question shows and sends "".
    static std::shared_ptr<VNSetAnswerView> initWithFrameandQuestionDict(const ui::Rect& frame,
                                                                        const nlohmann::json& questions);
    VNSetAnswerView(const ui::Rect& frame, nlohmann::json questions);

    const nlohmann::json& quetionDict() const { return quetionDict_; }
    std::shared_ptr<ui::TextField> inputAnswer1, inputAnswer2, inputAnswer3;
    std::shared_ptr<ui::Button> communitButton;
    std::array<std::shared_ptr<ui::Label>, 3> questionLabels;

    std::shared_ptr<setAnswerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<setAnswerViewDelegate> d) { delegate_ = std::move(d); }

    // The question in the dictionary under "q1".."q3", or "".
    std::string question(int index) const;
    void communitBTNPress();
    static std::shared_ptr<ui::Label> lableByOriginYandString(double y, const std::string& text);
    static std::shared_ptr<ui::TextField> getInputTextFieldWithWidth(double x);
    bool textFieldShouldReturn(ui::TextField& textField) override;

private:
    void build();
    nlohmann::json quetionDict_;
    std::weak_ptr<setAnswerViewDelegate> delegate_;
};
using VNSetAnswerViewPtr = std::shared_ptr<VNSetAnswerView>;

}  // namespace strido
