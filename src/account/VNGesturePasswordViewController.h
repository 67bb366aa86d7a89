#pragma once
// The gesture password screen ("手势密码"), pushed from the password
// management screen: a set-mode gesture view without the fingerprint button.
#include <memory>

#include "account/VNGestureView.h"
#include "core/widgets/VNViewController.h"

namespace strido {

class VNGesturePasswordViewController : public VNViewController, public VNGestureViewDelegate {
public:
    void viewDidLoad() override;
    void didSetGesturePasswordSuessed(VNGestureView& view) override;

    VNGestureViewPtr gestureView() const { return gestureView_; }

private:
    VNGestureViewPtr gestureView_;
};

}  // namespace strido
