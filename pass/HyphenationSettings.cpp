#include "pass/HyphenationSettings.h"

#include "base/Windows1251.h"

namespace softhyph {

namespace {

constexpr auto kSoftHyphen = static_cast<char>(cp1251::kSoftHyphen);

bool IsYo(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == cp1251::kSmallYo || byte == cp1251::kCapitalYo;
}

bool IsLetter(char c) {
    return static_cast<unsigned char>(c) >= cp1251::kFirstLetter || IsYo(c);
}

bool IsCapital(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= cp1251::kFirstLetter && byte < cp1251::kFirstSmallLetter) ||
           byte == cp1251::kCapitalYo;
}

}  // namespace

SettingsStep::SettingsStep(const Dictionary& dictionary, const HyphenationSettings& settings)
    : dictionary_(dictionary), settings_(settings) {
    if (settings.unknownWords != nullptr)
        unknownWords_.emplace(dictionary, *settings.unknownWords, settings.HyphenatesCapitals());
}

void SettingsStep::Apply(std::string_view lead, std::string_view trail, std::string_view original,
                         std::string& core, bool found) {
    if (original.empty())
        return;
    const bool yoBefore = !lead.empty() && IsYo(lead.back());
    const char first = yoBefore ? lead.back() : original.front();
    // A ё before the core is the word's first letter: ЁЛКИ is in capitals, Ёлки capitalised.
    const bool inCapitals =
        yoBefore ? IsCapital(first) && InCapitals(std::string(1, first).append(original))
                 : InCapitals(original);
    if (inCapitals ? settings_.capitals == WordsInCapitals::Leave
                   : settings_.leaveCapitalized && IsCapital(first)) {
        core.assign(original);
        return;
    }
    if (unknownWords_) {
        // Beyond the cores the list does not find: a core with a ё after it, which is looked
        // up with it (бельё), and a core the list answers without a break, which may be only
        // an ending test's want of one.
        const bool yoAfter = !trail.empty() && IsYo(trail.front());
        // An answer without a soft hyphen is as long as the core.
        if (!found || yoAfter || (core.size() == original.size() && RulesAllowSomeBreak(original)))
            HyphenateUnknown(lead, trail, original, found && !yoAfter, core);
    } else if (!found && inCapitals && settings_.HyphenatesCapitals()) {
        LookUpInSmallLetters(dictionary_, lead, core);
    }
    if ((settings_.minBefore > 1 || settings_.minAfter > 1) &&
        original.find(kSoftHyphen) == std::string_view::npos)
        KeepFewestLetters(lead, trail, core);
}

void SettingsStep::HyphenateUnknown(std::string_view lead, std::string_view trail,
                                    std::string_view original, bool found, std::string& core) {
    // Enough for the names and terms of a long document, small enough to stay in the caches.
    constexpr std::size_t kMostAnswers = 4096;
    key_.assign(1, !lead.empty() && IsYo(lead.back()) ? lead.back() : ' ');
    key_.push_back(!trail.empty() && IsYo(trail.front()) ? trail.front() : ' ');
    key_.append(original);
    if (const auto known = unknownAnswers_.find(key_); known != unknownAnswers_.end()) {
        core.assign(known->second);
        return;
    }
    bool listsOwn = false;
    if (found) {
        // The list found the core without a break: by an ending test, or as a word of its own.
        std::string again(original);
        Dictionary::Match match;
        dictionary_.HyphenateWord(again, match);
        listsOwn = IsTheListsOwnAnswer(match, again);
    }
    if (!listsOwn) {
        core.assign(original);
        unknownWords_->Hyphenate(lead, core, trail);
    } else {
        // The list holds the core without a break: its stem's other forms may give one (окне).
        unknownWords_->HyphenateAListWord(lead, core, trail);
    }
    if (unknownAnswers_.size() == kMostAnswers)
        unknownAnswers_.clear();
    unknownAnswers_.emplace(key_, core);
}

void SettingsStep::KeepFewestLetters(std::string_view lead, std::string_view trail,
                                     std::string& core) const {
    const bool yoBefore = !lead.empty() && IsYo(lead.back());
    const bool yoAfter = !trail.empty() && IsYo(trail.front());
    std::string kept;
    kept.reserve(core.size());
    for (std::size_t i = 0; i < core.size(); ++i) {
        if (core[i] != kSoftHyphen) {
            kept.push_back(core[i]);
            continue;
        }
        // The letters of the break's part on either side of it, the other breaks passed over.
        int before = 0;
        std::size_t k = i;
        for (; k > 0 && (IsLetter(core[k - 1]) || core[k - 1] == kSoftHyphen); --k)
            before += core[k - 1] != kSoftHyphen ? 1 : 0;
        before += k == 0 && yoBefore ? 1 : 0;
        int after = 0;
        k = i + 1;
        for (; k < core.size() && (IsLetter(core[k]) || core[k] == kSoftHyphen); ++k)
            after += core[k] != kSoftHyphen ? 1 : 0;
        after += k == core.size() && yoAfter ? 1 : 0;
        if (before >= settings_.minBefore && after >= settings_.minAfter)
            kept.push_back(kSoftHyphen);
    }
    core = std::move(kept);
}

}  // namespace softhyph
