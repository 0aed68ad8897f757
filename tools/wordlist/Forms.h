#pragma once

// Which dictionary forms may enter the word list, and the index limit on how many two-letter
// beginnings it may have.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Strings.h"
#include "base/Windows1251.h"

namespace softhyph::wordlist {

// The letters of the forms, in Windows-1251 (base/Windows1251.h): only the Russian alphabet is a
// letter here, every other byte counts as "not a letter". The rules of hyphenation are the core's
// (dictionary/RussianHyphenation.h).

// А..я without Ё and ё: the letters that may open or close a form.
constexpr bool IsPlainLetter(unsigned char byte) {
    return byte >= cp1251::kFirstLetter;
}

// The letters a form may be made of: А..я and ё. A capital Ё is not among them.
constexpr bool IsFormLetter(unsigned char byte) {
    return IsPlainLetter(byte) || byte == cp1251::kSmallYo;
}

// А..Я and Ё.
constexpr bool IsCapital(unsigned char byte) {
    return (byte >= cp1251::kFirstLetter && byte < cp1251::kFirstSmallLetter) ||
           byte == cp1251::kCapitalYo;
}

// The place of a byte in the alphabetical order, case ignored: а..е, then ё as a letter of its
// own, then ж..я; any other byte after all letters, in the order of its small form.
int AlphabetRank(unsigned char byte);

// The filters, tried in this order; the first that fails names the verdict.
enum class Verdict {
    kKept,
    // Holds a byte other than А..я, ё and inner single hyphens (or could not be converted at all).
    kNotCyrillic,
    // Begins or ends with ё (or with a hyphen, which kNotCyrillic has already taken).
    kEdgeNotPlainLetter,
    // Has no letter in second place; a one-letter form is never looked up, so it goes too.
    kSecondNotLetter,
    // A capital stands inside a hyphen-separated part: ЧПУ, ГОСТ, ЭВМ.
    kAbbreviation,
};

// `form` is in Windows-1251.
Verdict Classify(std::string_view form);

// The lookup finds an entry by its first two letters, lowercased ("ба" for Бахчисарай): its table
// compares 550 prefix slots, the first for the heading А and then one for each such letter group
// in file order, and the empty last line closes it. So the list may open this many groups.
inline constexpr std::size_t kMaxLetterGroups = 549;

// The lowercase first two bytes of a kept form, as one number: first byte * 256 + second byte.
std::uint16_t GroupOf(std::string_view form);

// The group's two letters, to show.
std::string GroupName(std::uint16_t group);

class IndexLimit {
  public:
    // Keeps at most kMaxLetterGroups of the groups that `forms` open: while there are more, the
    // group with the fewest forms goes, of equally small ones the one last in alphabetical order.
    explicit IndexLimit(const Strings& forms);

    bool Drops(std::string_view form) const { return dropped_[GroupOf(form)]; }
    std::size_t GroupsDropped() const { return groups_dropped_; }
    std::size_t FormsDropped() const { return forms_dropped_; }

  private:
    std::vector<bool> dropped_;
    std::size_t groups_dropped_ = 0;
    std::size_t forms_dropped_ = 0;
};

// Whether group `a` comes before group `b` in alphabetical order (ё its own letter after е).
bool GroupBefore(std::uint16_t a, std::uint16_t b);

}  // namespace softhyph::wordlist
