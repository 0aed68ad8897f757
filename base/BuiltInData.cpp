#include "base/BuiltInData.h"

#ifdef SOFTHYPH_EMBED_DATA
// Defined by BuiltInData.S, which takes the file in with .incbin, on a page boundary.
extern "C" const char softhyph_data_begin[];
extern "C" const char softhyph_data_end[];
#endif

namespace softhyph {

std::string InstalledDataFile() {
#ifdef SOFTHYPH_EMBED_DATA
    return "";
#else
    return SOFTHYPH_INSTALLED_DATA;
#endif
}

const DataFile& BuiltInData() {
#ifdef SOFTHYPH_EMBED_DATA
    static const DataFile data = DataFile::Read(
        {softhyph_data_begin, static_cast<std::size_t>(softhyph_data_end - softhyph_data_begin)},
        "softhyph-ru.dict (built in)");
#else
    static const DataFile data = DataFile::Map(FindDataFile(InstalledDataFile()));
#endif
    return data;
}

}  // namespace softhyph
