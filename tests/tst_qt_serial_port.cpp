// SPDX-License-Identifier: GPL-3.0-or-later
// The real serial port over real pseudo-terminals: the test plays the far end of the line, or
// starts the simulated controller there. COM1 and COM2 always lead to a line of the test's own.

#include "failure_of.h"
#include "platform/failure.h"
#include "platform/qt_serial_port.h"
#include "pty_line.h"
#include "simulated_controller.h"
#include "station/com_ports.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace tarvik;

namespace {

// The 26 lines a full parameter send puts on the wire, with one Windows-1252 letter that a
// line losing its eighth bit would change.
QByteArray parameterLines() {
    const char *lines[] = {"A:800;",    "B:80;",     "C:QZ7RTM;",   "D:6000;",        "E:36000;",
                           "F:20;",     "G:300;",    "H:9000;",     "I:70;",          "J:3000;",
                           "K:1,5791;", "K:2,5792;", "K:3,5793;",   "K:4,5795;",      "K:5,5796;",
                           "K:6,5797;", "M:100;",    "N:*;",        "O:2;",           "P:1750;",
                           "Q:100;",    "R:30;",     "T:AURORA  ;", "U:\xC4RGERNIS;", "X:255;",
                           "Y:0;"};
    QByteArray bytes;
    for (const char *line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// Reads until the reply holds "OK" CR LF or the line stays quiet for a while.
QByteArray replyTo(QtSerialPort &port, const QByteArray &request) {
    port.write(request);
    QByteArray reply;
    while (!reply.contains("OK\r\n") && port.waitForInput(2000))
        reply += port.readAll();
    return reply;
}

} // namespace

class QtSerialPortTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void opensWithLineSettings_data();
    void opensWithLineSettings();
    void closingDeliversEveryByteWritten_data();
    void closingDeliversEveryByteWritten();
    void closingGivesUpOnALineThatTakesNothing();
    void waitForInputEndsWhenBytesArriveOrAtItsLimit();
    void readingAndClearingNeverWait();
    void vanishedPeerEndsTheWaitWithOneFailure();
    void vanishedPeerBetweenCallsIsReportedOnce();
    void openingFailures_data();
    void openingFailures();
    void portHeldElsewhereIsInUse_data();
    void portHeldElsewhereIsInUse();
    void deniedDeviceNamesItsGroup();
    void modemLines_data();
    void modemLines();
    void simulatorAnswersAndKeepsValues();
    void simulatorReceivesTheSendByteExact();
    void simulatorFaults_data();
    void simulatorFaults();

  private:
    QTemporaryDir dir_;
};

// Runs before each test function and each data row, so a path set by an earlier test, whose
// pseudo-terminal is already gone, cannot be reached through COM1 or COM2 again.
void QtSerialPortTest::init() {
    qputenv("TARVIK_COM1", "/nonexistent/tarvik-com1");
    qputenv("TARVIK_COM2", "/nonexistent/tarvik-com2");
}

// Each row picks the settings preset; the last row opens COM2, a symbolic link to the same line,
// so the settings must still land on the terminal itself.
void QtSerialPortTest::opensWithLineSettings_data() {
    QTest::addColumn<bool>("flowControl");
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("controller link") << true << false;
    QTest::newRow("PTT keying") << false << false;
    QTest::newRow("controller link, COM2 a symbolic link") << true << true;
}

void QtSerialPortTest::opensWithLineSettings() {
    QFETCH(bool, flowControl);
    QFETCH(bool, throughLink);

    // Line is the far end: its path() is the device the port opens, and it can read back the
    // terminal's settings.
    Line line;
    const QString link = dir_.filePath(QStringLiteral("com2"));
    // dir_ outlives the rows and QFile::link refuses an existing name, so the link left by an
    // earlier row is removed first.
    QFile::remove(link);
    QVERIFY(QFile::link(line.path(), link));
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    qputenv("TARVIK_COM2", link.toLocal8Bit());

    QtSerialPort port(comDevicePath);
    QVERIFY(!port.isOpen());
    port.open(throughLink ? QStringLiteral("COM2") : QStringLiteral("COM1"),
              flowControl ? PortSettings::controllerLink() : PortSettings::pttKeying());
    QVERIFY(port.isOpen());

    // Expects 9600 baud both ways, 8 data bits, no parity, one stop bit, RTS/CTS only with the
    // controller link, and no input flag that strips the eighth bit, takes XON/XOFF or turns CR
    // into LF.
    const termios settings = line.portSettings();
    QCOMPARE(cfgetospeed(&settings), speed_t(B9600));
    QCOMPARE(cfgetispeed(&settings), speed_t(B9600));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(settings.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    QCOMPARE(bool(settings.c_cflag & CRTSCTS), flowControl);
    QCOMPARE(settings.c_iflag & (ISTRIP | IXON | IXOFF | ICRNL), tcflag_t(0));

    // Close comes straight after the write, so the four bytes reach the far end only if closing
    // waits for them to drain.
    port.write("V:\r\n");
    port.close();
    QCOMPARE(line.receive(4), QByteArray("V:\r\n"));
    QVERIFY(!port.isOpen());
    // A second close of a closed port must not throw, since it runs outside failureOf; write and
    // wait, by contrast, report PortNotOpen.
    port.close();
    QCOMPARE(failureOf([&] { port.write("x"); }).number(), error::PortNotOpen);
    QCOMPARE(failureOf([&] { port.waitForInput(10); }).number(), error::PortNotOpen);
}

// One row is the real send, including its eighth-bit byte; the other is 8 KiB of a single repeated
// byte, written below as eight 1 KiB pieces.
void QtSerialPortTest::closingDeliversEveryByteWritten_data() {
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("the 26 lines of a parameter send") << parameterLines();
    QTest::newRow("8 KiB") << QByteArray(8 * 1024, '\x55');
}

// The serial control drops what it still holds when it closes; the port must not.
void QtSerialPortTest::closingDeliversEveryByteWritten() {
    QFETCH(QByteArray, bytes);

    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());
    // Writing in 1 KiB pieces leaves several writes queued at close time rather than one.
    for (qsizetype at = 0; at < bytes.size(); at += 1024)
        port.write(bytes.mid(at, 1024));
    port.close();

    // Asking for one byte more than was sent makes the comparison fail if anything extra or
    // doubled arrives, not only if bytes are lost.
    QCOMPARE(line.receive(bytes.size() + 1, 500), bytes);
}

// A far end that never reads fills the pseudo-terminal until it takes nothing more, as a line
// with CTS low does: closing then gives up after its margin, and says so.
void QtSerialPortTest::closingGivesUpOnALineThatTakesNothing() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    // The second argument is the margin closing allows before it gives up; 300 ms keeps the test
    // short.
    QtSerialPort port(comDevicePath, std::chrono::milliseconds(300));
    // A fast line, so that the bytes' own time on it adds little to the margin.
    port.open(QStringLiteral("COM1"), {4000000, false});
    // The write itself must not throw even though the far end never reads; only close is expected
    // to fail.
    port.write(QByteArray(128 * 1024, 'x'));

