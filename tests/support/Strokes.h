#pragma once
// Finger strokes for tests: one finger down at a point, moving through
// others in small steps as a finger does at 60 Hz, and up at the last.
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "platform/ui/Window.h"

namespace testenv {

// The window points at the centres of a view's subviews tagged by the digits of `tags` ("1236").
inline std::vector<gfx::Point> tagCentres(ui::View& grid, const std::string& tags) {
    std::vector<gfx::Point> points;
    if (auto* w = grid.window()) w->layoutTree();
    for (char c : tags) {
        auto v = grid.viewWithTag(c - '0');
        if (!v || v.get() == &grid) continue;
        points.push_back(v->convertPointToView(v->bounds().center(), nullptr));
    }
    return points;
}

// Down at the first point, through the others (stepsPerLeg moves each, a
// frame apart on the virtual clock), up at the last.
inline void strokeThrough(ui::Window& window, const std::vector<gfx::Point>& points, int stepsPerLeg = 6) {
    if (points.empty()) return;
    window.sendTouch(ui::TouchPhase::Began, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const gfx::Point a = points[i - 1], b = points[i];
        for (int s = 1; s <= stepsPerLeg; ++s) {
            const double t = static_cast<double>(s) / stepsPerLeg;
            platform::RunLoop::main().advance(1.0 / 60);
            window.sendTouch(ui::TouchPhase::Moved, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    window.sendTouch(ui::TouchPhase::Ended, points.back());
}

}  // namespace testenv
