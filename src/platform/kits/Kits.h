#pragma once
// Puts every kit stand-in back in its first state: nothing recorded, nothing
// scripted, everything available, the health store and contacts undecided.
// For test fixtures and the simulator's start.

namespace platform {

void resetAllKits();

}  // namespace platform
