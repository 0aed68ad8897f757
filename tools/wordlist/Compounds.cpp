#include "Compounds.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Forms.h"
#include "Recoder.h"
#include "base/Windows1251.h"

namespace softhyph::wordlist {

namespace {

// The indefinite pronouns and adverbs: the interrogative words that take the particles -то,
// -либо and -нибудь (Russian grammar, 1980, § 1697 ff.; Rosenthal's spelling handbook, § 48).
// кое- goes with кто, что, какой, чей and with где, куда, откуда, когда, как, but with none of
// сколько, почему and зачем. hunspell-ru holds the case forms of кто, что, чей and сколько as
// words of their own, without an affix class, so they are listed here; those of какой come from
// its affix class.
struct Interrogative {
    const char* word;
    const char* case_forms;  // separated by spaces
    bool takes_koe;
};
constexpr Interrogative kInterrogatives[] = {
    {"кто", "кого кому кем ком", true},
    {"что", "чего чему чем чём", true},
    {"какой", "", true},
    {"чей", "чьего чьему чьим чьём чья чьей чью чьё чьи чьих чьими", true},
    {"где", "", true},
    {"куда", "", true},
    {"откуда", "", true},
    {"когда", "", true},
    {"как", "", true},
    {"сколько", "скольких скольким сколькими", false},
    {"почему", "", false},
    {"зачем", "", false},
};
constexpr const char* kParticles[] = {"то", "либо", "нибудь"};
// The prepositional case stands only after a preposition, which splits кое- off (кое о ком,
// кое в каком), so кое- never joins these forms.
constexpr const char* kPrepositionalForms[] = {"ком", "чём", "чьём", "каком"};

// The possessive pronouns, whose datives hunspell-ru holds as words of their own: по-моему,
// по-твоему, по-своему, по-нашему, по-вашему (Rosenthal, § 50: по- with the dative of
// adjectives and pronouns in -ому/-ему).
constexpr const char* kPossessiveDatives[] = {"моему", "твоему", "своему", "нашему", "вашему"};

// третий declines as a possessive adjective (третьи, третьих) but forms no adverb in по-...ьи;
// its adverb is в-третьих.
constexpr const char* kNotPossessive[] = {"третий"};

// The ordinal adverbs in в-/во- with the genitive plural (Rosenthal, § 50): во-первых, во-вторых,
// then в-третьих to в-десятых. hunspell-ru spells четвёртый both with ё and with е.
struct Ordinal {
    const char* word;
    const char* preposition;
};
constexpr Ordinal kOrdinals[] = {
    {"первый", "во"},   {"второй", "во"}, {"третий", "в"},  {"четвёртый", "в"},
    {"четвертый", "в"}, {"пятый", "в"},   {"шестой", "в"},  {"седьмой", "в"},
    {"восьмой", "в"},   {"девятый", "в"}, {"десятый", "в"},
};

class Cp1251Text {
  public:
    std::string operator()(std::string_view utf8) {
        std::optional<std::string> converted = recoder_.Convert(utf8);
        if (!converted)
            throw std::logic_error("a closed word list holds a character outside Windows-1251");
        return *std::move(converted);
    }

