#include "pass/LineRebuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "dictionary/KeyIndex.h"

namespace softhyph {

namespace {

constexpr std::size_t kNoCore = std::string_view::npos;
// The room a word's encoding starts with, and keeps: a word longer than that grows it for its
// line.
constexpr std::size_t kWordRoom = 256;

// `at` moved past the source of a core's character, `encoded` in Windows-1251, in the UTF-8
// `line`: a byte below 0x80 is itself, a letter А..я two bytes, any other its character.
void StepOver(char encoded, std::string_view line, std::size_t& at) {
    const auto byte = static_cast<unsigned char>(encoded);
    if (byte < 0x80)
        ++at;
    else if (byte >= cp1251::kFirstLetter)
        at += 2;
    else
        (void)DecodeUtf8At(line, at);
}

}  // namespace

// Where AppendExactUtf8 writes: room in `out` past what is written, made a stretch at a time
// (so that a long line's output takes room as it grows, not three times the line at once), and
// the stretches of the line copied into it.
class LineRebuilder::Utf8Output {
  public:
    Utf8Output(std::string& out, std::string_view line)
        : out_(out), start_(out.size()), used_(out.size()), line_(line) {
        // Three times the line holds its output whole: a soft hyphen of two bytes after each of
        // its characters at most.
        out.resize(start_ + std::min(3 * line.size(), kGrowth) + kSpare);
    }
    // The line's bytes [from, to).
    void Copy(std::size_t from, std::size_t to) {
        const std::size_t length = to - from;
        Room(length);
        char* const at = out_.data() + used_;
        // A short stretch (most are a few letters) as two words of eight bytes, past its end
        // when the line goes on that far.
        if (length <= kSpare && from + kSpare <= line_.size()) {
            std::memcpy(at, line_.data() + from, kSpare);
        } else {
            std::memcpy(at, line_.data() + from, length);
        }
        used_ += length;
    }
    void SoftHyphen() {
        Room(2);
        out_[used_] = '\xC2';
        out_[used_ + 1] = '\xAD';
        used_ += 2;
    }
    void Finish() { out_.resize(used_); }
    void Abandon() { out_.resize(start_); }

  private:
    static constexpr std::size_t kSpare = 16;
    static constexpr std::size_t kGrowth = 64 * 1024;

    // Room for `bytes` more, and the spare bytes a short copy writes past them.
    void Room(std::size_t bytes) {
        if (used_ + bytes + kSpare > out_.size())
            out_.resize(std::max(out_.size() + kGrowth, used_ + bytes + kSpare));
    }

    std::string& out_;
    std::size_t start_;
    std::size_t used_;  // the end of what is written
    std::string_view line_;
};

// The settings' answers of the cores this rebuilder met last, as places: under thorough mode
// an answer costs the list's answer and the settings' step (InCapitals, and the unknown words'
// own answers), which prose repeats as it repeats its words. Kept under the core as it stands
// (the settings tell Москва from москва) and the ё beside it; a line of 64 bytes holds two
// entries, the one used last first. A core longer than an entry holds is answered every time.
// Like the list's answer cache, it forgets its answers when another dictionary takes the place
// of the one they were made from.
class LineRebuilder::SettingsAnswers {
  public:
    static constexpr std::size_t kLongestCore = 26;

    explicit SettingsAnswers(const Dictionary& dictionary)
        : dictionary_(dictionary), identity_(dictionary.Identity()), lines_(kLines) {}

    // Every entry gone, when the dictionary is not the one they were made from.
    void ForgetAnotherDictionary() {
        if (identity_ == dictionary_.Identity())
            return;
        std::fill(lines_.begin(), lines_.end(), Line{});
        identity_ = dictionary_.Identity();
    }

    // The places of the answer kept for `core` with `yo` beside it (YoBeside), if one is.
    bool Find(std::string_view core, unsigned yo, std::uint32_t& after) {
        Line& line = LineOf(core, yo);
        for (std::size_t e = 0; e < kEntries; ++e) {
            const Entry& entry = line.entries[e];
            if (entry.length == core.size() && entry.yo == yo &&
                std::memcmp(entry.core, core.data(), core.size()) == 0) {
                after = entry.after;
                if (e != 0)
                    std::swap(line.entries[0], line.entries[e]);
                return true;
            }
        }
        return false;
    }
    // The places kept for `core` and `yo`, no longer than kLongestCore, pushing out the entry
    // used least.
    void Keep(std::string_view core, unsigned yo, std::uint32_t after) {
        Line& line = LineOf(core, yo);
        line.entries[1] = line.entries[0];
        Entry& entry = line.entries[0];
        entry.after = after;
        entry.length = static_cast<std::uint8_t>(core.size());
        entry.yo = static_cast<std::uint8_t>(yo);
        std::memcpy(entry.core, core.data(), core.size());
    }

