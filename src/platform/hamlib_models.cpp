// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib_models.h"

#include <hamlib/rig.h>

#include <algorithm>

namespace tarvik {
namespace {

int collect(const rig_caps *caps, rig_ptr_t data) {
    auto *models = static_cast<QList<RigModelEntry> *>(data);
    models->append({int(caps->rig_model),
                    QStringLiteral("%1 %2").arg(QString::fromUtf8(caps->mfg_name).trimmed(),
                                                QString::fromUtf8(caps->model_name).trimmed())});
    return 1; // go on
}

QList<RigModelEntry> readModels() {
    rig_set_debug(RIG_DEBUG_NONE);
    rig_load_all_backends();
    QList<RigModelEntry> models;
    rig_list_foreach(collect, &models);
    std::sort(models.begin(), models.end(), [](const RigModelEntry &a, const RigModelEntry &b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.model < b.model;
    });
    return models;
}

} // namespace

// Hamlib keeps what each loading of its backends allocates: loaded once, the list is kept.
QList<RigModelEntry> hamlibRigModels() {
    static const QList<RigModelEntry> models = readModels();
    return models;
}

} // namespace tarvik
