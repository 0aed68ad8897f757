#pragma once

// What the tests of stopped programs ask of the system's process table.
//
//   const pid_t child = …;          // a program the code under test started and then stopped
//   EXPECT_TRUE(IsGone(child));     // true once it has exited, even before anyone reaps it

#include <sys/types.h>

#include <string>

namespace softhyph::support {

// Whether process `pid` is gone: no longer there, or a zombie that only its reaper still holds.
bool IsGone(pid_t pid);

// The owner's mark (base/OwnerMark.h) of a process that has ended: a child started, ended and
// reaped.
std::string GoneOwnersMark();

}  // namespace softhyph::support
