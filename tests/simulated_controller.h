// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-sim on a pseudo-terminal of its own, for the life of the object.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The simulated controller tarvik16-sim from the tests' own bin/ folder, started with the given
// options on a pseudo-terminal of its own, and stopped with the object.
class SimulatedController {
  public:
    explicit SimulatedController(const QStringList &options) {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvik16-sim"),
                       options);
        if (!process_.waitForStarted(5000))
            qFatal("tarvik16-sim did not start: %s", qPrintable(process_.errorString()));
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
        }
        path_ = QString::fromLocal8Bit(process_.readLine().trimmed());
    }
    ~SimulatedController() {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    SimulatedController(const SimulatedController &) = delete;
    SimulatedController &operator=(const SimulatedController &) = delete;

    // The device of its end of the line.
    const QString &path() const { return path_; }

    // The bytes of every line it received, from its --log file.
    static QByteArray received(const QString &log) {
        QFile file(log);
        QByteArray bytes;
        if (!file.open(QIODevice::ReadOnly))
            return bytes;
        for (const QByteArray &entry : file.readAll().split('\n'))
            if (entry.startsWith("rx "))
                bytes += QByteArray::fromHex(entry.split(' ').value(1));
        return bytes;
    }

    // Its notes ("ev ..." lines) from its --log file.
    static QList<QByteArray> notes(const QString &log) {
        QFile file(log);
        QList<QByteArray> found;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &entry : file.readAll().split('\n'))
                if (entry.startsWith("ev "))
                    found.append(entry.mid(3));
        return found;
    }

  private:
    QProcess process_;
    QString path_;
};

// A simulated controller on a line of its own, COM1 leading to it through a link in a temporary
// folder that also holds its log.
struct SimulatedLine {
    QTemporaryDir dir;
    QString link = dir.filePath("com1");
    QString log = dir.filePath("sim.log");
    SimulatedController controller;

    explicit SimulatedLine(const QStringList &options = {})
        : controller(options + QStringList{"--link", link, "--log", log}) {
        qputenv("TARVIK_COM1", link.toLocal8Bit());
    }
};
