/*
 * Stands in for libzip with functions of the same names that pass their arguments on through a
 * table of pointers. Every forwarder asks Zip() for the table; the first such call finds the
 * module, opens it and checks that the table has the expected size, and later calls reuse the
 * reference it kept. That reference is the file's one piece of shared state, and the module behind
 * it stays loaded until the process ends. A failed load leaves as an Error through whichever
 * forwarder was called, so the first libzip call on a route may throw although libzip's own
 * functions report errors by value.
 */
#include "intake/ZipOnDemand.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/Error.h"
#include "intake/ZipFunctions.h"

namespace softhyph {

namespace {

// The local static is initialised by the lambda, once even when several threads make their first
// call together. If the lambda throws, the static counts as not initialised, so a failed load is
// not remembered: the next libzip call searches again.
const ZipFunctions& Zip() {
    static const ZipFunctions& functions = []() -> const ZipFunctions& {
        namespace fs = std::filesystem;
        std::error_code error;
        // The link names the running executable itself, so the search does not depend on how the
        // program was started: /opt/tool/bin/prog gives the folder /opt/tool/bin, whatever the
        // current directory.
        const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
        std::string looked;
        // The module beside the program wins. The second place is tried only if the first cannot
        // be opened; a module that opens but has the wrong table ends the search with an Error.
        for (const fs::path& candidate :
             {folder / SOFTHYPH_ZIP_MODULE, folder / SOFTHYPH_ZIP_MODULE_FROM_PROGRAMS}) {
            // RTLD_NOW resolves the module's functions here, so a missing library or symbol is a
            // load failure with a reason, not a crash in some later call. RTLD_LOCAL keeps the
            // module's symbols from serving libraries loaded after it.
            void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                // Fetched before any other dl call, which could replace or clear the message, and
                // copied into `looked` at once. It may be null, and then the path stands in for
                // the reason.
                const char* reason = ::dlerror();
                looked += std::string(looked.empty() ? "" : "; ") +
                          (reason != nullptr ? reason : candidate.string());
                continue;
            }
            const auto* table =
                static_cast<const ZipFunctions*>(::dlsym(module, kZipFunctionTable));
            // The size is read before any pointer is used. With 8-byte pointers the 29 functions
            // and the size make 240 bytes; a table with one function fewer would have 232 and be
            // refused. Reordering entries does not change the size.
            if (table == nullptr || table->size != sizeof(ZipFunctions))
                throw Error("The module \"" + candidate.string() +
                            "\", which reads and writes .docx, .odt and EPUB archives, is of "
                            "another build of the program.");
            // The handle is deliberately left open: the reference points into the module's own
            // data, and a dlclose could unmap it.
            return *table;
        }
        throw Error("The module \"" SOFTHYPH_ZIP_MODULE
                    "\", which reads and writes .docx, .odt and EPUB archives, cannot be loaded: " +
                    looked + ".");
    }();
    return functions;
}

}  // namespace

}  // namespace softhyph

// Each function of ZipFunctions.h: the module's, loaded at the first call. C linkage, so that a
// definition that strays from <zip.h>'s declaration does not compile.
#define SOFTHYPH_ZIP_FUNCTION(result, name, parameters, arguments) \
    result name parameters {                                       \
        return softhyph::Zip().name arguments;                     \
    }

