// softhyph-make-data WORDLIST HYPHEN_DIC TEX_PATTERNS TEX_EXCEPTIONS DATAFILE: builds the
// dictionary of the word list WORDLIST, with the very code that builds one at run time, and
// writes the data file DATAFILE (base/DataFile.h) of the list, its index image (IndexImage.h) and
// the three pattern files, each taken as it is. The build runs it on the built-in list and
// resources/patterns/.

#include <bit>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "base/DataFile.h"
#include "dictionary/Dictionary.h"
#include "dictionary/IndexImage.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || (!in.eof() && in.fail()))
        throw std::runtime_error(std::string("cannot read ") + path);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: softhyph-make-data WORDLIST HYPHEN_DIC TEX_PATTERNS TEX_EXCEPTIONS "
                     "DATAFILE\n";
        return 2;
    }
    try {
        const std::string list = ReadFile(argv[1]);
        std::string image = softhyph::Dictionary(list).IndexImage();
        if constexpr (std::endian::native == std::endian::big)
            image = softhyph::ReversedByteOrder(image, true);  // the file's order is little
        const std::string hyphenDic = ReadFile(argv[2]);
        const std::string texPatterns = ReadFile(argv[3]);
        const std::string texExceptions = ReadFile(argv[4]);
        const std::string_view sections[] = {list, image, hyphenDic, texPatterns, texExceptions};
        const std::string file = softhyph::MakeDataFile(sections);
        softhyph::DataFile::Read(file, argv[5]).CheckContents();
        // Written beside the target and renamed, so that a failed run leaves no half file that
        // the build would take for a finished one.
        const std::string partial = std::string(argv[5]) + ".partial";
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out || std::rename(partial.c_str(), argv[5]) != 0)
            throw std::runtime_error(std::string("cannot write ") + argv[5]);
    } catch (const std::exception& e) {
        std::cerr << "softhyph-make-data: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
