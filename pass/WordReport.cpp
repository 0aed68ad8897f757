#include "pass/WordReport.h"

#include "base/Windows1251.h"

namespace softhyph {

void WordFigures::Word(std::int64_t position, std::string_view core, bool found) {
    ++words;
    if (core.find(static_cast<char>(cp1251::kSoftHyphen)) != std::string_view::npos)
        ++hyphenated;
    // A word of one letter (и, в, с) has nothing to break, so it is never unknown.
    if (!found && core.size() > 1) {
        ++unknown;
        unknownWords.push_back({position, static_cast<std::int64_t>(core.size())});
    }
}

}  // namespace softhyph