  private:
    // 512 KiB a thread, with settings only. Thorough mode over 40 MB of prose at one job took
    // a fifth longer with half as many lines (a miss costs the list's answer and the settings'
    // step), and about as long as without settings with twice as many.
    static constexpr std::size_t kLines = 8192;
    static constexpr std::size_t kEntries = 2;
    struct Entry {
        std::uint32_t after = 0;  // bit i: a soft hyphen after the core's character i
        std::uint8_t length = 0;  // 0: no entry
        std::uint8_t yo = 0;
        char core[kLongestCore] = {};
    };
    struct alignas(64) Line {
        Entry entries[kEntries];
    };
    static_assert(sizeof(Line) == 64);

    Line& LineOf(std::string_view core, unsigned yo) {
        return lines_[(KeyIndex::Hash(core) + yo) & (kLines - 1)];
    }

    const Dictionary& dictionary_;
    std::uint64_t identity_;  // the dictionary's the entries were made from
    std::vector<Line> lines_;
};

LineRebuilder::LineRebuilder(const Dictionary& dictionary, const HyphenationSettings& settings)
    : cache_(dictionary) {
    if (!settings.ChangeNothing()) {
        settings_.emplace(dictionary, settings);
        settingsAnswers_ = std::make_unique<SettingsAnswers>(dictionary);
    }
}

LineRebuilder::~LineRebuilder() = default;

void LineRebuilder::AppendPlacesUtf8(std::string_view line, std::size_t from, std::size_t to,
                                     bool letters, Utf8Output& out, std::uint64_t after) {
    std::size_t copy = from;  // the source bytes before this are written
    std::size_t at = from;    // the source of character k
    std::size_t k = 0;
    for (; after != 0; after &= after - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(after));
        if (letters) {
            at = from + 2 * (i + 1);
        } else {
            for (; k <= i; ++k)
                StepOver(original_[k], line, at);
        }
        out.Copy(copy, at);
        out.SoftHyphen();
        copy = at;
    }
    out.Copy(copy, to);
}

bool LineRebuilder::AppendCoreUtf8(std::string_view line, std::size_t from, std::size_t to,
                                   std::size_t length, bool letters, Utf8Output& out) {
    const std::string_view core(original_.data(), length);
    if (settings_) {
        const unsigned yo = YoBeside(line, from, to);
        if (length > SettingsAnswers::kLongestCore)
            return AppendAnswerUtf8(line, from, to, length, out, SettingsAnswer(core, yo));
        std::uint32_t after = 0;
        if (!settingsAnswers_->Find(core, yo, after)) {
            if (!PlacesOf(core, SettingsAnswer(core, yo), after))
                return false;
            settingsAnswers_->Keep(core, yo, after);
        }
        AppendPlacesUtf8(line, from, to, letters, out, after);
        return true;
    }
    std::uint64_t after = 0;
    if (cache_.HyphensAfter(core, after)) {
        AppendPlacesUtf8(line, from, to, letters, out, after);
        return true;
    }
    // Only a core too long for the cache's places is looked at here; any other answer that is
    // not places is more than soft hyphens.
    if (length <= WordCache::kLongestWord)
        return false;
    core_.assign(core);
    bool found = false;
    cache_.HyphenateWord(core_, found);
    return AppendAnswerUtf8(line, from, to, length, out, core_);
}

unsigned LineRebuilder::YoBeside(std::string_view line, std::size_t from, std::size_t to) {
    // 1 for ё, 2 for Ё, from its two bytes at `at`; 0 for any other character.
    const auto yoAt = [&](std::size_t at) -> unsigned {
        if (at + 2 > line.size())
            return 0;
        if (line[at] == '\xD1' && line[at + 1] == '\x91')
            return 1;
        if (line[at] == '\xD0' && line[at + 1] == '\x81')
            return 2;
        return 0;
    };
    return (from >= 2 ? yoAt(from - 2) : 0) | yoAt(to) << 2;
}

const std::string& LineRebuilder::SettingsAnswer(std::string_view core, unsigned yo) {
    // The settings look at the word beyond its core only for a ё just before it or just after
    // it (a letter outside А..я, so in the lead or the trail): that one character stands for
    // the lead and the trail as the pass cuts them.
    static constexpr std::string_view kYo[] = {{}, "\xB8", "\xA8"};  // none, ё, Ё
    core_.assign(core);
    bool found = false;
    cache_.HyphenateWord(core_, found);
    settings_->Apply(kYo[yo & 3], kYo[yo >> 2], core, core_, found);
    return core_;
}

bool LineRebuilder::PlacesOf(std::string_view core, std::string_view answer, std::uint32_t& after) {
    // As AppendAnswerUtf8 reads an answer.
    after = 0;
    std::size_t k = 0;
    std::size_t hyphenAfter = 0;
    for (const char a : answer) {
        if (k < core.size() && a == core[k]) {
            ++k;
        } else if (a == static_cast<char>(cp1251::kSoftHyphen) && k > hyphenAfter) {
            hyphenAfter = k;
            after |= std::uint32_t{1} << (k - 1);
        } else {
            return false;
        }
    }
    return k == core.size();
}

