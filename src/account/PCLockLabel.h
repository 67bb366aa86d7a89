#pragma once
// The gesture lock's message line, in three styles: normal (grey), warning
// (green) and warning with a shake (amber).
#include "platform/ui/Label.h"

namespace strido {

class PCLockLabel : public ui::Label {
public:
    PCLockLabel();
    explicit PCLockLabel(const ui::Rect& frame);

    void showNormalMsg(const std::string& message);
    void showWarnMsg(const std::string& message);
    void showWarnMsgAndShake(const std::string& message);

private:
    void viewPrepare();
};

}  // namespace strido
