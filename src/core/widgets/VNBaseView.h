#pragma once
// The base of the larger form views: progress and toasts on the view itself,
// and keyboard hooks for the forms.
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace core {

class VNBaseView : public ui::View {
public:
    using ui::View::View;
    void showProgress();
    void hideProgress();
    // A toast on this view, blank texts included.
    void showToastForViewWithMessage(const std::optional<std::string>& message);
    virtual void keyBoardShowWithHeight(double height) { (void)height; }
    virtual void keyBoardHideWithHeight(double height) { (void)height; }
};

}  // namespace core
