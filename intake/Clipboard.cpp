#include "intake/Clipboard.h"

#include "formats/HtmlWriter.h"
#include "formats/RtfReader.h"
#include "formats/RtfWriter.h"
#include "formats/TextFile.h"

namespace softhyph {

ClipboardContent CopyOf(const StyledDocument& selection) {
    ClipboardContent copy{WriteRtf(selection), WriteText(selection), WriteHtml(selection)};
    if (!copy.text.empty())
        copy.text.pop_back();  // the last line's break: a copy ends where the selection does
    return copy;
}

StyledDocument MemoryClipboard::PasteFormatted() const {
    if (!content_)
        return {};
    if (LooksLikeRtf(content_->rtf))
        return ReadRtf(content_->rtf);
    return ReadText(content_->text);
}

StyledDocument MemoryClipboard::PastePlain() const {
    if (!content_)
        return {};
    if (!content_->text.empty() || !LooksLikeRtf(content_->rtf))
        return ReadText(content_->text);
    StyledDocument plain = ReadRtf(content_->rtf);
    for (StyledLine& line : plain)
        line = StyledLine::Plain(std::move(line.text), std::move(line.foreign));
    return plain;
}

}  // namespace softhyph
