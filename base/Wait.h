#pragma once

// Long waits that let the program go on meanwhile. A wait for another program (a conversion's
// wait for its office program) calls WhileWaiting() about every kWaitTick; whoever started the
// work may set, for as long as a WaitHook lives, what that call does. The window keeps itself
// painted there, shows a progress dialog after a moment, and throws Cancelled when the user
// cancels; the exception unwinds through the destructors that kill the office program's process
// group and remove its private folder, as a stop signal does (Stop.h).
//
//   const softhyph::WaitHook hook([&] { progress.Tick(); });   // may throw Cancelled
//   TakeInFile(name, Origin::Drop, intake);
//
// Without a hook WhileWaiting() does nothing. Hooks belong to the thread that sets them and
// nest: the innermost one runs.

#include <chrono>
#include <functional>

#include "base/Error.h"

namespace softhyph {

inline constexpr std::chrono::milliseconds kWaitTick{50};

// Work the user called off. It is no failure: nothing is reported.
class Cancelled : public Error {
  public:
    Cancelled() : Error("Cancelled.") {}
};

class WaitHook {
  public:
    explicit WaitHook(std::function<void()> tick);
    ~WaitHook();
    WaitHook(const WaitHook&) = delete;
    WaitHook& operator=(const WaitHook&) = delete;

  private:
    std::function<void()> tick_;
    WaitHook* outer_;
};

// Whether a hook is set on this thread: a wait then looks in at least every kWaitTick.
bool HasWaitHook();

// Runs the innermost hook of this thread, if any; what it throws passes through.
void WhileWaiting();

}  // namespace softhyph
