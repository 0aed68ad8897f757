/*
 * Converts between visible UTF-8 test text and Windows-1251 bytes. The hyphen is swapped on the
 * UTF-8 side both ways: before encoding in Cp, after decoding in Show.
 */
#include "tests/support/VisibleText.h"

#include "base/TextCodec.h"

namespace softhyph::support {

namespace {
constexpr std::string_view kMiddleDot = "\u00B7";
constexpr std::string_view kSoftHyphen = "\u00AD";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // Resumes after the inserted text, so a replacement is not searched again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

std::string Cp(std::string_view visible) {
    // Every middle dot becomes a soft hyphen, so a literal one cannot be written this way.
    return EncodeCp1251(ReplaceAll(std::string(visible), kMiddleDot, kSoftHyphen)).bytes;
}

std::string Show(std::string_view bytes) {
    return ReplaceAll(DecodeCp1251(bytes), kSoftHyphen, kMiddleDot);
}

std::string WordListText(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines)
        text += Cp(line) + "\r\n";
    return text;
}

}  // namespace softhyph::support
