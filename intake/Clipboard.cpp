#include "intake/Clipboard.h"

#include "formats/RtfReader.h"
#include "formats/TextFile.h"

namespace softhyph {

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
