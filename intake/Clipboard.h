#pragma once

// The clipboard as a document intake sees it: an office program's copy puts a document on it as
// RTF and as plain text; the hidden editors paste it; the conversion empties it afterwards. The
// window's copy of its output goes the same way (Copy). The window works on the system clipboard
// (intake/qt/QtClipboard.h), the command-line tool and the tests on MemoryClipboard.
//
// Pasting, as the two hidden editors do it:
//   - R1 takes the formatted copy: the RTF when there is RTF, else the plain text;
//   - R2 takes the plain copy: the plain text when there is any, else the formatted copy's text.
// An empty clipboard pastes nothing: two empty documents.
//
// Copying a selection of the output, "Аба·жур" with "жур" bold:
//   clipboard.Copy(selection);
//   // rtf:  {\rtf1 ... \'c0\'e1\'e0\-\b\'e6\'f3\'f0\b0\par }   (a soft hyphen as \-)
//   // html: <!DOCTYPE html> ... <p>Аба&shy;<b>жур</b></p> ...
//   // text: "Аба\u00ADжур"                    (U+00AD kept; no break after the last line)
// An empty selection is copied as such: empty text, and RTF and HTML with no lines.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/StyledText.h"

namespace softhyph {

// What a copy offers: RTF, and the same document as UTF-8 plain text (lines ended by LF); and
// HTML, when it offers any (the window's copy does, an office program's does not).
struct ClipboardContent {
    std::string rtf;
    std::string text;
    std::string html = {};
    // The files a file manager's copy offers, as text/uri-list: one URI a line.
    std::string uriList = {};
};

// The two documents a paste takes: the formatted copy (R1's) and the plain one (R2's); no plain
// one where it is the formatted copy's text line for line (a plain text on its own, or RTF with
// no plain text beside it), which R2 then reads in place.
struct PastedCopies {
    StyledDocument formatted;
    std::optional<StyledDocument> plain;
};

// The first local file of a text/uri-list (or a file manager's own list, whose first line says
// "copy" or "cut"), its %XX escapes decoded; nothing when it names none. Comment lines (#) and
// URIs of other schemes or hosts are passed over:
//   "# from Files\r\nhttps://x.org/a\r\nfile:///home/anna/my%20letter.docx\r\n"
//       -> "/home/anna/my letter.docx"
//   "file://localhost/tmp/a.txt" -> "/tmp/a.txt"       "file://server/a.txt" -> nothing
std::optional<std::string> FirstLocalFile(std::string_view uriList);

// The formats a copy of `selection` offers, as other programs take them: RTF with each soft
// hyphen as \-, HTML with &shy;, and the plain text with U+00AD, which ends where the selection
// does (without the last line's break). What the clipboard, the X selection and a drag all carry.
ClipboardContent CopyOf(const StyledDocument& selection);

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Replaces whatever the clipboard held.
    virtual void SetContent(const ClipboardContent& content) = 0;
    // Replaces whatever the clipboard held with a copy of `selection`, in CopyOf's formats (the
    // system clipboard makes them one at a time, so that a large copy holds one at once).
    virtual void Copy(const StyledDocument& selection) { SetContent(CopyOf(selection)); }
    // The same copy of a selection that `runs` hands over a run of lines at a time: runs(take)
    // calls take for each run in order, and the runs joined are the selection. `positions`, the
    // selection's length (characters and line breaks), tells how large the copy may grow. The
    // system clipboard writes each run's formats as it comes, so that the selection is never
    // held whole; here the runs are joined and copied.
    using LineRuns = std::function<void(const std::function<void(StyledDocument&&)>& take)>;
    virtual void CopyInRuns(std::int64_t positions, const LineRuns& runs);
    virtual StyledDocument PasteFormatted() const = 0;
    virtual StyledDocument PastePlain() const = 0;
    // What a paste takes, taken off the clipboard now; reading it into the two copies (those of
    // PasteFormatted and PastePlain) is left to the function returned, which may run later and on
    // any thread, once, and reads what was taken whatever the clipboard holds by then. The
    // window reads a large paste so while it goes on painting:
    //   const Clipboard::PasteReading read = clipboard.TakePaste();  // the clipboard's thread
    //   PastedCopies copies = read();                                 // any thread
    // Here both copies are read at once, and the function hands them over.
    using PasteReading = std::function<PastedCopies()>;
    virtual PasteReading TakePaste() const;
    // The first local file of the files the clipboard holds (a file manager's copy); nothing
    // when it holds none.
    virtual std::optional<std::string> PastedFile() const { return std::nullopt; }
    virtual void Empty() = 0;
};

class MemoryClipboard final : public Clipboard {
  public:
    void SetContent(const ClipboardContent& content) override { content_ = content; }
    StyledDocument PasteFormatted() const override;
    StyledDocument PastePlain() const override;
    std::optional<std::string> PastedFile() const override;
    void Empty() override { content_.reset(); }
    bool IsEmpty() const { return !content_.has_value(); }
    const std::optional<ClipboardContent>& Content() const { return content_; }

  private:
    std::optional<ClipboardContent> content_;
};

}  // namespace softhyph
