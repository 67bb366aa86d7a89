#pragma once
// The forgotten pay password, first step ("验证安全问题"): the user's three
// security questions with answer fields; accepted answers open the reset.
#include <memory>

#include <nlohmann/json.hpp>

#include "core/widgets/VNViewController.h"
#include "wallet/VNSetAnswerView.h"

namespace strido {

class VNForgetPayForPWDViewController : public VNViewController, public setAnswerViewDelegate {
public:
    void viewDidLoad() override;

    const nlohmann::json& questionDict() const { return questionDict_; }
    VNSetAnswerViewPtr setAnswerView() const { return setAnswerView_; }

    // The user's questions (no progress shown for them).
    void getQuestion();
    void communitWithAnswer(const nlohmann::json& answers) override;

private:
    nlohmann::json questionDict_;
    VNSetAnswerViewPtr setAnswerView_;
};

}  // namespace strido
