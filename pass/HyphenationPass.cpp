#include "pass/HyphenationPass.h"

#include <string>
#include <string_view>

#include "dictionary/Dictionary.h"
#include "pass/LineRebuilder.h"
#include "pass/StyleCarryOver.h"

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

const std::string& LineRebuilder::operator()(std::string_view line) {
    return (*this)(
        line, [] {}, [](std::string_view, std::size_t) {},
        [](std::size_t, std::string_view, bool) {});
}

void Button5Click(const Dictionary& dictionary, FormattedSource& R1, PlainSource& R2,
                  OutputEditor& Rx2, WordObserver* observer,
                  const RussianPatternSets* unknownWords) {
    StyleCarryOver carryOver(R1, Rx2);
    carryOver.Prepare();
    std::int64_t OutPos = 0;
    ResetPass(R1, R2, Rx2, carryOver.SrcLine(), carryOver.SrcColumn(), OutPos);
    carryOver.LoadFirstLine();

    LineRebuilder rebuild(dictionary, unknownWords);
    const std::int64_t lineCount = R2.LineCount();
    for (std::int64_t i = 0; i < lineCount; ++i) {
        const std::string PlainLine = R2.Line(i);
        if (PlainLine.empty()) {
            Rx2.AppendLine({}, {});
            OutPos += 1;
            continue;
        }
        const std::string& OutLine = rebuild(
            PlainLine, [&] { carryOver.StartLine(); },
            [&](std::string_view core, std::size_t outLength) {
                carryOver.WordStep(core, static_cast<std::int64_t>(outLength));
            },
            [&](std::size_t outLength, std::string_view core, bool found) {
                if (observer != nullptr)
                    observer->Word(OutPos + static_cast<std::int64_t>(outLength), core, found);
            });
        Rx2.AppendLine(OutLine, R2.Foreign(i));
        carryOver.ApplyRuns(OutPos, static_cast<std::int64_t>(OutLine.size()));
        OutPos += static_cast<std::int64_t>(OutLine.size()) + 1;
    }
    Rx2.SetVisible(true);
}

}  // namespace softhyph
