#include "intake/Intake.h"

#include "base/Error.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "intake/LoadThroughWord.h"
#include "intake/OfficeCheck.h"
#include "intake/Routing.h"

namespace softhyph {

namespace {

Route RouteOf(const std::string& name, Origin origin) {
    switch (origin) {
        case Origin::Chooser:
            return ChooserRoute(name);
        case Origin::Drop:
            return DropRoute(name);
        case Origin::CommandLine:
            break;
    }
    return CommandLineRoute(name);
}

// The office route: the document is checked against what its extension says it is before the
// office program is asked to open it; a refusal leaves the editors as a failed conversion does.
std::string ThroughTheOfficeProgram(const std::string& name, const IntakeContext& intake,
                                    const FileReader& read, const std::string* bytes = nullptr) {
    try {
        CheckOfficeDocument(name, bytes != nullptr ? *bytes : read(name));
    } catch (...) {
        const IntakeEditors& editors = intake.editors;
        editors.Rx2.SetReadOnly(false);
        editors.Rx2.Clear();
        editors.R1.Clear();
        editors.R2.Clear();
        throw;
    }
    if (intake.converting)
        intake.converting();
    if (intake.convertAndPass) {
        intake.convertAndPass(name);
        return name;
    }
    return LoadThroughWord(name, intake);
}

}  // namespace

std::optional<std::string> TakeInFile(const std::string& name, Origin origin,
                                      const IntakeContext& intake, const FileReader& read) {
    const IntakeEditors& editors = intake.editors;
    if (origin == Origin::Drop) {
        editors.R2.Clear();
        editors.R1.Clear();
        editors.Rx2.Clear();
    }
    if (RouteOf(name, origin) == Route::Office)
        return ThroughTheOfficeProgram(name, intake, read);

    if (origin != Origin::Drop)
        editors.Rx2.SetReadOnly(false);
    const std::string bytes = read(name);
    // An office document under a name that does not say so (REPORT.DOCX typed in the box, a
    // name without an extension) is converted all the same, never shown as its bytes.
    if (const OfficeContent content = OfficeContentOf(bytes); content != OfficeContent::None) {
        const bool standardInput = origin == Origin::CommandLine && name == "-";
        if (content == OfficeContent::Encrypted)
            throw Error(standardInput ? "Standard input is protected by a password"
                                      : "\"" + name + "\" is protected by a password");
        if (standardInput)
            throw Error("Standard input holds a " + std::string(KindName(content)) +
                        ", which only a named file can bring in: give its name instead");
        return ThroughTheOfficeProgram(name, intake, read, &bytes);
    }
    const std::string shown =
        origin == Origin::CommandLine && name == "-" ? "standard input" : "\"" + name + "\"";
    // A picture or a program would come in as Windows-1251 and go out damaged.
    if (LooksBinary(bytes, intake.encoding))
        throw Error(shown + " is not a text document");
    TextReading reading;
    LoadDocument(editors.R1, editors.R2, bytes, name, editors.textLimit, intake.encoding, &reading);
    if (origin == Origin::Drop)
        editors.Rx2.SetReadOnly(false);
    intake.pass();
    editors.Rx2.SetReadOnly(true);
    if (const std::string note = InvalidBytesNote(shown, reading); !note.empty() && intake.note)
        intake.note(note);
    return std::nullopt;
}

}  // namespace softhyph
