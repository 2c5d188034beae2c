#include "catalog/minor_body_lines.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "astro/astronomical_constants.h"
#include "core/angle_units.h"
#include "core/calendar.h"

namespace {

// The bounds of what a line may hold: years the records and the calendar keep, distances
// and angles the float fields hold with room to spare.
constexpr int kMaxYear = 9999;
constexpr double kMaxDistance = 1.0e5;  // AU
constexpr double kMaxEccentricity = 100.0;
constexpr double kMaxMagnitude = 100.0;
constexpr double kMaxDailyMotion = 1.0e3;  // degrees a day

// A line is taken only when it reaches the end of its name's columns: a shorter one was
// cut, and where it was cut inside the name, the cut name would be stored as a new body.
// The comet line's name ends at column 158; its reference follows from column 160 to the
// line's end ("MPC 86734", "MPEC 2024-MB8"), kept by no record. The MPCORB line's readable
// designation ends at column 194, followed in today's files by the date of the last
// observation (195 to 202), which older files leave out.
constexpr std::size_t kCometNameEnd = 158;
// The longest reference the comet files print is an MPEC's ("MPEC 2024-MB8"); some room is
// left for longer numbers. A line whose end was lost has the next comet's whole line there.
constexpr std::size_t kMaxCometReference = 20;
constexpr std::size_t kMpcorbLineLength = 194;
constexpr std::size_t kMpcorbLastObservationEnd = 202;

// The columns `first` to `last` (from 1) of a line that reaches them.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
    return line.substr(first - 1, last - first + 1);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every column from `first` to `last` a blank: what lies between two fields. A field moved
// by a column puts a digit here, so a line one column short or long is not read askew.
bool Blank(std::string_view line, std::size_t first, std::size_t last) {
    return Trim(Columns(line, first, last)).empty();
}

// Printable characters only (a name, a reference): no control byte, nothing beyond ASCII
// that the records' 8-bit names would garble.
bool Printable(std::string_view s) {
    for (char c : s)
        if (c < ' ' || c > '~') return false;
    return true;
}

// A number written as the published formats write one, inside its columns: an optional
// minus sign, digits with at most one decimal point, blanks around it (an H of one decimal
// leaves the last column of its field blank). No exponent, no hexadecimal, no blank inside.
bool Fixed(std::string_view line, std::size_t first, std::size_t last, double low, double high, double* out) {
    const std::string_view s = Trim(Columns(line, first, last));
    int digits = 0, points = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsDigit(s[i]))
            ++digits;
        else if (s[i] == '.')
            ++points;
        else if (s[i] != '-' || i != 0)
            return false;
    }
    if (digits == 0 || points > 1) return false;
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || !(value >= low && value <= high)) return false;
    *out = value;
    return true;
}

// A whole number in its columns (leading zeros allowed), within [low, high].
bool Whole(std::string_view line, std::size_t first, std::size_t last, int low, int high, int* out) {
    const std::string_view s = Trim(Columns(line, first, last));
    if (s.empty()) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    double v = 0.0;
    if (!Fixed(line, first, last, low, high, &v)) return false;
    *out = static_cast<int>(v);
    return true;
}

// A number that may be left blank (then `fallback`).
bool OptionalFixed(std::string_view line, std::size_t first, std::size_t last, double low, double high,
                   double fallback, double* out) {
    if (Blank(line, first, last)) {
        *out = fallback;
        return true;
    }
    return Fixed(line, first, last, low, high, out);
}

// Digits or blanks only (a count the record does not keep).
bool OptionalCount(std::string_view line, std::size_t first, std::size_t last) {
    int unused = 0;
    return Blank(line, first, last) || Whole(line, first, last, 0, 999999999, &unused);
}

// A date "YYYYMMDD" in eight columns, each part in range.
bool CompactDate(std::string_view line, std::size_t first, int* year, int* month, int* day) {
    const std::string_view s = Columns(line, first, first + 7);
    for (char c : s)
        if (!IsDigit(c)) return false;
    if (!Whole(line, first, first + 3, 1, kMaxYear, year) || !Whole(line, first + 4, first + 5, 1, 12, month) ||
        !Whole(line, first + 6, first + 7, 1, DaysInMonth(*year, *month), day))
        return false;
    return true;
}

void SetName(CometRecord* out, std::string_view name) {
    name = Trim(name);
    const std::size_t n = std::min(name.size(), sizeof out->name - 1);
    name.copy(out->name, n);
    out->name[n] = '\0';
}

int PackedDigit(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'V') return c - 'A' + 10;
    return -1;
}

// Past the format's last column a line may hold blanks only: anything else is a second
// line run into the first, or a line of another format.
bool NothingAfter(std::string_view line, std::size_t last) {
    return line.size() <= last || Blank(line, last + 1, line.size());
}

}  // namespace

