// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/configuration_damage.h"

#include "common/text_files.h"
#include "platform/failure.h"
#include "station/com_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

QHash<QString, QVariant> valuesOf(const QSettings &settings) {
    QHash<QString, QVariant> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

// The lines are checked before the settings reader sees them, rather than read by a reader of
// our own: the values are written by QSettings, with its quoting, escapes and lists, and are
// read back by the same reader, which only ever gets whole lines.
ConfigurationEntries readConfiguration() {
    ConfigurationEntries entries;
    const QString file = configurationFile();
    if (!QFileInfo(file).isFile())
        return entries;
    QByteArray content;
    try {
        content = readWholeFile(file);
    } catch (const Failure &) {
        // Unreadable as a whole: the settings reader finds nothing in it either.
        return entries;
    }
    entries.damaged = damagedLines(content);
    if (entries.damaged.isEmpty()) {
        entries.values = valuesOf(QSettings(file, QSettings::IniFormat));
        return entries;
    }
    QTemporaryFile readable;
    if (readable.open() && readable.write(readableLines(content)) >= 0 && readable.flush())
        entries.values = valuesOf(QSettings(readable.fileName(), QSettings::IniFormat));
    return entries;
}

namespace {

QString configurationRule(const QString &file) {
    return u"Die Datei bleibt, wie sie ist, bis Sie eine Einstellung ändern; dann bleibt die "
           "alte Datei als %1 erhalten."_s.arg(QDir::toNativeSeparators(backupFile(file)));
}

} // namespace

void reportConfigurationDamage(Prompts &prompts) {
    const QString file = configurationFile();
    reportDamageOnce(prompts, file, damagedLinesOf(file), u"Die Datei der Einstellungen"_s,
                     configurationRule(file));
}

std::optional<QString> configurationDamageOnce() {
    const QString file = configurationFile();
    return damageTextOnce(file, damagedLinesOf(file), u"Die Datei der Einstellungen"_s,
                          configurationRule(file));
}

void prepareConfigurationWrite() {
    prepareRewrite(configurationFile());
}

} // namespace tarvik
