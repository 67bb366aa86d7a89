#pragma once
// What the home screen's views share: the accent colours and the screen sizes
// their layouts go by.
#include <memory>

#include "platform/Device.h"
#include "platform/WeakBind.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Types.h"

namespace strido::stepsviews {

// The application's accent green (153/204/0) and the rank's gold (243/189/0).
inline constexpr ui::Color kGreen = ui::Color::rgb(153, 204, 0);
inline constexpr ui::Color kGold = ui::Color::rgb(243, 189, 0);

inline double screenHeight() { return platform::Device::current().screenHeight; }
inline double screenWidth() { return platform::Device::current().screenWidth; }
// The 568-point layout; it also serves a shorter screen, as narrow as that one.
inline bool isSmallScreen() { return platform::Device::current().isSmallScreen(); }

// A tap recogniser calling a method of a view held weakly.
template <class T>
std::shared_ptr<ui::TapGestureRecognizer> tapRecognizer(T* self, void (T::*method)()) {
    return std::make_shared<ui::TapGestureRecognizer>(
        [call = platform::weakBind(self, method)](ui::GestureRecognizer& g) {
            if (g.state() == ui::GestureStateRecognized) call();
        });
}

}  // namespace strido::stepsviews
