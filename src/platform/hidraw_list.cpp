// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hidraw_list.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace tarvik {

namespace {

// "HID_NAME=C-Media ...", "HID_ID=0003:00000D8C:0000013C": the device's name and its USB ids.
QString descriptionOf(const QString &ueventFile) {
    QFile file(ueventFile);
    // An unreadable uevent file gives an empty description.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString name;
    QString ids;
    // Leading zeros are dropped, then the id is padded to four lowercase digits:
    // "0003:00000D8C:0000013C" captures "D8C" and "13C", which become "0d8c:013c".
    static const QRegularExpression id(
        QStringLiteral("^[0-9A-Fa-f]+:0*([0-9A-Fa-f]{1,4}):0*([0-9A-Fa-f]{1,4})$"));
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QLatin1String("HID_NAME=")))
            name = text.mid(9);
        else if (text.startsWith(QLatin1String("HID_ID="))) {
            const QRegularExpressionMatch match = id.match(text.mid(7));
            if (match.hasMatch())
                ids = QStringLiteral("%1:%2").arg(
                    match.captured(1).toLower().rightJustified(4, u'0'),
                    match.captured(2).toLower().rightJustified(4, u'0'));
        }
    }
    if (ids.isEmpty())
        return name;
    // The result is the name alone, the ids alone, or both, as "name (0d8c:013c)".
    return name.isEmpty() ? ids : QStringLiteral("%1 (%2)").arg(name, ids);
}

int numberOf(const QString &name) {
    // mid(6) skips "hidraw", so "hidraw12" gives 12. It is only called on names that passed the
    // pattern check.
    return name.mid(6).toInt();
}

} // namespace

QList<HidrawEntry> availableHidrawDevices(const QString &classFolder, const QString &deviceFolder) {
    QStringList names = QDir(classFolder)
                            .entryList({QStringLiteral("hidraw*")},
                                       QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    static const QRegularExpression hidraw(QStringLiteral("^hidraw[0-9]+$"));
    // The wildcard also lets through names such as "hidrawX"; only "hidraw" followed by digits is
    // kept.
    names.removeIf([](const QString &name) { return !hidraw.match(name).hasMatch(); });
    // A numeric sort puts hidraw10 after hidraw2, which a text sort would not.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return numberOf(a) < numberOf(b); });
    QList<HidrawEntry> devices;
    for (const QString &name : std::as_const(names))
        devices.append(
            {QDir(deviceFolder).filePath(name),
             descriptionOf(QStringLiteral("%1/%2/device/uevent").arg(classFolder, name))});
    return devices;
}

} // namespace tarvik
