#pragma once

// The hyphenation pass: the document in the plain source R2 comes out line for line in the
// output editor Rx2, every word's core rewritten by the dictionary, while a cursor walks the
// formatted source R1 in step and carries each word's bold, italic, underline and strikeout
// over to the output.
//
// Each line of R2 gives exactly one output line. An empty line stays empty. Any other line has
// every core (see WordSplitting.h) replaced by HyphenateWord's answer, and one space added unless
// it already ends with one. For the split, a tab counts as two spaces and a no-break space as a
// space; in the output each stands as it was (SourceSpacing.h), and a line that ends with one of
// them gets no added space:
//
//   R2: "Абажур и книгами."   ->   Rx2: "Аба·жур и кни·га·ми. "      (· = soft hyphen)
//   R2: "abc 12", "", "x"     ->   Rx2: "abc 12 ", "", "x "  at positions 0, 8 and 9
//   R2: "a<tab>б<nbsp>в"      ->   Rx2: "a<tab>б<nbsp>в "
//
// The output text depends on R2 and the dictionary alone; R1 decides only the styles, set on a
// line after it is appended, one stretch of a style at a time (StyleCarryOver.h). Where the
// plain line is R1's line of the same index, each output character takes the style of the
// source character it stands for; a soft hyphen put in takes the style of the letter before it,
// the space added at the end the bold and italic before it and no underline or strikeout:
//
//   R1: "<b>Linux</b> и <b>ком</b>пьютер"   ->   Rx2: "<b>Linux</b> и <b>ком·</b>пью·тер "
//
// Where they differ, the words are matched: each captured word whose style differs from the run
// before opens a run that lasts to the next one or to the end of the line; a line with no
// captured word takes, as a whole, the style read last in the pass (plain before the first). A
// line may carry any number of runs.
//
// Rx2 is cleared and hidden for the pass (R1 and R2 hidden too) and shown at its end. The pass
// neither reads nor changes Rx2's ReadOnly: callers make it writable around the call. An
// exception from the dictionary or an editor ends the pass where it stands, with Rx2 holding the
// lines made so far, still hidden.

#include <cstdint>

#include "editors/Editors.h"
#include "formats/FontStyles.h"
#include "pass/HyphenationSettings.h"
#include "pass/WordReport.h"

namespace softhyph {

class Dictionary;
// `observer`, when given, hears of every core looked up (WordReport.h). `settings`: what is asked
// of the breaks beyond the list's answers, the patterns for unknown words among them
// (HyphenationSettings.h). `jobs` other than 1 (0 or less: one per core) rebuilds runs of lines on
// that many cores ahead of the walk over the editors, which stays on the calling thread: the
// editors, the carry-over and the observer see exactly what one job gives them, in the same order.
// An exception from the dictionary then leaves Rx2 with the lines of the runs before the one that
// failed. Between two runs the pass calls WhileWaiting() (base/Wait.h), so that a window keeps
// itself painted during a long pass; what the hook throws (Cancelled) leaves Rx2 the same way.
void Button5Click(const Dictionary& dictionary, FormattedSource& R1, PlainSource& R2,
                  OutputEditor& Rx2, WordObserver* observer = nullptr,
                  const HyphenationSettings& settings = {}, int jobs = 1);

// Clears Rx2, hides the three editors, and sets the three counters to 0.
void ResetPass(FormattedSource& R1, PlainSource& R2, OutputEditor& Rx2, std::int64_t& SrcLine,
               std::int64_t& SrcColumn, std::int64_t& OutPos);

// Selects `length` positions of Rx2 from `start` and sets their style to exactly `style`.
void At(OutputEditor& Rx2, std::int64_t start, std::int64_t length, TFontStyles style);

}  // namespace softhyph