    // The failure must be DeviceIo, name the device path and say the bytes were not sent, and the
    // port must end up closed all the same.
    const Failure f = failureOf([&] { port.close(); });
    QCOMPARE(f.number(), error::DeviceIo);
    QVERIFY2(f.reason().contains(line.path()) &&
                 f.reason().contains(QStringLiteral("nicht gesendet")),
             qPrintable(f.reason()));
    QVERIFY(!port.isOpen());
}

void QtSerialPortTest::waitForInputEndsWhenBytesArriveOrAtItsLimit() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());

    // Nothing has been sent yet, so the wait must run to its 200 ms limit and return false.
    QVERIFY(!port.waitForInput(200));

    // The bytes come while the port waits; the timer that sends them runs only if the wait
    // lets events through.
    QTimer::singleShot(50, [&] { line.send("OK\r\n"); });
    // The single-shot timer fires about 50 ms into this wait, well inside its 5000 ms limit.
    QVERIFY(port.waitForInput(5000));
    // Input that is there already ends a wait at once.
    QVERIFY(port.waitForInput(200));
    QCOMPARE(port.readAll(), QByteArray("OK\r\n"));
    // readAll has taken the four bytes, so nothing is left and the wait runs out again.
    QVERIFY(!port.waitForInput(200));
    port.close();
}

