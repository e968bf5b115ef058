#pragma once

#include <QObject>
#include <QString>

#include <atomic>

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
    // Takes over rig, made by rig_init and configured, not yet opened.
    explicit HamlibRig(s_rig *rig, const QString &description);
    // Releases PTT where it was keyed and gives the rig back to Hamlib.
    ~HamlibRig() override;

    // The latest request the owner has posted; may be called from any thread.
    void setLatest(quint64 request) { latest_.store(request); }

    // On the rig's thread:
    void open(quint64 request);
    void setPtt(bool keyed, quint64 request);
    // Releases PTT, closes the rig and ends the thread.
    void close();

  signals:
    void answered(quint64 request);
    void refused(quint64 request, int number, const QString &reason);

  private:
    void finish(quint64 request, int result, const QString &what);

    s_rig *rig_;
    QString description_;
    std::atomic<quint64> latest_{0};
    bool opened_ = false;
    bool keyed_ = false;
};

} // namespace tarvik
