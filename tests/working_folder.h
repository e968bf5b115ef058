// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A fresh temporary working directory for the life of the object.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A fresh temporary folder as the process's working directory for the life of the object; the
// panel's files are read and written there.
class WorkingFolder {
  public:
    WorkingFolder() : previous_(QDir::currentPath()) {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir::setCurrent(folder_.path()));
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }

    QString root() const { return folder_.path(); }
    QString path(const QString &name) const { return folder_.filePath(name); }

    void write(const QString &name, const QByteArray &bytes) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString &name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList entries() const {
        return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

  private:
    QTemporaryDir folder_;
    QString previous_;
};

// The first line of each error report: the module text and the number, without the reason.
inline QStringList firstLines(const QStringList &reports) {
    QStringList lines;
    for (const QString &report : reports)
        lines.append(report.section(QLatin1Char('\n'), 0, 0));
    return lines;
}