extern "C" {

// The parentheses make the parameter list and the argument list one macro argument each, commas
// included. This line becomes a zip_close that returns softhyph::Zip().zip_close(archive), where
// the name after the dot is the table's member, so the forwarder does not call itself. A new
// function needs an entry in SOFTHYPH_ZIP_FUNCTIONS as well as a definition here.
SOFTHYPH_ZIP_FUNCTION(int, zip_close, (zip_t * archive), (archive))
SOFTHYPH_ZIP_FUNCTION(void, zip_discard, (zip_t * archive), (archive))
SOFTHYPH_ZIP_FUNCTION(int, zip_error_code_zip, (const zip_error_t* error), (error))
SOFTHYPH_ZIP_FUNCTION(void, zip_error_fini, (zip_error_t * error), (error))
SOFTHYPH_ZIP_FUNCTION(void, zip_error_init, (zip_error_t * error), (error))
SOFTHYPH_ZIP_FUNCTION(void, zip_error_init_with_code, (zip_error_t * error, int code),
                      (error, code))
SOFTHYPH_ZIP_FUNCTION(void, zip_error_set, (zip_error_t * error, int zipError, int systemError),
                      (error, zipError, systemError))
SOFTHYPH_ZIP_FUNCTION(const char*, zip_error_strerror, (zip_error_t * error), (error))
SOFTHYPH_ZIP_FUNCTION(zip_int64_t, zip_error_to_data,
                      (const zip_error_t* error, void* data, zip_uint64_t length),
                      (error, data, length))
SOFTHYPH_ZIP_FUNCTION(int, zip_fclose, (zip_file_t * file), (file))
SOFTHYPH_ZIP_FUNCTION(zip_error_t*, zip_file_get_error, (zip_file_t * file), (file))
SOFTHYPH_ZIP_FUNCTION(int, zip_file_replace,
                      (zip_t * archive, zip_uint64_t index, zip_source_t* source,
                       zip_flags_t flags),
                      (archive, index, source, flags))
SOFTHYPH_ZIP_FUNCTION(int, zip_file_set_mtime,
                      (zip_t * archive, zip_uint64_t index, time_t time, zip_flags_t flags),
                      (archive, index, time, flags))
SOFTHYPH_ZIP_FUNCTION(zip_file_t*, zip_fopen,
                      (zip_t * archive, const char* name, zip_flags_t flags),
                      (archive, name, flags))
SOFTHYPH_ZIP_FUNCTION(zip_file_t*, zip_fopen_index,
                      (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                      (archive, index, flags))
SOFTHYPH_ZIP_FUNCTION(zip_int64_t, zip_fread, (zip_file_t * file, void* to, zip_uint64_t most),
                      (file, to, most))
SOFTHYPH_ZIP_FUNCTION(zip_error_t*, zip_get_error, (zip_t * archive), (archive))
SOFTHYPH_ZIP_FUNCTION(const char*, zip_get_name,
                      (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                      (archive, index, flags))
SOFTHYPH_ZIP_FUNCTION(zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags),
                      (archive, flags))
SOFTHYPH_ZIP_FUNCTION(zip_int64_t, zip_name_locate,
                      (zip_t * archive, const char* name, zip_flags_t flags),
                      (archive, name, flags))
SOFTHYPH_ZIP_FUNCTION(zip_t*, zip_open_from_source,
                      (zip_source_t * source, int flags, zip_error_t* error),
                      (source, flags, error))
SOFTHYPH_ZIP_FUNCTION(int, zip_set_file_compression,
                      (zip_t * archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level),
                      (archive, index, method, level))
SOFTHYPH_ZIP_FUNCTION(zip_source_t*, zip_source_buffer_create,
                      (const void* data, zip_uint64_t length, int freeIt, zip_error_t* error),
                      (data, length, freeIt, error))
SOFTHYPH_ZIP_FUNCTION(void, zip_source_free, (zip_source_t * source), (source))
SOFTHYPH_ZIP_FUNCTION(zip_source_t*, zip_source_function,
                      (zip_t * archive, zip_source_callback callback, void* userData),
                      (archive, callback, userData))
SOFTHYPH_ZIP_FUNCTION(zip_source_t*, zip_source_function_create,
                      (zip_source_callback callback, void* userData, zip_error_t* error),
                      (callback, userData, error))
SOFTHYPH_ZIP_FUNCTION(zip_int64_t, zip_source_seek_compute_offset,
                      (zip_uint64_t offset, zip_uint64_t length, void* data,
                       zip_uint64_t dataLength, zip_error_t* error),
                      (offset, length, data, dataLength, error))
SOFTHYPH_ZIP_FUNCTION(int, zip_stat_index,
                      (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
                      (archive, index, flags, stat))
SOFTHYPH_ZIP_FUNCTION(void, zip_stat_init, (zip_stat_t * stat), (stat))

}  // extern "C"
