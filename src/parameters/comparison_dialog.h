// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialog that lists the differing values of two parameter sets.

#include <QString>
#include <QStringList>

class QWidget;

namespace tarvik {

// The list of differing values in a dialog of its own (object name "vergleich"): a heading,
// the lines ("unterschiede"), and either "Schließen" alone or a button that goes on ("Senden",
// "Trotzdem speichern") beside "Abbrechen", which is the default. True when the operator chose
// to go on.
struct ComparisonView {
    QString heading;
    QStringList lines; // empty: the heading says that nothing differs
    QString goOn;      // empty: only "Schließen"
};
bool showComparison(QWidget *parent, const ComparisonView &view);

} // namespace tarvik
