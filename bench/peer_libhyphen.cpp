// The peer of softhyph-cli in the speed comparison: hyphenation of a UTF-8 text word by word
// with libhyphen and Debian's Russian patterns (hyph_ru_RU.dic, KOI8-R), the way LibreOffice
// hyphenates: each Cyrillic word is lowered, put into the patterns' encoding and hyphenated
// with at least two letters on either side of a break; the text goes out with U+00AD at the
// breaks.
//
//   peer_libhyphen [PATTERNS] < text > hyphenated

#include <hyphen.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kPatterns = "/usr/share/hyphen/hyph_ru_RU.dic";

// а..я in KOI8-R; ё is 0xA3.
constexpr unsigned char kKoi8Small[32] = {
    0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
    0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1};

// The KOI8-R byte of the small form of a Cyrillic letter U+0401, U+0410..U+044F, U+0451;
// 0 for any other character.
unsigned char Koi8Small(char32_t c) {
    if (c >= 0x410 && c <= 0x42F)
        return kKoi8Small[c - 0x410];
    if (c >= 0x430 && c <= 0x44F)
        return kKoi8Small[c - 0x430];
    if (c == 0x401 || c == 0x451)
        return 0xA3;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    HyphenDict* dict = hnj_hyphen_load(argc > 1 ? argv[1] : kPatterns);
    if (dict == nullptr) {
        std::fprintf(stderr, "peer_libhyphen: cannot load the patterns\n");
        return 1;
    }
    std::ios::sync_with_stdio(false);
    const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
    std::string out;
    out.reserve(text.size() + text.size() / 4);

    std::string word;                    // KOI8-R
    std::vector<std::size_t> wordStart;  // where each letter's UTF-8 bytes begin in `text`
    std::vector<char> hyphens;
    const auto flush = [&](std::size_t end) {
        if (word.empty())
            return;
        hyphens.assign(word.size() + 5, '0');
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        hnj_hyphen_hyphenate3(dict, word.data(), static_cast<int>(word.size()), hyphens.data(),
                              nullptr, &rep, &pos, &cut, 2, 2, 0, 0);
        for (std::size_t i = 0; i < word.size(); ++i) {
            const std::size_t next = i + 1 < word.size() ? wordStart[i + 1] : end;
            out.append(text, wordStart[i], next - wordStart[i]);
            if (i + 1 < word.size() && (hyphens[i] & 1))
                out.append("\u00AD");
        }
        word.clear();
        wordStart.clear();
    };

    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Cyrillic letters are two-byte sequences from D0 or D1.
        if ((lead == 0xD0 || lead == 0xD1) && i + 1 < text.size()) {
            const char32_t c =
                ((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            if (const unsigned char koi8 = Koi8Small(c)) {
                word.push_back(static_cast<char>(koi8));
                wordStart.push_back(i);
                i += 2;
                continue;
            }
        }
        flush(i);
        out.push_back(text[i++]);
    }
    flush(text.size());
    std::fwrite(out.data(), 1, out.size(), stdout);
    hnj_hyphen_free(dict);
    return 0;
}
