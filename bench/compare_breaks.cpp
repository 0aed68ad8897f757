// How far softhyph's breaks cover a pattern hyphenator's, word by word, on the same text.
//
//   compare_breaks PEER_OUTPUT SOFTHYPH_OUTPUT
//
// Both files are the same UTF-8 text with U+00AD soft hyphens put in by each. A word is a run of
// Cyrillic letters (А..я, Ё, ё); the soft hyphens inside it are its breaks. The two files must
// hold the same words in the same order, case aside (softhyph may take a capital from its list);
// anything between the words may differ. Prints the number of Cyrillic words, of those the peer
// breaks, the share of those that softhyph breaks too, and the share of all words in which
// softhyph puts a break where the peer puts none.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Word {
    std::u32string letters;           // lowercase
    std::vector<std::size_t> breaks;  // before letters[i]
};

char32_t Lower(char32_t c) {
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    return c == 0x401 ? 0x451 : c;
}

bool IsCyrillicLetter(char32_t c) {
    return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

std::u32string Decode(const std::string& bytes) {
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 1;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        text.push_back(c);
        i += length;
    }
    return text;
}

std::vector<Word> Words(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "compare_breaks: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    const std::u32string text = Decode({std::istreambuf_iterator<char>(file), {}});
    std::vector<Word> words;
    Word word;
    bool pendingBreak = false;
    const auto flush = [&] {
        if (!word.letters.empty())
            words.push_back(std::move(word));
        word = Word{};
        pendingBreak = false;
    };
    for (const char32_t c : text) {
        if (IsCyrillicLetter(c)) {
            if (pendingBreak)
                word.breaks.push_back(word.letters.size());
            pendingBreak = false;
            word.letters.push_back(Lower(c));
        } else if (c == 0xAD && !word.letters.empty()) {
            pendingBreak = true;
        } else {
            flush();
        }
    }
    flush();
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: compare_breaks PEER_OUTPUT SOFTHYPH_OUTPUT\n", stderr);
        return 2;
    }
    const std::vector<Word> peer = Words(argv[1]);
    const std::vector<Word> ours = Words(argv[2]);
    if (peer.size() != ours.size()) {
        std::fprintf(stderr, "compare_breaks: %zu words against %zu\n", peer.size(), ours.size());
        return 1;
    }
    std::size_t peerBroken = 0, bothBroken = 0, oursExtra = 0;
    for (std::size_t i = 0; i < peer.size(); ++i) {
        if (peer[i].letters != ours[i].letters) {
            std::fprintf(stderr, "compare_breaks: word %zu differs\n", i);
            return 1;
        }
        if (!peer[i].breaks.empty()) {
            ++peerBroken;
            bothBroken += !ours[i].breaks.empty();
        }
        for (const std::size_t at : ours[i].breaks) {
            bool peerHasIt = false;
            for (const std::size_t theirs : peer[i].breaks)
                peerHasIt |= theirs == at;
            if (!peerHasIt) {
                ++oursExtra;
                break;
            }
        }
    }
    std::printf(
        "words %zu  broken by the peer %zu  of them by softhyph too %zu (%.1f %%)  "
        "softhyph breaks where the peer does not: %zu (%.2f %% of all)\n",
        peer.size(), peerBroken, bothBroken,
        peerBroken ? 100.0 * static_cast<double>(bothBroken) / static_cast<double>(peerBroken)
                   : 0.0,
        oursExtra,
        peer.empty() ? 0.0
                     : 100.0 * static_cast<double>(oursExtra) / static_cast<double>(peer.size()));
    return 0;
}
