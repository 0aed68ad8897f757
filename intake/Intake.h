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

// Everything an intake works with, whatever its route: the office program and the clipboard
// it hands its copy over on, the editors it fills and the pass it runs, and the text route's
// options.
struct IntakeContext {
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
    // Told once the document is checked and goes to the office program to be converted (its
    // name says it is an office document, or its content does); nothing: not told.
    std::function<void()> converting = nullptr;
};

enum class Origin { Chooser, Drop, CommandLine };

// The whole content of the named file, or an Error for the user; ReadWholeFile by default.
using FileReader = std::function<std::string(const std::string& name)>;

std::optional<std::string> TakeInFile(const std::string& name, Origin origin,
                                      const IntakeContext& intake,
                                      const FileReader& read = ReadWholeFile);

}  // namespace softhyph
