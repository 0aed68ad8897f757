// The cache of a thread's last answers: always the dictionary's answer, an entry told apart by
// the whole folded word, and nothing kept of a lookup that failed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordCache.h"
#include "hyphenation/BuiltInPatterns.h"
#include "pass/HyphenationSettings.h"
#include "pass/StreamingPass.h"
#include "tests/support/VisibleText.h"
#include "tests/support/WordVariants.h"

namespace softhyph {
namespace {

using support::Cp;
using support::Show;
using support::WordListText;

const Dictionary& Fixture() {
    static const Dictionary dictionary(WordListText({
        "А",
        "аба·жур",
        "Ак·ро·поль",
        "К",
        "кни·га·ми",
        "ком·пью·тер",
        "ком·пью·тер·ный",
        "Р",
        "вру·чишЬ",
        "",
    }));
    return dictionary;
}

std::string Direct(std::string word, bool* found = nullptr) {
    bool f;
    Fixture().HyphenateWord(word, f);
    if (found != nullptr)
        *found = f;
    return word;
}

// A word asked twice: the second answer comes from the cache and is the dictionary's, with the
// asking word's own first byte.
TEST(WordCache, AnswersARepeatedWordAsTheDictionaryDoes) {
    struct Case {
        const char* name;
        const char* first;   // the word that fills the entry
        const char* second;  // the word asked next, answered from it
    };
    const Case cases[] = {
        {"the same word", "книгами", "книгами"},
        {"a capital after a small letter", "книгами", "Книгами"},
        {"a small letter after a capital", "Книгами", "книгами"},
        {"an ending the list lacks", "компьютеру", "Компьютеру"},
        {"the third ending test", "компьютерная", "компьютерная"},
        {"a form with a capital inside", "вручишь", "Вручишь"},
        {"a proper name in small letters", "акрополь", "Акрополь"},
        {"a word the list does not know", "дом", "Дом"},
        {"one letter", "я", "Я"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordCache cache(Fixture());
        std::string word = Cp(c.first);
        bool found;
        cache.HyphenateWord(word, found);
        bool foundDirect;
        EXPECT_EQ(Show(word), Show(Direct(Cp(c.first), &foundDirect)));
        EXPECT_EQ(found, foundDirect);
        std::string cached;
        bool cachedFound;
        ASSERT_TRUE(cache.Holds(Cp(c.second), &cached, &cachedFound));
        word = Cp(c.second);
        cache.HyphenateWord(word, found);
        EXPECT_EQ(Show(word), Show(Direct(Cp(c.second), &foundDirect)));
        EXPECT_EQ(Show(cached), Show(word));
        EXPECT_EQ(found, foundDirect);
        EXPECT_EQ(cachedFound, foundDirect);
    }
}

// With one entry, every word takes the place of the one before: an entry answers only the word
// it holds, compared whole.
TEST(WordCache, AnEntryAnswersOnlyTheWordItHolds) {
    WordCache cache(Fixture(), 1);
    const std::vector<std::string> words = {
        "книгами", "книгамы", "книгам",     "книгами", "абажур", "абажура",
        "абажу",   "абажур",  "абажур\xAD", "аб",      "а",
    };
    for (int round = 0; round < 2; ++round) {
        for (const std::string& visible : words) {
            SCOPED_TRACE(visible);
            std::string word = Cp(visible);
            bool found, foundDirect;
            cache.HyphenateWord(word, found);
            EXPECT_EQ(Show(word), Show(Direct(Cp(visible), &foundDirect)));
            EXPECT_EQ(found, foundDirect);
            EXPECT_TRUE(cache.Holds(Cp(visible)));
        }
    }
}

// Words whose hashes pick the same line share it, each told apart by the whole word: a line of
// 64 bytes holds all of these at once, and answers each as the dictionary does.
TEST(WordCache, WordsThatShareALineAreEachAnsweredForThemselves) {
    WordCache cache(Fixture(), 1);
    const std::vector<std::string> words = {"книгами", "книгам",  "абажур",
                                            "абажура", "вручишь", "дом"};
    for (const std::string& visible : words) {
        std::string word = Cp(visible);
        cache.HyphenateWord(word);
    }
    for (const std::string& visible : words) {
        SCOPED_TRACE(visible);
        std::string cached;
        bool found, foundDirect;
        ASSERT_TRUE(cache.Holds(Cp(visible), &cached, &found));
        EXPECT_EQ(Show(cached), Show(Direct(Cp(visible), &foundDirect)));
        EXPECT_EQ(found, foundDirect);
    }
}

// A full line makes room for a new entry by pushing out the one asked for longest ago; asking
// for a word again makes its entry the newest. Each of these words takes 13 bytes (its length,
// two bytes of breaks, ten letters), so four fit in a line.
TEST(WordCache, ANewEntryPushesOutTheOneAskedForLongestAgo) {
    WordCache cache(Fixture(), 1);
    const std::string a = Cp("ааааааааах"), b = Cp("бббббббббх"), c = Cp("вввввввввх"),
                      d = Cp("гггггггггх"), e = Cp("дддддддддх"), f = Cp("ееееееееех");
    const auto ask = [&cache](const std::string& visible) {
        std::string word = visible;
        cache.HyphenateWord(word);
        EXPECT_EQ(word, visible);
    };
    struct Step {
        const char* name;
        const std::string* asked;
        std::vector<const std::string*> held, gone;
    };
    const Step steps[] = {
        {"four fill the line", &d, {&a, &b, &c, &d}, {}},
        {"the fifth pushes out the first", &e, {&b, &c, &d, &e}, {&a}},
        {"asking again keeps the line as it was", &b, {&b, &c, &d, &e}, {&a}},
        {"the word asked again stays, the oldest goes", &f, {&b, &d, &e, &f}, {&a, &c}},
    };
    ask(a);
    ask(b);
    ask(c);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ask(*step.asked);
        for (const std::string* word : step.held)
            EXPECT_TRUE(cache.Holds(*word)) << Show(*word);
        for (const std::string* word : step.gone)
            EXPECT_FALSE(cache.Holds(*word)) << Show(*word);
    }
}

// The answers a line keeps as breaks after letters and the ones it keeps as they stand: the
// longest word whose breaks fit in a line (56 letters: its length, seven bytes of breaks, the
// letters), one a letter longer that does not, and answers that are not the word with soft
// hyphens put in (a soft hyphen of the word's own, a letter the list writes otherwise).
TEST(WordCache, KeepsEachFormOfAnswerAsTheDictionaryGaveIt) {
    struct Case {
        const char* name;
        std::string word;
        bool kept;
    };
    const Case cases[] = {
        {"56 letters", std::string(55, '\xE0') + '\xF5', true},
        {"57 letters", std::string(56, '\xE0') + '\xF5', false},
        {"a soft hyphen of the word's own", Cp("аба\xADжур"), true},
        {"a soft hyphen at the end", Cp("абажур\xAD"), true},
        {"a capital inside", Cp("вручишЬ"), true},
        {"a form with a capital inside", Cp("Вручишь"), true},
        {"a known word", Cp("Компьютерный"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordCache cache(Fixture(), 1);
        std::string word = c.word;
        cache.HyphenateWord(word);
        bool foundDirect;
        EXPECT_EQ(Show(word), Show(Direct(c.word, &foundDirect)));
        std::string cached;
        bool found;
        EXPECT_EQ(cache.Holds(c.word, &cached, &found), c.kept);
        if (c.kept) {
            EXPECT_EQ(Show(cached), Show(word));
            EXPECT_EQ(found, foundDirect);
        }
    }
}

// The answer as places: the dictionary's answer is the word with a soft hyphen after each letter
// whose bit is set, from the dictionary on a first asking and from the line on the next (a word
// keeps its letters where the list writes them otherwise); a word too long for an entry gives
// none.
TEST(WordCache, GivesTheAnswerAsPlacesWhereItIsSoftHyphensAlone) {
    // The word with a soft hyphen after each byte whose bit `after` sets.
    const auto withHyphens = [](const std::string& word, std::uint64_t after) {
        std::string out;
        for (std::size_t i = 0; i < word.size(); ++i) {
            out += word[i];
            if ((after >> i & 1) != 0)
                out += '\xAD';
        }
        return out;
    };
    struct Case {
        const char* name;
        std::string word;
        bool places;
    };
    const Case cases[] = {
        {"a known word", Cp("Компьютерный"), true},
        {"an unknown word", Cp("стол"), true},
        {"a soft hyphen of the word's own", Cp("аба\xADжур"), true},
        {"56 letters, kept", std::string(55, '\xE0') + '\xF5', true},
        {"63 letters, not kept", std::string(62, '\xE0') + '\xF5', true},
        {"64 letters", std::string(63, '\xE0') + '\xF5', false},
        {"a letter the list writes otherwise", Cp("вручишь"), true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordCache cache(Fixture(), 1);
        for (int asked = 0; asked < 2; ++asked) {
            std::uint64_t after = 0;
            EXPECT_EQ(cache.HyphensAfter(c.word, after), c.places) << "asked " << asked;
            if (c.places) {
                EXPECT_EQ(Show(withHyphens(c.word, after)), Show(Direct(c.word)));
            }
        }
    }
}

TEST(WordCache, KeepsNoWordTooLongForAnEntry) {
    WordCache cache(Fixture());
    const std::string longWord(70, '\xE0');
    std::string word = longWord;
    cache.HyphenateWord(word);
    EXPECT_EQ(word, Direct(longWord));
    EXPECT_FALSE(cache.Holds(longWord));
}

TEST(WordCache, AnEmptyWordComesBackEmptyAndNotFound) {
    WordCache cache(Fixture());
    std::string word;
    bool found = true;
    EXPECT_EQ(cache.HyphenateWord(word, found), "");
    EXPECT_FALSE(found);
    EXPECT_FALSE(cache.Holds(""));
}

// A dictionary without lines fails every lookup, through the cache too, each time.
TEST(WordCache, AFailedLookupThrowsAndIsNotKept) {
    const Dictionary empty;
    WordCache cache(empty);
    for (int round = 0; round < 2; ++round) {
        std::string word = Cp("абажур");
        EXPECT_THROW(cache.HyphenateWord(word), Error);
        EXPECT_FALSE(cache.Holds(Cp("абажур")));
    }
}

// A dictionary that takes the place of another, at the same address, is answered for itself: the
// cache forgets what it kept of the first, as the pass's threads' caches do.
TEST(WordCache, ForgetsTheAnswersOfADictionaryThatAnotherReplaced) {
    Dictionary dictionary(WordListText({"А", "аба·жур", ""}));
    WordCache cache(dictionary);
    std::string word = Cp("абажур");
    cache.HyphenateWord(word);
    EXPECT_EQ(Show(word), "аба·жур");
    dictionary = Dictionary(WordListText({"А", "а·ба·жур", ""}));
    EXPECT_FALSE(cache.Holds(Cp("абажур")));
    word = Cp("абажур");
    cache.HyphenateWord(word);
    EXPECT_EQ(Show(word), "а·ба·жур");

    StyledDocument lines{StyledLine::Plain(Cp("Абажур"))};
    RebuildLines(dictionary, lines);
    EXPECT_EQ(Show(lines[0].text), "А·ба·жур ");
    dictionary = Dictionary(WordListText({"А", "абажур", ""}));
    lines = {StyledLine::Plain(Cp("Абажур"))};
    RebuildLines(dictionary, lines);
    EXPECT_EQ(Show(lines[0].text), "Абажур ");

    // Under settings too, whose own answers for the words a list lacks depend on the list: окне,
    // which the patterns leave whole, takes ок·на's break while a list holds ок·на, and none
    // once the list in its place does not.
    const HyphenationSettings thorough(&BuiltInPatterns());
    for (const auto& [list, expected] :
         {std::pair{"ок·на", "ок·не "}, std::pair{"окно", "окне "}}) {
        SCOPED_TRACE(list);
        dictionary = Dictionary(WordListText({"О", list, ""}));
        lines = {StyledLine::Plain(Cp("окне"))};
        RebuildLines(dictionary, lines, thorough);
        EXPECT_EQ(Show(lines[0].text), expected);
    }
}

// Every variant of every entry, and random strings, asked twice through a small cache (so that
// words push each other out): always the dictionary's answer.
TEST(WordCache, AgreesWithTheDictionaryOnEveryVariant) {
    std::vector<std::string> words = support::EntryVariants(Fixture());
    const std::vector<std::string> random = support::RandomLetterStrings(20'000, 5);
    words.insert(words.end(), random.begin(), random.end());
    WordCache cache(Fixture(), 64);
    int differ = 0;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& original : words) {
            std::string word = original;
            bool found, foundDirect;
            cache.HyphenateWord(word, found);
            const std::string direct = Direct(original, &foundDirect);
            if (word != direct || found != foundDirect) {
                if (++differ < 5)
                    ADD_FAILURE() << Show(original) << ": cache " << Show(word) << ", dictionary "
                                  << Show(direct);
            }
        }
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace softhyph
