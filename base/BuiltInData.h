#pragma once

// The program's data file (DataFile.h): the one FindDataFile finds, mapped and read on the first
// call from any thread; or, in a build with SOFTHYPH_EMBED_DATA, the copy linked into the
// program, read the same way. Valid for the whole run.
//
//   BuiltInData().Section(DataSection::WordList)   // the built-in word list's bytes
//
// A missing or refused file is an Error saying where it was looked for, or which file it was and
// what is wrong with it; the next call tries again.

#include <string>

#include "base/DataFile.h"

namespace softhyph {

const DataFile& BuiltInData();

// The path the build configured for the installed data file; "" in a build that embeds it.
std::string InstalledDataFile();

}  // namespace softhyph
