#include "scope/lx200.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/report.h"
#include "core/settings.h"
#include "scope/mount_link.h"
#include "scope/serial_port.h"

MeadeState meadeState;

namespace {

constexpr unsigned char kDegreeMark = 223;
constexpr double kHalfSecond = 1.0 / 7200.0;

int Drive() { return preferences.word[pref::scopeDrive]; }
bool IsMagellan(int drive) { return drive == 6 || drive == 7; }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads an answer to "#:GR#" or ":GD#" as mounts send it, `text` being the answer without
// its '#': an optional sign (Dec), two digits, then the minutes, the two apart by any run
// of bytes that are not digits ("12:34", "+12*34", "+12\xDF34", "+12 34"). After the
// minutes comes one of:
//   - a '.' and decimal places of the minute: "12:34.5", "-05*15.50";
//   - a separator and two digits of seconds, maybe with decimal places: "12:34:56",
//     "+12*34'56", "12:34:56.7";
//   - nothing, the short declination "+12*34"; a right ascension always carries a third
//     field, so "12:34" is an answer cut short.
// An answer cut elsewhere, with bytes after its last field, or with minutes or seconds of
// 60 or more is refused.
bool ReadMeadeAngle(const char* text, bool signedAngle, double* value) {
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    double sign = 1.0;
    if (signedAngle && (*t == '+' || *t == '-' || *t == ' ')) {
        if (*t == '-') sign = -1.0;
        ++t;
    }
    auto twoDigits = [&t](int* out) {
        if (!IsDigit(t[0]) || !IsDigit(t[1]) || IsDigit(t[2])) return false;
        *out = (t[0] - '0') * 10 + (t[1] - '0');
        t += 2;
        return true;
    };
    auto skipSeparator = [&t] {
        const unsigned char* start = t;
        while (*t != '\0' && !IsDigit(*t)) ++t;
        return t != start;
    };
    // '.' and at least one digit: the fraction of the unit before it.
    auto decimals = [&t](double* fraction) {
        if (t[0] != '.' || !IsDigit(t[1])) return false;
        double scale = 0.1;
        for (++t; IsDigit(*t); ++t, scale /= 10.0) *fraction += (*t - '0') * scale;
        return true;
    };
    int whole = 0, m = 0;
    if (!twoDigits(&whole) || !skipSeparator() || !twoDigits(&m)) return false;
    double minutes = m;
    double seconds = 0.0;
    if (*t == '.') {
        if (!decimals(&minutes)) return false;
    } else if (*t != '\0') {
        int s = 0;
        if (!skipSeparator() || !twoDigits(&s)) return false;
        seconds = s;
        if (*t == '.' && !decimals(&seconds)) return false;
    } else if (!signedAngle) {
        return false;
    }
    if (*t != '\0' || minutes >= 60.0 || seconds >= 60.0) return false;
    *value = sign * (whole + minutes / 60.0 + seconds / 3600.0);
    return true;
}

// Sends a position question and reads its answer up to the '#'.
bool AskAngle(const char* command, bool signedAngle, double* value) {
    char text[32] = {};
    std::size_t length = 0;
    if (!WriteSerialText(command)) return false;
    if (ReadSerialUntil('#', text, sizeof text, &length) != 1) return false;
    // A longer answer than any form fills the buffer; a 0 inside is line noise, and what
    // follows it would go unread: neither is one of the mount's answers.
    if (length + 1 >= sizeof text || std::memchr(text, '\0', length)) return false;
    return ReadMeadeAngle(text, signedAngle, value);
}

// What the mount said as it refused a GoTo, for the user: its text when every byte is
// printable, else the bytes in hex.
void DescribeReply(const unsigned char* bytes, std::size_t n, char* out, std::size_t size) {
    bool printable = true;
    for (std::size_t i = 0; i < n; ++i) printable &= bytes[i] >= 0x20 && bytes[i] <= 0x7E;
    if (printable) {
        std::snprintf(out, size, "%.*s", static_cast<int>(n), reinterpret_cast<const char*>(bytes));
        return;
    }
    std::size_t at = static_cast<std::size_t>(std::snprintf(out, size, "The mount answered (hex):"));
    for (std::size_t i = 0; i < n && at < size; ++i) {
        if (at + 8 > size) {
            std::snprintf(out + at, size - at, " ...");
            return;
        }
        at += static_cast<std::size_t>(std::snprintf(out + at, size - at, " %02X", bytes[i]));
    }
}

// Sends a command; on failure "Fail to send string" with the command.
bool Send(const char* command) {
    if (WriteSerialText(command)) return true;
    ShowMessage("Fail to send string", command);
    return false;
}

// Whole units, minutes and the remaining fraction of a minute of a non-negative value,
// with half a second added first.
void Split(double value, int* whole, int* minutes, double* minuteFraction) {
    value += kHalfSecond;
    *whole = static_cast<int>(value);
    const double m = (value - *whole) * 60.0;
    *minutes = static_cast<int>(m);
    *minuteFraction = m - *minutes;
}

// Why a target did not reach the mount: a coordinate it refused (heading and detail for
// the user), or a failed write, already told ("Fail to send string").
struct TargetFailure {
    char heading[64] = {};
    char detail[128] = {};
};

// Sends one set-target command and reads its answer, which the mount gives as one byte:
// '1' when it took the value, '0' when it found it invalid. Anything but a '1' (a '0',
// another byte, silence) refuses the target: nothing may follow it, since a slew or a
// sync would then use the coordinate the mount kept from before, a place the program
// never chose nor checked against the horizon.
bool SendCoordinate(const char* command, const char* coordinate, const char* operation, TargetFailure* failure) {
    if (!Send(command)) return false;
    unsigned char reply = 0;
    const int n = ReadSerial(&reply, 1);
    if (n == 1 && reply == '1') return true;
    std::snprintf(failure->heading, sizeof failure->heading, "The mount refused the target %s", coordinate);
    if (n != 1) {
        std::snprintf(failure->detail, sizeof failure->detail, "It gave no answer; the %s was not sent.", operation);
    } else if (reply == '0') {
        std::snprintf(failure->detail, sizeof failure->detail, "It answered 0 (invalid); the %s was not sent.", operation);
    } else {
        char answered[16];
        DescribeAnswerByte(reply, answered, sizeof answered);
        std::snprintf(failure->detail, sizeof failure->detail, "It answered %s; the %s was not sent.", answered,
                      operation);
    }
    return false;
}

// The target of a GoTo (with the object name command of code 17 before the declination)
// or of a sync, each coordinate taken by the mount before the next goes.
bool SendTarget(double raHours, double decDeg, bool withName, const char* operation, TargetFailure* failure) {
    char command[32];
    FormatMeadeRa(command, sizeof command, raHours, meadeState.highPrecision != 0);
    if (!SendCoordinate(command, "right ascension", operation, failure)) return false;
    if (withName && !Send(":ON#")) return false;
    FormatMeadeDec(command, sizeof command, decDeg, meadeState.highPrecision != 0);
    return SendCoordinate(command, "declination", operation, failure);
}

void EmulatedStop() {
    MeadeState& m = meadeState;
    m.targetRa = m.ra;
    m.targetDec = m.dec;
    m.raStep = 0.0;
    m.decStep = 0.0;
}

void EmulatedQuery(double* raHours, double* decDeg) {
    MeadeState& m = meadeState;
    if (m.raStep != 0.0) m.ra += m.raStep;
    else if (std::fabs(m.targetRa - m.ra) > 1.0 / 15.0) m.ra += 0.1 * (m.targetRa - m.ra);
    else m.ra = m.targetRa;
    if (m.ra >= 24.0) m.ra -= 24.0;
    if (m.ra < 0.0) m.ra += 24.0;
    if (m.decStep != 0.0) m.dec += m.decStep;
    else if (std::fabs(m.targetDec - m.dec) > 1.0) m.dec += 0.1 * (m.targetDec - m.dec);
    else m.dec = m.targetDec;
    if (m.dec >= 90.0) m.dec = 90.0;
    if (m.dec < -90.0) m.dec = -90.0;
    *raHours = m.ra;
    *decDeg = m.dec;
}

// What the user can check when the mount did not answer the probe as a mount of the
// family does: the port, what came back (nothing, or a lone "#" from a line that echoes or
// a device of another kind), the speed and the power.
std::string ProbeFailureText(int port, const char* probe, const char* reply, int n) {
    char name[64] = {};
    GetComPortName(port, name, sizeof name);
    std::string answer;
    for (int k = 0; k < n; ++k) {
        const auto c = static_cast<unsigned char>(reply[k]);
        answer += c >= ' ' && c < 127 ? static_cast<char>(c) : '?';
    }
    const std::string heard = n > 0 ? "answered \"" + answer + "\" to \"" + probe + "\", not a whole answer"
                                    : "gave no answer to \"" + std::string(probe) + "\"";
    return "The device on " + std::string(name) + " " + heard +
           ".\nCheck that the mount is powered and its cable plugged into that port, that the mount's serial speed "
           "is 9600 baud, and the drive and port on Preference 1/7.";
}

}  // namespace

