// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Protects a file or folder against writing for the life of the object.

#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

// Protects a file or folder against writing for the life of the object. Tests run as root,
// who writes through permission bits, so the immutable flag is tried first; a normal user
// gets read-only permissions instead. `active()` is false when neither works here.
class WriteProtection {
  public:
    explicit WriteProtection(QString path) : path_(std::move(path)) {
        permissions_ = QFile::permissions(path_);
        if (runChattr(QStringLiteral("+i"))) {
            immutable_ = true;
        } else if (geteuid() != 0) {
            QFile::setPermissions(path_, permissions_ & ~(QFile::WriteOwner | QFile::WriteUser |
                                                          QFile::WriteGroup | QFile::WriteOther));
            readOnly_ = true;
        }
    }
    ~WriteProtection() {
        if (immutable_)
            runChattr(QStringLiteral("-i"));
        if (readOnly_)
            QFile::setPermissions(path_, permissions_);
    }
    WriteProtection(const WriteProtection &) = delete;
    WriteProtection &operator=(const WriteProtection &) = delete;

    bool active() const { return immutable_ || readOnly_; }

  private:
    bool runChattr(const QString &flag) const {
        QProcess chattr;
        chattr.start(QStringLiteral("chattr"), {flag, path_});
        return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit &&
               chattr.exitCode() == 0;
    }

    QString path_;
    QFile::Permissions permissions_;
    bool immutable_ = false;
    bool readOnly_ = false;
};
