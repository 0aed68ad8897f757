#pragma once

// libzip, loaded when a document first needs it, for a program that sets the CMake property
// SOFTHYPH_ZIP_ON_DEMAND (softhyph-cli): a text, an RTF file or an HTML page then never maps
// libzip, nor what it brings along (libcrypto and libbz2: some 1.6 MB of a short line's
// resident memory, and their relocation at every start).
//
// The functions of <zip.h> listed in ZipFunctions.h are defined here under their own names, as
// <zip.h> declares them (the compiler holds each definition to its declaration). The first call
// loads softhyph-zip.so, the module that links libzip, from beside the program, or else from
// where it is installed (lib/softhyph/ under the program's prefix), and every later call goes
// through the module's table:
//
//   zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);  // loads libzip here
//
// A module that cannot be loaded, or that comes from another build, is an Error that names it,
// from the call that needed it. Nothing else is declared here: the functions are <zip.h>'s.