void FormatMeadeRa(char* out, std::size_t size, double raHours, bool highPrecision) {
    double ra = std::fmod(raHours, 24.0);
    if (ra < 0.0) ra += 24.0;
    int h, m;
    double rest;
    Split(ra, &h, &m, &rest);
    // From 23h59m59.5s on the rounding carries into hour 24, which mounts refuse.
    if (h >= 24) h -= 24;
    if (highPrecision) std::snprintf(out, size, "#:Sr %02d:%02d:%02d#", h, m, static_cast<int>(rest * 60.0));
    else std::snprintf(out, size, "#:Sr %02d:%02d.%d#", h, m, static_cast<int>(rest * 10.0));
}

void FormatMeadeDec(char* out, std::size_t size, double decDeg, bool highPrecision) {
    const char sign = decDeg >= 0.0 ? '+' : '-';
    int d, m;
    double rest;
    Split(std::fabs(decDeg), &d, &m, &rest);
    if (highPrecision)
        std::snprintf(out, size, ":Sd %c%02d%c%02d:%02d#", sign, d, kDegreeMark, m, static_cast<int>(rest * 60.0));
    else
        std::snprintf(out, size, ":Sd %c%02d%c%02d#", sign, d, kDegreeMark, m);
}

std::uint32_t MeadeConnect() {
    MeadeState& s = meadeState;
    const int drive = Drive();
    const int port = preferences.word[pref::scopePort];
    if (telescopeEmulation) return 1;
    if (IsSerialOpenWith(port, 9600, 0) && s.probedOpen == serialPort.openCount && s.probedDrive == drive) return 1;
    if (!OpenMountPort(port, 9600)) return 0;
    // A new open, or another drive: what the last probe learnt no longer holds.
    s.highPrecision = 0;
    s.probedOpen = 0;
    char reply[16] = {};
    bool connected = false;
    int n = 0;
    const char* const probe = IsMagellan(drive) ? ":GC#" : ":GD#";
    if (IsMagellan(drive)) {
        if (WriteSerialText("#:GC#")) {
            ShowBusy(1);
            n = ReadSerial(reply, 9);
            connected = n == 9;
        }
    } else if (WriteSerialText("#:GD#")) {
        reply[0] = '\0';
        n = ReadSerial(reply, 10);
        if (n >= 6) {
            s.highPrecision = n == 10 ? 1 : 0;
            connected = true;
        }
    }
    if (!connected) {
        ShowMessage("Fail to open Meade connection", ProbeFailureText(port, probe, reply, n).c_str());
        SetSerialHold(0);
        CloseSerialPort();
        HideBusy();
        return 0;
    }
    HideBusy();
    s.probedOpen = serialPort.openCount;
    s.probedDrive = drive;
    return 1;
}

