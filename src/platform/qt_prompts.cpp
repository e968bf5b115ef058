// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace tarvik {
namespace {

// A pattern whose letters match either case: "*.txt" becomes "*.[tT][xX][tT]".
QString anyCasePattern(const QString &pattern) {
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString result;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

// While a box is open it has the focus; when it closes, the focus goes back to the control that
// had it before, in its window made active again, so that an operator working from the
// keyboard or with a screen reader goes on where he was.
class FocusReturn {
  public:
    FocusReturn() : control_(QApplication::focusWidget()) {}
    ~FocusReturn() {
        if (!control_ || !control_->isVisible())
            return;
        control_->activateWindow();
        control_->setFocus(Qt::OtherFocusReason);
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

  private:
    QPointer<QWidget> control_;
};

QString runFileDialog(QFileDialog::AcceptMode mode, const QString &initialName,
                      const QList<FileFilter> &filters, const QString &folder) {
    const FocusReturn focusReturn;
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A desktop's own dialog speaks the session's language; the program speaks German.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The combo box shows the caller's descriptions, not the patterns built for Qt.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList names;
    for (const FileFilter &filter : filters)
        names.append(qtNameFilter(filter));
    dialog.setNameFilters(names);
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString qtNameFilter(const FileFilter &filter) {
    QStringList patterns;
    for (const QString &pattern : filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!pattern.trimmed().isEmpty())
            patterns.append(anyCasePattern(pattern.trimmed()));
    return QStringLiteral("%1 (%2)").arg(filter.description.trimmed(), patterns.join(u' '));
}

void QtPrompts::message(Icon icon, const QString &title, const QString &text) {
    const FocusReturn focusReturn;
    const QMessageBox::Icon shown = icon == Icon::Critical  ? QMessageBox::Critical
                                    : icon == Icon::Warning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
    QMessageBox box(shown, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString QtPrompts::inputBox(const QString &prompt, const QString &title, const QString &preset) {
    const FocusReturn focusReturn;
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
