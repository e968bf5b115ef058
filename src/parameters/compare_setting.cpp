#include "parameters/compare_setting.h"

#include <QSettings>

namespace tarvik {
namespace {

const QString kKey = QStringLiteral("Vergleichen/vorDemSenden");

QSettings configuration() {
    return QSettings(QStringLiteral("tarvik16"), QStringLiteral("tarvik16"));
}

} // namespace

bool compareBeforeSend() {
    return configuration().value(kKey, false).toBool();
}

void setCompareBeforeSend(bool on) {
    QSettings settings = configuration();
    settings.setValue(kKey, on);
}

} // namespace tarvik
