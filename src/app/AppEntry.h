#pragma once
// The application's entry: the delegate the platform's application loop runs.
#include <memory>

#include "platform/ui/Application.h"

namespace strido {

std::shared_ptr<ui::ApplicationDelegate> makeApplicationDelegate();

}  // namespace strido
