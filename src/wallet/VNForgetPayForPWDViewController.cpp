/*
 * Shows the user's security questions and sends the typed answers on. getQuestion fetches the
 * questions when the view loads. Only if every expected key holds a non-empty text does it build
 * the answer view, with this controller as its delegate. The answer view calls communitWithAnswer:
 * an accepted reply pushes the reset screen, and a failed one leaves the form in place with a
 * toast.
 */
#include "wallet/VNForgetPayForPWDViewController.h"

#include "core/service/VNPWDManageService.h"
#include "core/util/StringUtils.h"
#include "wallet/SecurityTexts.h"
#include "wallet/VNReSetViewController.h"

namespace strido {

namespace {
// The user's questions as the answer form needs them: three texts under "q1".."q3".
bool isQuestionDict(const nlohmann::json& result) {
    // A single key from kQuestionKeys that is missing, not a string or empty fails the whole set,
    // e.g. q2 holding "".
    if (!result.is_object()) return false;
    for (const char* key : security::kQuestionKeys) {
        auto it = result.find(key);
        if (it == result.end() || !it->is_string() || StringUtils::isNullOrEmpty(it->get<std::string>())) return false;
    }
    return true;
}
}  // namespace

void VNForgetPayForPWDViewController::viewDidLoad() {
    VNViewController::viewDidLoad();
    setTitle(security::kTitleCheckQuestions);
    getQuestion();
}

void VNForgetPayForPWDViewController::getQuestion() {
    // The reply may arrive after the screen is gone; the weak pointer lets the callback do nothing
    // then.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::getListOfquestionsTitleCallback([weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNForgetPayForPWDViewController>(weak.lock());
        if (!self) return;
        // Questions that cannot be shown are as good as none.
        if (!response.isSuccess || !isQuestionDict(response.content())) {
            self->showToastAlertWithMessage(std::optional<std::string>(security::kQuestionsUnavailable));
            return;
        }
        self->questionDict_ = response.content();
        self->setAnswerView_ = VNSetAnswerView::initWithFrameandQuestionDict(self->view()->frame(), self->questionDict_);
        // The aliasing pointer shares the controller's ownership but points at its delegate base.
        self->setAnswerView_->setDelegate(
            std::shared_ptr<setAnswerViewDelegate>(self, static_cast<setAnswerViewDelegate*>(self.get())));
        self->view()->addSubview(self->setAnswerView_);
    });
}

void VNForgetPayForPWDViewController::communitWithAnswer(const nlohmann::json& answers) {
    showProgress();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    VNPWDManageService::setPayPasswordQuestionsTitlesCallback(answers, [weak](const VNResponse& response) {
        auto self = std::static_pointer_cast<VNForgetPayForPWDViewController>(weak.lock());
        if (!self) return;
        self->hideProgress();
        if (!response.isSuccess) {
            self->showToastAlertWithMessage(std::optional<std::string>(response.responseContent));
            return;
        }
        self->pushViewControlleranimated(std::make_shared<VNReSetViewController>(), true);
    });
}

}  // namespace strido
