#pragma once

// The conversion of a document by LibreOffice, as the office server behind "Word.Application"
// drives it: a private folder (mode 0700) for one conversation, a private copy of each document
// converted to RTF there by `soffice --headless --convert-to rtf`, the converted RTF read back.
//
//   OfficeConversion conversion("/usr/bin/soffice", std::chrono::seconds(120));
//   const OfficeConversion::Document& document = conversion.Open("/home/anna/report.docx");
//   ClipboardContent copy = conversion.Copy(document);  // the RTF, and its plain text
//   conversion.Close();                                 // the copy and its RTF removed
//   conversion.Quit();                                  // the private folder removed
//
// LibreOffice runs with a private user profile inside the folder (a LibreOffice that the user
// has open would otherwise take the request and convert nothing) in which macros are switched
// off, and with its TMPDIR inside the folder too (its own lu*.tmp folder, tens of megabytes, goes
// with the document's copy, even when it is killed); it gets its arguments as a list, without a
// shell, and is killed with everything it started when it runs past the time limit. The source is
// only ever opened for reading. The folder goes when Quit is called or the conversion is destroyed,
// whichever comes first.
//
// Failures are Errors for the user: a folder or a copy that cannot be made, a document
// LibreOffice cannot open (its own reason when it gives one), a converter stopped at the time
// limit, a conversion that wrote nothing or no RTF. What LibreOffice wrote is taken only under
// the name it gives a conversion of the private copy (document.rtf, document.docx …); a file
// under any other name counts as nothing written.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "intake/Clipboard.h"

namespace softhyph {

class OfficeConversion {
  public:
    struct Document {
        int id = 0;
        std::string name;       // as the caller gave it, for messages
        std::string converted;  // the RTF in the private folder
    };

    // `program` is the absolute path of LibreOffice's soffice. Makes the private folder and the
    // profile in it.
    OfficeConversion(std::string program, std::chrono::milliseconds timeLimit);
    OfficeConversion(const OfficeConversion&) = delete;
    OfficeConversion& operator=(const OfficeConversion&) = delete;
    ~OfficeConversion();

    // Converts the file `name` to RTF and makes it the open document, in place of any other.
    const Document& Open(const std::string& name);
    // Converts the file `name` with LibreOffice's export filter `filter` ("docx:MS Word 2007
    // XML") and gives the path of what it wrote, which ends in `extension` (".docx"); the file
    // lasts until the next Open, Export or Close. Closes the open document first. Messages name
    // the document `shownAs` (the user's file that `name`, a private copy, was made from), or
    // `name` when it is empty.
    std::string Export(const std::string& name, std::string_view filter, std::string_view extension,
                       const std::string& shownAs = {});
    // The open document; an Error when there is none.
    const Document& Active() const;
    // The open document when `id` names it; an Error that names `name` when it has been closed.
    const Document& Find(int id, const std::string& name) const;
    // The converted RTF, and its plain text from the same reading.
    ClipboardContent Copy(const Document& document) const;
    // The converted RTF opened for reading, checked to begin as RTF, for a reader that takes it
    // from its file in pieces (the same failures as Copy); it lasts until the next Open, Export
    // or Close.
    UniqueFd OpenRtf(const Document& document) const;
    // Forgets the open document and removes its copy, its conversion and what LibreOffice left
    // in its TMPDIR.
    void Close();
    // Ends the conversation: no open document, and the private folder removed.
    void Quit();
    bool HasQuit() const { return quit_; }

  private:
    std::string ConvertCopy(const std::string& name, std::string_view filter,
                            std::string_view extension, const std::string& shownAs);
    std::string Convert(const std::string& name, const std::string& input, std::string_view filter,
                        std::string_view extension);
    // The private folder; an Error once the conversation has ended.
    const PrivateFolder& Folder() const;

    std::string program_;
    std::chrono::milliseconds timeLimit_;
    std::optional<PrivateFolder> folder_;  // none once the conversation has ended
    std::optional<Document> document_;
    int lastId_ = 0;
    bool quit_ = false;
};

}  // namespace softhyph
