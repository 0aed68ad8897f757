#pragma once

// The functions of <zip.h> that the office routes call, as one table of pointers, each of the
// type of its declaration in the header. softhyph-zip.so, the module that links libzip, defines
// the table (ZipFunctionTable.cpp) under the name kZipFunctionTable; a program that loads libzip
// only when a document needs it (ZipOnDemand.h) looks the table up there and calls through it:
//
//   const ZipFunctions& zip = *static_cast<const ZipFunctions*>(dlsym(module, kZipFunctionTable));
//   zip.zip_close(archive);   // libzip's own zip_close
//
// The module's compiler checks every entry against <zip.h>, its linker that libzip has it, and
// the package's dependency on libzip is found from the module, like any library's. The size
// comes first, so that a module of another build, with another table, is told apart.

#include <zip.h>

#include <cstddef>

// F(name) for each function; a function not listed here cannot be called by a program that
// loads libzip on demand (its link fails on the missing symbol).
#define SOFTHYPH_ZIP_FUNCTIONS(F)     \
    F(zip_close)                      \
    F(zip_discard)                    \
    F(zip_error_code_zip)             \
    F(zip_error_fini)                 \
    F(zip_error_init)                 \
    F(zip_error_init_with_code)       \
    F(zip_error_set)                  \
    F(zip_error_strerror)             \
    F(zip_error_to_data)              \
    F(zip_fclose)                     \
    F(zip_file_get_error)             \
    F(zip_file_replace)               \
    F(zip_file_set_mtime)             \
    F(zip_fopen)                      \
    F(zip_fopen_index)                \
    F(zip_fread)                      \
    F(zip_get_error)                  \
    F(zip_get_name)                   \
    F(zip_get_num_entries)            \
    F(zip_name_locate)                \
    F(zip_open_from_source)           \
    F(zip_set_file_compression)       \
    F(zip_source_buffer_create)       \
    F(zip_source_free)                \
    F(zip_source_function)            \
    F(zip_source_function_create)     \
    F(zip_source_seek_compute_offset) \
    F(zip_stat_index)                 \
    F(zip_stat_init)

namespace softhyph {

struct ZipFunctions {
    std::size_t size;
#define SOFTHYPH_ZIP_ENTRY(name) decltype(&::name) name;
    SOFTHYPH_ZIP_FUNCTIONS(SOFTHYPH_ZIP_ENTRY)
#undef SOFTHYPH_ZIP_ENTRY
};

// The table's symbol in the module.
inline constexpr const char* kZipFunctionTable = "softhyph_zip_functions";

}  // namespace softhyph
