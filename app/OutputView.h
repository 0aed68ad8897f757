#pragma once

// The output view Rx2: a QPlainTextEdit whose every copy of the selection (the X selection that a
// middle click pastes, Ctrl+X, a drag out of the view) is made by whoever shows the text, as its
// own copy command makes it (with its soft hyphens and line breaks as the text has them), and
// never from the view's document.
//
//   view->SetSelectionData([&] { return MimeDataOf(CopyOf(editor.SliceOf({start, length}))); });
//
// Without that function, or when it gives null, the copy is QPlainTextEdit's own.

#include <QPlainTextEdit>
#include <functional>
#include <memory>

class QMimeData;

class OutputView final : public QPlainTextEdit {
    Q_OBJECT

  public:
    using SelectionData = std::function<std::unique_ptr<QMimeData>()>;
    using QPlainTextEdit::QPlainTextEdit;

    void SetSelectionData(SelectionData selectionData) {
        selectionData_ = std::move(selectionData);
    }

    // What Qt puts on the X selection, on the clipboard at Ctrl+X, and into a drag; public, so
    // that what the X selection would get can be seen where the platform has none.
    QMimeData* createMimeDataFromSelection() const override;

  private:
    SelectionData selectionData_;
};
