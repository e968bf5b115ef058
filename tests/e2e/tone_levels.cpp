// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the tones in a recording: sound_choice.sh feeds it what a sink heard (raw s16le
// mono) and the level and twist the tones were played at. Each tone is found by its loudness,
// its two frequencies by the strongest of each group, and each group's peak level is measured
// over the tone's middle. Usage: e2e_tone_levels RATE LEVEL TWIST COUNT < RECORDING. Prints one
// line per tone; exits 0 when there are COUNT tones, each group within 0.5 dB of
// LEVEL -+ TWIST/2, else 1.

#include "../tone_power.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

const int kLow[] = {697, 770, 852, 941};
const int kHigh[] = {1209, 1336, 1477, 1633};

// The strongest frequency of a group and its level.
std::pair<int, double> strongest(const QList<double> &tone, int rate, const int (&group)[4]) {
    std::pair<int, double> best{0, -1000.0};
    for (int hz : group)
        if (const double db = dbfsAt(tone, rate, hz); db > best.second)
            best = {hz, db};
    return best;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        QTextStream(stderr) << "usage: e2e_tone_levels RATE LEVEL TWIST COUNT < RECORDING\n";
        return 2;
    }
    const int rate = arguments[1].toInt();
    const double level = arguments[2].toDouble();
    const double twist = arguments[3].toDouble();
    const int count = arguments[4].toInt();

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray raw = input.readAll();
    QList<double> samples;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        samples.append(qFromLittleEndian<qint16>(raw.constData() + i) / 32768.0);

    // A tone: a run of 10 ms windows above -50 dBFS, at least 60 ms long; measured without
    // its first and last 20 ms, where the fades are.
    const qsizetype window = rate / 100;
    QList<QList<double>> tones;
    qsizetype start = -1;
    for (qsizetype at = 0; at + window <= samples.size(); at += window) {
        double power = 0;
        for (qsizetype i = at; i < at + window; ++i)
            power += samples[i] * samples[i];
        const bool loud = 10 * std::log10(power / window + 1e-20) > -50;
        if (loud && start < 0)
            start = at;
        if ((!loud || at + 2 * window > samples.size()) && start >= 0) {
            const qsizetype skip = 2 * window;
            if (at - start >= 6 * window)
                tones.append(samples.mid(start + skip, at - start - 2 * skip));
            start = -1;
        }
    }

    QTextStream out(stdout);
    bool good = tones.size() == count;
    for (const QList<double> &tone : std::as_const(tones)) {
        const auto [lowHz, low] = strongest(tone, rate, kLow);
        const auto [highHz, high] = strongest(tone, rate, kHigh);
        const bool within = std::abs(low - (level - twist / 2)) <= 0.5 &&
                            std::abs(high - (level + twist / 2)) <= 0.5;
        good = good && within;
        out << lowHz << " Hz " << QString::number(low, 'f', 2) << " dBFS, " << highHz << " Hz "
            << QString::number(high, 'f', 2) << " dBFS" << (within ? "" : "  <- off") << '\n';
    }
    if (tones.size() != count)
        out << tones.size() << " tones, not " << count << '\n';
    return good ? 0 : 1;
}
