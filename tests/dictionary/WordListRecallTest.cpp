// The built-in list holds every form of hunspell-ru across its affix classes, and the hyphenated
// compounds made from them; it holds none of the forms that a misread affix condition makes.
// Each row is a lemma and forms of it that must all be entries (soft hyphens aside).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/StringList.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::Cp;

struct Paradigm {
    const char* name;
    const char* forms;  // the lemma first, then its forms, separated by spaces
};

const Paradigm kParadigms[] = {
    // Verbs in -ся, with ё and without.
    {"VerbInSyaSecondConjugation",
     "нравиться нравится нравятся нравился нравилась нравилось нравились нравлюсь нравишься "
     "нравимся нравитесь"},
    {"VerbInSyaWithStressedEnding",
     "бояться боюсь боишься боится боимся боитесь боятся боялся боялась боялись бойся бойтесь"},
    {"VerbInSyaWithYo",
     "оставаться остаюсь остаёшься остаётся остаёмся остаётесь остаются оставался оставалась "
     "оставайся"},
    // Verbs in -ать, -овать, -ить.
    {"VerbInAtPerfective",
     "стать стану станешь станет станем станете станут стал стала стало "
     "стали стань станьте"},
    {"VerbInAtWithYo", "давать даю даёшь даёт даём даёте дают давал давала давали давай"},
    {"VerbInOvat",
     "способствовать способствую способствуешь способствует способствуем "
     "способствуете способствуют способствовал"},
    {"VerbInIt",
     "говорить говорю говоришь говорит говорим говорите говорят говорил говорила говори"},
    // Verbs in -ти and -сть, whose past stems differ.
    {"VerbInTiWithYo", "вести веду ведёшь ведёт ведём ведёте ведут вёл вела вело вели веди"},
    {"VerbInTiRasti", "расти расту растёшь растёт растём растёте растут рос росла росло росли"},
    {"VerbInSt", "учесть учту учтёшь учтёт учтём учтёте учтут учёл учла учло учли учти"},
    // Nouns.
    {"NounFeminineInA", "книга книги книге книгу книгой книгою книг книгам книгами книгах"},
    {"NounInSoftSign", "жизнь жизни жизнью жизней жизням жизнями жизнях"},
    {"NounWithYo", "берёза берёзы берёзе берёзу берёзой берёз берёзам берёзами берёзах"},
    {"NounWithoutYo", "береза березы березе березу березой берез березам березами березах"},
    // Adjectives: full forms, short forms, the adverb in -о of a bracket condition ([лнртв]ый).
    {"AdjectiveWithShortForms",
     "новый новая новое новые нового новой новому новую новым новом "
     "новых новыми нов нова ново новы"},
    {"AdjectiveAdverbInO", "красный красная красное красного красному красно"},
    {"AdjectiveInSkiy", "русский русская русское русские русского русскому русским русски"},
    // The hyphenated compounds made from the forms.
    {"IndefinitePronouns",
     "что-нибудь кто-нибудь кого-нибудь чего-то что-либо кому-либо чьё-то какие-то "
     "каким-нибудь где-то куда-нибудь откуда-либо когда-то как-нибудь сколько-нибудь "
     "почему-то зачем-то"},
    {"WithKoe", "кое-кто кое-кого кое-что кое-чем кое-какие кое-какой кое-где кое-куда кое-как"},
    {"PoWithDative",
     "по-новому по-настоящему по-прежнему по-другому по-моему по-своему "
     "по-нашему по-вашему по-твоему"},
    {"PoWithAdverb", "по-русски по-дружески по-немецки по-детски по-волчьи по-медвежьи"},
    {"Ordinals", "во-первых во-вторых"},
};

// Forms that hunspell-ru does not define, and words the lookup could never find.
const char* const kAbsent[] = {
    // A misread condition made these of учесть and предпочесть.
    "учело",
    "почела",
    "зачело",
    "переучело",
    "предпочели",
    // A one-letter first part: the lookup keys a word by its first two letters.
    "в-третьих",
    // кое- never stands before the prepositional case (кое о ком).
    "кое-ком",
};

const std::unordered_set<std::string>& Entries() {
    static const std::unordered_set<std::string> entries = [] {
        const StringList lines{std::string(BuiltInWordList())};
        std::unordered_set<std::string> words;
        words.reserve(static_cast<std::size_t>(lines.Count()));
        for (std::int64_t j = 0; j < lines.Count(); ++j) {
            std::string word;
            for (const char c : lines.Line(j))
                if (static_cast<unsigned char>(c) != 0xAD)
                    word.push_back(c);
            words.insert(std::move(word));
        }
        return words;
    }();
    return entries;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        if (end != 0)
            words.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return words;
}

// One test over the whole table: the entries are read once, not once a row.
TEST(WordList, HoldsEveryFormOfEachParadigm) {
    for (const Paradigm& paradigm : kParadigms) {
        SCOPED_TRACE(paradigm.name);
        for (const std::string_view form : Words(paradigm.forms))
            EXPECT_TRUE(Entries().contains(Cp(form))) << form;
    }
}

TEST(WordList, HoldsNoFormThatHunspellRuDoesNotDefine) {
    for (const char* form : kAbsent)
        EXPECT_FALSE(Entries().contains(Cp(form))) << form;
}

}  // namespace
}  // namespace softhyph
