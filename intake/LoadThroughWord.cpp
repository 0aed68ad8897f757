/*
 * Takes one document through the office program and then the hyphenation pass, as a single
 * straight sequence. The program copies its whole range to the clipboard, and R1 and R2 are filled
 * from two pastes of that one copy. The pastes must therefore follow the copy, and the pass must
 * follow both loads.
 */
#include "intake/LoadThroughWord.h"

#include "base/Error.h"
#include "editors/MemoryEditors.h"
#include "intake/Automation.h"
#include "intake/Clipboard.h"

namespace softhyph {

namespace {

constexpr InvokeKind kGet = InvokeKind::Method | InvokeKind::PropertyGet;

}  // namespace

std::string LoadThroughWord(std::string fileName, const IntakeContext& intake) {
    const IntakeEditors& editors = intake.editors;
    editors.Rx2.SetReadOnly(false);
    editors.Rx2.Clear();
    editors.R1.Clear();
    editors.R2.Clear();

    Automation application = intake.server.CreateObject("Word.Application");
    if (!application)
        throw Error("The office program cannot be started.");
    Automation document;
    {
        Variant invisible[] = {false};
        Call(*application, "Visible", InvokeKind::PropertyPut, invisible);

        // Passed by reference so that Open can write the name back; that value is what the routine
        // returns.
        Variant open[] = {std::ref(fileName), Omitted{}, true};
        Call(*CallForObject(*application, "Documents", kGet), "Open", InvokeKind::Method, open);

        document = CallForObject(*application, "ActiveDocument", kGet);
        Call(*document, "Select", InvokeKind::Method);
        Call(*CallForObject(*document, "Range", kGet), "Copy", InvokeKind::Method);

        StyledDocument formatted = intake.clipboard.PasteFormatted();
        // Checked before the load, so a document over the limit throws while R1 is still empty.
        CheckTextLimit(formatted, fileName, editors.textLimit);
        editors.R1.Load(std::move(formatted));
        const StyledDocument plain = intake.clipboard.PastePlain();
        CheckTextLimit(plain, fileName, editors.textLimit);
        editors.R2.Load(plain);
        intake.clipboard.Empty();

        Variant close[] = {std::int32_t{0}, Omitted{}, Omitted{}};
        Call(*CallForObject(*application, "ActiveDocument", kGet), "Close", InvokeKind::Method,
             close);
        Variant quit[] = {Omitted{}, Omitted{}, Omitted{}};
        Call(*application, "Quit", InvokeKind::Method, quit);
    }
    // Dropped by hand: both would otherwise live until the return and hold the server through the
    // whole pass.
    application.reset();
    document.reset();

    intake.pass();
    editors.Rx2.SetReadOnly(true);
    return fileName;
}

}  // namespace softhyph
