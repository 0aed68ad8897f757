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

#include <string>

#include "intake/Intake.h"

namespace softhyph {

std::string LoadThroughWord(std::string fileName, const IntakeContext& intake);

}  // namespace softhyph
