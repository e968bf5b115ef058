// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One rig driven through Hamlib, on a thread of its own.

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class QDeadlineTimer;
struct s_rig;

namespace tarvik {

// One rig driven through Hamlib, on a thread of its own: every call here may wait for the rig
// for as long as Hamlib's own timeout. Requests are numbered by the owner; a PTT request older
// than the latest one posted is skipped, so that a rig that was slow to answer ends at the
// state last asked for rather than playing back every change.
//
// Not responsible for bounding the wait: the owner decides when a rig that has not answered
// counts as failed.
class HamlibRig : public QObject {
    Q_OBJECT
  public:
    // How long a release that failed is tried again, reconnecting, at the close.
    static constexpr std::chrono::milliseconds kKeepReleasing{10'000};
    // The pause between two such tries.
    static constexpr std::chrono::milliseconds kReleasePause{500};

    // A Hamlib error code (negative, as its calls return it) in German words.
    static QString errorText(int result);

    // Takes over rig, made by rig_init and configured, not yet opened. path: the device the
    // rig is reached by, for telling a missing one; empty for a network rig.
    HamlibRig(s_rig *rig, const QString &description, const QString &path);
    // Releases PTT where it was keyed and gives the rig back to Hamlib.
    ~HamlibRig() override;

    // The latest request the owner has posted; may be called from any thread.
    void setLatest(quint64 request) { latest_.store(request); }
    // Waits until request, or one after it, has been carried out, at most until deadline; its
    // Hamlib result (RIG_OK or a negative error code), nothing when it took longer. May be
    // called from any thread.
    std::optional<int> waitFor(quint64 request, QDeadlineTimer deadline);
    // Whether a request to key has been sent to the rig since the last confirmed release: the
    // transmitter may be keyed. May be called from any thread.
    bool mayBeKeyed() const { return mayBeKeyed_.load(); }

    // On the rig's thread:
    void open(quint64 request);
    void setPtt(bool keyed, quint64 request);
    // Asks the rig's PTT: a link that has gone, or a rig no longer keyed, is refused.
    void check(quint64 request);
    // Releases PTT, closes the rig and ends the thread. keepReleasing: the release is owed,
    // and tried again for kKeepReleasing, reconnecting, until the rig confirms it; then
    // releaseSettled() tells how it went.
    void close(bool keepReleasing);

  signals:
    void answered(quint64 request);
    void refused(quint64 request, int number, const QString &reason);
    void releaseSettled(bool confirmed);

  private:
    void finish(quint64 request, int result, const QString &what);
    void refuse(quint64 request, int result, int number, const QString &reason);
    int release();
    bool releaseUntilConfirmed();

    s_rig *rig_;
    QString description_;
    QString path_;
    std::atomic<quint64> latest_{0};
    std::atomic<bool> mayBeKeyed_{false};
    bool opened_ = false;
    bool keyed_ = false;

    // The standard library's, not Qt's: ThreadSanitizer sees a wait release its lock only
    // through the C library, and Qt's wait condition does so inside Qt.
    std::mutex doneLock_;
    std::condition_variable doneChanged_;
    quint64 done_ = 0; // the latest request carried out
    int doneResult_ = 0;
};

} // namespace tarvik
