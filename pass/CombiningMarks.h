#pragma once

// Combining marks stay with their letter. Dictionaries, textbooks and poetry write the stress
// with a combining acute accent (U+0301) after the stressed vowel; a combining mark (U+0300 to
// U+036F) is a part of the character before it. Windows-1251 has no byte for one, so inside the
// program it is a 0x98 like any foreign character, with its code point beside the text
// (formats/TextCodec.h); only that code point tells it apart.
//
// A core is looked up without its marks, and each mark goes back after the character it
// followed, so that every break of the answer stands after the marks, never between a letter
// and its mark:
//
//   core "абажу\x98р", foreign {U+0301}   ->  looked up as "абажур" ("аба·жур")
//   answer put back                        ->  "аба·жу\x98р"   (аба·жу́р)
//
// The answer with its soft hyphens taken out is the core as it was. Degenerate input: a core
// without a mark, or a 0x98 without a code point beside it, is no concern of this; an answer that
// is not the bare core with soft hyphens added (the case of letters aside) gives the core back
// as it was, without a break.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph {

constexpr bool IsCombiningMark(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

// Whether any of a text's foreign characters is a combining mark: the text of nearly every line
// holds none, and is cut and looked up as it stands.
bool HoldsCombiningMark(std::span<const char32_t> foreign);

// The foreign characters of `text`'s 0x98 bytes (and `more`'s, which follows it), from
// `foreign`, those of the text before it (`before` of them) left out; as many as there are,
// fewer when `foreign` runs out.
std::span<const char32_t> ForeignOf(std::string_view text, std::span<const char32_t> foreign,
                                    std::size_t before, std::string_view more = {});

// How many 0x98 bytes `text` holds.
std::size_t ForeignBytesIn(std::string_view text);

// How many of the bytes at the start of `text` are combining marks, `foreign` holding the code
// points of its 0x98 bytes in order.
std::size_t LeadingMarks(std::string_view text, std::span<const char32_t> foreign);

// The marks of one core, taken out for its lookup and put back into the answer. One object
// serves one thread, word after word.
class CoreMarks {
  public:
    // Takes the combining marks out of `core` (`foreign`: the code points of its 0x98 bytes, in
    // order) into `bare`, and remembers where they stood. False, with `bare` untouched, when the
    // core holds none.
    bool TakeOut(std::string_view core, std::span<const char32_t> foreign, std::string& bare);
    // The same for a word's core after its lead (WordSplitting.h): `foreign` holds the code
    // points of the lead's 0x98 bytes, then the core's. `lead` loses the marks at its end too,
    // which belong to the character before them (UnknownWords looks at the lead's last letter:
    // an ё before the core).
    bool TakeOutOfWord(std::string_view& lead, std::string_view core,
                       std::span<const char32_t> foreign, std::string& bare);
    // `answer`, the lookup's answer for the bare core, with the marks put back after the
    // characters they followed: a soft hyphen of the answer's own goes after them.
    void PutBack(std::string& answer);

  private:
    std::string core_;        // the core as it was
    std::vector<bool> mark_;  // for each byte of core_: a combining mark
    std::string bare_;        // core_ without its marks
    std::string put_;         // the answer being made
};

}  // namespace softhyph
