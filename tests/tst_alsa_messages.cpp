// SPDX-License-Identifier: GPL-3.0-or-later
// ALSA's own lines never reach stderr beside the program's reports; they go to the debug log
// when it is asked for.

#include "platform/alsa_messages.h"

#include <QtTest>

#include <alsa/asoundlib.h>

#include <cstdio>
#include <unistd.h>

using namespace tarvik;

namespace {

QStringList logged;

void keep(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (QLatin1String(context.category) == QLatin1String("tarvik.alsa"))
        logged.append(message);
}

// What a failing ALSA opening writes to stderr, taken from the stream's own descriptor.
QByteArray stderrOfAFailedOpening() {
    std::fflush(stderr);
    char path[] = "/tmp/tst_alsa_messages-XXXXXX";
    const int file = mkstemp(path);
    unlink(path);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    snd_pcm_t *pcm = nullptr;
    const int rc = snd_pcm_open(&pcm, "tarvik_no_such_device", SND_PCM_STREAM_PLAYBACK, 0);
    if (rc >= 0)
        snd_pcm_close(pcm);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QByteArray written(4096, '\0');
    const ssize_t n = pread(file, written.data(), written.size(), 0);
    close(file);
    written.resize(n > 0 ? n : 0);
    return written;
}

} // namespace

class AlsaMessagesTest : public QObject {
    Q_OBJECT

  private slots:
    void offStderrAndIntoTheDebugLogWhenAskedFor();
};

void AlsaMessagesTest::offStderrAndIntoTheDebugLogWhenAskedFor() {
    // Without the handler ALSA names the device it does not know on stderr: the fixture shows
    // the fault it guards against.
    QVERIFY(stderrOfAFailedOpening().contains("tarvik_no_such_device"));

    keepAlsaMessagesOffStderr();
    const QtMessageHandler previous = qInstallMessageHandler(keep);
    QCOMPARE(stderrOfAFailedOpening(), QByteArray());
    QVERIFY(logged.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("tarvik.alsa.debug=true"));
    QCOMPARE(stderrOfAFailedOpening(), QByteArray());
    qInstallMessageHandler(previous);
    QVERIFY(!logged.isEmpty());
    QVERIFY2(logged.join(u'\n').contains(QLatin1String("tarvik_no_such_device")),
             qPrintable(logged.join(u'\n')));
}

QTEST_GUILESS_MAIN(AlsaMessagesTest)
#include "tst_alsa_messages.moc"
