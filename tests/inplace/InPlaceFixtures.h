#pragma once

// What the tests of documents hyphenated in place share: a small word list, and the taking out
// of what an engine put in.

#include <string>
#include <string_view>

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

}  // namespace softhyph::support
