#include "common/handbook.h"

#include "common/help_chapters.h"
#include "platform/failure.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace tarvik {

HandbookWindow::HandbookWindow(QWidget *parent) : QTextBrowser(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("handbook"));
    setWindowTitle(QStringLiteral("Handbuch"));
    setAccessibleName(QStringLiteral("Handbuch"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Reading the handbook keeps no program alive whose windows have been closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setOpenExternalLinks(false);
    resize(760, 640);
}

void HandbookWindow::showChapter(const QString &anchor) {
    setSource(handbookUrl(anchor));
    // A new source scrolls to its anchor; the same one again does not.
    if (!anchor.isEmpty())
        scrollToAnchor(anchor);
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
