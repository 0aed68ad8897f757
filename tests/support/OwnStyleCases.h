#pragma once

// Lines whose styles change within words, on Latin words, digits and punctuation, each with the
// runs its output line carries where the pass reads the formatted copy character for character
// (the formatted and the plain copy agree): the memory pass's Rx2 and softhyph-cli's RTF and
// HTML outputs are checked on the same rows. Hyphenated with OwnStyleWords(), and nothing else.
//
//   {"partly bold word", {{"ком", bold}, {"пьютерная", plain}},
//    {{"ком·", "b"}, {"пью·тер·ная ", ""}}, "<b>ком&shy;</b>пью&shy;тер&shy;ная "}

#include <string>
#include <utility>
#include <vector>

#include "formats/FontStyles.h"
#include "tests/support/Documents.h"
#include "tests/support/VisibleText.h"

namespace softhyph::support {

struct OwnStyleCase {
    const char* name;
    std::vector<std::pair<std::string, TFontStyles>> source;  // the line, as Styled takes it
    ShownRuns output;                                         // its output line (RunsOf)
    std::string html;  // the output line as HTML, between <p> and </p>
};

// The word list the rows are hyphenated with, in the dictionary's file format.
inline std::string OwnStyleWords() {
    return WordListText({"А", "аба·жур", "Б", "без·опас·ность", "К", "кни·га·ми", "ком·пью·тер·ная",
                         "П", "при·вет", ""});
}

inline const std::vector<OwnStyleCase>& OwnStyleCases() {
    constexpr TFontStyles plain{}, bold{fsBold}, italic{fsItalic}, underline{fsUnderline},
        strikeOut{fsStrikeOut};
    static const std::vector<OwnStyleCase> cases = {
        {"LatinBoldWord",
         {{"Linux", bold}, {" и привет", plain}},
         {{"Linux", "b"}, {" и при·вет ", ""}},
         "<b>Linux</b> и при&shy;вет "},
        {"BoldDigits",
         {{"в ", plain}, {"2024", bold}, {" году", plain}},
         {{"в ", ""}, {"2024", "b"}, {" году ", ""}},
         "в <b>2024</b> году "},
        {"PartlyBoldWord",
         {{"ком", bold}, {"пьютерная", plain}},
         {{"ком·", "b"}, {"пью·тер·ная ", ""}},
         "<b>ком&shy;</b>пью&shy;тер&shy;ная "},
        {"UnderlineEndingBeforeAComma",
         {{"безопасность", underline}, {", да", plain}},
         {{"без·опас·ность", "u"}, {", да ", ""}},
         "<u>без&shy;опас&shy;ность</u>, да "},
        {"StrikeoutOnOneLetter",
         {{"аба", plain}, {"ж", strikeOut}, {"ур", plain}},
         {{"аба·", ""}, {"ж", "s"}, {"ур ", ""}},
         "аба&shy;<s>ж</s>ур "},
        {"ItalicAcrossASoftHyphen",
         {{"кни", plain}, {"гам", italic}, {"и", plain}},
         {{"кни·", ""}, {"га·м", "i"}, {"и ", ""}},
         "кни&shy;<i>га&shy;м</i>и "},
        {"StyleOnAOneLetterWord",
         {{"да ", plain}, {"и", bold}, {" нет", plain}},
         {{"да ", ""}, {"и", "b"}, {" нет ", ""}},
         "да <b>и</b> нет "},
        {"StyleOnPunctuationOnly",
         {{"привет", plain}, {",", bold}, {" мир", plain}},
         {{"при·вет", ""}, {",", "b"}, {" мир ", ""}},
         "при&shy;вет<b>,</b> мир "},
        // The space put after the line keeps bold and italic, and draws no line past the text.
        {"AddedSpaceWithoutUnderline",
         {{"абажур", {fsBold, fsItalic, fsUnderline, fsStrikeOut}}},
         {{"аба·жур", "bius"}, {" ", "bi"}},
         "<b><i><u><s>аба&shy;жур</s></u> </i></b>"},
    };
    return cases;
}

}  // namespace softhyph::support
