/*
 * Runs the question step: the service's list of questions is fetched when the view loads, a
 * touched row on the form opens a picker offering questions for that row, and each picked title is
 * written back into the form. Once all three rows have a title, the choices go into choiseDict_,
 * the form gives way to the answer form built from them, and the answers are sent. On success the
 * identity screen is pushed, one level further along the pop chain.
 */
#include "wallet/VNSetSafetyQuestionViewController.h"

#include "core/service/VNPWDManageService.h"
#include "core/util/StringUtils.h"
#include "platform/Device.h"
#include "wallet/SecurityRules.h"
#include "wallet/SecurityTexts.h"

namespace strido {

void VNSetSafetyQuestionViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(security::kTitleSetQuestions);
    view()->setBackgroundColor(ui::Color::rgb(14, 14, 14));
    theArrayNew_.clear();
    choiseDict_ = nlohmann::json::object();
    setQuestionArray();
    view()->addSubview(setSafetyView());

    const double W = platform::Device::current().screenWidth;
    const double H = platform::Device::current().screenHeight;
    // The picker is made here but shown only when a row is touched. Its data source and delegate
    // use the aliasing constructor: they point at this object's interface bases while sharing
    // ownership of the controller.
    pickerView_ = std::make_shared<ui::PickerView>(ui::Rect::make(0, H - 180, W, 200));
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setBackgroundColor(ui::Color::white());
    pickerView_->setAccessibilityIdentifier(security::kIdQuestionPicker);
    pickerView_->setDataSource(
        std::shared_ptr<ui::PickerViewDataSource>(shared_from_this(), static_cast<ui::PickerViewDataSource*>(this)));
    pickerView_->setDelegate(
        std::shared_ptr<ui::PickerViewDelegate>(shared_from_this(), static_cast<ui::PickerViewDelegate*>(this)));
}

VNSetSafetyQuestionViewPtr VNSetSafetyQuestionViewController::setSafetyView() {
    if (!setSafetyView_) {
        setSafetyView_ = VNSetSafetyQuestionView::initWithFrame(view()->bounds());
        setSafetyView_->setDelegate(std::shared_ptr<setSafeQuestionViewDelegate>(
            shared_from_this(), static_cast<setSafeQuestionViewDelegate*>(this)));
    }
    return setSafetyView_;
}

VNSetAnswerViewPtr VNSetSafetyQuestionViewController::setAnswerView() {
    if (!setAnswerView_) {
        // Built once, from choiseDict_ as it stands on the first call, so handleChoiseArray must
        // have filled the dictionary before this runs.
        setAnswerView_ = VNSetAnswerView::initWithFrameandQuestionDict(view()->bounds(), choiseDict_);
        setAnswerView_->setDelegate(
            std::shared_ptr<setAnswerViewDelegate>(shared_from_this(), static_cast<setAnswerViewDelegate*>(this)));
    }
    return setAnswerView_;
}

void VNSetSafetyQuestionViewController::setQuestionArray() {
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::getListOfquestionsCallback([weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNSetSafetyQuestionViewController>(weak.lock());
        if (!self) return;
        self->hideAllProgress();
        // A failed request shows the service's text, and a reply that is not a list shows the
        // generic server error; in either case the question list stays as it was.
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        if (!response.content().is_array()) {
            self->showToastAlertWithMessage(std::optional<std::string>(net::kServerErrorText));
            return;
        }
        self->quetionArray_.clear();
        for (const auto& entry : response.content()) {
            auto q = VNQuestionModel::initWithDict(entry);
            // A question without a title could never be told from "not chosen".
            if (StringUtils::isNullOrEmpty(q.questionTitle)) continue;
            self->quetionArray_.push_back(q);
            self->theArrayNew_.push_back(q);
        }
    });
}

