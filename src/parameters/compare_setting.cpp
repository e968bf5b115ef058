// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/compare_setting.h"

#include "platform/failure.h"
#include "station/configuration_damage.h"

#include <QSettings>

namespace tarvik {
namespace {

const QString kKey = QStringLiteral("Vergleichen/vorDemSenden");

QSettings configuration() {
    return QSettings(QStringLiteral("tarvik16"), QStringLiteral("tarvik16"));
}

} // namespace

bool compareBeforeSend() {
    return readConfiguration().values.value(kKey, false).toBool();
}

void setCompareBeforeSend(bool on) {
    try {
        prepareConfigurationWrite();
    } catch (const Failure &) {
        // Without the copy of the old file beside it, the file stays as it is.
        return;
    }
    QSettings settings = configuration();
    settings.setValue(kKey, on);
}

} // namespace tarvik
