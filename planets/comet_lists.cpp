/*
 * Builds the orbit form's two comet lists, the brightest at an instant and the best dates, from
 * the comet database. RankedCometRecords keeps, for each comet identity from CometIdentity, the
 * current record whose perihelion lies nearest the instant. ComputeBrightestEntries takes
 * magnitudes at that instant and sorts by brightness. ComputeBestDatesEntries looks near each
 * reference date for the least Earth distance, using Brent's method or a daily scan refined by
 * golden sections, and sorts by date. BuildList stores the result in `cometMagList`, which
 * DrawCometListRow reads row by row. `cometWorkRecord` is scratch space that both builders
 * overwrite for each record.
 */
#include "planets/comet_lists.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "astro/minor_body_magnitude.h"
#include "astro/numerical_tools.h"
#include "catalog/databases.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/report.h"
#include "planets/orbit_state.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/utilities.h"
#include "sky/observing/comet_position.h"

// Filled by BuildList. Each entry's `record` is an index into the comet database.
std::vector<CometListEntry> cometMagList;
// Overwritten for every record the two list builders read.
CometRecord cometWorkRecord;

namespace {

// The tolerance passed to MinimizeBrent.
constexpr double kBestDateTolerance = 1.1574074074074075e-10;
// The kind value of asteroid records. They always count as current, use a different reference date
// and are never merged with another record.
constexpr int kAsteroidKind = 18;

int TextWidth(const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); }

int CometCount() { return GetDbRecordCount(cometDb, 1); }

int YearOf(double jd) {
    int year = 0;
    JDToDate(jd, &year, nullptr, nullptr, nullptr, nullptr, nullptr);
    return year;
}

// The place at jd for the equinox of jd's own year; 0 when the orbit cannot be solved.
int PositionAt(const CometElements& elements, double jd, CometPosition* position) {
    // Gives the year from jd as the equinox argument.
    return ComputeCometPosition(elements, jd, YearOf(jd), position);
}

double EarthDistanceAt(const CometElements& elements, double jd) {
    CometPosition p;
    // A NaN lets FindLeastEarthDistance's isfinite checks reject dates the orbit cannot be solved
    // for.
    if (!PositionAt(elements, jd, &p)) return std::numeric_limits<double>::quiet_NaN();
    return p.earthDistance;
}

// The least of f inside [lo, hi] for a function that falls, then rises, by golden
// sections down to about a second.
double GoldenMinimum(double lo, double hi, const ScalarFunction& f, double* fx) {
    constexpr double kRatio = 0.6180339887498949;
    double a = lo, b = hi;
    // Each step keeps the part of the bracket that holds the lower sample and reuses one inner
    // point, so it needs only one new evaluation.
    double c = b - kRatio * (b - a), d = a + kRatio * (b - a);
    double fc = f(c), fd = f(d);
    // The width is in days. A 2 day bracket shrinks by 0.618 each step and falls below 1e-5 after
    // 26 steps.
    while (b - a > 1e-5) {
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = b - kRatio * (b - a);
            fc = f(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + kRatio * (b - a);
            fd = f(d);
        }
    }
    // Returns the bracket's midpoint and writes its value to `fx`.
    const double x = (a + b) / 2.0;
    *fx = f(x);
    return x;
}

// The orbital period in days of an ellipse; infinite for a parabola or a hyperbola.
double PeriodDays(const CometElements& elements) {
    const double e = elements.eccentricity, q = elements.perihelionDistance;
    // An eccentricity of 1 or more, a perihelion distance of 0 or less, or a NaN in either gives
    // an infinite period.
    if (!(e < 1.0) || !(q > 0.0)) return std::numeric_limits<double>::infinity();
    // The semi-major axis comes from q and e, and the period from Kepler's law. For q 0.5 and e
    // 0.5, a is 1 and the period is about 365.26 days.
    const double a = q / (1.0 - e);
    return kTwoPi / kGaussK * a * std::sqrt(a);
}

}  // namespace

