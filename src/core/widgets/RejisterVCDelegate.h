#pragma once
// The registration screen's delegate, shared by the screens that open it (the
// login screen and the home screen), and the registration screen as they see
// it: whoever opens it sets itself as its delegate.
#include <memory>

namespace strido {

// Told by the registration screen; nothing sends it today.
class rejisterVCDelegate {
public:
    virtual ~rejisterVCDelegate() = default;
    virtual void ChangeToUploadHeadVC() = 0;
};

class RejisterScreen {
public:
    virtual ~RejisterScreen() = default;
    virtual void setDelegate(std::weak_ptr<rejisterVCDelegate> d) = 0;
};

}  // namespace strido
