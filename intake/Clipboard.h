#pragma once

// The clipboard as a document intake sees it: an office program's copy puts a document on it as
// RTF and as plain text; the hidden editors paste it; the conversion empties it afterwards.
// The window works on the system clipboard (intake/qt/QtClipboard.h), the command-line tool on
// MemoryClipboard.
//
// Pasting, as the two hidden editors do it:
//   - R1 takes the formatted copy: the RTF when there is RTF, else the plain text;
//   - R2 takes the plain copy: the plain text when there is any, else the formatted copy's text.
// An empty clipboard pastes nothing: two empty documents.

#include <optional>
#include <string>

#include "formats/StyledText.h"

namespace softhyph {

// What a copy offers: RTF, and the same document as UTF-8 plain text (lines ended by LF).
struct ClipboardContent {
    std::string rtf;
    std::string text;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Replaces whatever the clipboard held.
    virtual void SetContent(const ClipboardContent& content) = 0;
    virtual StyledDocument PasteFormatted() const = 0;
    virtual StyledDocument PastePlain() const = 0;
    virtual void Empty() = 0;
};

class MemoryClipboard final : public Clipboard {
  public:
    void SetContent(const ClipboardContent& content) override { content_ = content; }
    StyledDocument PasteFormatted() const override;
    StyledDocument PastePlain() const override;
    void Empty() override { content_.reset(); }
    bool IsEmpty() const { return !content_.has_value(); }
    const std::optional<ClipboardContent>& Content() const { return content_; }

  private:
    std::optional<ClipboardContent> content_;
};

}  // namespace softhyph