std::string CometIdentity(const char* name) {
    // Reads at most the record's name field, so a name without a terminator still works.
    std::string text(name, strnlen(name, sizeof(CometRecord::name)));
    const auto first = text.find_first_not_of(' ');
    // An all-blank name becomes empty.
    text.erase(0, first == std::string::npos ? text.size() : first);
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // The size test makes sure both the letter and the '/' exist before they are read.
    const bool periodic = text.size() > digits + 1 && (text[digits] == 'P' || text[digits] == 'D') &&
                          text[digits + 1] == '/';
    if (periodic) {
        // "P/Encke (1786I)", "2P/Encke" and "5D/Brorsen" are apparitions of one comet.
        text = "P/" + text.substr(digits + 2);
        if (const auto open = text.find(" ("); open != std::string::npos) text.erase(open);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Upper case makes the names match regardless of letter case. "C/2020 F3" becomes "C/2020 F3"
    // unchanged except for case, with no prefix rewrite.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool CometElementsCurrent(const CometRecord& record, double jd) {
    // Asteroid records always count as current.
    if (static_cast<int>(record.kind) == kAsteroidKind) return true;
    const CometElements elements = MakeCometElements(record);
    const double period = PeriodDays(elements);
    // A positive `ahead` means perihelion is still to come.
    const double ahead = elements.perihelionJd - jd;
    // Both sides are bounded by kCometCurrentOrbits periods. Only a past perihelion is also
    // bounded by kCometCurrentYearsPast years.
    return ahead <= kCometCurrentOrbits * period && -ahead <= kCometCurrentOrbits * period &&
           -ahead <= kCometCurrentYearsPast * 365.25;
}

std::vector<bool> RankedCometRecords(double jd) {
    const int count = CometCount();
    // A negative count gives an empty vector.
    std::vector<bool> ranked(static_cast<std::size_t>(std::max(count, 0)), false);
    // Per comet, the record whose perihelion lies nearest the instant (the first of equals).
    std::map<std::string, std::pair<int, double>> nearest;
    CometRecord record;
    for (int n = 0; n < count; ++n) {
        // Records that cannot be read or are not current are never marked.
        if (!GetCometData(n, &record)) continue;
        if (!CometElementsCurrent(record, jd)) continue;
        const double distance = std::fabs(MakeCometElements(record).perihelionJd - jd);
        const std::string identity =
            static_cast<int>(record.kind) == kAsteroidKind ? std::string("#").append(std::to_string(n)) : CometIdentity(record.name);
        // The first record of an identity is kept, and a later one replaces it only when strictly
        // nearer, so ties keep the earlier record.
        const auto [at, added] = nearest.try_emplace(identity, n, distance);
        if (!added && distance < at->second.second) at->second = {n, distance};
    }
    for (const auto& [identity, chosen] : nearest) ranked[static_cast<std::size_t>(chosen.first)] = true;
    return ranked;
}

double CometReferenceDate(const CometRecord& record) {
    // For a comet the reference date is its perihelion.
    if (static_cast<int>(record.kind) != kAsteroidKind) return MakeCometElements(record).perihelionJd;
    const double perihelionDay = DateTimeToJD(record.year, record.month, static_cast<int>(record.perihelionDay), 0, 0, 0, 0);
    int year = 0, month = 0, day = 0;
    // Reflects the asteroid's perihelion day across its epoch. An epoch 10 days after that day
    // gives a date 10 days after the epoch.
    JDToDate(2.0 * record.epochJd - perihelionDay, &year, &month, &day, nullptr, nullptr, nullptr);
    // Drops the time of day, returning that date at 0h.
    return DateTimeToJD(year, month, day, 0, 0, 0, 0);
}

int FindLeastEarthDistance(const CometRecord& record, double first, double ref, double last, double* jd,
                           double* distance) {
    const CometElements elements = MakeCometElements(record);
    const ScalarFunction f = [&elements](double t) { return EarthDistanceAt(elements, t); };
    const double atRef = f(ref), atFirst = f(first), atLast = f(last);
    // Any unsolvable sample returns 0 and leaves `jd` and `distance` untouched.
    if (!std::isfinite(atRef) || !std::isfinite(atFirst) || !std::isfinite(atLast)) return 0;
    double x = ref;
    // Brent's method is used only when the reference date lies below both ends, which brackets a
    // minimum.
    if (atRef < atFirst && atRef < atLast) {
        const double least = MinimizeBrent(&x, first, ref, last, kBestDateTolerance, f);
        // Its result is accepted only when finite and inside the window. Otherwise the scan below
        // runs.
        if (std::isfinite(least) && std::isfinite(x) && x >= first && x <= last) {
            *jd = x;
            *distance = least;
            return 1;
        }
    }
    // Delta falls or rises through the window (or Brent's search left it): the least daily
    // sample, then the least around it.
    const int days = static_cast<int>(std::floor(last - first));
    int best = 0;
    double bestValue = atFirst;
    for (int k = 1; k <= days; ++k) {
        const double v = f(first + k);
        if (v < bestValue) bestValue = v, best = k;
    }
    // `last` is tried as index days + 1, so a window that is still falling can end on its last
    // day.
    if (f(last) < bestValue) best = days + 1, bestValue = atLast;
    const double centre = best > days ? last : first + best;
    // The golden search looks one day either side of the best sample, clipped to the window.
    const double lo = std::max(first, centre - 1.0), hi = std::min(last, centre + 1.0);
    double value = 0.0;
    x = GoldenMinimum(lo, hi, f, &value);
    // When the golden search cannot beat the sampled value, the sample itself is kept.
    if (!(value < bestValue)) x = centre, value = bestValue;
    // The ends themselves may be the least: the search only narrows towards them.
    for (double end : {lo, hi})
        if (const double v = f(end); v < value) x = end, value = v;
    *jd = x;
    *distance = value;
    return 1;
}

namespace {

// The Julian day the lists rank at: the instant's clock reading to the minute, without the
// site's zone.
double ListJd(const Instant& at) { return DateTimeToJD(at.year, at.month, at.day, at.hour, at.minute, 0, 0); }

}  // namespace

// Every entry carries the instant's own date and time.
std::vector<CometListEntry> ComputeBrightestEntries(const Instant& at) {
    std::vector<CometListEntry> entries;
    const double jdNow = ListJd(at);
    const std::vector<bool> ranked = RankedCometRecords(jdNow);
    const int count = static_cast<int>(ranked.size());
    entries.reserve(ranked.size());
    for (int n = 0; n < count; ++n) {
        // Reads each kept record into the shared work record before the elements are built.
        if (!ranked[static_cast<std::size_t>(n)] || !GetCometData(n, &cometWorkRecord)) continue;
        FillCometWorkElements(cometWorkRecord);
        CometPosition p;
        if (!ComputeCometPosition(MakeCometElements(cometWorkRecord), jdNow, at.year, &p)) continue;
        const double m = CometMagnitude(static_cast<int>(cometWorkRecord.kind), cometWorkRecord.magnitude1,
                                        cometWorkRecord.magnitude2, p.sunDistance, p.earthDistance, p.phaseAngle);
        // The cut is compared as floats, so a magnitude equal to the cut after rounding is kept.
        if (!std::isfinite(m) || static_cast<float>(m) > static_cast<float>(kCometListMagnitudeCut)) continue;
        entries.push_back({n, static_cast<float>(m), at.year, at.month, at.day, at.hour, at.minute});
        // Shows progress once per accepted entry. HideBusy follows the loop.
        ShowBusy(1);
    }
    HideBusy();
    // In hundredths of a magnitude; equal keys keep the record order.
    std::stable_sort(entries.begin(), entries.end(), [](const CometListEntry& a, const CometListEntry& b) {
        // For example, 5.234 and 5.228 both give 523 and keep their record order.
        return std::lround(a.magnitude * 100.0) < std::lround(b.magnitude * 100.0);
    });
    return entries;
}

std::vector<CometListEntry> ComputeBestDatesEntries(const Instant& at) {
    std::vector<CometListEntry> entries;
    const double jdNow = ListJd(at);
    const std::vector<bool> ranked = RankedCometRecords(jdNow);
    const int count = static_cast<int>(ranked.size());
    for (int n = 0; n < count; ++n) {
        if (!ranked[static_cast<std::size_t>(n)] || !GetCometData(n, &cometWorkRecord)) continue;
        const double ref = CometReferenceDate(cometWorkRecord);
        // Skips records whose reference date is more than 30 days before the instant.
        if (ref < jdNow - 30.0) continue;
        FillCometWorkElements(cometWorkRecord);
        const CometElements elements = MakeCometElements(cometWorkRecord);
        CometPosition atPerihelion;
        // The magnitude cut is tested at perihelion before any search runs.
        if (!PositionAt(elements, elements.perihelionJd, &atPerihelion)) continue;
        const int kind = static_cast<int>(cometWorkRecord.kind);
        const double h = cometWorkRecord.magnitude1, g = cometWorkRecord.magnitude2;
        const double m = CometMagnitude(kind, h, g, atPerihelion.sunDistance, atPerihelion.earthDistance,
                                        atPerihelion.phaseAngle);
        if (!std::isfinite(m) || static_cast<float>(m) > static_cast<float>(kCometListMagnitudeCut)) continue;
        // Asteroids are searched 90 days past the reference date and comets 30 days past it.
        const double after = kind == kAsteroidKind ? 90.0 : 30.0;
        double best = 0.0, least = 0.0;
        if (!FindLeastEarthDistance(cometWorkRecord, ref - 30.0, ref, ref + after, &best, &least)) continue;
        // Uses the perihelion's Sun distance and phase angle with the least Earth distance in
        // their place.
        const double magnitude =
            CometMagnitude(kind, h, g, atPerihelion.sunDistance, least, atPerihelion.phaseAngle);
        if (!std::isfinite(magnitude)) continue;
        CometListEntry e;
        e.record = n;
        e.magnitude = static_cast<float>(magnitude);
        // The hour and minute also come from the best date, though the sort below looks only at
        // the day.
        JDToDate(best, &e.year, &e.month, &e.day, &e.hour, &e.minute, nullptr);
        entries.push_back(e);
        ShowBusy(1);
    }
    HideBusy();
    std::stable_sort(entries.begin(), entries.end(), [](const CometListEntry& a, const CometListEntry& b) {
        // Entries are sorted by year, month and day. Entries on the same day keep their record
        // order.
        if (a.year != b.year) return a.year < b.year;
        if (a.month != b.month) return a.month < b.month;
        return a.day < b.day;
    });
    return entries;
}

namespace {

// Uses font 2 at DPI factor 1 and font 4 otherwise.
void SelectListFont() { SetFont(GetDpiFactor() == 1 ? 2 : 4); }

void BuildList(bool bestDates) {
    OrbitFormState& s = orbitForm;
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    // Clears the list area only when a draw window exists.
    if (GetDrawWindow()) FillRectangle(Bounds{0, Sy(46), width, height - Sy(68)});
    SelectListFont();
    s.viewRect = Bounds{0, Sy(46), width, height - Sy(46) - 13};
    // The instant comes from the orbit form's own date and time fields.
    const Instant at = MakeInstant(CurrentObserver(), s.year, s.month, s.day, s.hour, s.minute);
    cometMagList = bestDates ? ComputeBestDatesEntries(at) : ComputeBrightestEntries(at);
    // The owner draws the rows: the list needs their count (its height stays the page's).
    const platform::Window list = FindListView(GetActiveForm(), orbit_form::kRowList);
    FillList(list, nullptr, static_cast<int>(cometMagList.size()));
    RedrawList(list);
    // The first entry becomes the current comet, or 0 when the list is empty.
    s.currentComet = cometMagList.empty() ? 0 : cometMagList.front().record;
    char text[16];
    // The modulo keeps each number to two digits within the 16-byte buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", s.hour % 100, s.minute % 100);
    SetField(orbit_form::kTime, text);
    // Resets to font 0 rather than to the font in use before.
    SetFont(0);
}

}  // namespace

void BuildBrightestList() { BuildList(false); }
void BuildBestDatesList() { BuildList(true); }

void DrawCometListRow(int row, const Bounds& rect) {
    // A row outside the list, or a record that cannot be read, draws nothing.
    if (row < 0 || row >= static_cast<int>(cometMagList.size())) return;
    const CometListEntry& e = cometMagList[static_cast<std::size_t>(row)];
    CometRecord record;
    if (!GetCometData(e.record, &record)) return;
    // The font and transparency are saved here and restored at the end.
    const int previousFont = GetFont();
    SelectListFont();
    // On the row's own colour (the highlight of the chosen row, the night background), in
    // the colour the list set for the row.
    const int previousTransparent = SetTextTransparent(1);
    auto draw = [](const char* text, int x, int y) { DrawStringNoFont(text, static_cast<int>(std::strlen(text)), x, y); };
    const int y = rect.y;
    int nameX = 2;
    char name[sizeof record.name + 1];
    // Copies at most the name field's size, so the drawn name is always terminated.
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof record.name), record.name);
    const bool bestDates = orbitForm.page == orbit_form::kBestDates;
    if (bestDates) {
        char date[40];
        FormatDateShort(date, e.day, e.month, e.year);
        draw(date, rect.x + 1, y);
        // On the best dates page, the date comes first and the name starts after the width of a
        // sample date.
        nameX = TextWidth("00/00/000") + 1;
    }
    int field = nameX + TextWidth("AAAAAAAAAAAAAAA");
    if (orbitForm.page == orbit_form::kBrightest) field += Sx(50);
    // The magnitude is right-aligned at this edge. The width comes from sample texts, and the
    // brightest page adds Sx(50).
    const int right = rect.x + field + TextWidth("-00h00");
    char magnitude[32];
    FormatMagnitude(magnitude, sizeof magnitude, e.magnitude);
    const int magnitudeX = right - TextWidth(magnitude);
    // A name that would run into the magnitude is drawn smaller to show whole, and where
    // even that is too wide ends in an ellipsis before it.
    const int room = magnitudeX - Sx(3) - (rect.x + nameX);
    const bool smaller = TextWidth(name) > room && FittingTextWidth(GetDrawDC(), name, room) <= room;
    if (!smaller && TextWidth(name) > room) {
        std::size_t length = std::strlen(name);
        // Removes one character at a time until the rest plus an ellipsis fits. If nothing fits,
        // the name ends up empty.
        while (length > 0) {
            name[--length] = '\0';
            char shortened[sizeof name + 1];
            std::snprintf(shortened, sizeof shortened, "%s\x85", name);
            if (TextWidth(shortened) <= room) {
                std::snprintf(name, sizeof name, "%s", shortened);
                break;
            }
        }
    }
    if (smaller) {
        // The fitted name is drawn with a transparent background, then the mode goes back to
        // opaque.
        platform::SetBackMode(GetDrawDC(), platform::BackMode::Transparent);
        DrawCharsFitting(name, static_cast<int>(std::strlen(name)), Bounds{rect.x + nameX, y, room, rect.height});
        platform::SetBackMode(GetDrawDC(), platform::BackMode::Opaque);
    } else {
        draw(name, rect.x + nameX, y);
    }
    draw(magnitude, magnitudeX, y);
    SetTextTransparent(previousTransparent);
    SetFont(previousFont);
}
