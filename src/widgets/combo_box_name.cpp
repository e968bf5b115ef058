// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/combo_box_name.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace tarvik {

void nameComboBox(QComboBox &box, const QString &name) {
    box.setAccessibleName(name);
    // Only an editable box has a line edit. A non-editable box names just itself and its list.
    if (QLineEdit *entry = box.lineEdit())
        entry->setAccessibleName(name);
    box.view()->setAccessibleName(name);
}

} // namespace tarvik
