#pragma once
// A minimal text input for tests, as text fields are: it can be focused,
// typing appends and delete removes the last byte.

#include <string>

#include "platform/ui/View.h"

namespace testsupport {

class FakeTextInput : public ui::View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    bool isTextInput() const override { return true; }
    void insertText(const std::string& t) override { text += t; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
    bool hasText() const override { return !text.empty(); }
    std::string displayedText() const override { return text; }
    std::string text;
};

}  // namespace testsupport
