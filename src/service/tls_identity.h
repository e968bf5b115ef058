// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The service's TLS certificate and key: the operator's files, or one made once and kept.

#include "service/web_server.h"

#include <QHostAddress>
#include <QString>

namespace tarvik {

// Reads a PEM certificate and its private key (RSA or EC). Throws Failure with the file and
// why it cannot be used.
TlsIdentity readTlsIdentity(const QString &certificateFile, const QString &keyFile);

// The certificate the service made for itself in the configuration folder
// (serve-zertifikat.pem, serve-schluessel.pem, both mode 0600); made with `openssl` the first
// time, for ten years, naming the host and `address`. `made` tells whether it was made now.
// Throws Failure when it cannot be made or read.
TlsIdentity selfSignedIdentity(const QHostAddress &address, bool &made);

// "AB:CD:…": the certificate's SHA-256 fingerprint, as browsers show it.
QString fingerprint(const QSslCertificate &certificate);

} // namespace tarvik
