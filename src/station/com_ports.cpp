// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/com_ports.h"

#include "platform/failure.h"
#include "station/configuration_damage.h"

#include <QRegularExpression>
#include <QSettings>

namespace tarvik {
namespace {

// A fresh object on each call, so no value is held over between a write and a later read.
QSettings configuration() {
    return QSettings(QStringLiteral("tarvik16"), QStringLiteral("tarvik16"));
}

} // namespace

QString configurationFile() {
    return configuration().fileName();
}

namespace {

// "COM1" is kept under the key "ports/COM1".
QString settingsKey(const QString &portName) {
    return QStringLiteral("ports/") + portName;
}

// The port's number, after checking that it is a port name at all.
int portNumber(const QString &portName) {
    // Accepts "COM" and 1 to 999 without a leading zero. "COM0", "COM01", "com1" and "COM1000"
    // throw. The expression is compiled once.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = comName.match(portName);
    if (!match.hasMatch())
        throw Failure(error::PortNotFound,
                      QStringLiteral("%1: keine serielle Schnittstelle dieses Namens (COM1 "
                                     "oder COM2)")
                          .arg(portName));
    return match.captured(1).toInt();
}

} // namespace

ComDevice comDevice(const QString &portName) {
    // Called only to throw for a bad name before anything is looked up.
    portNumber(portName);
#ifdef Q_OS_WIN
    return {portName, ComDevice::Source::Default};
#else
    // The name was checked to be ASCII, so the Latin-1 conversion is exact. A variable set to the
    // empty string counts as unset.
    const QString configured = qEnvironmentVariable(comVariable(portName).toLatin1().constData());
    if (!configured.isEmpty())
        return {configured, ComDevice::Source::Variable};
    const QString stored = storedComDevice(portName);
    if (!stored.isEmpty())
        return {stored, ComDevice::Source::Stored};
    return {defaultComDevicePath(portName), ComDevice::Source::Default};
#endif
}

QString defaultComDevicePath(const QString &portName) {
    const int number = portNumber(portName);
#ifdef Q_OS_WIN
    return portName;
#else
    // COM1 gives /dev/ttyS0, COM2 gives /dev/ttyS1.
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

QString storedComDevice(const QString &portName) {
    portNumber(portName);
    // Read through the checked reader, so damaged lines are passed over. A missing key gives an
    // empty QVariant and thus an empty string.
    return readConfiguration().values.value(settingsKey(portName)).toString();
}

QString comDevicePath(const QString &portName) {
    return comDevice(portName).path;
}

QString comVariable(const QString &portName) {
    return QStringLiteral("TARVIK_") + portName;
}

void storeComDevice(const QString &portName, const QString &path) {
    portNumber(portName);
    prepareConfigurationWrite();
    QSettings settings = configuration();
    // A path of blanks only removes the key rather than storing it.
    if (path.trimmed().isEmpty())
        settings.remove(settingsKey(portName));
    else
        settings.setValue(settingsKey(portName), path.trimmed());
    // sync() writes now, so status() reports a failure of this write before returning.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(error::PathFileAccess,
                      QStringLiteral("%1: Einstellungen können nicht gespeichert werden")
                          .arg(settings.fileName()));
}

QString comDevicesText() {
    QStringList lines;
    // Each port's device is looked up afresh, so the text follows a choice just stored or a
    // variable just set.
    for (const QString &portName : {QStringLiteral("COM1"), QStringLiteral("COM2")}) {
        const ComDevice device = comDevice(portName);
        QString origin;
        switch (device.source) {
        case ComDevice::Source::Variable:
            origin = QStringLiteral("aus %1").arg(comVariable(portName));
            break;
        case ComDevice::Source::Stored:
            origin = QStringLiteral("gewählt");
            break;
        case ComDevice::Source::Default:
            origin = QStringLiteral("Voreinstellung");
            break;
        }
        lines.append(QStringLiteral("%1 = %2 (%3)").arg(portName, device.path, origin));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tarvik
