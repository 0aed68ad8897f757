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
// The objects are a thin face over OfficeConversion (OfficeConversion.h), which does the work:
// "Open" converts a private copy of the document to RTF with LibreOffice, "Copy" puts the
// converted RTF and its plain text, both from one reading of it, on the clipboard, "Close"
// discards the converted document; "Quit", and the release of the last reference after a failed
// step, remove the private folder. After "Quit" every object of that application refuses all
// calls. The arguments are checked as the office program's automation checks them.
//
// Failures are Errors for the user: soffice not found (with how to install it), a document
// LibreOffice cannot open (its own reason when it gives one), a converter stopped at the time
// limit, a conversion that wrote nothing.

#include <chrono>
#include <functional>
#include <string>

#include "formats/DocumentFormats.h"
#include "intake/Automation.h"
#include "intake/Clipboard.h"

namespace softhyph {

struct LibreOfficeOptions {
    // A name looked up on PATH, or a path to the program.
    std::string program = "soffice";
    std::chrono::milliseconds timeLimit = std::chrono::seconds(120);
};

// A document converted by LibreOffice as "Open" converts one (a private copy and profile,
// macros off, no shell, the time limit), to one of the office formats, written to `target`:
//
//   ConvertDocument("report.doc", OfficeFormat::Docx, "/tmp/x/report.docx", "report.doc")
//
// What LibreOffice wrote is checked to be that format before `target` is written (a ZIP holding
// word/document.xml for a .docx, content.xml for an .odt; a compound file for a .doc). The same
// failures as "Open", and a conversion that is not the format asked for, as Errors for the user
// that name `shownAs`, the user's document `source` was made from (`source` when it is empty):
//
//   What LibreOffice wrote for "report.doc" is not a .docx document.
void ConvertDocument(const std::string& source, OfficeFormat format, const std::string& target,
                     const std::string& shownAs, const LibreOfficeOptions& options = {});

// A document converted to RTF as "Open" converts one, for a reader that takes the RTF from its
// file rather than from the clipboard: `read` gets the converted RTF opened for reading (checked
// to begin as RTF) while the private folder lasts, which goes when `read` returns or throws.
// The same failures as "Open" and "Copy", as Errors for the user.
//
//   ReadConvertedRtf("report.docx", [&](int fd) { RtfStream::Open(fd)->Hyphenate(...); });
void ReadConvertedRtf(const std::string& source, const std::function<void(int fd)>& read,
                      const LibreOfficeOptions& options = {});

class LibreOfficeServer final : public AutomationServer {
  public:
    explicit LibreOfficeServer(Clipboard& clipboard, LibreOfficeOptions options = {});
    Automation CreateObject(std::string_view programId) override;

  private:
    Clipboard& clipboard_;
    LibreOfficeOptions options_;
};

}  // namespace softhyph