long MinorPlanetNumber(std::string_view name, std::string_view* bare) {
    name = Trim(name);
    *bare = name;
    if (name.size() < 3 || name.front() != '(') return 0;
    const std::size_t close = name.find(')');
    if (close == std::string_view::npos || close < 2 || close > 8) return 0;
    long number = 0;
    for (char c : name.substr(1, close - 1)) {
        if (!IsDigit(c)) return 0;
        number = number * 10 + (c - '0');
    }
    const std::string_view rest = Trim(name.substr(close + 1));
    if (number == 0 || rest.empty()) return 0;
    *bare = rest;
    return number;
}

long PeriodicCometNumber(std::string_view name) {
    name = Trim(name);
    std::size_t digits = 0;
    long number = 0;
    for (; digits < name.size() && digits < 6 && IsDigit(name[digits]); ++digits) number = number * 10 + (name[digits] - '0');
    if (digits == 0 || number == 0 || name.size() < digits + 2) return 0;
    const char kind = name[digits];
    return (kind == 'P' || kind == 'D') && name[digits + 1] == '/' ? number : 0;
}

double UnpackMpcDate(std::string_view packed) {
    if (packed.size() != 5) return 0.0;
    const char century = packed[0];
    if (century < 'I' || century > 'L' || !IsDigit(packed[1]) || !IsDigit(packed[2])) return 0.0;
    const int year = (century - 'I' + 18) * 100 + (packed[1] - '0') * 10 + (packed[2] - '0');
    const int month = PackedDigit(packed[3]), day = PackedDigit(packed[4]);
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 0.0;
    return DateTimeToJD(year, month, day, 0, 0, 0, 0);
}

bool ParseCometLine(std::string_view line, CometRecord* out) {
    if (line.size() < kCometNameEnd || !Printable(line)) return false;
    // The blanks between the fields, and before the reference when there is one.
    for (auto [first, last] : {std::pair<std::size_t, std::size_t>{13, 14}, {19, 19}, {22, 22}, {30, 30}, {40, 41},
                               {50, 51}, {60, 61}, {70, 71}, {80, 81}, {90, 91}, {96, 96}, {101, 102}})
        if (!Blank(line, first, last)) return false;
    if (line.size() > kCometNameEnd && line[kCometNameEnd] != ' ') return false;
    if (line.size() > kCometNameEnd + 1 && Trim(line.substr(kCometNameEnd + 1)).size() > kMaxCometReference)
        return false;
    // The periodic number (digits or blanks), the orbit type (a capital letter) and the
    // provisional designation (blank for a numbered comet).
    if (!OptionalCount(line, 1, 4) || !(line[4] >= 'A' && line[4] <= 'Z')) return false;
    int year = 0, month = 0;
    double day = 0, q = 0, e = 0, w = 0, node = 0, incl = 0, g = 0, k = 0;
    if (!Whole(line, 15, 18, 1, kMaxYear, &year) || !Whole(line, 20, 21, 1, 12, &month) ||
        !Fixed(line, 23, 29, 0.0, 32.0, &day) || !(day < DaysInMonth(year, month) + 1.0) ||
        !Fixed(line, 31, 39, 0.0, kMaxDistance, &q) || !(q > 0.0) ||
        !Fixed(line, 42, 49, 0.0, kMaxEccentricity, &e) || !Fixed(line, 52, 59, 0.0, 360.0, &w) ||
        !Fixed(line, 62, 69, 0.0, 360.0, &node) || !Fixed(line, 72, 79, 0.0, 180.0, &incl) ||
        !OptionalFixed(line, 92, 95, -kMaxMagnitude, kMaxMagnitude, 0.0, &g) ||
        !OptionalFixed(line, 97, 100, -kMaxMagnitude, kMaxMagnitude, 0.0, &k))
        return false;
    // The epoch of a perturbed solution, or blank.
    int epochYear = 0, epochMonth = 0, epochDay = 0;
    const bool epoch = !Blank(line, 82, 89);
    if (epoch && !CompactDate(line, 82, &epochYear, &epochMonth, &epochDay)) return false;

    CometRecord r;
    r.kind = 13;
    const std::string_view name = Trim(Columns(line, 103, 158));
    SetName(&r, name.empty() ? Columns(line, 1, 12) : name);
    if (r.name[0] == '\0') return false;
    r.year = static_cast<std::int16_t>(year);
    r.month = static_cast<std::int16_t>(month);
    r.perihelionDay = static_cast<float>(day);
    r.perihelionDistance = static_cast<float>(q);
    r.eccentricity = static_cast<float>(e);
    r.argPerihelion = static_cast<float>(w);
    r.ascendingNode = static_cast<float>(node);
    r.inclination = static_cast<float>(incl);
    r.magnitude1 = static_cast<float>(g);
    r.magnitude2 = static_cast<float>(2.5 * k);
    // Elements without an epoch (unperturbed ones) state none.
    r.epochJd = epoch ? static_cast<float>(DateTimeToJD(epochYear, epochMonth, epochDay, 0, 0, 0, 0)) : 0.0f;
    *out = r;
    return true;
}

