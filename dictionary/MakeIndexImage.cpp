// softhyph-index-image WORDLIST IMAGE: builds the dictionary of the word list WORDLIST, with the
// very code that builds one at run time, and writes its index image to IMAGE (see IndexImage.h).
// The build runs it on the built-in list; the image is linked in beside the list.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "dictionary/Dictionary.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: softhyph-index-image WORDLIST IMAGE\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.eof() && in.fail())
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::string image = softhyph::Dictionary(std::move(text)).IndexImage();
        // Written beside the target and renamed, so that a failed run leaves no half image that
        // the build would take for a finished one.
        const std::string partial = std::string(argv[2]) + ".partial";
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out || std::rename(partial.c_str(), argv[2]) != 0)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "softhyph-index-image: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
