#include "bench/TextGenerator.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace softhyph::bench {

namespace {

constexpr unsigned char kSoftHyphen = 0xAD;

}  // namespace

StyledDocument GenerateText(const Dictionary& dictionary, const TextShape& shape) {
    std::mt19937 random(shape.seed);
    const StringList& lines = dictionary.HyphenList();
    std::vector<std::int64_t> entryLines;
    for (std::int64_t j = 0; j < lines.Count(); ++j)
        if (lines.Line(j).size() > 1)
            entryLines.push_back(j);  // headings and the empty line left out
    const ZipfDraw entries(std::move(entryLines), random);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF), style(0, 3);
    const TFontStyle styles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

    StyledDocument document;
    StyledLine line;
    const auto append = [&](std::string_view text, TFontStyles styled) {
        line.text.append(text);
        line.styles.insert(line.styles.end(), text.size(), styled);
    };
    bool sentenceStart = true;
    for (std::size_t n = 0; n < shape.words; ++n) {
        std::string word;
        const double kind = chance(random);
        if (kind < 0.03) {
            word = std::to_string(random() % 2000);
        } else if (kind < 0.04) {
            word = "software";
        } else {
            for (const char c : lines.Line(entries(random)))
                if (static_cast<unsigned char>(c) != kSoftHyphen)
                    word.push_back(c);
            if (kind < 0.09) {
                word.back() = static_cast<char>(letter(random));  // an ending the list may not have
            } else if (kind < 0.14) {
                for (char& c : word)
                    c = static_cast<char>(letter(random));
            }
        }
        if (sentenceStart && static_cast<unsigned char>(word[0]) >= 0xE0)
            word[0] = static_cast<char>(word[0] - 0x20);
        sentenceStart = false;

        TFontStyles styled;
        if (chance(random) < shape.styledShare)
            styled.Include(styles[style(random)]);
        const double mark = chance(random);
        if (mark < 0.02)
            append("\xAB", styled);  // «
        append(word, styled);
        if (mark < 0.02) {
            append("\xBB", styled);  // »
        } else if (mark < 0.10) {
            append(",", styled);
        } else if (mark < 0.16) {
            append(".", styled);
            sentenceStart = true;
        } else if (mark < 0.18) {
            append(" \x97", {});  // —
        }
        if ((n + 1) % shape.wordsPerLine == 0) {
            line.breakStyle = {};
            document.push_back(std::move(line));
            line = {};
            sentenceStart = true;
        } else {
            append(" ", {});
        }
    }
    if (!line.text.empty())
        document.push_back(std::move(line));
    return document;
}

}  // namespace softhyph::bench
