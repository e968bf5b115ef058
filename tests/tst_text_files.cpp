#include "common/text_files.h"
#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;

class TextFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void findsTheFileWhateverItsCase();
    void aWriteReplacesTheFileWhateverItsCase();
    void aNewFileGetsTheWritersSpelling();
    void readingFailures_data();
    void readingFailures();
    void aFailedReplaceLeavesTheOldFile_data();
    void aFailedReplaceLeavesTheOldFile();

  private:
    void put(const QString &name, const QByteArray &bytes);
    QByteArray contents(const QString &name) const;
    QString path(const QString &name) const { return QDir(dir_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TextFilesTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TextFilesTest::put(const QString &name, const QByteArray &bytes) {
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TextFilesTest::contents(const QString &name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TextFilesTest::findsTheFileWhateverItsCase() {
    QCOMPARE(findFileAnyCase("dtmf_code.ini", dir_->path()), QString());
    put("Dtmf_Code.Ini", "x");
    QCOMPARE(findFileAnyCase("dtmf_code.ini", dir_->path()), path("Dtmf_Code.Ini"));
    QCOMPARE(findFileAnyCase("DTMF_CODE.INI", dir_->path()), path("Dtmf_Code.Ini"));
    QCOMPARE(readWholeFile(findFileAnyCase("DTMF_CODE.INI", dir_->path())), QByteArray("x"));
}

void TextFilesTest::aWriteReplacesTheFileWhateverItsCase() {
    put("button.TXT", "old");
    const QString target = writePathAnyCase("Button.txt", dir_->path());
    QCOMPARE(target, path("button.TXT"));
    replaceFile(target, "new\r\n");
    QCOMPARE(contents("button.TXT"), QByteArray("new\r\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"button.TXT"});
}

void TextFilesTest::aNewFileGetsTheWritersSpelling() {
    replaceFile(writePathAnyCase("DTMF_CODE.INI", dir_->path()), "*\r\n");
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"DTMF_CODE.INI"});
}

void TextFilesTest::readingFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason"); // in German, never the system's "Unknown error"

    QTest::newRow("no such file") << "missing.txt" << error::FileNotFound
                                  << "die Datei existiert nicht";
    QTest::newRow("no such folder")
        << "nofolder/x.txt" << error::PathNotFound << "der Ordner existiert nicht";
    QTest::newRow("a folder, not a file")
        << "sub" << error::PathFileAccess << "ist ein Ordner, keine Datei";
}

void TextFilesTest::readingFailures() {
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, reason);
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    try {
        readWholeFile(path(name));
        QFAIL("reading did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.reason(), path(name) + QStringLiteral(": ") + reason);
    }
}

void TextFilesTest::aFailedReplaceLeavesTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");

    QTest::newRow("write-protected file")
        << "old.txt" << error::PermissionDenied << "die Datei ist schreibgeschützt";
    QTest::newRow("no such folder")
        << "nofolder/x.txt" << error::PathNotFound << "der Ordner existiert nicht";
    QTest::newRow("a folder in its place")
        << "sub" << error::PathFileAccess << "ist ein Ordner, keine Datei";
}

void TextFilesTest::aFailedReplaceLeavesTheOldFile() {
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, reason);
    put("old.txt", "old\r\n");
    QFile::setPermissions(path("old.txt"), QFile::ReadOwner | QFile::ReadUser);
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    try {
        replaceFile(path(name), "new\r\n");
        QFAIL("replacing did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.reason(), path(name) + QStringLiteral(": ") + reason);
    }
    QCOMPARE(contents("old.txt"), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"old.txt"});
}

QTEST_APPLESS_MAIN(TextFilesTest)
#include "tst_text_files.moc"
