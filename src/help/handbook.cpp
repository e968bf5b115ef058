// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/handbook.h"

#include "help/help_chapters.h"
#include "platform/failure.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextFrame>

#include <algorithm>

namespace tarvik {

namespace {

const QString kNotFound = QStringLiteral("nicht gefunden");

// Enter and Shift+Enter in the search field: the next and the previous place. Escape there ends
// the search (the field emptied, the focus back in the text) rather than closing the window.
class SearchKeys : public QObject {
  public:
    SearchKeys(QLineEdit *field, HandbookWindow *handbook) : QObject(field), handbook_(handbook) {
        field->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Taken from the window's shortcut, so that it reaches the field as a key.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            static_cast<QLineEdit *>(watched)->clear();
            handbook_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (event->type() != QEvent::KeyPress ||
            (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return QObject::eventFilter(watched, event);
        handbook_->findText(static_cast<QLineEdit *>(watched)->text(),
                            key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }

  private:
    HandbookWindow *handbook_;
};

} // namespace

HandbookWindow::HandbookWindow(QWidget *parent)
    : QTextBrowser(parent), searchBar_(new QWidget(this)), search_(new QLineEdit(searchBar_)),
      searchResult_(new QLabel(searchBar_)) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("handbook"));
    setWindowTitle(QStringLiteral("Handbuch"));
    setAccessibleName(QStringLiteral("Handbuch"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Reading the handbook keeps no program alive whose windows have been closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setOpenExternalLinks(false);

    // The search field stands in a margin above the text, so that the text keeps its frame.
    auto *label = new QLabel(QStringLiteral("&Suchen:"), searchBar_);
    label->setBuddy(search_);
    search_->setObjectName(QStringLiteral("handbookSearch"));
    search_->setAccessibleName(QStringLiteral("Im Handbuch suchen"));
    search_->setPlaceholderText(QStringLiteral("Enter: nächste Stelle, Umschalt+Enter: vorige"));
    search_->setClearButtonEnabled(true);
    searchResult_->setObjectName(QStringLiteral("handbookSearchResult"));
    // Room for the whole word from the start, so that it is never cut when it appears.
    searchResult_->setMinimumWidth(searchResult_->fontMetrics().horizontalAdvance(kNotFound) +
                                   searchResult_->fontMetrics().averageCharWidth());
    auto *layout = new QHBoxLayout(searchBar_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(label);
    layout->addWidget(search_, 1);
    layout->addWidget(searchResult_);
    searchBar_->setAutoFillBackground(true);
    setViewportMargins(0, searchBar_->sizeHint().height(), 0, 0);
    new SearchKeys(search_, this);
    connect(search_, &QLineEdit::textChanged, searchResult_, &QLabel::clear);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    resize(760, 640);
}

void HandbookWindow::showChapter(const QString &anchor) {
    setSource(handbookUrl(anchor));
    keepRoomBelowTheEnd();
    if (!widthSet_) {
        widthSet_ = true;
        fitWidestPicture();
    }
    // A new source scrolls to its anchor; the same one again does not.
    if (anchor.isEmpty())
        verticalScrollBar()->setValue(0);
    else
        scrollToAnchor(anchor);
}

bool HandbookWindow::findText(const QString &text, bool backwards) {
    if (text.isEmpty()) {
        searchResult_->clear();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    const QTextCursor before = textCursor();
    const int top = verticalScrollBar()->value();
    bool found = find(text, flags);
    if (!found) {
        QTextCursor round(document());
        round.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        setTextCursor(round);
        found = find(text, flags);
    }
    searchResult_->setText(found ? QString() : kNotFound);
    if (!found) {
        // The reader stays where he was reading.
        setTextCursor(before);
        verticalScrollBar()->setValue(top);
        return false;
    }
    // In the middle of the text, where the eye finds it, not at its edge.
    const int below = cursorRect().center().y() - viewport()->height() / 2;
    verticalScrollBar()->setValue(verticalScrollBar()->value() + below);
    return true;
}

void HandbookWindow::resizeEvent(QResizeEvent *event) {
    QTextBrowser::resizeEvent(event);
    const int frame = frameWidth();
    searchBar_->setGeometry(frame, frame, width() - 2 * frame, searchBar_->sizeHint().height());
    keepRoomBelowTheEnd();
}

// The widest picture shows whole without a horizontal scroll bar, as far as the screen allows.
void HandbookWindow::fitWidestPicture() {
    int widest = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl picture = source().resolved(QUrl(format.toImageFormat().name()));
            const QVariant image = document()->resource(QTextDocument::ImageResource, picture);
            widest = std::max(widest, image.value<QImage>().width());
        }
    const int needed = widest + 2 * int(document()->documentMargin()) + 2 * frameWidth() +
                       verticalScrollBar()->sizeHint().width();
    int wanted = std::max(width(), needed);
    if (const QScreen *screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    resize(wanted, height());
}

void HandbookWindow::keepRoomBelowTheEnd() {
    QTextFrame *root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    if (format.bottomMargin() >= height())
        return;
    format.setBottomMargin(height());
    root->setFrameFormat(format);
}

QUrl handbookUrl(const QString &anchor) {
    QUrl url(QStringLiteral("qrc:/doc/handbuch.html"));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QString handbookHtml() {
    QFile file(QStringLiteral(":/doc/handbuch.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString errorNumberAnchor(int number) {
    return QStringLiteral("fehler-%1").arg(number);
}

QString reportChapter(const QString &reportText) {
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)\\s*$"));
    const QRegularExpressionMatch match =
        trailingNumber.match(reportText.section(QLatin1Char('\n'), 0, 0));
    if (match.hasMatch()) {
        const int number = match.captured(1).toInt();
        if (std::ranges::find(error::kAll, number) != error::kAll.end())
            return errorNumberAnchor(number);
    }
    return help::ErrorNumbers;
}

namespace {

// The program's one handbook window outside modal dialogs.
QPointer<HandbookWindow> shared;

// A handbook opened over a modal dialog belongs to the dialog while the dialog is open (the
// dialog would block it otherwise). When the dialog closes, the handbook becomes a window of
// its own where it stood, so that the operator reads on after answering a report.
class HandbookRelease : public QObject {
  public:
    HandbookRelease(QWidget &modal, HandbookWindow &handbook)
        : QObject(&handbook), modal_(&modal), handbook_(handbook) {
        modal.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == modal_ && event->type() == QEvent::Hide &&
            handbook_.parentWidget() == modal_) {
            modal_->removeEventFilter(this);
            release();
        }
        return false;
    }

  private:
    void release() {
        const QRect place = handbook_.geometry();
        const bool visible = handbook_.isVisible();
        handbook_.setParent(nullptr, Qt::Window);
        handbook_.setGeometry(place);
        if (visible)
            handbook_.show();
        if (!shared)
            shared = &handbook_;
    }

    QPointer<QWidget> modal_;
    HandbookWindow &handbook_;
};

} // namespace

HandbookWindow &openHandbook(const QString &anchor) {
    HandbookWindow *window = nullptr;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        window = modal->findChild<HandbookWindow *>(QString(), Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new HandbookWindow(modal);
            new HandbookRelease(*modal, *window);
        }
    } else {
        if (!shared)
            shared = new HandbookWindow;
        window = shared;
    }
    window->showChapter(anchor);
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace tarvik