std::uint32_t MeadeDisconnect() {
    if (!telescopeEmulation) CloseSerialPort();
    return 1;
}

std::uint32_t MeadeQueryEQ(double* raHours, double* decDeg) {
    if (telescopeEmulation) {
        EmulatedQuery(raHours, decDeg);
        return 1;
    }
    // Both precisions are taken whatever the probe found: the hand controller can switch
    // them while the port stays open.
    double ra = 0.0, dec = 0.0;
    if (!AskAngle("#:GR#", false, &ra) || !AskAngle(":GD#", true, &dec)) return 0;
    if (!IsRealEquatorial(ra, dec)) return 0;
    *raHours = ra;
    *decDeg = dec;
    return 1;
}

std::uint32_t MeadeGotoEQ(double raHours, double decDeg) {
    MeadeState& s = meadeState;
    s.gotoHeading[0] = '\0';
    s.gotoReply[0] = '\0';
    if (telescopeEmulation) {
        s.raStep = 0.0;
        s.decStep = 0.0;
        s.targetRa = raHours;
        s.targetDec = decDeg;
        return 0;
    }
    TargetFailure refused;
    if (!SendTarget(raHours, decDeg, Drive() == 17, "GoTo", &refused)) {
        std::snprintf(s.gotoHeading, sizeof s.gotoHeading, "%s", refused.heading);
        std::snprintf(s.gotoReply, sizeof s.gotoReply, "%s", refused.detail);
        return 1;
    }
    if (!Send("#:MS#")) return 1;
    unsigned char reply[40];
    if (ReadSerial(reply, 1) != 1) {
        std::snprintf(s.gotoReply, sizeof s.gotoReply, "The mount gave no answer to the slew command.");
        return 1;
    }
    if (reply[0] == '0') {
        ReadSerialUntil(kSerialNoStop, nullptr, 0);
        return 0;
    }
    // "1" or "2" and the reason up to '#': the mount will not slew. Any other first byte
    // is kept: it is part of what the mount said.
    const std::size_t kept = reply[0] == '1' || reply[0] == '2' ? 0 : 1;
    std::size_t length = 0;
    ReadSerialUntil('#', reinterpret_cast<char*>(reply + kept), sizeof reply - kept, &length);
    DescribeReply(reply, kept + length, s.gotoReply, sizeof s.gotoReply);
    return 1;
}

