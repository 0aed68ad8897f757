#pragma once

// Documents on and off the system clipboard, in the formats other programs offer and take.
//
// In: the formatted copy comes from RTF when the clipboard offers it (text/rtf, text/richtext,
// application/rtf), else from HTML (bold is a weight of 600 or more; italic, underline,
// strikeout; each block and each line separator ends a line), else from the plain text. The
// plain copy is the clipboard's plain text, or the formatted copy's text when there is none.
// An empty clipboard gives two empty documents.
//
// Out: a document (a selection of the output) as text/rtf (soft hyphens as \-), text/html
// (&shy;) and text/plain (U+00AD kept).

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

// Mime data for `lines` in the three formats.
std::unique_ptr<QMimeData> MimeDataOf(const StyledDocument& lines);

// The system clipboard. Content set here is offered as text/rtf and text/plain.
class SystemClipboard final : public Clipboard {
  public:
    void SetContent(const ClipboardContent& content) override;
    StyledDocument PasteFormatted() const override;
    StyledDocument PastePlain() const override;
    void Empty() override;
};

}  // namespace softhyph
