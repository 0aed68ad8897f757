#pragma once

// Work that the window waits for on a thread of its own, so that the window's thread goes on
// through the wait's hook (base/Wait.h) meanwhile: a large paste is read into R1 and R2 so while
// the window repaints.
//
//   const softhyph::WaitHook hook([] { QCoreApplication::processEvents(...); });
//   RunAside([&] { R1.Load(read().formatted); });   // the hook runs every kAsideTick meanwhile
//
// RunAside returns once the work is done, and throws what the work threw. What the hook throws
// (the user's Cancel) waits for the work's end, then passes on: nothing outlives the call. The
// hook must leave alone whatever the work touches. Without a hook the call merely waits; work
// that ends at once never calls the hook.

#include <chrono>
#include <functional>

inline constexpr std::chrono::milliseconds kAsideTick{20};

void RunAside(const std::function<void()>& work);
