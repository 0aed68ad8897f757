#pragma once

// The office route: a document converted by the office program behind "Word.Application",
// brought over through the clipboard, then hyphenated.
//
// LoadThroughWord(name, intake):
//    1. Rx2 writable; Rx2, R1 and R2 emptied
//    2. create "Word.Application"                               -> application
//    3. application.Visible = false                              (property write)
//    4. application.Documents                                    -> documents (method or read)
//       documents.Open(ref name, omitted, true)                  (true: read-only)
//    5. application.ActiveDocument                               -> document, kept
//    6. document.Select()
//    7. document.Range                                           -> range
//       range.Copy()
//    8. R1 pastes the clipboard's formatted copy, R2 its plain copy
//    9. the clipboard emptied
//   10. application.ActiveDocument.Close(0, omitted, omitted)    (0: no saving)
//   11. application.Quit(omitted, omitted, omitted)
//   12. the references dropped
//   13. the pass
//   14. Rx2 read-only
//   15. returns the name as "Open" left it
//
// A failing step throws and ends the routine there: the later calls are not made, the editors
// stay as the earlier steps left them (all three empty, Rx2 writable), and the references are
// released on the way out, which is where a server cleans up after itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "formats/TextDecoder.h"
#include "intake/FileIntake.h"

namespace softhyph {

class AutomationServer;
class Clipboard;
class MemoryFormattedSource;
class MemoryPlainSource;
class OutputEditor;

// What a file intake fills, and how long a document the hidden editors take.
struct IntakeEditors {
    OutputEditor& Rx2;
    MemoryFormattedSource& R1;
    MemoryPlainSource& R2;
    std::int64_t textLimit = kEditorTextLimit;
};

struct OfficeIntake {
    AutomationServer& server;
    Clipboard& clipboard;
    IntakeEditors editors;
    std::function<void()> pass;  // the hyphenation pass over R1 and R2 into Rx2
    // The text route's encoding; nothing: told from the bytes (TextDecoder.h).
    std::optional<Encoding> encoding = std::nullopt;
    // Told what the user should know of a document that came in all the same (its bytes that
    // belong to no character); nothing: not told.
    std::function<void(const std::string&)> note = nullptr;
    // The office route's conversion and pass at once, in place of LoadThroughWord and `pass`,
    // given the checked document's name: softhyph-cli takes the converted RTF from its file in
    // pieces as it hyphenates it (the editors stay empty). Nothing: LoadThroughWord.
    std::function<void(const std::string&)> convertAndPass = nullptr;
};

std::string LoadThroughWord(std::string fileName, const OfficeIntake& intake);

}  // namespace softhyph
