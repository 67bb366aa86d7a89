// Random play: a seeded stream of user actions chosen from what the screen shows (taps on
// visible views and on points, drags, typing of plain, long and odd text, delete, going to the
// background, steps, waits, the network going off and on, fingerprint answers, now and then a
// registered screen opened by name), played through the runner as script lines. Every action is written to a script that plays the same run again.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Runner.h"

namespace sim {

struct RandomOptions {
    std::uint64_t seed = 1;
    int actions = 300;
    int shotEvery = 50;               // a shot ("random-NNNN") every so many actions, and one at the end
    std::ostream* record = nullptr;   // each action played, as a script line
    // The screens a line may open by class name now ("open CLASS"), so that every screen the
    // app registers is reached, its own way in built or not.
    std::function<std::vector<std::string>()> screens;
};

struct RandomResult {
    bool ok = true;
    int played = 0;                  // actions played
    std::string message;             // why the run failed
    std::vector<std::string> shots;  // PNG paths written
};

// Plays the actions. A run fails when a step fails (it does not settle, a shot cannot be
// written) or a view is left with a frame or bounds that are not finite. Keys are pressed only
// while a field has the focus, so every action is one a script can play again.
RandomResult playRandom(Runner& runner, const RandomOptions& options);

// The first view in the window whose frame or bounds are not finite, described; empty when none.
std::string nonFiniteView(ui::Window& window);

}  // namespace sim