void VNSetSafetyQuestionViewController::handleSelectedData() {
    auto titles = setSafetyView()->getArrayTitle();
    // The fourth title belongs to the current row, so the rows offered and the row selected are
    // worked out for that row.
    auto rows = security::questionRowsFor(quetionArray_, titles[0], titles[1], titles[2], titles[3]);
    theArrayNew_ = rows.rows;
    pickerView_->reloadAllComponents();
    // The row with nothing left to offer keeps what it shows.
    if (theArrayNew_.empty()) return;
    pickerView_->selectRow(rows.selected, 0, true);
    // Calling the selection handler directly makes the current row take the selected title at
    // once, as if the user had picked it.
    pickerViewDidSelectRowInComponent(*pickerView_, rows.selected, 0);
}

bool VNSetSafetyQuestionViewController::handleChoiseArray() {
    auto titles = setSafetyView()->getArrayTitle();
    for (int i = 0; i < 3; ++i)
        if (StringUtils::isNullOrEmpty(titles[static_cast<std::size_t>(i)])) return false;
    // Reached only with all three titles present, so the dictionary is never left half filled.
    for (int i = 0; i < 3; ++i) choiseDict_[security::kQuestionKeys[i]] = titles[static_cast<std::size_t>(i)];
    return true;
}

void VNSetSafetyQuestionViewController::selectedAtIndex(int) {
    // Nothing to pick from until the list has come.
    if (quetionArray_.empty()) return;
    // The form makes the touched row current before calling here, so the picker is filled for that
    // row.
    handleSelectedData();
    pickerView_->reloadAllComponents();
    if (!pickerView_->superview()) view()->addSubview(pickerView_);
}

void VNSetSafetyQuestionViewController::nextStepWithQuestions() {
    if (!handleChoiseArray()) return;
    if (pickerView_) pickerView_->removeFromSuperview();
    setSafetyView()->removeFromSuperview();
    view()->addSubview(setAnswerView());
}

void VNSetSafetyQuestionViewController::communitWithAnswer(const nlohmann::json& answers) {
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::setPayPasswordQuestionsCallback(answers, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNSetSafetyQuestionViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        auto identity = makeScreen("VNIdentificationIDViewController", "身份认证");
        // The identity screen, when it takes part in the pop chain, gets an index one above this
        // screen's.
        if (auto chain = popIndexScreen(identity)) chain->setPopIndex(self->popIndex + 1);
        self->pushViewControlleranimated(identity, true);
    });
}

void VNSetSafetyQuestionViewController::doBack() {
    if (auto nav = navigation()) VNPopIndexScreen::popBack(*nav, popIndex);
}

void VNSetSafetyQuestionViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event* event) {
    // A touch elsewhere closes the picker and points the current row's arrow down again.
    if (setSafetyView_) setSafetyView_->allDown();
    VNViewController::touchesBegan(touches, event);
    if (pickerView_) pickerView_->removeFromSuperview();
}

int VNSetSafetyQuestionViewController::numberOfComponentsInPickerView(ui::PickerView&) { return 1; }

int VNSetSafetyQuestionViewController::pickerViewNumberOfRowsInComponent(ui::PickerView&, int) {
    return static_cast<int>(theArrayNew_.size());
}

std::string VNSetSafetyQuestionViewController::pickerViewTitleForRowForComponent(ui::PickerView&, int row, int) {
    // An out-of-range row gets an empty title.
    if (row < 0 || row >= static_cast<int>(theArrayNew_.size())) return {};
    return theArrayNew_[static_cast<std::size_t>(row)].questionTitle;
}

void VNSetSafetyQuestionViewController::pickerViewDidSelectRowInComponent(ui::PickerView&, int row, int) {
    // An out-of-range row is ignored, so the form keeps its title.
    if (row < 0 || row >= static_cast<int>(theArrayNew_.size())) return;
    setSafetyView()->refreshTitle(theArrayNew_[static_cast<std::size_t>(row)].questionTitle);
}

}  // namespace strido