void PlaceEmulatedMount(double raHours, double decDeg) {
    MeadeState& s = meadeState;
    s.ra = s.targetRa = raHours;
    s.dec = s.targetDec = decDeg;
    s.raStep = 0.0;
    s.decStep = 0.0;
}

std::uint32_t MeadeSyncEQ(double raHours, double decDeg) {
    if (telescopeEmulation) {
        PlaceEmulatedMount(raHours, decDeg);
        return 1;
    }
    TargetFailure refused;
    if (!SendTarget(raHours, decDeg, false, "sync", &refused)) {
        if (refused.heading[0] != '\0') ShowMessage(refused.heading, refused.detail);
        return 0;
    }
    if (!WriteSerialText("#:CM#")) return 0;
    // The mount answers with the name of the object it synced on, up to a '#'. Without a
    // byte of it the sync may not have been made, and every later GoTo would be off by it.
    char text[8];
    std::size_t length = 0;
    const int read = ReadSerialUntil('#', text, sizeof text, &length);
    if (read == 0 && length == 0) {
        TellUnansweredSync();
        return 0;
    }
    return read == -1 ? 0 : 1;
}

std::uint32_t MeadeSetRate(int rate) {
    static constexpr const char* kCommands[] = {"#:RS#", "#:RM#", "#:RC#", "#:RG#"};
    static constexpr double kRates[] = {2.0, 0.5, 0.1, 0.05};
    if (rate < 0 || rate > 3) return telescopeEmulation ? 1 : 0;
    if (telescopeEmulation) {
        meadeState.rate = kRates[rate];
        return 1;
    }
    return WriteSerialText(kCommands[rate]) ? 1 : 0;
}

std::uint32_t MeadeMove(int direction) {
    static constexpr const char* kCommands[] = {"#:Mn#", "#:Ms#", "#:Me#", "#:Mw#"};
    if (direction < 0 || direction > 3) return telescopeEmulation ? 1 : 0;
    if (telescopeEmulation) {
        MeadeState& s = meadeState;
        switch (direction) {
            case 0: s.decStep = -s.rate; break;
            case 1: s.decStep = s.rate; break;
            case 2: s.raStep = -s.rate / 15.0; break;
            default: s.raStep = s.rate / 15.0; break;
        }
        return 1;
    }
    return WriteSerialText(kCommands[direction]) ? 1 : 0;
}

std::uint32_t MeadeStopMove(int direction) {
    static constexpr const char* kCommands[] = {"#:Qn#", "#:Qs#", "#:Qe#", "#:Qw#"};
    if (telescopeEmulation) {
        EmulatedStop();
        return 1;
    }
    if (direction < 0 || direction > 3) return 0;
    return WriteSerialText(kCommands[direction]) ? 1 : 0;
}

std::uint32_t MeadeStopAll() {
    if (telescopeEmulation) {
        EmulatedStop();
        return 1;
    }
    return WriteSerialText("#:Q#") ? 1 : 0;
}
