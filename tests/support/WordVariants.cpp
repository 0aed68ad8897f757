/*
 * Produces test words in Windows-1251 and compares two ways of hyphenating them. The three
 * generators derive words from the dictionary's entries, from random letters, and from two-letter
 * beginnings the dictionary has no table for. Disagreements takes any such list, runs the indexed
 * and the scanning method on copies of each word, and returns an empty list when they agree
 * throughout.
 */
#include "tests/support/WordVariants.h"

#include <algorithm>
#include <random>
#include <set>
#include <thread>

#include "base/Cores.h"
#include "base/Windows1251.h"
#include "tests/support/VisibleText.h"

namespace softhyph::support {

namespace {

constexpr unsigned char kSmallA = 0xE0;

// Another small letter than `c`, picked from it: а..я cycle by seven places.
char OtherLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // а (0xE0) has base 0 and becomes з (0xE7); я has base 31 and wraps to 38 % 32 = 6, ж. A small
    // letter in this range does not map to itself. Bytes below 0xE0 also land in the range.
    const unsigned base = byte >= kSmallA ? byte - kSmallA : byte;
    return static_cast<char>(kSmallA + (base + 7) % 32);
}

std::string WithoutSoftHyphens(std::string_view line) {
    std::string word;
    for (const char c : line)
        if (static_cast<unsigned char>(c) != cp1251::kSoftHyphen)
            word.push_back(c);
    return word;
}

}  // namespace

std::vector<std::string> EntryVariants(const Dictionary& dictionary, std::int64_t stride) {
    const StringList& lines = dictionary.HyphenList();
    std::vector<std::string> words;
    // Room for up to six words per visited entry: 10 lines with stride 3 visit 0, 3, 6 and 9, and
    // 10 / 3 + 1 = 4. The stride must be positive, since zero would divide by zero here.
    words.reserve(static_cast<std::size_t>(lines.Count() / stride + 1) * 6);
    for (std::int64_t j = 0; j < lines.Count(); j += stride) {
        const std::string word = WithoutSoftHyphens(lines.Line(j));
        if (word.empty())
            continue;
        words.push_back(word);
        std::string capital = word;
        const auto first = static_cast<unsigned char>(capital[0]);
        // Capitals А..Я lie 0x20 below the small letters, so 0xE0 becomes 0xC0. Any other first
        // byte, ё included, stays, and the word is then listed twice.
        if (first >= kSmallA)
            capital[0] = static_cast<char>(first - 0x20);
        words.push_back(capital);
        words.push_back(word + "\xE0");      // +а
        words.push_back(word + "\xEC\xE8");  // +ми
        std::string changed = word;
        changed.back() = OtherLetter(changed.back());
        words.push_back(changed);
        if (changed.size() >= 2) {
            // Works on the already changed word, so this variant differs from the entry in both of
            // its last two letters.
            changed[changed.size() - 2] = OtherLetter(changed[changed.size() - 2]);
            words.push_back(changed);
        }
    }
    return words;
}

std::vector<std::string> RandomLetterStrings(std::size_t count, unsigned seed) {
    // The seed fixes the generator's sequence, but the distributions may turn it into different
    // words under another standard library.
    std::mt19937 random(seed);
    // Mostly small letters, as text has them; capitals and ё now and then.
    std::uniform_int_distribution<int> length(1, 16), letter(0, 39);
    std::vector<std::string> words(count);
    for (std::string& word : words) {
        for (int n = length(random); n > 0; --n) {
            // Of 40 equally likely picks, 32 give small letters, 6 capitals and 2 ё.
            const int pick = letter(random);
            if (pick < 32)
                word.push_back(static_cast<char>(kSmallA + pick));
            else if (pick < 38)
                word.push_back(static_cast<char>(0xC0 + (pick * 5) % 32));
            else
                word.push_back(static_cast<char>(cp1251::kSmallYo));
        }
    }
    return words;
}

std::vector<std::string> WordsOutsideEveryGroup(const Dictionary& dictionary) {
    std::set<std::string> used;
    // Slots are numbered from 1, with SlotCount itself included.
    for (int k = 1; k <= dictionary.SlotCount(); ++k)
        used.insert(std::string(dictionary.PrefixTable(k)));
    std::vector<std::string> words;
    for (int a = 0xC0; a <= 0xFF; ++a)
        for (int b = 0xE0; b <= 0xFF; ++b) {
            std::string prefix{static_cast<char>(a), static_cast<char>(b)};
            // Only the lookup uses the folded copy; the word keeps its case, so a missing
            // beginning is returned with both a capital and a small first letter. The second
            // letter is already small.
            std::string folded = prefix;
            folded[0] = static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(folded[0])));
            if (used.count(folded) == 0)
                words.push_back(prefix + "\xE0\xE1\xE0\xE6\xF3\xF0");  // +абажур
        }
    return words;
}

std::vector<std::string> Disagreements(const Dictionary& dictionary,
                                       const std::vector<std::string>& words) {
    const std::size_t workers =
        std::clamp<std::size_t>(static_cast<std::size_t>(UsableCores()), 1, 16);
    std::vector<std::vector<std::string>> found(workers);
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            // Workers take interleaved words: with four, worker 1 takes 1, 5, 9 and so on. Each
            // appends only to its own found[w], so no lock is needed, but the dictionary is shared
            // and both methods must allow concurrent calls.
            for (std::size_t i = w; i < words.size(); i += workers) {
                std::string indexed = words[i];
                std::string scanned = words[i];
                dictionary.HyphenateWord(indexed);
                dictionary.HyphenateWordByScan(scanned);
                if (indexed != scanned)
                    found[w].push_back(Show(words[i]) + ": index " + Show(indexed) + ", scan " +
                                       Show(scanned));
            }
        });
    // All threads must finish before `found` is read, and before the locals they hold by reference
    // go away.
    for (std::thread& t : threads)
        t.join();
    std::vector<std::string> all;
    // Results are grouped by worker, not in input order: with two workers, a mismatch at index 2
    // comes before one at index 1.
    for (auto& part : found)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace softhyph::support
