#pragma once

// "Параметры переносов…": the settings a typesetter expects, as softhyph-cli's --min-before,
// --min-after, --capitals and --capitalized give them (pass/HyphenationSettings.h). The dialog
// shows the settings it was given and, once accepted, gives them back as the user left them; the
// patterns for unknown words are not among them ("Переносить незнакомые слова" in the menu).
//
//   HyphenationDialog dialog(settings, window);
//   if (dialog.exec() == QDialog::Accepted) settings = dialog.Settings();
//
// A minimum of 0 shows as "as the list allows".

#include <QDialog>

#include "pass/HyphenationSettings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class HyphenationDialog : public QDialog {
    Q_OBJECT

  public:
    explicit HyphenationDialog(const softhyph::HyphenationSettings& settings,
                               QWidget* parent = nullptr);

    // The settings as the dialog shows them, without patterns.
    softhyph::HyphenationSettings Settings() const;

    QSpinBox* MinBefore = nullptr;
    QSpinBox* MinAfter = nullptr;
    QComboBox* Capitals = nullptr;  // as the mode does, leave, hyphenate: WordsInCapitals' order
    QCheckBox* HyphenateCapitalized = nullptr;
};
