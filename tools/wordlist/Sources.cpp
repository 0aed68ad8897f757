#include "Sources.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace softhyph::wordlist {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(path + ": cannot be opened");
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        throw std::runtime_error(path + ": cannot be read");
    return std::move(bytes).str();
}

}  // namespace softhyph::wordlist
