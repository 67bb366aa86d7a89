#pragma once
// The security questions ("设置安全问题"), second step of the pay-password
// set-up chain: three different questions picked from the service's list,
// then an answer to each; on success the identity verification follows.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/widgets/VNPopIndex.h"
#include "core/widgets/VNViewController.h"
#include "platform/ui/controls/PickerView.h"
#include "wallet/VNQuestionModel.h"
#include "wallet/VNSetAnswerView.h"
#include "wallet/VNSetSafetyQuestionView.h"

namespace strido {

class VNSetSafetyQuestionViewController : public VNViewController,
                                          public VNPopIndexScreen,
                                          public setSafeQuestionViewDelegate,
                                          public setAnswerViewDelegate,
                                          public ui::PickerViewDataSource,
                                          public ui::PickerViewDelegate {
public:
    void viewDidLoad() override;
    void doBack() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event* event) override;

    // The forms, made on first use.
    VNSetSafetyQuestionViewPtr setSafetyView();
    VNSetAnswerViewPtr setAnswerView();
    ui::PickerViewPtr pickerView() const { return pickerView_; }
    bool isPickerShown() const { return pickerView_ && pickerView_->superview(); }
    const std::vector<VNQuestionModel>& quetionArray() const { return quetionArray_; }
    const std::vector<VNQuestionModel>& theArrayNew() const { return theArrayNew_; }
    const nlohmann::json& choiseDict() const { return choiseDict_; }

    // The service's list of questions.
    void setQuestionArray();
    // The picker's rows for the current row, its own question selected.
    void handleSelectedData();
    // All three rows chosen: the dictionary "q1".."q3" is filled.
    bool handleChoiseArray();

    void selectedAtIndex(int index) override;
    void nextStepWithQuestions() override;
    void communitWithAnswer(const nlohmann::json& answers) override;

    int numberOfComponentsInPickerView(ui::PickerView& pickerView) override;
    int pickerViewNumberOfRowsInComponent(ui::PickerView& pickerView, int component) override;
    std::string pickerViewTitleForRowForComponent(ui::PickerView& pickerView, int row, int component) override;
    void pickerViewDidSelectRowInComponent(ui::PickerView& pickerView, int row, int component) override;

private:
    VNSetSafetyQuestionViewPtr setSafetyView_;
    VNSetAnswerViewPtr setAnswerView_;
    ui::PickerViewPtr pickerView_;
    std::vector<VNQuestionModel> quetionArray_;
    std::vector<VNQuestionModel> theArrayNew_;
    nlohmann::json choiseDict_ = nlohmann::json::object();
};

}  // namespace strido
