#pragma once

// Two fields of a ZIP entry's headers that libzip writes its own way when it copies an archive,
// put back as the archive copied had them, so that an entry copied unchanged is its headers and
// its data byte for byte, and an entry written anew differs only in its data and what describes
// the data (its CRC, sizes, method):
//
//   - the flag that the entry's name is UTF-8 (bit 11 of the general purpose flags), which
//     libzip clears for a name all in ASCII, where it means nothing either way (pandoc sets it
//     on every entry);
//   - the version of the ZIP format the writer follows (the low byte of "version made
//     by"), which libzip sets to its own for an entry it writes anew; the high byte, the system
//     the external attributes belong to, is kept by libzip and left alone here.
//
//   KeepEntryHeaders(book, copy, "book-hyphenated.epub")
//
// Both archives are read from their central directories; nothing is changed unless both hold
// the same entries under the same names in the same order, and a ZIP64 archive (where the end
// record's fields overflow) is left as it is, as is an entry whose local header does not stand
// where the directory says. `source` is only read; `copy` must be open for reading and writing.
// Throws an Error naming `shown` when a patch cannot be written.

#include <string>

namespace softhyph {

void KeepEntryHeaders(int source, int copy, const std::string& shown);

}  // namespace softhyph
