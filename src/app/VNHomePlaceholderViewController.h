#pragma once
// The home screen's place until the home screen itself is built: its title,
// the menu button, the side-menu refresh when it comes on screen and the
// slide drag while it is visible.
#include "core/widgets/VNViewController.h"

namespace strido {

class VNHomePlaceholderViewController : public VNViewController {
public:
    static constexpr const char* kTitle = "Strido";
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void openMenuAction();
};

}  // namespace strido