bool ParseMpcorbLine(std::string_view line, CometRecord* out) {
    if (line.size() < kMpcorbLineLength || !Printable(line)) return false;
    // The date of the last observation: whole, or not there at all.
    if (!NothingAfter(line, kMpcorbLineLength)) {
        int y = 0, m = 0, d = 0;
        if (line.size() < kMpcorbLastObservationEnd || !CompactDate(line, 195, &y, &m, &d) ||
            !NothingAfter(line, kMpcorbLastObservationEnd))
            return false;
    }
    for (auto [first, last] : {std::pair<std::size_t, std::size_t>{8, 8}, {14, 14}, {20, 20}, {26, 26}, {36, 37},
                               {47, 48}, {58, 59}, {69, 70}, {80, 80}, {92, 92}, {104, 105}, {107, 107}, {117, 117},
                               {123, 123}, {127, 127}, {137, 137}, {142, 142}, {146, 146}, {150, 150}, {161, 161},
                               {166, 166}})
        if (!Blank(line, first, last)) return false;
    // The packed designation begins in the first column.
    if (line[0] == ' ') return false;
    const double epoch = UnpackMpcDate(Columns(line, 21, 25));
    double h = 0, g = 0, m = 0, w = 0, node = 0, incl = 0, e = 0, n = 0, a = 0, rms = 0;
    if (epoch == 0.0 || !OptionalFixed(line, 9, 13, -kMaxMagnitude, kMaxMagnitude, 0.0, &h) ||
        !OptionalFixed(line, 15, 19, -kMaxMagnitude, kMaxMagnitude, 0.15, &g) ||
        !Fixed(line, 27, 35, 0.0, 360.0, &m) || !Fixed(line, 38, 46, 0.0, 360.0, &w) ||
        !Fixed(line, 49, 57, 0.0, 360.0, &node) || !Fixed(line, 60, 68, 0.0, 180.0, &incl) ||
        !Fixed(line, 71, 79, 0.0, 1.0, &e) || !(e < 1.0) || !Fixed(line, 81, 91, 0.0, kMaxDailyMotion, &n) ||
        !(n > 0.0) || !Fixed(line, 93, 103, 0.0, kMaxDistance, &a) || !(a > 0.0) ||
        !OptionalCount(line, 118, 122) || !OptionalCount(line, 124, 126) ||
        !OptionalFixed(line, 138, 141, 0.0, 99.99, 0.0, &rms))
        return false;
    // The four hexadecimal digits of the flags, when given.
    if (!Blank(line, 162, 165))
        for (char c : Columns(line, 162, 165))
            if (!(IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;

    CometRecord r;
    r.kind = 18;
    const std::string_view name = Trim(Columns(line, 167, 194));
    SetName(&r, name.empty() ? Columns(line, 1, 7) : name);
    if (r.name[0] == '\0') return false;
    // The perihelion passage nearest the epoch: back by M / n, or on by (360 - M) / n.
    const double motion = kGaussK / (a * std::sqrt(a)) * kRadToDeg;
    const double perihelion = m <= 180.0 ? epoch - m / motion : epoch + (360.0 - m) / motion;
    // A wide orbit puts its perihelion many thousand years away, beyond the years a record
    // holds: such a line is refused.
    if (!(perihelion >= DateTimeToJD(1, 1, 1, 0, 0, 0, 0) && perihelion < DateTimeToJD(kMaxYear + 1, 1, 1, 0, 0, 0, 0)))
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    JDToDate(perihelion, &year, &month, &day, &hour, &minute, &second);
    const double dayStart = DateTimeToJD(year, month, day, 0, 0, 0, 0);
    r.year = static_cast<std::int16_t>(year);
    r.month = static_cast<std::int16_t>(month);
    r.perihelionDay = static_cast<float>(day + (perihelion - dayStart));
    r.epochJd = static_cast<float>(epoch);
    r.meanAnomaly = static_cast<float>(m);
    r.perihelionDistance = static_cast<float>(a * (1.0 - e));
    r.eccentricity = static_cast<float>(e);
    r.argPerihelion = static_cast<float>(w);
    r.ascendingNode = static_cast<float>(node);
    r.inclination = static_cast<float>(incl);
    r.magnitude1 = static_cast<float>(h);
    r.magnitude2 = static_cast<float>(g);
    *out = r;
    return true;
}

int ParseMinorBodyLine(std::string_view line, CometRecord* out) {
    if (ParseMpcorbLine(line, out)) return 2;
    if (ParseCometLine(line, out)) return 1;
    return 0;
}
