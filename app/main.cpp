// softhyph: for now, hyphenates a short sample text with the built-in dictionary and prints it
// with each soft hyphen shown as a middle dot.

#include <exception>
#include <iostream>
#include <string>

#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "editors/TextCodec.h"

namespace {

constexpr const char* kSample =
    "Мороз и солнце; день чудесный! Ещё ты дремлешь, друг прелестный — пора, красавица, проснись.";

bool IsLetter(char c) {
    return static_cast<unsigned char>(c) >= 0xC0;
}

// Each run of letter bytes is looked up as one word.
std::string Hyphenate(const softhyph::Dictionary& dictionary, const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsLetter(text[end]))
            ++end;
        std::string word = text.substr(i, end - i);
        out += dictionary.HyphenateWord(word);
        i = end;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const softhyph::Dictionary dictionary{std::string(softhyph::BuiltInWordList())};
        const std::string input = argc > 1 ? argv[1] : kSample;
        const softhyph::Cp1251Text text = softhyph::EncodeCp1251(input);
        std::string shown = softhyph::DecodeCp1251(Hyphenate(dictionary, text.bytes), text.foreign);
        for (std::size_t at = shown.find("\u00AD"); at != std::string::npos;
             at = shown.find("\u00AD", at))
            shown.replace(at, 2, "\u00B7");
        std::cout << shown << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "softhyph: " << e.what() << '\n';
        return 1;
    }
}
