#pragma once
// A user's hands on a window for tests: typing into a field, a tap on a view,
// and finding the view that shows a text.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "platform/ui/controls/TextField.h"

namespace testenv {

// Types into a field as a user does: a tap to focus, then the keys.
inline void typeInto(ui::Window& window, const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    field->becomeFirstResponder();
    window.typeText(text);
}

// A finger on the view, the window laid out first.
inline void tapOn(ui::Window& window, const ui::View& view) {
    window.layoutTree();
    EXPECT_TRUE(window.tapView(view));
}

// The visible view whose displayed text is the text, if any.
inline ui::ViewPtr viewShowing(ui::Window& window, const std::string& text) {
    return window.findView([&](const ui::View& v) { return v.displayedText() == text && !v.isHidden(); });
}

}  // namespace testenv
