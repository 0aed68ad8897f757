#include "intake/Intake.h"

#include "editors/MemoryEditors.h"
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

}  // namespace

std::optional<std::string> TakeInFile(const std::string& name, Origin origin,
                                      const OfficeIntake& intake, const FileReader& read) {
    const IntakeEditors& editors = intake.editors;
    if (origin == Origin::Drop) {
        editors.R2.Clear();
        editors.R1.Clear();
        editors.Rx2.Clear();
    }
    if (RouteOf(name, origin) == Route::Office)
        return LoadThroughWord(name, intake);

    if (origin != Origin::Drop)
        editors.Rx2.SetReadOnly(false);
    TextReading reading;
    LoadDocument(editors.R1, editors.R2, read(name), name, editors.textLimit, intake.encoding,
                 &reading);
    if (origin == Origin::Drop)
        editors.Rx2.SetReadOnly(false);
    intake.pass();
    editors.Rx2.SetReadOnly(true);
    if (const std::string note = InvalidBytesNote(name, reading); !note.empty() && intake.note)
        intake.note(note);
    return std::nullopt;
}

}  // namespace softhyph
