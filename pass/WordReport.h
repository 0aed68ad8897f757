#pragma once

// What the pass tells about the words it looks up, for figures and marks beside the output: it
// calls a WordObserver once for each core (see WordSplitting.h), in order, after the lookup.
//
//   Rx2 after the pass:  "Аба·жур и Шекспир. "     (· = soft hyphen; абажур and и in the list)
//   Word(0, "Аба·жур", found)  Word(8, "и", found)  Word(10, "Шекспир", not found)
//
// WordFigures counts them: 3 words, 1 with soft hyphens, 1 unknown, standing at 10 for 7. A word
// of one letter (и, в, с) is counted as a word, and never as unknown, whatever the list holds:
// it has nothing to break.
// A word without a core (digits, Latin letters, punctuation alone) is not looked up and not
// reported. The observer changes nothing in the output.

#include <cstdint>
#include <string_view>
#include <vector>

namespace softhyph {

class WordObserver {
  public:
    virtual ~WordObserver() = default;
    // `core` as the pass wrote it into Rx2, from Rx2's position `position`; `found` when the
    // dictionary knew it (a known word may have no break).
    virtual void Word(std::int64_t position, std::string_view core, bool found) = 0;
};

class WordFigures final : public WordObserver {
  public:
    struct Span {
        std::int64_t start = 0;
        std::int64_t length = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };

    void Word(std::int64_t position, std::string_view core, bool found) override;

    std::int64_t words = 0;       // cores looked up
    std::int64_t hyphenated = 0;  // of them, those with a soft hyphen
    std::int64_t unknown = 0;  // of them, those of two letters or more the dictionary did not find
    std::vector<Span> unknownWords;  // where those stand in Rx2, rising
};

}  // namespace softhyph
