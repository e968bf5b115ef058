#include "platform/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace tarvik {
namespace {

QStringList nameFilters(const QList<FileFilter> &filters) {
    QStringList names;
    for (const FileFilter &f : filters)
        names.append(QStringLiteral("%1 (%2)").arg(f.description.trimmed(), f.pattern));
    return names;
}

QString runFileDialog(QFileDialog::AcceptMode mode, const QString &initialName,
                      const QList<FileFilter> &filters, const QString &folder) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(nameFilters(filters));
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtPrompts::message(Icon icon, const QString &title, const QString &text) {
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString QtPrompts::inputBox(const QString &prompt, const QString &title, const QString &preset) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, preset, &ok);
    return ok ? text : QString();
}

QString QtPrompts::openFile(const QList<FileFilter> &filters, const QString &folder) {
    return runFileDialog(QFileDialog::AcceptOpen, {}, filters, folder);
}

QString QtPrompts::saveFile(const QString &initialName, const QList<FileFilter> &filters,
                            const QString &folder) {
    return runFileDialog(QFileDialog::AcceptSave, initialName, filters, folder);
}

} // namespace tarvik
