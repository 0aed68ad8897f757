#pragma once

// What the tests of documents hyphenated in place share: a small word list, the taking out of
// what an engine put in, and a part written in UTF-16.

#include <string>
#include <string_view>

#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "tests/support/VisibleText.h"

namespace softhyph::support {

// абажур, книгами, компьютер, программа and слово, with their breaks.
inline const Dictionary& InPlaceWords() {
    static const Dictionary dictionary(WordListText({
        "А",
        "аба·жур",
        "К",
        "кни·га·ми",
        "ком·пью·тер",
        "П",
        "про·грам·ма",
        "С",
        "сло·во",
        "",
    }));
    return dictionary;
}

// `text` with every `inserted` taken out.
inline std::string Without(std::string text, std::string_view inserted) {
    for (std::size_t at = text.find(inserted); at != std::string::npos;
         at = text.find(inserted, at))
        text.erase(at, inserted.size());
    return text;
}

// `visible` with each middle dot · replaced by `mark`.
inline std::string Marked(std::string_view visible, std::string_view mark) {
    std::string out;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (visible.substr(i, 2) == "\u00B7") {
            out += mark;
            ++i;
        } else {
            out += visible[i];
        }
    }
    return out;
}

// `utf8` in UTF-16, big-endian or little-endian, after a byte-order mark when asked.
inline std::string Utf16(std::string_view utf8, bool bigEndian, bool mark = true) {
    std::string out;
    const auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (mark)
        unit(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = DecodeUtf8At(utf8, i);
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

}  // namespace softhyph::support