void QtSerialPortTest::readingAndClearingNeverWait() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());

    // With nothing on the line, readAll must return an empty array at once rather than block.
    QCOMPARE(port.readAll(), QByteArray());

    // No event loop runs here: a read still takes what the line has brought.
    line.send("abc");
    QByteArray read;
    // Polls up to 2000 times with 1 ms sleeps, since the three bytes may come in more than one
    // piece.
    for (int pass = 0; pass < 2000 && read.size() < 3; ++pass) {
        read += port.readAll();
        usleep(1000);
    }
    QCOMPARE(read, QByteArray("abc"));

    // Clearing drops what the port has taken in and what still waits at the line.
    line.send("stale");
    // After this wait, the five bytes of "stale" have been taken into the port's own buffer.
    QVERIFY(port.waitForInput(2000));
    line.send("more");
    // "more" is left unread at the terminal; four pending bytes mean all of it reached the port's
    // side, so clearInput has both kinds of stale input to drop.
    for (int pass = 0; pass < 2000 && line.pendingAtPort() < 4; ++pass)
        usleep(1000);
    QCOMPARE(line.pendingAtPort(), 4);
    port.clearInput();
    line.send("new");
    QVERIFY(port.waitForInput(2000));
    // Only "new" may come back: neither the buffered "stale" nor the pending "more".
    QCOMPARE(port.readAll(), QByteArray("new"));
    port.close();
}

void QtSerialPortTest::vanishedPeerEndsTheWaitWithOneFailure() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());

    // The hang-up happens about 50 ms into the wait below, so the wait itself must notice it and
    // throw.
    QTimer::singleShot(50, [&] { line.hangUp(); });
    const Failure lost = failureOf([&] { port.waitForInput(5000); });
    QCOMPARE(lost.number(), error::DeviceIo);
    // The message starts with the device path and the lost-connection text, and holds no system
    // call name.
    QVERIFY2(lost.reason().startsWith(line.path() + QStringLiteral(": Verbindung verloren")),
             qPrintable(lost.reason()));
    QVERIFY2(!lost.reason().contains(QStringLiteral("ioctl")), qPrintable(lost.reason()));

    // Reported once: the port is closed, and later calls say just that.
    QVERIFY(!port.isOpen());
    QCOMPARE(failureOf([&] { port.waitForInput(200); }).number(), error::PortNotOpen);
    port.close();
}

// Unlike the test above, no call is waiting when the line goes away.
void QtSerialPortTest::vanishedPeerBetweenCallsIsReportedOnce() {
    Line line;
    const QString path = line.path();
    qputenv("TARVIK_COM1", path.toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());

    line.hangUp();
    // The window's own event handling notices; the port closes itself instead of repeating the
    // error without end.
    QTRY_VERIFY(!port.isOpen());

    // The loss noticed while idle is kept and thrown by the next call, here a write, as DeviceIo
    // with the same message; only the call after that gets PortNotOpen.
    const Failure lost = failureOf([&] { port.write("V:\r\n"); });
    QCOMPARE(lost.number(), error::DeviceIo);
    QVERIFY2(lost.reason().startsWith(path + QStringLiteral(": Verbindung verloren")),
             qPrintable(lost.reason()));
    QCOMPARE(failureOf([&] { port.write("V:\r\n"); }).number(), error::PortNotOpen);
    port.close();
}

