#pragma once

// The one intake routine of both front ends: a named file comes in, by the route its origin
// gives it (Routing.h), into the hidden editors R1 and R2, and the pass hyphenates it into Rx2.
//
//   TakeInFile("/home/anna/report.doc", Origin::Drop, intake)   converted by the office program
//   TakeInFile("/home/anna/notes.txt", Origin::Chooser, intake)  read directly
//
// The office route is LoadThroughWord (LoadThroughWord.h), the same from every origin. The text
// route reads the file once, decodes it (FileIntake.h) and checks it against the editors' text
// limit before any editor changes, then R1 takes the document and R2 reads its plain text in
// place, so the two always agree line for line. Around that, each origin keeps its own order:
//
//   Chooser, CommandLine   Rx2 writable; read; R1, R2 loaded; the pass; Rx2 read-only
//   Drop                   R2, R1, Rx2 emptied; read; R1, R2 loaded; Rx2 writable; the pass;
//                          Rx2 read-only
//
// A failure throws an Error for the user and leaves the editors as the steps before it left
// them: on the text route, a file that cannot be read or is too long changes no editor, so a
// chosen file that fails keeps the previous document (and Rx2 writable), a dropped one leaves
// all three empty (and Rx2 read-only). Returns the name as the office program's "Open" left it
// when the office route took the file in; nothing on the text route.

#include <functional>
#include <optional>
#include <string>

#include "intake/LoadThroughWord.h"

namespace softhyph {

enum class Origin { Chooser, Drop, CommandLine };

// The whole content of the named file, or an Error for the user; ReadWholeFile by default.
using FileReader = std::function<std::string(const std::string& name)>;

std::optional<std::string> TakeInFile(const std::string& name, Origin origin,
                                      const OfficeIntake& intake,
                                      const FileReader& read = ReadWholeFile);

}  // namespace softhyph
