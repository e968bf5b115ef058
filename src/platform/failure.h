// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The error numbers of the reports, and Failure, the one failure type, which carries them.

#include <QString>

#include <array>
#include <stdexcept>

namespace tarvik {

// Error numbers shown in error reports, in the classic run-time numbering that operators of
// the earlier program know. Numbers above 8000 are those of the serial control.
namespace error {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int Internal = 51;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ResourceNotFound = 326;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int PortNotFound = 8002;
inline constexpr int PortInUse = 8005;
inline constexpr int PortNotOpen = 8018;
inline constexpr int ReplyTimeout = 8090;
inline constexpr int ReplyTooLong = 8091;

// Every number a report can show; the handbook explains each of them.
inline constexpr std::array kAll{InvalidCall,  Overflow,         Internal,
                                 FileNotFound, DeviceIo,         DiskFull,
                                 InputPastEnd, PermissionDenied, PathFileAccess,
                                 PathNotFound, ResourceNotFound, InvalidPropertyValue,
                                 PortNotFound, PortInUse,        PortNotOpen,
                                 ReplyTimeout, ReplyTooLong};
} // namespace error

// The one failure type: what went wrong as an error number, and where there is one, a plain
// reason for the operator (the path or device and the system's error in German words), and
// the system's error number (errno) it came from, 0 if none.
class Failure : public std::runtime_error {
  public:
    // What the failure leaves the transmitter in. Most leave it as they found it; a release
    // that could not be confirmed may leave it keyed, which the operator must hear of plainly.
    enum class Transmitter { AsItWas, MayBeKeyed };

    explicit Failure(int number, const QString &reason = {}, int systemError = 0,
                     Transmitter transmitter = Transmitter::AsItWas);
    Failure(int number, const QString &reason, Transmitter transmitter)
        : Failure(number, reason, 0, transmitter) {}

    int number() const { return number_; }
    const QString &reason() const { return reason_; }
    int systemError() const { return systemError_; }
    bool mayLeaveKeyed() const { return transmitter_ == Transmitter::MayBeKeyed; }
    Transmitter transmitter() const { return transmitter_; }

  private:
    int number_;
    QString reason_;
    int systemError_;
    Transmitter transmitter_;
};

} // namespace tarvik