// device is taken relative to dir_; reasonPart is a text the failure must contain, e.g. the
// missing path followed by the not-present text.
void QtSerialPortTest::openingFailures_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reasonPart");

    QTest::newRow("no such device")
        << "missing/ttyUSB7"
        << "COM1" << error::PortNotFound << "missing/ttyUSB7: Gerät nicht vorhanden";
    QTest::newRow("symbolic link to nothing") << "dangling"
                                              << "COM1" << error::PortNotFound << "dangling";
    QTest::newRow("a plain file") << "plain.txt"
                                  << "COM1" << error::PortNotFound
                                  << "keine serielle Schnittstelle";
    // COM is not a name the port knows, so opening it fails with PortNotFound naming COM, whatever
    // TARVIK_COM1 points at.
    QTest::newRow("no such port name") << "plain.txt"
                                       << "COM" << error::PortNotFound << "COM";
}

void QtSerialPortTest::openingFailures() {
    QFETCH(QString, device);
    QFETCH(QString, portName);
    QFETCH(int, number);
    QFETCH(QString, reasonPart);

    // An empty regular file and a link to the never-created "gone" are made fresh for every row;
    // the link is removed first because dir_ persists between rows.
    QFile plain(dir_.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile::remove(dir_.filePath(QStringLiteral("dangling")));
    QVERIFY(QFile::link(dir_.filePath(QStringLiteral("gone")),
                        dir_.filePath(QStringLiteral("dangling"))));
    qputenv("TARVIK_COM1", dir_.filePath(device).toLocal8Bit());

    QtSerialPort port(comDevicePath);
    const Failure f = failureOf([&] { port.open(portName, PortSettings::controllerLink()); });
    QCOMPARE(f.number(), number);
    QVERIFY2(f.reason().contains(reasonPart), qPrintable(f.reason()));
    QVERIFY(!port.isOpen());
}

// The second row reaches the held device through a symbolic link, so the refusal must not depend
// on the name used.
void QtSerialPortTest::portHeldElsewhereIsInUse_data() {
    QTest::addColumn<QString>("secondName");

    QTest::newRow("the same name") << "COM1";
    QTest::newRow("another name for the same device") << "COM2";
}

// Linux lets any number of openers share a terminal; the serial control's lock file (and,
// for users other than root, its exclusive mode) is what keeps a second one out.
void QtSerialPortTest::portHeldElsewhereIsInUse() {
    QFETCH(QString, secondName);

    Line line;
    const QString link = dir_.filePath(QStringLiteral("com2-held"));
    QFile::remove(link);
    QVERIFY(QFile::link(line.path(), link));
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    qputenv("TARVIK_COM2", link.toLocal8Bit());

    // holder keeps the line open for the rest of the test, until it is closed below.
    QtSerialPort holder(comDevicePath);
    holder.open(QStringLiteral("COM1"), PortSettings::controllerLink());

    QtSerialPort second(comDevicePath);
    const Failure f = failureOf([&] { second.open(secondName, PortSettings::pttKeying()); });
    QCOMPARE(f.number(), error::PortInUse);
    // The message names the device behind the link, not the name the second port used.
    QVERIFY2(f.reason().contains(line.path()), qPrintable(f.reason()));
    QVERIFY2(f.reason().contains(QStringLiteral("von einem anderen Programm benutzt")),
             qPrintable(f.reason()));
    QVERIFY(!second.isOpen());

    // Opening the open port again is refused as well, and leaves it working.
    QCOMPARE(failureOf([&] {
                 holder.open(QStringLiteral("COM1"), PortSettings::controllerLink());
             }).number(),
             error::PortInUse);
    holder.write("still here");
    holder.close();
    QCOMPARE(line.receive(10), QByteArray("still here"));

    // Once holder has closed, the same second port opens, so the refusal above leaves nothing
    // behind.
    second.open(secondName, PortSettings::pttKeying());
    QVERIFY(second.isOpen());
    second.close();
}

// The opening runs in a child process that may not use the device: as root it becomes the
// user nobody, otherwise the device is made unreadable for its owner. As root the device is
// given to the group dialout first, as a serial adapter's is.
void QtSerialPortTest::deniedDeviceNamesItsGroup() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    const QByteArray device = line.path().toLocal8Bit();
    const bool root = geteuid() == 0;
    // uid_t(-1) leaves the owner unchanged and sets only the group; without a dialout group the
    // device keeps its own group.
    if (const group *dialout = getgrnam("dialout"); root && dialout)
        QCOMPARE(chown(device.constData(), uid_t(-1), dialout->gr_gid), 0);
    // Mode 0 takes every permission bit away, owner's included.
    if (!root)
        QCOMPARE(chmod(device.constData(), 0), 0);
    // Read after the changes, so status.st_gid is the group the message must name.
    struct stat status {};
    QCOMPARE(stat(device.constData(), &status), 0);

    // The child sends its failure number and reason back through this pipe; it cannot throw into
    // the parent.
    int pipeEnds[2];
    QCOMPARE(pipe(pipeEnds), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Supplementary groups and the group go before the user, since after setuid a process may
        // no longer change its groups; exit code 3 means the switch was not allowed.
        if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        QtSerialPort port(comDevicePath);
        const Failure f =
            failureOf([&] { port.open(QStringLiteral("COM1"), PortSettings::pttKeying()); });
        // The report is the failure number, a space, and the reason in UTF-8, the format the
        // checks below expect.
        const QByteArray report = QByteArray::number(f.number()) + ' ' + f.reason().toUtf8();
        (void)!::write(pipeEnds[1], report.constData(), size_t(report.size()));
        // _exit ends the child without running exit handlers or flushing buffers copied from the
        // parent, so the test framework's output is not written twice.
        _exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray report;
    char chunk[512];
    ssize_t n;
    // Reads until end of file, which comes when the child has exited, because the parent closed
    // its own write end first.
    while ((n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, n);
    ::close(pipeEnds[0]);
    int exitStatus = 0;
    waitpid(child, &exitStatus, 0);
    QVERIFY2(WIFEXITED(exitStatus), "child failed to run");
    // Exit code 3 is the child's signal that it could not become the other user, so the test is
    // skipped rather than failed.
    if (WEXITSTATUS(exitStatus) == 3)
        QSKIP("this machine does not let root become another user");
    QCOMPARE(WEXITSTATUS(exitStatus), 0);

    const group *owner = getgrgid(status.st_gid);
    QVERIFY(owner);
    const QString reason = QString::fromUtf8(report);
    QVERIFY2(reason.startsWith(QStringLiteral("%1 ").arg(error::PermissionDenied)),
             qPrintable(reason));
    QVERIFY2(reason.contains(line.path()), qPrintable(reason));
    // Names the group and how to join it; nobody is told to join the group root.
    const QString groupName = QString::fromLocal8Bit(owner->gr_name);
    QVERIFY2(reason.contains(QStringLiteral("Gruppe %1").arg(groupName)), qPrintable(reason));
    // A device owned by group 0 gets the note that only the administrator can help; any other
    // group gets the usermod command for that group.
    QVERIFY2(reason.contains(status.st_gid == 0
                                 ? QStringLiteral("nur der Verwalter")
                                 : QStringLiteral("sudo usermod -aG %1 ").arg(groupName)),
             qPrintable(reason));
}

// number is the failure each row expects: DeviceIo when the kernel refuses, InvalidCall when the
// port itself refuses.
void QtSerialPortTest::modemLines_data() {
    QTest::addColumn<bool>("flowControl");
    QTest::addColumn<bool>("rts");
    QTest::addColumn<int>("number");

    // A pseudo-terminal has no modem lines: the kernel refuses to set them, and PTT must hear
    // of it rather than believe the transmitter keyed.
    QTest::newRow("PTT raises RTS on a pseudo-terminal") << false << true << error::DeviceIo;
    QTest::newRow("DTR on a pseudo-terminal") << false << false << error::DeviceIo;
    // With RTS/CTS flow control on, setting RTS is refused as InvalidCall before the device is
    // asked.
    QTest::newRow("RTS under RTS/CTS flow control") << true << true << error::InvalidCall;
}

void QtSerialPortTest::modemLines() {
    QFETCH(bool, flowControl);
    QFETCH(bool, rts);
    QFETCH(int, number);

    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"),
              flowControl ? PortSettings::controllerLink() : PortSettings::pttKeying());

    // rts picks which of the two lines is set; both are set high.
    const Failure f = failureOf([&] { rts ? port.setRts(true) : port.setDtr(true); });
    QCOMPARE(f.number(), number);
    QVERIFY2(f.reason().contains(line.path()), qPrintable(f.reason()));

    // The refusal leaves the port as it was.
    QVERIFY(port.isOpen());
    port.write("x");
    port.close();
    QCOMPARE(line.receive(1), QByteArray("x"));
}

// No options: the simulator answers normally with its default values.
void QtSerialPortTest::simulatorAnswersAndKeepsValues() {
    SimulatedController simulator({});
    qputenv("TARVIK_COM1", simulator.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());

    const QByteArray version = replyTo(port, "V:\r\n");
    QVERIFY2(version.contains("Relais") && version.endsWith("OK\r\n"), version.constData());

    // Values read back as name, equals sign, value, each followed by CR LF; the last entry also
    // needs the closing OK.
    const QByteArray defaults = replyTo(port, "@:\r\n");
    for (const char *entry :
         {"\r\nA=800\r\n", "\r\nC=QZ7RTM\r\n", "\r\nK6=3683\r\n", "\r\nN=*\r\n", "\r\nR=3\r\n",
          "\r\nT=AURORA  \r\n", "\r\nX=11111111\r\n", "\r\nY=00000000\r\nOK\r\n"})
        QVERIFY2(defaults.contains(entry), entry);

    // Written without reading between lines, so each must be taken in order from one stream.
    port.write("A:1200;\r\nK:3,1234;\r\nC:OK1AB ;\r\nR:150;\r\nX:240;\r\nY:5;\r\n");
    const QByteArray changed = replyTo(port, "@:\r\n");
    // The dump keeps the trailing space of the call sign, shows R as a tenth of what was sent (150
    // gives 15), and shows X and Y as eight binary digits (240 gives 11110000, 5 gives 00000101).
    for (const char *entry : {"\r\nA=1200\r\n", "\r\nK3=1234\r\n", "\r\nC=OK1AB \r\n",
                              "\r\nR=15\r\n", "\r\nX=11110000\r\n", "\r\nY=00000101\r\n"})
        QVERIFY2(changed.contains(entry), entry);
    port.close();
}

void QtSerialPortTest::simulatorReceivesTheSendByteExact() {
    const QString log = dir_.filePath(QStringLiteral("sim.log"));
    SimulatedController simulator({QStringLiteral("--log"), log});
    qputenv("TARVIK_COM1", simulator.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());
    // The whole parameter send plus the L and S lines; the test waits below until the log records
    // that the values were stored.
    const QByteArray sent = parameterLines() + "L:;\r\nS:;\r\n";
    port.write(sent);
    port.close();

    const auto logText = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Closing has already delivered the bytes; the simulator writes its log on its own, so the
    // check retries while events run.
    QTRY_VERIFY(logText().contains("\nev stored"));
    QByteArray received;
    QByteArray stored;
    // Each log entry starting with "rx " carries received bytes as hex after a space; putting them
    // together rebuilds the stream.
    for (const QByteArray &entry : logText().split('\n')) {
        if (entry.startsWith("rx "))
            received += QByteArray::fromHex(entry.split(' ').value(1));
        if (entry.startsWith("ev stored"))
            stored = entry;
    }
    QCOMPARE(received, sent);
    // The stored values keep the eighth-bit byte and X and Y as sent, not in the binary dump form.
    QVERIFY2(stored.contains(" U=\xC4RGERNIS X=255 Y=0"), stored.constData());
}

void QtSerialPortTest::simulatorFaults_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("ok");      // the reply ends with OK
    QTest::addColumn<bool>("okSplit"); // O and K come in separate reads
    QTest::addColumn<int>("minReads"); // reads it takes at least
    QTest::addColumn<int>("minBytes");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("part"); // a text the reply holds
    QTest::addColumn<bool>("lost");       // the line vanishes

    const QByteArray v = "V:\r\n";
    // The silent row gives no read and no byte: the first 400 ms wait ends the loop.
    QTest::newRow("silent") << QStringList{"--silent"} << v << false << false << 0 << 0 << 0
                            << QByteArray() << false;
    // The slow and split rows must still end in OK, spread over at least five and at least two
    // reads.
    QTest::newRow("slow") << QStringList{"--slow", "3"} << v << true << false << 5 << 10 << 100
                          << QByteArray("Relais") << false;
    QTest::newRow("split") << QStringList{"--split"} << v << true << true << 2 << 10 << 100
                           << QByteArray("Relais") << false;
    QTest::newRow("garbage") << QStringList{"--garbage"} << v << false << false << 1 << 1 << 1000
                             << QByteArray() << false;
    QTest::newRow("overlong") << QStringList{"--overlong"} << v << false << false << 1
                              << 64 * 1024 + 1 << 1000000 << QByteArray() << false;
    // The simulator drops the line after at most 20 bytes, so the loop must end in a DeviceIo
    // failure.
    QTest::newRow("hangup") << QStringList{"--hangup-after", "20"} << QByteArray("@:\r\n") << false
                            << false << 0 << 0 << 20 << QByteArray() << true;
    // The call sign holds the letters OK, so the reply is only complete when it ends with OK CR
    // LF; finding OK anywhere in it would end the loop too early.
    QTest::newRow("Czech callsign")
        << QStringList{"--callsign", "OK1ABC"} << QByteArray("@:\r\n") << true << false << 1 << 100
        << 1000 << QByteArray("\r\nC=OK1ABC\r\n") << false;
}

