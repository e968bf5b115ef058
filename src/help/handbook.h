// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window "Handbuch": the operator's manual inside the program, shown at a chapter.

#include <QString>
#include <QTextBrowser>
#include <QUrl>

class QLabel;
class QLineEdit;

namespace tarvik {

// The operator's manual inside the program: the German handbook carried as a resource, shown
// in a window titled "Handbuch" at one of its chapters (an anchor of help_chapters.h, or the
// entry of an error number), the chapter's heading at the top of the window. No web browser
// is needed; links inside it stay inside it. A search field above the text finds a word (Enter
// the next place, Shift+Enter the one before, from the end round to the start) and brings it
// to the middle of the text; a word it lacks leaves the text where it was. Ctrl+F goes to the
// field, Escape there ends the search, Escape in the text closes the window.
class HandbookWindow : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HandbookWindow(QWidget *parent = nullptr);

    // An empty anchor: the start of the handbook, with its contents.
    void showChapter(const QString &anchor);
    // The chapter shown last; empty for the start of the handbook.
    QString chapter() const { return source().fragment(); }
    // Selects the next (or previous) place of `text` after the selection and scrolls to it;
    // false, and "nicht gefunden" beside the field, when the handbook has none.
    bool findText(const QString &text, bool backwards = false);

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    // Room below the end, so that the last chapter's entries too can stand at the top.
    void keepRoomBelowTheEnd();
    void fitWidestPicture();
    bool widthSet_ = false;
    QWidget *searchBar_;
    QLineEdit *search_;
    QLabel *searchResult_;
};

// Where the handbook lies among the program's resources.
QUrl handbookUrl(const QString &anchor = {});
// The handbook's whole text, as the window shows it.
QString handbookHtml();

// The anchor of an error number's entry in the handbook, "fehler-8090" for 8090.
QString errorNumberAnchor(int number);
// The entry a report ("Fehler im Modul Versionsabfrage 8090" and its further lines) points
// to: that of its error number when its first line ends in a known one, else the chapter on
// error reports.
QString reportChapter(const QString &reportText);

// Shows the handbook at the chapter: one window for the whole program, brought to the front;
// while a dialog holds the program modal, one of the dialog's own, so that it can be read and
// scrolled before the dialog is answered, and that stays open as a window of its own once the
// dialog has closed.
HandbookWindow &openHandbook(const QString &anchor);

} // namespace tarvik
