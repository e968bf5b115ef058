// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/station_runner.h"

#include "panel/command_catalogue.h"
#include "panel/command_history.h"
#include "panel/sequence_outcome.h"
#include "platform/hamlib_keyer.h"
#include "platform/keyer.h"
#include "platform/prompts.h"
#include "service/service_state.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Passes everything to the station's keyer and tells when the transmitter is keyed, for the
// page's "Sender getastet".
class WatchedKeyer : public Keyer {
  public:
    // The wrapper owns the station's keyer and re-emits its failed signal as its own, so listeners
    // on the Keyer the player holds still hear of failures.
    WatchedKeyer(std::unique_ptr<Keyer> keyer, std::function<void(bool)> keyed)
        : keyer_(std::move(keyer)), keyed_(std::move(keyed)) {
        connect(keyer_.get(), &Keyer::failed, this, &Keyer::failed);
    }
    void acquire() override { keyer_->acquire(); }
    bool isAcquired() const override { return keyer_->isAcquired(); }
    // The keyed callback runs only after the inner key() returns, so a key() that throws reports
    // nothing.
    void key() override {
        keyer_->key();
        keyed_(true);
    }
    // The callback reports unkeyed even when the inner unkey() returns a Failure; that failure is
    // handed back unchanged.
    std::optional<Failure> unkey() noexcept override {
        std::optional<Failure> failure = keyer_->unkey();
        keyed_(false);
        return failure;
    }
    void release() noexcept override {
        keyer_->release();
        keyed_(false);
    }
    void waitUntilReady(QDeadlineTimer deadline) noexcept override {
        keyer_->waitUntilReady(deadline);
    }

  private:
    std::unique_ptr<Keyer> keyer_;
    std::function<void(bool)> keyed_;
};

} // namespace

// The panel's controls as the repeater's settings hold them.
class StationRunner::Controls : public PlayerControls {
  public:
    explicit Controls(const AccessCodeSettings &settings) : settings_(settings) {}
    // Only a stored 1 counts as ticked; any other value reads as unticked, as in
    // highspeedTicked().
    bool pttTicked() const override { return settings_.ptt == 1; }
    QString portText() const override { return settings_.port; }
    bool highspeedTicked() const override { return settings_.highspeed == 1; }
    int pauseValue() const override { return settings_.pause; }
    // sent_ holds what the player sets as send text; the queue's start callback empties it before
    // each play.
    QString sendText() const override { return sent_; }
    void setSendText(const QString &text) override { sent_ = text; }
    void repaint() override {}
    PanelEntries entries() const { return {settings_.startCharacter, settings_.accessCodes}; }

  private:
    AccessCodeSettings settings_;
    QString sent_;
};

// The reports the panel would show in boxes, kept as the page's last report.
class StationRunner::Collector : public Prompts {
  public:
    // Icon and title are dropped; each text is kept in order until take() collects it.
    void message(Icon, const QString &, const QString &text) override { texts.append(text); }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QList<FileFilter> &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QList<FileFilter> &, const QString &) override {
        return {};
    }
    // Empties texts and joins them with a blank line: "A" and "B" give "A\n\nB", and none gives an
    // empty string.
    QString take() { return std::exchange(texts, {}).join(u"\n\n"_s); }
    QStringList texts;
};

// collector_ is declared, and so built, before notice_, which is handed *collector_; each station
// keyer the player asks for is wrapped so that keyed_ follows the transmitter.
StationRunner::StationRunner(SoundOutput &sound, SerialPort &pttPort, TransmitterLock &transmitter,
                             const AccessCodeSettings &settings,
                             std::function<OutputCaptions()> captions,
                             std::function<void(const QString &)> history)
    : controls_(std::make_unique<Controls>(settings)), collector_(std::make_unique<Collector>()),
      notice_(std::make_unique<StationSettingsNotice>(*collector_)),
      player_(std::make_unique<Player>(
          sound,
          [this, &pttPort](const StationSettings &station, const QString &port) {
              return std::make_unique<WatchedKeyer>(makeStationKeyer(station, port, pttPort),
                                                    [this](bool keyed) {
                                                        // Unchanged states send nothing: an unkey followed
                                                        // by a release reports false twice but notifies
                                                        // once.
                                                        if (keyed == keyed_)
                                                            return;
                                                        keyed_ = keyed;
                                                        tell();
                                                    });
          },
          transmitter)),
      queue_(
          [this](const QueuedCommand &command) {
              // The started command gets the oldest requester, as offer() appended them in order;
              // when stop() has emptied pending_, a default Requester is used.
              running_ = command;
              requester_ = pending_.isEmpty() ? Requester{} : pending_.takeFirst();
              // The PTT tick is taken when the command starts, for the history line finished()
              // writes.
              runningKeyed_ = controls_->pttTicked();
              playing_ = NamedCommand{command.code, command.name};
              controls_->setSendText({});
              player_->play(command.sequence, *controls_, command.station);
          },
          [this](const CommandQueue &) { tell(); }),
      captions_(std::move(captions)), history_(std::move(history)) {
    QObject::connect(player_.get(), &Player::finished, player_.get(),
                     [this](const SequenceEnd &end) { finished(end); });
    // The wait for another program's sequence shows in the waiting line, as on the panel.
    QObject::connect(player_.get(), &Player::waiting, player_.get(),
                     [this](const QString &holder) { queue_.waitsForTransmitter(holder); });
    QObject::connect(player_.get(), &Player::waitEnded, player_.get(),
                     [this] { queue_.gotTransmitter(); });
}