void QtSerialPortTest::simulatorFaults() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, request);
    QFETCH(bool, ok);
    QFETCH(bool, okSplit);
    QFETCH(int, minReads);
    QFETCH(int, minBytes);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, part);
    QFETCH(bool, lost);

    SimulatedController simulator(options);
    qputenv("TARVIK_COM1", simulator.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());
    port.write(request);

    QList<QByteArray> reads;
    QByteArray reply;
    bool vanished = false;
    try {
        // The loop ends on a reply ending in OK CR LF, on passing maxBytes, or on a 400 ms wait
        // without input; the overlong row's limit lets it pass 64 KiB.
        while (!reply.endsWith("OK\r\n") && reply.size() <= maxBytes && port.waitForInput(400)) {
            reads << port.readAll();
            reply += reads.last();
        }
    } catch (const Failure &failure) {
        // Any other failure number is a test failure, not a lost line.
        QCOMPARE(failure.number(), error::DeviceIo);
        vanished = true;
    }
    // In the hangup row the port has already closed itself; close on a closed port must still not
    // throw.
    port.close();

    QCOMPARE(vanished, lost);
    QCOMPARE(reply.endsWith("OK\r\n"), ok);
    // When no OK is expected, the text OK may not appear anywhere in the reply, not even in the
    // middle.
    QVERIFY2(ok || !reply.contains("OK"), reply.left(200).constData());
    QVERIFY2(reads.size() >= minReads, QByteArray::number(reads.size()).constData());
    QVERIFY2(reply.size() >= minBytes && reply.size() <= maxBytes,
             QByteArray::number(reply.size()).constData());
    QVERIFY(reply.contains(part));
    bool sawSplit = false;
    // A split counts when one read ends with O and the very next starts with K.
    for (qsizetype i = 0; i + 1 < reads.size(); ++i)
        sawSplit |= reads[i].endsWith('O') && reads[i + 1].startsWith('K');
    if (okSplit)
        QVERIFY(sawSplit);
}

// Runs without a window but with an event loop, which the timers and QTRY checks above rely on.
QTEST_GUILESS_MAIN(QtSerialPortTest)
#include "tst_qt_serial_port.moc"
