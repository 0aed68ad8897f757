// The cache of a thread's last answers: always the dictionary's answer, an entry told apart by
// the whole folded word, and nothing kept of a lookup that failed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordCache.h"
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
