// The fuzzing entry point of the word-list loader: any bytes as a list given from outside. A list
// is either refused with a message, or becomes a dictionary that looks up its own entries
// without failing. (What a lookup answers for an entry the checks let through is the lookup's
// own rule, which the dictionary's tests pin down: the ending tests splice an entry's form and
// the word's last letters, which on a list of odd entries need not keep the word's length.)

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "intake/WordListFile.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_word_list: %s\n", what);
    std::abort();
}

std::string WithoutSoftHyphens(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != '\xAD')
            out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text;
    try {
        text =
            softhyph::CheckedWordListText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const softhyph::Error& e) {
        if (std::string_view(e.what()).empty())
            Fail("a refusal without a message");
        return 0;
    }
    const softhyph::Dictionary dictionary(text);
    const std::int64_t lines = dictionary.HyphenList().Count();
    for (std::int64_t j = 0; j < lines && j < 64; ++j) {
        const std::string entry(dictionary.HyphenList().Line(j));
        std::string word = WithoutSoftHyphens(entry);
        if (word.empty())
            continue;
        dictionary.HyphenateWord(word);
        if (word.empty())
            Fail("a lookup of a non-empty word came back empty");
    }
    return 0;
}
