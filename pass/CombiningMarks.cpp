/*
 * Takes combining marks out of a word's core before its dictionary lookup and weaves them back
 * into the answer. The nth 0x98 byte of a text pairs with the nth code point of the span beside
 * it, so the functions here count those bytes to stay aligned. TakeOut leaves its record in the
 * object for PutBack, which is valid only after a TakeOut that returned true: a false one has
 * already overwritten mark_ but not core_.
 */
#include "pass/CombiningMarks.h"

#include <algorithm>

#include "base/Windows1251.h"

namespace softhyph {

namespace {

// The byte a character the code page lacks travels as (formats/TextCodec.h, which this layer
// does not see).
constexpr char kForeign = '\x98';
constexpr char kSoftHyphen = static_cast<char>(cp1251::kSoftHyphen);

bool SameLetter(char a, char b) {
    return a == b || cp1251::ToLower(static_cast<unsigned char>(a)) ==
                         cp1251::ToLower(static_cast<unsigned char>(b));
}

}  // namespace

bool HoldsCombiningMark(std::span<const char32_t> foreign) {
    return std::any_of(foreign.begin(), foreign.end(), IsCombiningMark);
}

std::size_t ForeignBytesIn(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), kForeign));
}

std::span<const char32_t> ForeignOf(std::string_view text, std::span<const char32_t> foreign,
                                    std::size_t before, std::string_view more) {
    // Also keeps the subtraction below from wrapping and the subspan's offset in range.
    if (before >= foreign.size())
        return {};
    return foreign.subspan(
        before, std::min(ForeignBytesIn(text) + ForeignBytesIn(more), foreign.size() - before));
}

std::size_t LeadingMarks(std::string_view text, std::span<const char32_t> foreign) {
    std::size_t count = 0;
    // One index serves both sequences, since every byte passed so far was a 0x98.
    while (count < text.size() && count < foreign.size() && text[count] == kForeign &&
           IsCombiningMark(foreign[count]))
        ++count;
    return count;
}

bool CoreMarks::TakeOut(std::string_view core, std::span<const char32_t> foreign,
                        std::string& bare) {
    mark_.assign(core.size(), false);
    bool any = false;
    std::size_t next = 0;  // the next foreign character
    for (std::size_t i = 0; i < core.size(); ++i) {
        if (core[i] != kForeign)
            continue;
        // A mark at the very start has no character before it in the core: it stays.
        if (next < foreign.size() && IsCombiningMark(foreign[next]) && i > 0) {
            mark_[i] = true;
            any = true;
        }
        // Advances for a 0x98 that is no mark too, or later bytes would read the wrong code point.
        ++next;
    }
    if (!any)
        return false;
    core_.assign(core);
    bare_.clear();
    for (std::size_t i = 0; i < core.size(); ++i) {
        if (!mark_[i])
            bare_.push_back(core[i]);
    }
    bare = bare_;
    return true;
}

bool CoreMarks::TakeOutOfWord(std::string_view& lead, std::string_view core,
                              std::span<const char32_t> foreign, std::string& bare) {
    const std::size_t ofLead = ForeignBytesIn(lead);
    std::size_t end = lead.size();
    std::size_t left = ofLead;  // the lead's 0x98 bytes up to `end`
    // `left` is at least 1 once the byte before `end` is a 0x98, so `left - 1` cannot wrap.
    while (end > 0 && lead[end - 1] == kForeign && left - 1 < foreign.size() &&
           IsCombiningMark(foreign[left - 1])) {
        --end;
        --left;
    }
    lead = lead.substr(0, end);
    // Skips by the count taken before trimming: with foreign {U+4E00, U+0301, U+0301} and a lead
    // of two 0x98, the lead keeps one, yet the core's code points start at index 2.
    return TakeOut(core, foreign.subspan(std::min(ofLead, foreign.size())), bare);
}

void CoreMarks::PutBack(std::string& answer) {
    put_.clear();
    std::size_t i = 0;  // in core_
    const auto copyMarks = [&] {
        while (i < core_.size() && mark_[i])
            put_.push_back(core_[i++]);
    };
    for (const char c : answer) {
        // Tested before the soft hyphen case, so a soft hyphen the core already held is consumed
        // as the core's own byte.
        if (i < core_.size() && SameLetter(c, core_[i])) {
            put_.push_back(c);
            ++i;
            // For core "жу\x98р" and answer "жу·р", the mark is copied right after у, ahead of the
            // break.
            copyMarks();
        } else if (c == kSoftHyphen) {
            put_.push_back(c);
        } else {
            answer = core_;
            return;
        }
    }
    // The answer stopped short of the core.
    if (i != core_.size()) {
        answer = core_;
        return;
    }
    answer.swap(put_);
}

}  // namespace softhyph
