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

    QTest::newRow("no such file") << "missing.txt" << error::FileNotFound;
    QTest::newRow("no such folder") << "nofolder/x.txt" << error::PathNotFound;
    QTest::newRow("a folder, not a file") << "sub" << error::PathFileAccess;
}

void TextFilesTest::readingFailures() {
    QFETCH(QString, name);
    QFETCH(int, number);
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    try {
        readWholeFile(path(name));
        QFAIL("reading did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        QVERIFY2(failure.reason().contains(path(name)), qPrintable(failure.reason()));
    }
}

void TextFilesTest::aFailedReplaceLeavesTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("write-protected file") << "old.txt" << error::PermissionDenied;
    QTest::newRow("no such folder") << "nofolder/x.txt" << error::PathNotFound;
    QTest::newRow("a folder in its place") << "sub" << error::PathFileAccess;
}

void TextFilesTest::aFailedReplaceLeavesTheOldFile() {
    QFETCH(QString, name);
    QFETCH(int, number);
    put("old.txt", "old\r\n");
    QFile::setPermissions(path("old.txt"), QFile::ReadOwner | QFile::ReadUser);
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    try {
        replaceFile(path(name), "new\r\n");
        QFAIL("replacing did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
    }
    QCOMPARE(contents("old.txt"), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"old.txt"});
}

QTEST_APPLESS_MAIN(TextFilesTest)
#include "tst_text_files.moc"
