/*
 * Turns a port name COM1 to COM999 into the path of its serial device: unchanged on Windows,
 * otherwise taken from an environment variable or counted onto /dev/ttyS.
 */
#include "platform/port_names.h"

#include "platform/failure.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace tarvik {

QString serialDevicePath(const QString &portName) {
    // There is no leading zero and no COM0: "COM01" and "COM0" both throw.
    static const QRegularExpression comName(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = comName.match(portName);
    if (!match.hasMatch())
        throw Failure(error::PortNotFound, QStringLiteral("%1: no such serial port").arg(portName));
#ifdef Q_OS_WIN
    return portName;
#else
    // COM2 reads TARVIK_COM2.
    const QByteArray variable = QByteArrayLiteral("TARVIK_") + portName.toLatin1();
    const QString configured = qEnvironmentVariable(variable.constData());
    if (!configured.isEmpty())
        return configured;
    // COM3 becomes /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
#endif
}

} // namespace tarvik
