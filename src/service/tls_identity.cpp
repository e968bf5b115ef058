// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/tls_identity.h"

#include "common/text_files.h"
#include "platform/failure.h"
#include "platform/secret_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Failures about a file name it with the system's own separators, then why, as "file: why".
Failure unusable(const QString &file, const QString &why) {
    return Failure(error::InvalidPropertyValue,
                   u"%1: %2"_s.arg(QDir::toNativeSeparators(file), why));
}

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/tarvik16"_s;
}

} // namespace

// Only the first certificate in the file is used; the key is tried as EC, then as RSA, and a key
// under a password reads as neither.
TlsIdentity readTlsIdentity(const QString &certificateFile, const QString &keyFile) {
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(readWholeFile(certificateFile), QSsl::Pem);
    if (certificates.isEmpty())
        throw unusable(certificateFile, u"kein Zertifikat im PEM-Format"_s);
    const QByteArray keyBytes = readWholeFile(keyFile);
    QSslKey key(keyBytes, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        throw unusable(keyFile, u"kein privater Schlüssel (RSA oder EC) im PEM-Format ohne "
                                "Passwort"_s);
    return {certificates.first(), key};
}

TlsIdentity selfSignedIdentity(const QHostAddress &address, bool &made) {
    const QString folder = configFolder();
    const QString certificate = folder + u"/serve-zertifikat.pem"_s;
    const QString key = folder + u"/serve-schluessel.pem"_s;
    made = false;
    // Only both files together are reused; with one missing, both are made anew and written over.
    if (QFileInfo::exists(certificate) && QFileInfo::exists(key))
        return readTlsIdentity(certificate, key);
    makeFolder(folder);
    // Made in a folder only the user may enter, so that the key is nobody else's to read
    // even before it has its own mode.
    QTemporaryDir making(folder + u"/.serve-XXXXXX"_s);
    if (!making.isValid())
        throw Failure(error::PathFileAccess, u"%1: kein Ordner für das Zertifikat"_s.arg(
                                                 QDir::toNativeSeparators(folder)));
    QString names = u"DNS:localhost,IP:127.0.0.1,IP:::1"_s;
    const QString host = QHostInfo::localHostName();
    if (!host.isEmpty())
        names += u",DNS:"_s + host;
    if (!address.isNull() && address != QHostAddress::Any && address != QHostAddress::AnyIPv6 &&
        !address.isLoopback())
        names += u",IP:"_s + address.toString();
    QProcess openssl;
    // -nodes leaves the key without a password, as readTlsIdentity() needs; the key is EC on the
    // P-256 curve, valid for 3650 days.
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"3650"_s,
                   u"-subj"_s, u"/CN=tarvik16"_s, u"-addext"_s, u"subjectAltName="_s + names,
                   u"-keyout"_s, making.filePath(u"key.pem"_s), u"-out"_s,
                   making.filePath(u"cert.pem"_s)});
    // No end within 60 seconds, a crash or a nonzero exit code fails with openssl's error output.
    if (!openssl.waitForFinished(60'000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        throw Failure(error::Internal,
                      u"openssl konnte kein Zertifikat machen: %1"_s.arg(
                          QString::fromLocal8Bit(openssl.readAllStandardError()).trimmed()));
    // The key is written before the certificate, so a failure in between leaves no pair for the
    // next start to reuse; the temporary folder goes with making.
    writeSecretFile(key, readWholeFile(making.filePath(u"key.pem"_s)));
    writeSecretFile(certificate, readWholeFile(making.filePath(u"cert.pem"_s)));
    made = true;
    return readTlsIdentity(certificate, key);
}

QString fingerprint(const QSslCertificate &certificate) {
    // The 32-byte digest gives 64 hex digits, joined two by two with colons into 32 pairs.
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i < digest.size(); i += 2)
        pairs.append(QString::fromLatin1(digest.mid(i, 2)));
    return pairs.join(u':');
}

} // namespace tarvik
