#pragma once
// STRIDO_ASSERT_MAIN_THREAD(): the toolkit's views, windows and navigation run
// on the main loop's thread only. In a debug build a call from another thread
// stops the program with where it happened; with NDEBUG it is compiled out.
// (Tests and the simulator make their own thread the main one with
// RunLoop::bindToCurrentThread.)

#include "platform/RunLoop.h"

namespace platform::detail {
[[noreturn]] void mainThreadViolation(const char* function, const char* file, int line);
}  // namespace platform::detail

#ifdef NDEBUG
#define STRIDO_ASSERT_MAIN_THREAD() ((void)0)
#else
#define STRIDO_ASSERT_MAIN_THREAD()                                                                 \
    (::platform::RunLoop::main().isMainThread()                                                     \
         ? (void)0                                                                                  \
         : ::platform::detail::mainThreadViolation(__func__, __FILE__, __LINE__))
#endif
