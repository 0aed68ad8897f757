#pragma once

// Documents on and off the system clipboard, in the formats other programs offer and take.
//
// In: the formatted copy comes from RTF when the clipboard offers it (text/rtf, text/richtext,
// application/rtf), else from HTML (bold is a weight of 600 or more; italic, underline,
// strikeout; each block and each line separator ends a line), else from the plain text. The
// plain copy is the clipboard's plain text, or the formatted copy's text when there is none.
// An empty clipboard gives two empty documents.
//
// Files: a file manager's copy offers text/uri-list (GNOME Files also its own
// x-special/gnome-copied-files), whose first local file PastedFile gives.
//
// Out: what is set on the clipboard is offered as text/rtf, text/html (when the content has any)
// and text/plain; a copy of the output (Clipboard::Copy) thus goes out in all three, soft hyphens
// as \-, &shy; and U+00AD. The HTML and the plain text are held as UTF-8 bytes, which
// QMimeData::html() and text() read as UTF-8.

#include <cstdint>
#include <memory>

#include "formats/StyledText.h"
#include "intake/Clipboard.h"

class QMimeData;
class QString;

namespace softhyph {

// The formatted copy, as R1 pastes it.
StyledDocument ReadFormatted(const QMimeData* data);
// The plain copy, as R2 pastes it.
StyledDocument ReadPlain(const QMimeData* data);

// Mime data offering `content`: text/rtf, text/html unless it has none, text/plain. What the
// system clipboard is given, and what the output view's X selection and drags carry:
//   MimeDataOf(CopyOf(selection))
std::unique_ptr<QMimeData> MimeDataOf(const ClipboardContent& content);
// The same mime data as MimeDataOf(CopyOf(selection)), its three formats written side by side a
// run of lines at a time straight into the mime data's arrays: a copy of a large text holds each
// format once.
std::unique_ptr<QMimeData> MimeDataOf(const StyledDocument& selection);
// The same of a selection that `runs` hands over a run of lines at a time (Clipboard::CopyInRuns):
// the selection is never held whole.
std::unique_ptr<QMimeData> MimeDataOfRuns(std::int64_t positions, const Clipboard::LineRuns& runs);

// The system clipboard.
class SystemClipboard final : public Clipboard {
  public:
    void SetContent(const ClipboardContent& content) override;
    void Copy(const StyledDocument& selection) override;
    void CopyInRuns(std::int64_t positions, const LineRuns& runs) override;
    StyledDocument PasteFormatted() const override;
    StyledDocument PastePlain() const override;
    // Takes the clipboard's RTF or HTML and its plain text (shared, not copied) and reads HTML at
    // once; RTF and the text are read by the function returned.
    PasteReading TakePaste() const override;
    // From text/uri-list, or GNOME Files' x-special/gnome-copied-files.
    std::optional<std::string> PastedFile() const override;
    void Empty() override;
};

}  // namespace softhyph