StationRunner::~StationRunner() {
    // Whoever listened may be gone already; the history still hears how the last one ended.
    changed_ = {};
    // Waiting commands go before the player stops, so none is left in the queue when the stopped
    // sequence ends.
    queue_.dropWaiting();
    player_->stop();
}

// Reads the station settings as stored now, so each command plays with those current at its
// request.
StationControl::Offer StationRunner::offer(const QString &code, const Requester &requester) {
    const StoredStation stored = readStationSettings();
    const StationSettings &station = stored.settings;
    // A CAT-keyed station with PTT ticked cannot play when no CAT model is found for its model and
    // port.
    const bool catWithoutRig = controls_->pttTicked() &&
                               station.keying == StationSettings::Keying::Cat &&
                               !catModelFor(station.catModel, station.catPort);
    // A refusal leaves Fehler as the outcome and the notice's and CAT messages as the report,
    // tells listeners and queues nothing.
    if (!notice_->admits(stored) || catWithoutRig) {
        if (catWithoutRig)
            collector_->critical(missingCatModel(station.catPort).reason());
        lastOutcome_ = u"Fehler"_s;
        lastReport_ = collector_->take();
        tell();
        return Offer::Refused;
    }
    // Harmless entries the notice told of stay in the report of this command.
    const QString told = collector_->take();
    if (!told.isEmpty())
        lastReport_ = told;
    const QString caption = shownCaption(code, captions_());
    // The requester goes in before queue_.offer(), so that it is in place if the queue starts the
    // command within that call.
    pending_.append(requester);
    if (!queue_.offer({code, waitingName(code, caption),
                       composeSequence(code, controls_->entries()), station, caption})) {
        // The full queue took nothing, so the requester just appended is taken out again, keeping
        // pending_ in step with the waiting commands.
        pending_.removeLast();
        return Offer::Full;
    }
    return Offer::Accepted;
}

void StationRunner::stop() {
    queue_.dropWaiting();
    pending_.clear();
    player_->stop();
}

void StationRunner::finished(const SequenceEnd &end) {
    // Keying is Keyed or NotTicked from the tick at start, and Failed when the sequence says so; a
    // ticked start whose keying failed is logged as Failed.
    PlayedCommand played{QDateTime::currentDateTime(), running_.code, running_.caption,
                         runningKeyed_ ? PlayedCommand::Keying::Keyed
                                       : PlayedCommand::Keying::NotTicked,
                         playedEnd(end.way)};
    played.waited = end.waited;
    if (end.keying == SequenceEnd::Keying::Failed)
        played.keying = PlayedCommand::Keying::Failed;
    // History line: the command's history text, then tab-separated Browser, the user and the
    // address.
    if (history_)
        history_(commandHistoryLine(played) + u"\tBrowser\t"_s + requester_.user + u'\t' +
                 requester_.address);
    reportSequenceEnd(*collector_, end);
    lastOutcome_ = playedEndText(played.end);
    lastReport_ = collector_->take();
    playing_.reset();
    // A stopped sequence also ends the waiting ones, so their requesters go too.
    if (end.way == SequenceEnd::Way::Stopped)
        pending_.clear();
    // playing_ is reset before queue_.ended(), so a next command started from there keeps its own
    // playing_.
    queue_.ended(queueEnding(end.way));
    tell();
}

StationView StationRunner::view() const {
    StationView view;
    view.keyed = keyed_;
    view.playing = playing_;
    for (const QueuedCommand &command : queue_.waiting())
        view.waiting.append({command.code, command.name});
    view.line = queue_.line();
    view.lastOutcome = lastOutcome_;
    view.lastReport = lastReport_;
    return view;
}

void StationRunner::tell() const {
    if (changed_)
        changed_();
}

} // namespace tarvik
