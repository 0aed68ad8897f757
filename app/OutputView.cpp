/*
 * Asks the installed function for the selection's data first, and releases what it gives to the
 * caller.
 */
#include "app/OutputView.h"

#include <QMimeData>

QMimeData* OutputView::createMimeDataFromSelection() const {
    if (selectionData_) {
        if (std::unique_ptr<QMimeData> data = selectionData_())
            return data.release();
    }
    return QPlainTextEdit::createMimeDataFromSelection();
}
