#pragma once

// "Word.Application" on LibreOffice: the office program behind the conversion of Word
// documents and rich-text files.
//
// CreateObject("Word.Application") finds the soffice program and makes a private folder (mode
// 0700) for this one conversation. The objects and members it answers:
//
//   application  "Visible" (write, a boolean: LibreOffice runs headless whatever it is told),
//                "Documents" (read), "ActiveDocument" (read), "Quit" (method, arguments ignored)
//   documents    "Open" (method: the file name as a string by reference, then two arguments of
//                which the second, the read-only switch, must be true or left out; gives the
//                document, which takes the place of any document opened before)
//   document     "Select", "Range" (read), "Close" (method: save changes must be 0 or left out)
//   range        "Copy" (method)
//
// "Open" runs `soffice --headless --convert-to rtf` on a copy of the document inside the
// private folder, with a private user profile there (a LibreOffice that the user has open would
// otherwise take the request and convert nothing) in which macros are switched off. The program
// gets its arguments as a list, without a shell; the source is only ever opened for reading. A
// converter that runs past the time limit is killed, with everything it started. "Copy" puts the
// converted RTF and its plain text, both from one reading of it, on the clipboard. "Close"
// discards the converted document; "Quit", and the release of the last reference after a failed
// step, remove the private folder. After "Quit" every object of that application refuses all calls.
//
// Failures are Errors for the user: soffice not found (with how to install it), a document
// LibreOffice cannot open (its own reason when it gives one), a converter stopped at the time
// limit, a conversion that wrote nothing.

#include <chrono>
#include <string>

#include "intake/Automation.h"
#include "intake/Clipboard.h"

namespace softhyph {

struct LibreOfficeOptions {
    // A name looked up on PATH, or a path to the program.
    std::string program = "soffice";
    std::chrono::milliseconds timeLimit = std::chrono::seconds(120);
};

class LibreOfficeServer final : public AutomationServer {
  public:
    explicit LibreOfficeServer(Clipboard& clipboard, LibreOfficeOptions options = {});
    Automation CreateObject(std::string_view programId) override;

  private:
    Clipboard& clipboard_;
    LibreOfficeOptions options_;
};

}  // namespace softhyph
