#include "panel/button_labels.h"

#include "common/error_trap.h"
#include "common/field_reader.h"
#include "common/line_writer.h"
#include "common/text_files.h"
#include "panel/command_catalogue.h"

namespace tarvik {

const std::array<QString, 6> &outputButtonNames() {
    static const std::array<QString, 6> names = [] {
        std::array<QString, 6> group1;
        for (const CatalogueCommand &command : catalogueCommands())
            if (command.group == 1)
                group1.at(command.row - 1) = command.buttonName;
        return group1;
    }();
    return names;
}

QByteArray buttonLabelFileBytes(const OutputCaptions &captions) {
    LineWriter writer;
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
    for (auto &caption : captions)
        trap.step([&] { caption = reader.readText(); });
    return captions;
}

} // namespace tarvik
