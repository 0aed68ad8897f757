/*
 * Turns hyphenation settings into widgets and back: the constructor fills the widgets once, and
 * Settings() reads them at the moment of the call. No copy of the given settings is kept, so even
 * after Cancel it returns what the widgets hold, and the caller must check how exec() ended.
 */
#include "app/HyphenationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The most letters the dialog offers, as softhyph-cli takes them.
constexpr int kMostLetters = 20;

}  // namespace

HyphenationDialog::HyphenationDialog(const softhyph::HyphenationSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Hyphenation settings"));
    auto* form = new QFormLayout;
    const auto letters = [this](int value) {
        auto* box = new QSpinBox(this);
        // The spin box clamps to this range: a given 25 shows, and comes back, as 20.
        box->setRange(0, kMostLetters);
        box->setSpecialValueText(tr("as the list allows"));
        box->setValue(value);
        return box;
    };
    MinBefore = letters(settings.minBefore);
    MinAfter = letters(settings.minAfter);
    form->addRow(tr("Fewest letters before a break:"), MinBefore);
    form->addRow(tr("Fewest letters after a break:"), MinAfter);
    Capitals = new QComboBox(this);
    // The item's index is cast to and from WordsInCapitals, so reordering or inserting items
    // changes what a choice means; "Leave" is 1.
    Capitals->addItem(tr("Hyphenate with unknown words"));
    Capitals->addItem(tr("Leave"));
    Capitals->addItem(tr("Hyphenate"));
    Capitals->setCurrentIndex(static_cast<int>(settings.capitals));
    form->addRow(tr("Words in capitals:"), Capitals);
    HyphenateCapitalized = new QCheckBox(tr("Hyphenate words that begin with a capital"), this);
    // The box asks the opposite of the field, so it is negated here and again in Settings().
    HyphenateCapitalized->setChecked(!settings.leaveCapitalized);
    form->addRow(HyphenateCapitalized);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

softhyph::HyphenationSettings HyphenationDialog::Settings() const {
    // unknownWords keeps its default here; the caller adds patterns itself.
    softhyph::HyphenationSettings settings;
    settings.minBefore = MinBefore->value();
    settings.minAfter = MinAfter->value();
    settings.capitals = static_cast<softhyph::WordsInCapitals>(Capitals->currentIndex());
    settings.leaveCapitalized = !HyphenateCapitalized->isChecked();
    return settings;
}
