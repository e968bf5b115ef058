// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/button_labels.h"

#include "common/error_trap.h"
#include "common/field_reader.h"
#include "common/line_writer.h"
#include "common/text_files.h"

namespace tarvik {

QByteArray buttonLabelFileBytes(const OutputCaptions &captions) {
    LineWriter writer;
    // Captions are written untrimmed, unlike the access codes, so blanks on a button survive a
    // save and a load.
    for (const QString &caption : captions)
        writer.writeText(caption);
    return writer.bytes();
}

void writeButtonLabelFile(const QString &folder, const OutputCaptions &captions) {
    replaceFile(writePathAnyCase(kButtonLabelFileName, folder), buttonLabelFileBytes(captions));
}

std::array<std::optional<QString>, 6> readButtonLabels(const QByteArray &bytes, ErrorTrap &trap) {
    FieldReader reader(bytes);
    std::array<std::optional<QString>, 6> captions;
    // Each caption is its own step: a field that cannot be read leaves its optional empty and is
    // reported, and reading goes on. A file of four lines gives four captions and two failures
    // past its end.
    for (auto &caption : captions)
        trap.step([&] { caption = reader.readText(); });
    return captions;
}

} // namespace tarvik
