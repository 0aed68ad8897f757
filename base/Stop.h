#pragma once

// Stopping on a signal without leaving anything behind. SIGINT, SIGTERM and SIGHUP, once
// CatchStopSignals has run, only note the signal; the program's long loops and waits (a
// conversion's wait for its office program, the command-line tool's pass, a read of standard
// input) call ThrowIfStopped, and the Stopped exception unwinds through the destructors that kill
// the office program's process group, remove the private folder and the unfinished output file.
// The program then ends with 128 + the signal's number: 130, 143 or 129.
//
//   softhyph::CatchStopSignals(softhyph::StopOutsideWork::Unwind);
//   ...  for (chunk : input) { softhyph::ThrowIfStopped(); ... }
//   catch (const softhyph::Stopped& s) { return 128 + s.Signal(); }
//
// A program that only watches for the request inside certain work marks that work with a
// StopWatch and catches with StopOutsideWork::Terminate: a signal that arrives outside such work
// ends the program at once, as it would by default. An event loop (the window's) unwinds instead
// and watches StopNotice(), which becomes readable when the signal comes, to end itself:
//
//   QSocketNotifier notice(softhyph::StopNotice(), QSocketNotifier::Read);   // then quit

#include <atomic>
#include <string>

#include "base/Error.h"

namespace softhyph {

// The signal that asked the program to stop, or 0.
int StopSignal();

class Stopped : public Error {
  public:
    explicit Stopped(int signal)
        : Error("Stopped by signal " + std::to_string(signal) + "."), signal_(signal) {}
    int Signal() const { return signal_; }

  private:
    int signal_;
};

// Throws Stopped when a stop signal has come.
void ThrowIfStopped();

enum class StopOutsideWork { Unwind, Terminate };

// Installs the handlers of SIGINT, SIGTERM and SIGHUP (without SA_RESTART, so that a blocking
// call returns EINTR and its caller can look).
void CatchStopSignals(StopOutsideWork outside);

// A descriptor that becomes readable once a stop signal has come (and stays so), for an event
// loop to watch; -1 before CatchStopSignals.
int StopNotice();

// Marks work that watches for a stop request itself; nests.
class StopWatch {
  public:
    StopWatch();
    ~StopWatch();
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;
};

}  // namespace softhyph
