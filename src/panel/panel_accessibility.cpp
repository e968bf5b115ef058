#include "panel/panel_accessibility.h"

#include "common/combo_box_name.h"
#include "panel/command_catalogue.h"
#include "platform/failure.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace tarvik {
namespace {

template <typename T = QWidget> T &child(QWidget &panel, const QString &name) {
    auto *widget = panel.findChild<T *>(name);
    if (!widget)
        throw Failure(error::Internal, QStringLiteral("Kein Element %1").arg(name));
    return *widget;
}

} // namespace

void makePanelAccessible(QWidget &panel) {
    child<QLabel>(panel, QStringLiteral("dtmfstartzeichen"))
        .setBuddy(&child(panel, QStringLiteral("dtmf_start")));
    child<QLabel>(panel, QStringLiteral("Label4"))
        .setBuddy(&child(panel, QStringLiteral("codesend")));

    // "Pausenlänge kurz" and "lang" stand at the two ends of the bar; the bar is the length.
    auto &pause = child<QScrollBar>(panel, QStringLiteral("pause"));
    child<QLabel>(panel, QStringLiteral("Label2")).setBuddy(&pause);
    pause.setAccessibleName(QStringLiteral("Pausenlänge"));
    pause.setAccessibleDescription(
        QStringLiteral("Pausenlänge zwischen den DTMF-Tönen, von 1 kurz bis 10 lang"));
    pause.setFocusPolicy(Qt::StrongFocus);

    nameComboBox(child<QComboBox>(panel, QStringLiteral("Rs232")),
                 QStringLiteral("COM-Schnittstelle"));

    for (const FunctionGroup &group : functionGroups()) {
        QWidget &code = child(panel, group.codeBoxName);
        code.setAccessibleName(group.caption);
        const QList<QPushButton *> buttons =
            child(panel, group.frameName).findChildren<QPushButton *>();
        if (!buttons.isEmpty())
            QWidget::setTabOrder(buttons.last(), &code);
    }
}

} // namespace tarvik
