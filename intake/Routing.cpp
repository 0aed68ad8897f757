#include "intake/Routing.h"

#include <algorithm>
#include <array>

#include "base/Ascii.h"

namespace softhyph {

namespace {

constexpr std::array<std::string_view, 4> kOfficeExtensions = {".doc", ".rtf", ".docx", ".odt"};

// Whether `extension`, lowered, is `lower`. Names are lowered as Unicode text; folding only A..Z
// gives the same answer for the office extensions, since no character outside ASCII lowers to
// one of their letters (the Kelvin sign lowers to k, the dotted capital I to i and a combining
// dot), and the bytes of a multi-byte character are never ASCII letters.
bool LowersTo(std::string_view extension, std::string_view lower) {
    return std::ranges::equal(extension, lower, [](char a, char b) { return AsciiLower(a) == b; });
}

bool IsOfficeExtension(std::string_view extension, bool anyCase) {
    return std::ranges::any_of(kOfficeExtensions, [&](std::string_view office) {
        return anyCase ? LowersTo(extension, office) : extension == office;
    });
}

}  // namespace

Route ChooserRoute(std::string_view name) {
    return IsOfficeExtension(ExtensionOf(name), false) ? Route::Office : Route::Text;
}

Route DropRoute(std::string_view name) {
    return IsOfficeExtension(ExtensionOf(name), true) ? Route::Office : Route::Text;
}

Route CommandLineRoute(std::string_view name) {
    return OfficeFormatOf(name) ? Route::Office : Route::Text;
}

}  // namespace softhyph
