/*
 * Decides which word forms may enter the list and which two-letter groups are given up when there
 * are too many. Classify sorts out unusable forms, and GroupOf keys a form by its first two
 * letters in lower case. IndexLimit counts the forms by that key and marks the smallest groups as
 * dropped until kMaxLetterGroups remain, with GroupBefore settling ties.
 */
#include "Forms.h"

#include <algorithm>
#include <vector>

namespace softhyph::wordlist {

namespace {

constexpr unsigned char kHyphenMinus = cp1251::kHyphenMinus;

unsigned char At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

bool IsCyrillicWithInnerHyphens(std::string_view form) {
    if (form.empty() || At(form, 0) == kHyphenMinus || At(form, form.size() - 1) == kHyphenMinus)
        return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const unsigned char byte = At(form, i);
        if (byte == kHyphenMinus) {
            // A form that starts with a hyphen was refused above, so i is at least 1 here.
            if (At(form, i - 1) == kHyphenMinus)
                return false;
        } else if (!IsFormLetter(byte)) {
            return false;
        }
    }
    return true;
}

// A capital may open the form or follow a hyphen: Нью-Йорк passes, МГУ does not.
bool HasCapitalInsidePart(std::string_view form) {
    for (std::size_t i = 1; i < form.size(); ++i)
        if (IsCapital(At(form, i)) && At(form, i - 1) != kHyphenMinus)
            return true;
    return false;
}

}  // namespace

int AlphabetRank(unsigned char byte) {
    constexpr unsigned char kSmallIe = 0xE5;  // е, after which ё comes
    const unsigned char lower = cp1251::ToLower(byte);
    if (lower == cp1251::kSmallYo)
        return kSmallIe - cp1251::kFirstSmallLetter + 1;
    if (lower >= cp1251::kFirstSmallLetter)
        return lower - cp1251::kFirstSmallLetter + (lower > kSmallIe ? 1 : 0);
    return 64 + lower;
}

// The first test that fails gives the verdict, and the order matters: an empty form stops at the
// first one, before its edge letters are read.
Verdict Classify(std::string_view form) {
    if (!IsCyrillicWithInnerHyphens(form))
        return Verdict::kNotCyrillic;
    if (!IsPlainLetter(At(form, 0)) || !IsPlainLetter(At(form, form.size() - 1)))
        return Verdict::kEdgeNotPlainLetter;
    if (form.size() < 2 || !IsFormLetter(At(form, 1)))
        return Verdict::kSecondNotLetter;
    if (HasCapitalInsidePart(form))
        return Verdict::kAbbreviation;
    return Verdict::kKept;
}

// Needs a form of at least two bytes, which Classify ensures for those it keeps. Ан and ан share
// the key 0xE0ED.
std::uint16_t GroupOf(std::string_view form) {
    return static_cast<std::uint16_t>(cp1251::ToLower(At(form, 0)) << 8 |
                                      cp1251::ToLower(At(form, 1)));
}

std::string GroupName(std::uint16_t group) {
    return {static_cast<char>(group >> 8), static_cast<char>(group & 0xFF)};
}

bool GroupBefore(std::uint16_t a, std::uint16_t b) {
    const auto rank = [](std::uint16_t group) {
        // A rank is at most 64 + 223 = 287, so with a factor of 512 the second letter never
        // outweighs the first.
        return AlphabetRank(static_cast<unsigned char>(group >> 8)) * 512 +
               AlphabetRank(static_cast<unsigned char>(group & 0xFF));
    };
    return rank(a) < rank(b);
}

IndexLimit::IndexLimit(const Strings& forms) : dropped_(1 << 16, false) {
    std::vector<std::size_t> sizes(1 << 16, 0);
    for (std::size_t i = 0; i < forms.Size(); ++i)
        ++sizes[GroupOf(forms[i])];

    std::vector<std::uint16_t> groups;
    for (std::size_t group = 0; group < sizes.size(); ++group)
        if (sizes[group] > 0)
            groups.push_back(static_cast<std::uint16_t>(group));
    if (groups.size() <= kMaxLetterGroups)
        return;

    // The ones to drop first come first: smallest, and of equal size the later letters.
    std::sort(groups.begin(), groups.end(), [&](std::uint16_t a, std::uint16_t b) {
        // std::sort keeps no order among equals, so the tie-break is what makes the choice of
        // dropped groups repeatable.
        if (sizes[a] != sizes[b])
            return sizes[a] < sizes[b];
        return GroupBefore(b, a);
    });
    groups_dropped_ = groups.size() - kMaxLetterGroups;
    for (std::size_t k = 0; k < groups_dropped_; ++k) {
        dropped_[groups[k]] = true;
        forms_dropped_ += sizes[groups[k]];
    }
}

}  // namespace softhyph::wordlist
