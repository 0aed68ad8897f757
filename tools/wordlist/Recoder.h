#pragma once

// Converts text between two encodings with the C library's iconv(3), strictly: a text that holds
// a character the target encoding lacks, or a byte sequence that is invalid in the source
// encoding, is refused as a whole rather than transliterated or cut.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace softhyph::wordlist {

class Recoder {
  public:
    // Throws std::runtime_error when the C library does not know one of the two encodings.
    Recoder(const std::string& from, const std::string& to);
    ~Recoder();
    Recoder(const Recoder&) = delete;
    Recoder& operator=(const Recoder&) = delete;

    // The whole of `text` in the target encoding, or nothing if any part of it cannot be converted.
    std::optional<std::string> Convert(std::string_view text);

  private:
    iconv_t descriptor_;
};

}  // namespace softhyph::wordlist
