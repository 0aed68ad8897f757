#pragma once

// The mark that names the process which made a file or folder in a place other processes share
// ($TMPDIR, an output's folder), so that what a killed process left there can be told from what
// a live one is using: the process id and the time it started (in clock ticks after boot, as
// /proc/<pid>/stat gives it), for a process id passes to a new process once its owner is gone.
//
//   OwnerMark()                        // "4711-90210" for process 4711 started at tick 90210
//   IsOwnerGone("4711-90210")          // false while this process lives
//   IsOwnerGone("4711-17")             // true: process 4711 is another, started later
//   MarkAfter("softhyph-office-4711-90210-Xa81Qz", 16)   // "4711-90210"
//
// Degenerate cases stay on the safe side: where /proc cannot be read at all, no owner counts as
// gone (nothing would tell a live one from a dead one), and a text that is no mark names no owner
// that is gone.

#include <optional>
#include <string>
#include <string_view>

namespace softhyph {

// This process's mark; "<pid>-0" where /proc cannot be read.
std::string OwnerMark();

// Whether the process that `mark` names has ended: no process has its id, or the one that has
// it started at another time.
bool IsOwnerGone(std::string_view mark);

// The mark in `name` from `start` on, when the rest of the name is exactly a mark and mkstemp's
// six letters and digits after a '-' ("4711-90210-Xa81Qz"); nothing otherwise.
std::optional<std::string_view> MarkAfter(std::string_view name, std::size_t start);

}  // namespace softhyph
