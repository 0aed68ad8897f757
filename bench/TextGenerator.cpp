#include "bench/TextGenerator.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace softhyph::bench {

namespace {

constexpr unsigned char kSoftHyphen = 0xAD;

// Line numbers of the list's entries by Zipf's law with exponent 1, ranks given in a fixed
// shuffled order.
class ZipfEntries {
  public:
    ZipfEntries(const StringList& lines, std::mt19937& random) {
        for (std::int64_t j = 0; j < lines.Count(); ++j)
            if (lines.Line(j).size() > 1)
                order_.push_back(j);
        std::shuffle(order_.begin(), order_.end(), random);
        double sum = 0;
        cumulative_.reserve(order_.size());
        for (std::size_t rank = 1; rank <= order_.size(); ++rank)
            cumulative_.push_back(sum += 1.0 / rank);
    }
    std::int64_t operator()(std::mt19937& random) const {
        const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(random);
        return order_[static_cast<std::size_t>(
            std::lower_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin())];
    }

  private:
    std::vector<std::int64_t> order_;
    std::vector<double> cumulative_;
};

}  // namespace

StyledDocument GenerateText(const Dictionary& dictionary, const TextShape& shape) {
    std::mt19937 random(shape.seed);
    const StringList& lines = dictionary.HyphenList();
    const ZipfEntries entries(lines, random);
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
