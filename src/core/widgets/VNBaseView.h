#pragma once
// The base of the larger form views: progress and toasts on the view itself,
// keyboard hooks for the forms, and the text-field delegate its fields report to.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/controls/TextField.h"

namespace strido {

class VNBaseView : public ui::View, public ui::TextFieldDelegate {
public:
    using ui::View::View;
    // This view as the delegate of its text fields (kept alive by the view itself).
    std::weak_ptr<ui::TextFieldDelegate> textFieldDelegate();
    void showProgress();
    void hideProgress();
    // A toast on this view, blank texts included.
    void showToastForViewWithMessage(const std::optional<std::string>& message);
    virtual void keyBoardShowWithHeight(double height) { (void)height; }
    virtual void keyBoardHideWithHeight(double height) { (void)height; }
};

}  // namespace strido
