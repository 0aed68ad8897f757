#pragma once

// The Russian of the messages, as the build reads it from resources/translations/softhyph_ru.ts
// (context "Messages", finished translations only): the generated RussianMessages.cpp.

#include <span>
#include <string_view>

namespace softhyph::cli {

struct MessageTranslation {
    std::string_view source;       // the English template, as in the sources
    std::string_view translation;  // its Russian, UTF-8
};

// Sorted by source, byte by byte.
std::span<const MessageTranslation> RussianMessages();

}  // namespace softhyph::cli
