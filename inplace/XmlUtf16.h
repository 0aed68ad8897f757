#pragma once

// An XML part in UTF-16, read as UTF-8 for the engines, which work on UTF-8 bytes, and their
// output written back in UTF-16 in the part's own byte order: a well-formed part comes back
// byte for byte where nothing was put in, its byte-order mark (read as UTF-8's, which expat
// takes as such) included.
//
//   Utf16OrderOf("\xFF\xFE<\0") -> little-endian;  Utf16OrderOf("\0<") -> big-endian;
//   Utf16OrderOf("<?") -> nullopt (UTF-8)
//   Utf16ToUtf8(little-endian): "<\0\x3A\x04" -> "<к";  "\x00\xD8" then the end -> Error
//   Utf8ToUtf16(big-endian): "<к" -> "\0<\x04\x3A"
//
// A part that is no UTF-16 (an unpaired surrogate, an odd number of bytes) is refused with an
// Error that says so and where.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace softhyph::xml {

enum class Utf16Order { LittleEndian, BigEndian };

// The order of a part that begins with `lead` (its first two bytes at least): told by its
// byte-order mark, or by the NUL beside the "<" that opens it; nullopt for any other part.
std::optional<Utf16Order> Utf16OrderOf(std::string_view lead);

// A part's bytes, a piece at a time, as UTF-8.
class Utf16ToUtf8 {
  public:
    explicit Utf16ToUtf8(Utf16Order order) : bigEndian_(order == Utf16Order::BigEndian) {}
    // Appends the characters of `bytes` that are whole to `utf8`; a character cut by the end of
    // the piece waits for the next.
    void Append(std::string_view bytes, std::string& utf8);
    // Once the part has come whole: an Error if it ends inside a character.
    void Finish() const;

  private:
    bool bigEndian_;
    std::uint64_t read_ = 0;  // the part's bytes taken
    int oddByte_ = -1;        // the first byte of a unit cut in two
    char16_t high_ = 0;       // a high surrogate waiting for its low one
};

// UTF-8 (well-formed, from Utf16ToUtf8 and the engines), a piece at a time, as UTF-16.
class Utf8ToUtf16 {
  public:
    explicit Utf8ToUtf16(Utf16Order order) : bigEndian_(order == Utf16Order::BigEndian) {}
    // Appends the whole characters of `utf8` to `out`; one cut by the end waits for the next
    // piece.
    void Append(std::string_view utf8, std::string& out);

  private:
    bool bigEndian_;
    std::string carry_;
};

// The number of UTF-16 bytes that the well-formed UTF-8 `utf8` stands for: where a place in the
// UTF-8 reading lies in the part, for a message.
std::uint64_t Utf16Length(std::string_view utf8);

// A whole part in UTF-16 as UTF-8, and back.
std::string ToUtf8(std::string_view part, Utf16Order order);
std::string ToUtf16(std::string_view utf8, Utf16Order order);

}  // namespace softhyph::xml
