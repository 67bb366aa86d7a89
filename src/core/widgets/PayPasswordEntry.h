#pragma once
// The six one-character fields of the pay-password box, as a model the box
// view mirrors: one character per field, focus moving forward on a key and
// back on delete, a paste spread over the fields from the focused one on.
#include <array>
#include <string>

namespace strido {

class PayPasswordEntry {
public:
    static constexpr int kFields = 6;

    // Replaces what the focused field holds with `text`, as the keyboard
    // delivers it: empty is the delete key; one or more characters (a paste)
    // fill the focused field and the following ones, one character each, at
    // most up to the sixth field; white space and control characters are dropped.
    void edit(const std::string& text);
    // The user tapped a field.
    void focus(int index);

    int focused() const { return focus_; }  // -1 once the keyboard has gone
    const std::string& field(int index) const { return fields_.at(index); }
    // Six fields each holding a character.
    bool complete() const;
    // The joined characters of the six fields.
    std::string password() const;
    // True once after the sixth field was filled and the keyboard went away
    // with all six present: the moment to fetch a key and send.
    bool takeReadyToSend();

private:
    std::array<std::string, kFields> fields_;
    int focus_ = 0;
    bool ready_ = false;
};

}  // namespace strido
