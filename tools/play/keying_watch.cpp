// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying_watch.h"

#include "platform/cm108_keyer.h"
#include "platform/hamlib_keyer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tarvik {

using Clock = std::chrono::steady_clock;

std::unique_ptr<Keyer> StandInWatch::makeKeyer() {
    auto keyer = std::make_unique<testing::RecordingKeyer>();
    // The pointer is kept for changes(), while the player owns the keyer. Each call replaces it,
    // so only the keyer made last is read.
    keyer_ = keyer.get();
    return keyer;
}

QList<KeyingChange> StandInWatch::changes() {
    QList<KeyingChange> changes;
    if (!keyer_)
        return changes;
    // Only "key" and "unkey" moments become changes. Any other event the recording keyer notes is
    // skipped.
    for (const testing::RecordingKeyer::Moment &moment : keyer_->moments)
        if (moment.event == QLatin1String("key") || moment.event == QLatin1String("unkey"))
            changes.append({moment.event == QLatin1String("key"), moment.when});
    return changes;
}

// The reader is opened first: a FIFO cannot be opened for writing without one.
Cm108Watch::Cm108Watch(const QString &fifo)
    : fifo_(fifo), reader_(::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK)) {
    // If the FIFO cannot be opened, no thread starts and changes() stays empty.
    if (reader_ >= 0)
        thread_ = std::thread([this] { read(); });
}

Cm108Watch::~Cm108Watch() {
    // The reader polls with a 100 ms timeout, so it sees stop_ and ends within about that long,
    // before join returns.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (reader_ >= 0)
        ::close(reader_);
}

std::unique_ptr<Keyer> Cm108Watch::makeKeyer() {
    return std::make_unique<Cm108Keyer>(fifo_, 3);
}

QList<KeyingChange> Cm108Watch::changes() {
    const std::lock_guard lock(mutex_);
    return changes_;
}

void Cm108Watch::read() {
    while (!stop_) {
        pollfd ready{reader_, POLLIN, 0};
        // A timeout, an error or readiness without data all go round again, so stop_ is checked at
        // least every 100 ms.
        if (::poll(&ready, 1, 100) <= 0 || !(ready.revents & POLLIN)) {
            // No writer (yet or any more): the FIFO reports a hang-up until one opens it.
            if (ready.revents & POLLHUP)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // The time is taken before the read, marking when the report became readable.
        const Clock::time_point when = Clock::now();
        unsigned char report[5];
        // Reads shorter than the 5-byte report are dropped, not joined to the next.
        if (::read(reader_, report, sizeof report) != qsizetype(sizeof report))
            continue;
        const std::lock_guard lock(mutex_);
        // Bit 0x04 of the third byte set counts as keyed, clear as released.
        changes_.append({(report[2] & 0x04) != 0, when});
    }
}

CatWatch::CatWatch(const QString &rigctldAddress, const QString &rigctldLog)
    : address_(rigctldAddress), log_(rigctldLog),
      wallAhead_(std::chrono::system_clock::now().time_since_epoch() -
                 Clock::now().time_since_epoch()) {
    log_.open(QIODevice::ReadOnly);
}

std::unique_ptr<Keyer> CatWatch::makeKeyer() {
    return std::make_unique<HamlibKeyer>(2, address_, 9600);
}

QList<KeyingChange> CatWatch::changes() {
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\.(\d{6})([+-])(\d\d)(\d\d): )"
                       R"(rigctl_set_ptt: ptt=(\d))"));
    partial_ += log_.readAll();
    // Only complete lines are parsed; text after the last newline waits in partial_ for the next
    // call.
    const qsizetype end = partial_.lastIndexOf('\n');
    if (end < 0)
        return changes_;
    const QList<QByteArray> lines = partial_.left(end).split('\n');
    partial_.remove(0, end + 1);
    for (const QByteArray &text : lines) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
        if (!match.hasMatch())
            continue;
        // For example, "+0130" gives 1 × 3600 + 30 × 60 = 5400 s, and "-0130" gives -5400.
        const int ahead = (match.captured(3) == QLatin1String("-") ? -1 : 1) *
                          (match.captured(4).toInt() * 3600 + match.captured(5).toInt() * 60);
        const QDateTime stamp = QDateTime::fromString(match.captured(1), Qt::ISODate);
        // The parsed time carries no zone, so it is rebuilt at the logged offset before converting
        // to epoch seconds.
        const QDateTime wall(stamp.date(), stamp.time(), QTimeZone(ahead));
        const std::chrono::microseconds sinceEpoch =
            std::chrono::seconds(wall.toSecsSinceEpoch()) +
            std::chrono::microseconds(match.captured(2).toLongLong());
        // ptt=0 is a release and any other digit is keyed. Subtracting wallAhead_ moves the wall
        // time onto the steady clock.
        changes_.append({match.captured(6) != QLatin1String("0"),
                         Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                             sinceEpoch - wallAhead_))});
    }
    // changes_ grows across calls, so each call returns every change parsed so far.
    return changes_;
}

} // namespace tarvik
