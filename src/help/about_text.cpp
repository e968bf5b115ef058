// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/about_text.h"

#include "help/licence_notice.h"

namespace tarvik {

// Only panelFilesFolder may be left out, when empty; the other three lines are always present.
QString aboutText(const QString &panelFilesFolder, const QString &historyFolder,
                  const QString &settingsFile, const QString &repeatersFile) {
    // The version comes from the TARVIK_VERSION macro given at build time, followed by the
    // licence's name and terms.
    QString text = QStringLiteral("tarvik16 %1\n"
                                  "DTMF-Fernsteuerung und Parameter-Einstellung für die "
                                  "Relaissteuerung Tarvik (Firmware 1.6).\n"
                                  "Lizenz: %2\n%3\n\n")
                       .arg(QStringLiteral(TARVIK_VERSION), kLicenceName, kLicenceTerms);
    if (!panelFilesFolder.isEmpty())
        text += QStringLiteral("DTMF_CODE.INI und Button.txt: %1\n").arg(panelFilesFolder);
    text += QStringLiteral("Verlauf der Lese- und Sendevorgänge: %1\n").arg(historyFolder);
    text += QStringLiteral("Einstellungen (Schnittstellen, Sender und Ton, Vor dem Senden "
                           "vergleichen): %1\n")
                .arg(settingsFile);
    text += QStringLiteral("Liste der Relais: %1\n").arg(repeatersFile);
    // "These two" refers to the settings file and the repeater list named just above, so those two
    // must stay the last lines before this sentence.
    text += QStringLiteral("Von diesen beiden bleibt bei jedem Schreiben die vorige Fassung als "
                           ".bak daneben.");
    return text;
}

} // namespace tarvik
