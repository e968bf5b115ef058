// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_files.h"
#include "platform/failure.h"
#include "small_disk.h"
#include "working_folder.h"
#include "write_protection.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace tarvik;

class TextFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void findsTheFileWhateverItsCase();
    void aWriteReplacesTheFileWhateverItsCase();
    void aNewFileGetsTheWritersSpelling();
    void readingFailures_data();
    void readingFailures();
    void aFailedReplaceLeavesTheOldFile_data();
    void aFailedReplaceLeavesTheOldFile();
    void aFolderThatTakesNoNewFile_data();
    void aFolderThatTakesNoNewFile();

  private:
    QString path(const QString &name) const { return folder_->path(name); }

    std::optional<WorkingFolder> folder_;
};

void TextFilesTest::init() {
    folder_.emplace();
}

void TextFilesTest::cleanup() {
    folder_.reset();
}

void TextFilesTest::findsTheFileWhateverItsCase() {
    // Before any file exists the lookup yields an empty string rather than throwing.
    QCOMPARE(findFileAnyCase("dtmf_code.ini", folder_->root()), QString());
    folder_->write("Dtmf_Code.Ini", "x");
    // The name is matched without regard to case, and the path comes back with the spelling found
    // on disk, not the one asked for.
    QCOMPARE(findFileAnyCase("dtmf_code.ini", folder_->root()), path("Dtmf_Code.Ini"));
    QCOMPARE(findFileAnyCase("DTMF_CODE.INI", folder_->root()), path("Dtmf_Code.Ini"));
    // The returned path can be handed straight to readWholeFile.
    QCOMPARE(readWholeFile(findFileAnyCase("DTMF_CODE.INI", folder_->root())), QByteArray("x"));
}

void TextFilesTest::aWriteReplacesTheFileWhateverItsCase() {
    folder_->write("button.TXT", "old");
    // The existing file's spelling wins, so the replace below overwrites it instead of adding a
    // second file that differs only in case.
    const QString target = writePathAnyCase("Button.txt", folder_->root());
    QCOMPARE(target, path("button.TXT"));
    replaceFile(target, "new\r\n");
    QCOMPARE(folder_->read("button.TXT"), QByteArray("new\r\n"));
    // One entry only: no file named Button.txt beside it.
    QCOMPARE(folder_->entries(), QStringList{"button.TXT"});
}

void TextFilesTest::aNewFileGetsTheWritersSpelling() {
    // No file matches, so the path keeps the spelling it was asked with.
    replaceFile(writePathAnyCase("DTMF_CODE.INI", folder_->root()), "*\r\n");
    QCOMPARE(folder_->entries(), QStringList{"DTMF_CODE.INI"});
}

void TextFilesTest::readingFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason"); // in German, never the system's "Unknown error"

    // Three rows: a missing file, a missing folder in the path, and a name that is a folder; each
    // has its own error number and German reason.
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
    // The folder "sub" is made for every row, so the third row's name points at a folder while the
    // other two rows do not touch it.
    QVERIFY(QDir(folder_->root()).mkdir("sub"));
    try {
        readWholeFile(path(name));
        QFAIL("reading did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        // The reason is the full path, a colon and a space, then the row's text.
        QCOMPARE(failure.reason(), path(name) + QStringLiteral(": ") + reason);
    }
}

void TextFilesTest::aFailedReplaceLeavesTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");

    // The obstacle column is empty, "protected file", "full disk" or "full disk, protected
    // folder"; the test matches it by prefix and suffix.
    QTest::newRow("write-protected file")
        << "old.txt"
        << "protected file" << error::PermissionDenied << "die Datei ist schreibgeschützt";
    QTest::newRow("no such folder") << "nofolder/x.txt"
                                    << "" << error::PathNotFound << "der Ordner existiert nicht";
    QTest::newRow("a folder in its place")
        << "sub"
        << "" << error::PathFileAccess << "ist ein Ordner, keine Datei";
    QTest::newRow("full disk") << "old.txt"
                               << "full disk" << error::DiskFull << "Datenträger voll";
    QTest::newRow("full disk, a new file") << "new.txt"
                                           << "full disk" << error::DiskFull << "Datenträger voll";
    // The file would have to be rewritten in place: the full disk must be found beforehand.
    QTest::newRow("full disk, folder takes no new file")
        << "old.txt"
        << "full disk, protected folder" << error::DiskFull << "Datenträger voll";
}

// One failure, and the folder as it was: the old file byte for byte, nothing left beside it.
void TextFilesTest::aFailedReplaceLeavesTheOldFile() {
    QFETCH(QString, name);
    QFETCH(QString, obstacle);
    QFETCH(int, number);
    QFETCH(QString, reason);

    // Only rows whose obstacle starts with "full disk" mount the small disk, and they are skipped
    // when it cannot be mounted.
    std::optional<SmallDisk> disk;
    if (obstacle.startsWith("full disk")) {
        disk.emplace(*folder_);
        if (!disk->active())
            QSKIP("a small filesystem can be mounted by root only");
    }
    // 200 repeats of 5 bytes make 1000 bytes of old content; the replacement below is 300 × 5 =
    // 1500 bytes.
    const QByteArray old = QByteArray("old\r\n").repeated(200);
    folder_->write("old.txt", old);
    QVERIFY(QDir(folder_->root()).mkdir("sub"));
    // The disk is filled only after old.txt and sub exist, so the setup itself still finds room.
    if (disk)
        disk->fill();
    std::optional<WriteProtection> protection;
    if (obstacle.endsWith("protected file"))
        protection.emplace(path("old.txt"));
    // "full disk, protected folder" ends with "protected folder" and "protected file" does not, so
    // each row gets at most one kind of protection.
    if (obstacle.endsWith("protected folder"))
        protection.emplace(folder_->root());
    if (protection && !protection->active())
        QSKIP("nothing can be write-protected here");

    try {
        replaceFile(path(name), QByteArray("new\r\n").repeated(300));
        QFAIL("replacing did not fail");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.reason(), path(name) + QStringLiteral(": ") + reason);
    }
    // Protection is lifted before the folder is inspected.
    protection.reset();
    QCOMPARE(folder_->read("old.txt"), old);
    QCOMPARE(folder_->entries(), (QStringList{"old.txt", "sub"}));
}

void TextFilesTest::aFolderThatTakesNoNewFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The old file is 20 × 5 = 100 bytes; this row writes 5 bytes, the next 100 × 5 = 500 bytes.
    QTest::newRow("shorter than the old file") << QByteArray("new\r\n");
    QTest::newRow("longer than the old file") << QByteArray("new\r\n").repeated(100);
}

// A shared folder that lets its files be written but takes no new one: the file is rewritten in
// place, and a file that is not there yet cannot be made.
void TextFilesTest::aFolderThatTakesNoNewFile() {
    QFETCH(QByteArray, bytes);
    folder_->write("old.txt", QByteArray("old\r\n").repeated(20));
    WriteProtection protection(folder_->root());
    if (!protection.active())
        QSKIP("folders cannot be write-protected here");

    // Although the folder is protected, the existing file is still replaced, and its new bytes are
    // compared below.
    replaceFile(path("old.txt"), bytes);
    QCOMPARE(folder_->read("old.txt"), bytes);
    try {
        // A file that does not exist yet must fail with PermissionDenied and must not appear in
        // the folder.
        replaceFile(path("new.txt"), bytes);
        QFAIL("a new file was made");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::PermissionDenied);
    }
    QCOMPARE(folder_->entries(), QStringList{"old.txt"});
}

QTEST_APPLESS_MAIN(TextFilesTest)
#include "tst_text_files.moc"
