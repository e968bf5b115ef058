// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/service_state.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "panel/command_catalogue.h"
#include "platform/prompts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Nothing playing becomes JSON null, so "spielt" is null rather than absent.
QJsonValue commandJson(const std::optional<NamedCommand> &command) {
    if (!command)
        return QJsonValue::Null;
    return QJsonObject{{u"code"_s, command->code}, {u"name"_s, command->name}};
}

// Button.txt's faults are the panel's to report; the page shows the captions it can read.
class SilentPrompts : public Prompts {
  public:
    // Swallows every prompt and answers empty, so a faulty Button.txt never opens a dialogue from
    // the service.
    void message(Icon, const QString &, const QString &) override {}
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QList<FileFilter> &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QList<FileFilter> &, const QString &) override {
        return {};
    }
};

} // namespace

// Starts from the catalogue's captions for group 1, where row 1 goes to index 0. Button.txt then
// replaces only the entries it could read. If the file is missing or unreadable, the catalogue's
// captions stand.
OutputCaptions outputCaptionsIn(const QString &folder) {
    OutputCaptions captions;
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.group == 1)
            captions.at(std::size_t(command.row - 1)) = command.caption;
    const QString path = findFileAnyCase(kButtonLabelFileName, folder);
    if (path.isEmpty())
        return captions;
    SilentPrompts silent;
    ErrorTrap trap(silent, u"Fehler im Modul Form-Load "_s);
    QByteArray bytes;
    // A failed read, caught by the trap, returns the catalogue's captions.
    if (!trap.step([&] { bytes = readWholeFile(path); }))
        return captions;
    const auto read = readButtonLabels(bytes, trap);
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read.at(i))
            captions.at(i) = *read.at(i);
    return captions;
}

// Output buttons (group 1) take their caption by row from outputCaptions. Other buttons keep the
// catalogue's caption. An unknown code comes back as itself.
QString shownCaption(const QString &code, const OutputCaptions &outputCaptions) {
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.code == code)
            return command.group == 1 ? outputCaptions.at(std::size_t(command.row - 1))
                                      : command.caption;
    return code;
}

// Each group scans the whole catalogue, so buttons keep catalogue order within their group.
// simplified() trims and turns runs of blanks into one space.
QJsonArray panelGroupsJson(const OutputCaptions &outputCaptions) {
    QJsonArray groups;
    for (const FunctionGroup &group : functionGroups()) {
        QJsonArray buttons;
        for (const CatalogueCommand &command : catalogueCommands()) {
            if (command.group != group.number)
                continue;
            buttons.append(QJsonObject{
                {u"code"_s, command.code},
                {u"beschriftung"_s, shownCaption(command.code, outputCaptions).simplified()}});
        }
        groups.append(QJsonObject{{u"nummer"_s, group.number},
                                  {u"beschriftung"_s, group.caption},
                                  {u"farbe"_s, group.colour.name()},
                                  {u"tasten"_s, buttons}});
    }
    return groups;
}

// Each waiting command is built the same way as the playing one, so both show code and name only.
QByteArray stateJson(const QJsonArray &groups, const StationView &view, const SessionUser &user) {
    QJsonArray waiting;
    for (const NamedCommand &command : view.waiting)
        waiting.append(commandJson(command));
    const QJsonObject state{
        {u"benutzer"_s, QJsonObject{{u"name"_s, user.name}, {u"rolle"_s, roleName(user.role)}}},
        {u"gruppen"_s, groups},
        {u"getastet"_s, view.keyed},
        {u"spielt"_s, commandJson(view.playing)},
        {u"wartet"_s, waiting},
        {u"zeile"_s, view.line},
        {u"ergebnis"_s, view.lastOutcome},
        {u"bericht"_s, view.lastReport},
    };
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

} // namespace tarvik
