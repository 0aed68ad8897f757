#include "pass/HyphenationPass.h"

#include <string>
#include <string_view>

#include "dictionary/Dictionary.h"
#include "pass/SourceSpacing.h"
#include "pass/StyleCarryOver.h"
#include "pass/WordSplitting.h"

namespace softhyph {

void ResetPass(FormattedSource& R1, PlainSource& R2, OutputEditor& Rx2, std::int64_t& SrcLine,
               std::int64_t& SrcColumn, std::int64_t& OutPos) {
    Rx2.Clear();
    R1.SetVisible(false);
    R2.SetVisible(false);
    Rx2.SetVisible(false);
    SrcLine = 0;
    SrcColumn = 0;
    OutPos = 0;
}

void At(OutputEditor& Rx2, std::int64_t start, std::int64_t length, TFontStyles style) {
    Rx2.SetSelStart(start);
    Rx2.SetSelLength(length);
    Rx2.SetSelectionStyle(style);
}

void Button5Click(const Dictionary& dictionary, FormattedSource& R1, PlainSource& R2,
                  OutputEditor& Rx2, WordObserver* observer) {
    StyleCarryOver carryOver(R1, Rx2);
    carryOver.Prepare();
    std::int64_t OutPos = 0;
    ResetPass(R1, R2, Rx2, carryOver.SrcLine(), carryOver.SrcColumn(), OutPos);
    carryOver.LoadFirstLine();

    std::string PlainLine;
    std::string OutLine;
    std::string core, lead, trail;
    SourceSpacing spacing;
    const std::int64_t lineCount = R2.LineCount();
    for (std::int64_t i = 0; i < lineCount; ++i) {
        PlainLine = R2.Line(i);
        if (PlainLine.empty()) {
            Rx2.AppendLine({}, {});
            OutPos += 1;
            continue;
        }
        spacing.Remember(PlainLine);
        PlainLine.push_back(' ');
        TabsToSpaces(PlainLine);
        carryOver.StartLine();
        NbspToSpace(PlainLine);

        // Ends when the last word took the added space, or when a single space is left because
        // the line ended with one; that space is not output.
        std::string_view rest = PlainLine;
        while (rest.size() >= 2) {
            const auto wordStart = static_cast<std::size_t>(rest.data() - PlainLine.data());
            SplitWord(rest, core, lead, trail);
            const std::size_t trailStart = wordStart + lead.size() + core.size();
            // The next word's lookup reads memory that this word's work then hides.
            if (const std::string_view next = NextCore(rest); !next.empty())
                dictionary.Prefetch(next);
            bool found = false;
            if (!core.empty()) {
                carryOver.WordStep(core, static_cast<std::int64_t>(OutLine.size()));
                dictionary.HyphenateWord(core, found);
            }
            // Words split at the prepared spaces; the output keeps the source's tabs and
            // no-break spaces.
            spacing.Restore(OutLine, lead, wordStart);
            if (!core.empty() && observer != nullptr)
                observer->Word(OutPos + static_cast<std::int64_t>(OutLine.size()), core, found);
            OutLine.append(core);
            spacing.Restore(OutLine, trail, trailStart);
        }

        Rx2.AppendLine(OutLine, R2.Foreign(i));
        carryOver.ApplyRuns(OutPos, static_cast<std::int64_t>(OutLine.size()));
        OutPos += static_cast<std::int64_t>(OutLine.size()) + 1;
        OutLine.clear();
    }
    Rx2.SetVisible(true);
}

}  // namespace softhyph