  private:
    Recoder recoder_{"UTF-8", "CP1251"};
};

std::vector<std::string> SplitBySpaces(const std::string& text) {
    std::vector<std::string> words;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(' ', begin);
        if (end == std::string::npos)
            end = text.size();
        if (end > begin)
            words.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return words;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class Forms {
  public:
    explicit Forms(const Expansion& expansion) : expansion_(expansion) {
        for (std::size_t w = 0; w < expansion.Words(); ++w)
            words_[expansion.forms[expansion.First(w)]].push_back(w);
        for (std::size_t i = 0; i < expansion.forms.Size(); ++i)
            all_.insert(expansion.forms[i]);
    }

    bool Holds(std::string_view form) const { return all_.contains(form); }

    // The distinct forms of every word of the .dic written `word`, in byte order.
    std::set<std::string_view> Of(std::string_view word) const {
        std::set<std::string_view> forms;
        if (const auto found = words_.find(word); found != words_.end())
            for (const std::size_t w : found->second)
                for (std::size_t i = expansion_.First(w); i < expansion_.End(w); ++i)
                    forms.insert(expansion_.forms[i]);
        return forms;
    }

  private:
    const Expansion& expansion_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> words_;
    std::unordered_set<std::string_view> all_;
};

}  // namespace

Strings MakeCompounds(const Expansion& expansion, CompoundFigures& figures) {
    const Forms forms(expansion);
    Cp1251Text cp;
    Strings compounds;
    const std::string hyphen(1, static_cast<char>(cp1251::kHyphenMinus));
    const auto add = [&](std::string_view first, std::string_view second, std::size_t& count) {
        std::string compound(first);
        compound.append(hyphen).append(second);
        compounds.Add(compound);
        ++count;
    };

    std::vector<std::string> particles;
    for (const char* particle : kParticles)
        particles.push_back(cp(particle));
    std::set<std::string> prepositional;
    for (const char* form : kPrepositionalForms)
        prepositional.insert(cp(form));
    const std::string koe = cp("кое");
    for (const Interrogative& word : kInterrogatives) {
        const std::string lemma = cp(word.word);
        std::set<std::string> own;
        for (const std::string_view form : forms.Of(lemma))
            own.emplace(form);
        for (const std::string& form : SplitBySpaces(cp(word.case_forms))) {
            if (forms.Holds(form))
                own.insert(form);
            else
                ++figures.listed_forms_missing;
        }
        if (own.empty())
            ++figures.listed_forms_missing;
        for (const std::string& form : own) {
            for (const std::string& particle : particles)
                add(form, particle, figures.with_particles);
            if (word.takes_koe && !prepositional.contains(form))
                add(koe, form, figures.with_koe);
        }
    }

    const std::string po = cp("по");
    for (const char* dative : kPossessiveDatives) {
        const std::string form = cp(dative);
        if (forms.Holds(form))
            add(po, form, figures.po_dative);
        else
            ++figures.listed_forms_missing;
    }
    std::set<std::string> not_possessive;
    for (const char* word : kNotPossessive)
        not_possessive.insert(cp(word));
    const std::vector<std::string> adjective_endings = {cp("ый"), cp("ий"), cp("ой")};
    const std::vector<std::string> dative_endings = {cp("ому"), cp("ему")};
    const std::string ii = cp("ий");
    const std::vector<std::string> adverb_bases = {cp("ский"), cp("цкий")};
    const std::string adverb_ending = cp("и");
    const std::string possessive_ending = cp("ьи");
    for (std::size_t w = 0; w < expansion.Words(); ++w) {
        const std::string_view lemma = expansion.forms[expansion.First(w)];
        // A proper name (Толстой) makes no adverb; a word without an affix class has no forms.
        if (!IsPlainLetter(static_cast<unsigned char>(lemma[0])) ||
            IsCapital(static_cast<unsigned char>(lemma[0])) ||
            expansion.End(w) - expansion.First(w) < 2)
            continue;
        bool adjective = false;
        for (const std::string& ending : adjective_endings)
            adjective |= lemma.size() > ending.size() + 1 && EndsWith(lemma, ending);
        if (!adjective)
            continue;
        const std::string_view stem = lemma.substr(0, lemma.size() - 2);
        std::set<std::string_view> own;
        for (std::size_t i = expansion.First(w); i < expansion.End(w); ++i)
            own.insert(expansion.forms[i]);
        for (const std::string& ending : dative_endings) {
            const std::string dative = std::string(stem) + ending;
            if (own.contains(dative))
                add(po, dative, figures.po_dative);
        }
        if (!EndsWith(lemma, ii))
            continue;
        bool adverb_base = false;
        for (const std::string& base : adverb_bases)
            adverb_base |= EndsWith(lemma, base);
        if (adverb_base) {
            // The adverb may be a word of its own in hunspell-ru or a form of the adjective.
            const std::string adverb = std::string(stem) + adverb_ending;
            if (forms.Holds(adverb))
                add(po, adverb, figures.po_adverb);
        } else if (!not_possessive.contains(std::string(lemma))) {
            const std::string adverb = std::string(stem) + possessive_ending;
            if (own.contains(adverb))
                add(po, adverb, figures.po_adverb);
        }
    }

    const std::vector<std::string> plural_endings = {cp("ых"), cp("их")};
    for (const Ordinal& ordinal : kOrdinals) {
        const std::string preposition = cp(ordinal.preposition);
        std::size_t made = 0;
        for (const std::string_view form : forms.Of(cp(ordinal.word)))
            for (const std::string& ending : plural_endings)
                if (EndsWith(form, ending)) {
                    add(preposition, form, figures.ordinals);
                    ++made;
                }
        if (made == 0)
            ++figures.listed_forms_missing;
    }
    return compounds;
}

}  // namespace softhyph::wordlist