bool LineRebuilder::AppendAnswerUtf8(std::string_view line, std::size_t from, std::size_t to,
                                     std::size_t length, Utf8Output& out, std::string_view answer) {
    // The answer's bytes are the core's, in order, with soft hyphens between: each of those is
    // U+00AD between the core's own characters, copied as they came.
    std::size_t k = 0;            // in the core
    std::size_t at = from;        // the source of its character k
    std::size_t copy = from;      // the source bytes before this are written
    std::size_t hyphenAfter = 0;  // the characters before the last soft hyphen put in
    for (const char a : answer) {
        if (k < length && a == original_[k]) {
            StepOver(original_[k++], line, at);
        } else if (a == static_cast<char>(cp1251::kSoftHyphen) && k > hyphenAfter) {
            // One at most after each character, none before the first, as the cache's places:
            // the line's room holds that many.
            hyphenAfter = k;
            out.Copy(copy, at);
            out.SoftHyphen();
            copy = at;
        } else {
            return false;
        }
    }
    if (k != length)
        return false;
    out.Copy(copy, to);
    return true;
}

bool LineRebuilder::AppendExactUtf8(std::string_view line, std::string& out, InvalidBytes& invalid,
                                    std::size_t offset) {
    if (settingsAnswers_)
        settingsAnswers_->ForgetAnotherDictionary();
    const InvalidBytes invalidBefore = invalid;
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    Utf8Output written(out, line);
    // Each word's core in Windows-1251 as EncodeCp1251 makes it, from its first letter on; no
    // foreign character is needed beside it, since every byte of an answer that is not a soft
    // hyphen put in is the core's own. Its room grows with the longest word.
    if (original_.size() < kWordRoom)
        original_.resize(kWordRoom);
    char* encoded = original_.data();
    const auto put = [&](std::size_t at, char byte) {
        if (at == original_.size()) {
            original_.resize(2 * original_.size());
            encoded = original_.data();
        }
        encoded[at] = byte;
    };
    std::size_t length = 0;       // of the current word's encoding, from its first letter
    std::size_t coreLength = 0;   // up to its last letter
    std::size_t letters = 0;      // the letters А..я in it
    std::size_t coreLetters = 0;  // up to its last letter
    std::size_t copied = 0;       // the line's bytes before this are written
    // The current word's core: from its first letter to the end of its last.
    std::size_t coreFrom = kNoCore;
    std::size_t coreTo = 0;
    // A word ends at a space, a tab or a no-break space, as the pass cuts it (WordSplitting.h,
    // with LineRebuilder's tabs and no-break spaces as spaces).
    const auto endWord = [&] {
        if (coreFrom == kNoCore)
            return true;
        written.Copy(copied, coreFrom);
        if (!AppendCoreUtf8(line, coreFrom, coreTo, coreLength, coreLetters == coreLength, written))
            return false;
        copied = coreTo;
        coreFrom = kNoCore;
        return true;
    };
    // A word's room that a long word grew goes back with the line.
    const auto keepWordRoom = [&] {
        if (original_.size() > kWordRoom)
            std::string(kWordRoom, '\0').swap(original_);
    };
    const auto giveUp = [&] {
        written.Abandon();
        invalid = invalidBefore;
        keepWordRoom();
        return false;
    };
    for (std::size_t i = 0; i < size;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            if (b == ' ' || b == '\t') {
                if (!endWord())
                    return giveUp();
            } else if (coreFrom != kNoCore) {
                put(length++, static_cast<char>(b));
            }
            ++i;
            continue;
        }
        if (i + 1 < size && ((b == 0xD0 && s[i + 1] >= 0x90 && s[i + 1] <= 0xBF) ||
                             (b == 0xD1 && s[i + 1] >= 0x80 && s[i + 1] <= 0x8F))) {
            // А..я: U+0410 (D0 90) is 0xC0, U+0440 (D1 80) 0xF0.
            if (coreFrom == kNoCore) {
                coreFrom = i;
                length = 0;
                letters = 0;
            }
            put(length++, static_cast<char>(s[i + 1] + (b == 0xD0 ? 0x30 : 0x70)));
            coreLength = length;
            coreLetters = ++letters;
            i += 2;
            coreTo = i;
            continue;
        }
        const std::size_t at = i;
        const char32_t c = DecodeUtf8At(line, i);
        if (i - at == 1) {
            invalid.Add(offset + at);
            if (coreFrom != kNoCore)
                put(length++, static_cast<char>(kForeignByte));
        } else if (c == cp1251::kNoBreakSpace) {
            if (!endWord())
                return giveUp();
        } else if (IsCombiningMark(c)) {
            return giveUp();
        } else if (coreFrom != kNoCore) {
            put(length++, static_cast<char>(UnicodeToCp1251(c)));
        }
    }
    if (!endWord())
        return giveUp();
    written.Copy(copied, size);
    written.Finish();
    keepWordRoom();
    return true;
}

}  // namespace softhyph
