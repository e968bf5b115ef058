// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names an editable combo box, its entry field and its list for screen readers.

class QComboBox;
class QString;

namespace tarvik {

// Gives an editable combo box its name for screen readers. Under Linux Qt names the box
// itself by its text and leaves the entry field and the list nameless, so all three are
// named; the box is found by its name on other systems too.
void nameComboBox(QComboBox &box, const QString &name);

} // namespace tarvik
