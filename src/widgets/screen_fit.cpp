// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/screen_fit.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvik {
namespace {

class WholeScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;

    // QScrollArea caps its wish at a few dozen lines of text; this one asks for all.
    QSize sizeHint() const override {
        const QWidget *content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const QSize whole = widgetResizable()
                                ? content->sizeHint().expandedTo(content->minimumSizeHint())
                                : content->size();
        const int frame = 2 * frameWidth();
        return whole + QSize(frame, frame);
    }
};

// The size a window of whole size `whole` gets in `room`: cut where it does not fit, and
// where it is cut in one direction, the other gains the scroll bar's width if it can.
QSize fittedSize(QSize whole, QSize room, int bar) {
    bool cutWidth = whole.width() > room.width();
    bool cutHeight = whole.height() > room.height();
    if (cutWidth && !cutHeight)
        cutHeight = whole.height() + bar > room.height();
    if (cutHeight && !cutWidth)
        cutWidth = whole.width() + bar > room.width();
    return {cutWidth ? room.width() : whole.width() + (cutHeight ? bar : 0),
            cutHeight ? room.height() : whole.height() + (cutWidth ? bar : 0)};
}

class ScreenFit : public QObject {
  public:
    ScreenFit(QWidget &window, FitKind kind) : QObject(&window), window_(window), kind_(kind) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            fit(!shown_ && kind_ == FitKind::FixedWindow);
            shown_ = true;
            break;
        case QEvent::ScreenChangeInternal:
            if (shown_)
                fit(false);
            break;
        case QEvent::Move:
            // The window manager tells the frame's size only after the window shows; a window
            // centred without it is centred again with it.
            if (shown_ && frame() != frameUsed_)
                fit(kind_ == FitKind::FixedWindow && frameUsed_.isNull());
            break;
        default:
            break;
        }
        return false;
    }

  private:
    QSize frame() const { return window_.frameGeometry().size() - window_.size(); }

    void fit(bool centre) {
        const QScreen *screen = window_.screen();
        if (!screen || !window_.layout())
            return;
        frameUsed_ = frame();
        const QRect area = screen->availableGeometry();
        const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window_);
        // A dialog may have been given more than it asks for.
        QSize whole = window_.layout()->totalSizeHint();
        if (kind_ == FitKind::Dialog)
            whole = whole.expandedTo(window_.size());
        const QSize size = fittedSize(whole, area.size() - frameUsed_, bar);
        QRect place(window_.frameGeometry().topLeft(), size + frameUsed_);
        if (kind_ == FitKind::FixedWindow) {
            window_.setFixedSize(size);
        } else {
            place.moveCenter(window_.frameGeometry().center());
            window_.resize(size);
        }
        if (centre)
            place.moveCenter(area.center());
        // Onto the available area, its top left corner first where it is too large.
        place.moveRight(std::min(place.right(), area.right()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
        place.moveLeft(std::max(place.left(), area.left()));
        place.moveTop(std::max(place.top(), area.top()));
        window_.move(place.topLeft());
    }

    QWidget &window_;
    FitKind kind_;
    bool shown_ = false;
    QSize frameUsed_;
};

} // namespace

QScrollArea *addWholeScrollArea(QWidget &parent, QWidget *content, bool resizable) {
    auto *area = new WholeScrollArea(&parent);
    area->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, the area showing each; the area is no stop of its own.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(resizable);
    area->setWidget(content);
    return area;
}

void fitToScreen(QWidget &window, FitKind kind) {
    new ScreenFit(window, kind);
}

QWidget *scrollableContent(QDialog &dialog) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dialogContent"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QScrollArea *area = addWholeScrollArea(dialog, content, true);
    area->setObjectName(QStringLiteral("dialogScroll"));
    layout->addWidget(area);
    fitToScreen(dialog, FitKind::Dialog);
    return content;
}

} // namespace tarvik
