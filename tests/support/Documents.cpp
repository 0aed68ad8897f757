/*
 * Turns visible test text into styled documents, and documents back into plain values a test can
 * compare. Text enters through Cp and leaves through Show, so both directions use the same
 * notation, while Utf8Lines decodes directly. Styles run parallel to the converted bytes, one for
 * each.
 */
#include "tests/support/Documents.h"

#include "base/TextCodec.h"
#include "tests/support/VisibleText.h"

namespace softhyph::support {

StyledLine Styled(std::vector<std::pair<std::string, TFontStyles>> pieces) {
    StyledLine line;
    for (const auto& [text, style] : pieces) {
        const std::string bytes = Cp(text);
        line.text += bytes;
        // Counts converted bytes, not UTF-8 ones: "ком" is six bytes in UTF-8 but adds three
        // styles. RunsOf indexes both members by the same position, so their lengths must agree.
        line.styles.insert(line.styles.end(), bytes.size(), style);
        // The last piece decides, even when its text is empty.
        line.breakStyle = style;
    }
    return line;
}

StyledDocument PlainDocument(std::initializer_list<const char*> lines) {
    StyledDocument document;
    for (const char* line : lines)
        document.push_back(StyledLine::Plain(Cp(line)));
    return document;
}

std::string StyleLetters(TFontStyles styles) {
    std::string letters;
    if (styles.Contains(fsBold))
        letters += 'b';
    if (styles.Contains(fsItalic))
        letters += 'i';
    if (styles.Contains(fsUnderline))
        letters += 'u';
    if (styles.Contains(fsStrikeOut))
        letters += 's';
    return letters;
}

ShownRuns RunsOf(const StyledLine& line) {
    ShownRuns runs;
    for (std::size_t i = 0; i < line.text.size();) {
        std::size_t end = i;
        // The byte at i matches itself, so each run takes at least one byte and the outer loop
        // advances.
        while (end < line.text.size() && line.styles[end] == line.styles[i])
            ++end;
        runs.emplace_back(Show(line.text.substr(i, end - i)), StyleLetters(line.styles[i]));
        i = end;
    }
    return runs;
}

// Unlike TextOf, this leaves soft hyphens as U+00AD rather than middle dots.
std::vector<std::string> Utf8Lines(const StyledDocument& document) {
    std::vector<std::string> lines;
    for (const StyledLine& line : document)
        lines.push_back(DecodeCp1251(line.text, line.foreign));
    return lines;
}

std::vector<std::string> TextOf(const StyledDocument& document) {
    std::vector<std::string> lines;
    for (const StyledLine& line : document)
        lines.push_back(Show(line.text));
    return lines;
}

std::vector<std::string> TextOf(const MemoryOutputEditor& output) {
    return TextOf(output.Document());
}

}  // namespace softhyph::support
