#pragma once
// The question form: three rows, each showing the question chosen for it
// (or "问题1".."问题3"), which open the question picker, and "下一步".
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace strido {

class setSafeQuestionViewDelegate {
public:
    virtual ~setSafeQuestionViewDelegate() = default;
    // A row (by tag 1, 2, 3) was touched.
    virtual void selectedAtIndex(int index) { (void)index; }
    virtual void nextStepWithQuestions() {}
};

class VNSetSafetyQuestionView : public ui::View {
public:
    static constexpr int kTitleTag = 100;
    static constexpr int kArrowTag = 200;

    static std::shared_ptr<VNSetSafetyQuestionView> initWithFrame(const ui::Rect& frame);
    explicit VNSetSafetyQuestionView(const ui::Rect& frame);

    // One row: a dark band with a caption and a down arrow.
    static std::shared_ptr<ui::Control> createBGControlWithOriginYandText(double y, const std::string& text);

    std::shared_ptr<ui::Control> question1, question2, question3;
    // The row last touched (none at first).
    std::shared_ptr<ui::Control> currentControl;
    // The titles chosen for rows 1 to 3 (empty until chosen).
    std::string qustion1, qustion2, qustion3;
    std::shared_ptr<ui::Button> nextStepButton;
    // Unused: the screen owns the question picker.
    std::shared_ptr<ui::View> pickView;

    std::shared_ptr<setSafeQuestionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<setSafeQuestionViewDelegate> d) { delegate_ = std::move(d); }

    void pickerTouchDown(ui::Control& row);
    void nextStepBTNPress();
    // The titles of rows 1, 2, 3, then the current row's title.
    std::vector<std::string> getArrayTitle() const;
    // The current row shows the title and takes it as its choice.
    void refreshTitle(const std::string& title);
    // The current row's arrow points down again.
    void allDown();

private:
    void build();
    std::weak_ptr<setSafeQuestionViewDelegate> delegate_;
};
using VNSetSafetyQuestionViewPtr = std::shared_ptr<VNSetSafetyQuestionView>;

}  // namespace strido
