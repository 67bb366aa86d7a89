#pragma once
// What a screen may ask of the slide container that holds the side menu and
// the navigation controller (the shell's leftSideVC): open or close the menu,
// and allow or forbid dragging it open.
namespace strido {

class SlideContainer {
public:
    virtual ~SlideContainer() = default;
    virtual void openLeftView() = 0;
    virtual void closeLeftView() = 0;
    virtual void setPanEnabled(bool enabled) = 0;
    virtual bool closed() const = 0;
};

}  // namespace strido
