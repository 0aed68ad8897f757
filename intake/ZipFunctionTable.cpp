// softhyph-zip.so: libzip's functions for a program that loads libzip on demand
// (ZipFunctions.h, ZipOnDemand.h). The module exports this table alone.

#include "intake/ZipFunctions.h"

extern "C" __attribute__((visibility("default")))
const softhyph::ZipFunctions softhyph_zip_functions = {sizeof(softhyph::ZipFunctions),
#define SOFTHYPH_ZIP_ENTRY(name) &::name,
                                                       SOFTHYPH_ZIP_FUNCTIONS(SOFTHYPH_ZIP_ENTRY)
#undef SOFTHYPH_ZIP_ENTRY
};
