#include "planets/moon_events.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "astro/planet_positions.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "core/calendar.h"
#include "core/report.h"
#include "core/settings.h"
#include "planets/jupiter_view.h"
#include "planets/saturn_phenomena.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"

const char kJupiterEventMoons[kMoonEventSlots][10] = {"Io", "Europa", "Ganymede", "Callisto", ""};
const char kSaturnEventMoons[kMoonEventSlots][10] = {"Enceladus", "Tethys", "Dione", "Rhea", "Titan"};
const char* const kMoonEventKinds[6] = {"", "Transit", "Transit+Shadow", "Shadow", "Eclipse", "Occultation"};

namespace {

using platform::Color;

constexpr int kJupiterStep = 12;
constexpr int kSaturnStep = 7;
constexpr int kLastMinuteOfDay = 24 * 60 - 1;
// The table's columns (design pixels): wide enough for a marked time ("23h30-1",
// "00h52+1") with a gap before the next, and for "Transit+Shadow" within the screen.
constexpr int kStartColumn = 65;
constexpr int kEndColumn = 110;
constexpr int kEventColumn = 160;
// Seven samples 1.1 / 7 day apart: 0.943 days.
constexpr double kSaturnSampleStep = 1.1 / 7;

// The Julian day (terrestrial time) `minutes` after local midnight of the date of `date` at
// the observer's site, for Saturn's moon theory; Delta T is the date's, as the instant
// carries it.
double SaturnJde(const Observer& observer, const Instant& date, int minutes) {
    return DateTimeToJD(date.year, date.month, date.day, 0, 0, 0, observer.site.zoneMinutes) + minutes / 1440.0 +
           date.deltaT / 86400.0;
}

// Prepares the tables so that the seven samples bracket jd, centred on it.
void CoverSaturnInstant(double jd) {
    const std::vector<double>& instants = saturnTables[0];
    if (!instants.empty() && jd >= instants.front() && jd <= instants.back()) return;
    PrepareSaturnTables(jd - 3 * kSaturnSampleStep, kSaturnSampleStep, kBodySaturn);
}

// The local date and time `minutes` after local midnight of the date.
void LocalInstant(int year, int month, int day, int minutes, int* y, int* mo, int* d, int* h, int* mi) {
    *y = year, *mo = month, *d = day, *h = 0, *mi = 0;
    AddMinutes(y, mo, d, h, mi, minutes);
}

// One phenomenon: a moon in one state from its first to its last minute, in minutes from
// the local midnight of the table's date.
struct Run {
    int slot = 0, kind = 0;
    int start = 0, end = 0;
};

void WriteRecord(int year, int month, int day, const Run& run, MoonEventRecord* out) {
    int y, mo, h;
    out->slot = run.slot;
    out->kind = run.kind;
    LocalInstant(year, month, day, run.start, &y, &mo, &out->startDay, &out->startHour, &out->startMinute);
    LocalInstant(year, month, day, run.end, &y, &mo, &out->endDay, &h, &out->endMinute);
    out->endHour = h;
}

// Minutes from the table's local midnight to a record's start or end; the record's day is
// within a day of the table's.
int RecordMinutes(int day, int hour, int minute, int tableYear, int tableMonth, int tableDay) {
    int offset = 0;
    if (day != tableDay) {
        int y = tableYear, m = tableMonth, d = tableDay, h = 0, mi = 0;
        AddMinutes(&y, &m, &d, &h, &mi, -1440);
        offset = day == d ? -1440 : 1440;
    }
    return offset + hour * 60 + minute;
}

}  // namespace

void MoonEventStates(const Observer& observer, int mode, const Instant& date, int minutes,
                     int states[kMoonEventSlots]) {
    std::fill(states, states + kMoonEventSlots, 0);
    if (mode == kJupiterMode) {
        int y, mo, d, h, mi;
        LocalInstant(date.year, date.month, date.day, minutes, &y, &mo, &d, &h, &mi);
        DrawJupiter(0, 0, observer, MakeInstant(observer, y, mo, d, h, mi), nullptr, nullptr, states, 0, 1, 1);
    } else if (mode == kSaturnMode) {
        const double jd = SaturnJde(observer, date, minutes);
        CoverSaturnInstant(jd);
        GetSaturnPhenomena(jd, states);
    }
}

int ComputeMoonEvents(const Observer& observer, int mode, const Instant& date, long* scans) {
    const int year = date.year, month = date.month, day = date.day;
    PlanetViewState& v = planetView;
    if (v.eventYear == year && v.eventMonth == month && v.eventDay == day) return 0;
    std::memset(v.moonEventTable, 0, sizeof v.moonEventTable);
    v.eventYear = year, v.eventMonth = month, v.eventDay = day;
    v.eventHour = v.hour, v.eventMinute = v.minute;
    long count = 0;
    bool reported = false;
    // The states of the five slots; one out of range is reported once and counts as none.
    auto states = [&](int minutes, int out[kMoonEventSlots]) {
        ++count;
        MoonEventStates(observer, mode, date, minutes, out);
        for (int slot = 0; slot < kMoonEventSlots; ++slot) {
            if (out[slot] >= 0 && out[slot] <= 5) continue;
            if (!reported) ShowMessage("Bad event", "");
            reported = true;
            out[slot] = 0;
        }
    };
    if (mode == kSaturnMode)
        PrepareSaturnTables(SaturnJde(observer, date, 0), kSaturnSampleStep, kBodySaturn);

    // Every minute of the day, up to 23:59, so that a phenomenon that begins late in the
    // evening is listed on its day: each run of one state is a phenomenon of its own,
    // however short, so that an eclipse of a few minutes before or after an occultation
    // keeps its own start and end. The busy indicator steps every few minutes.
    const int step = mode == kJupiterMode ? kJupiterStep : kSaturnStep;
    std::vector<Run> runs;
    int open[kMoonEventSlots];
    std::fill(open, open + kMoonEventSlots, -1);
    int now[kMoonEventSlots];
    for (int minute = 0; minute <= kLastMinuteOfDay; ++minute) {
        if (minute % step == 0) ShowBusy(1);
        states(minute, now);
        for (int slot = 0; slot < kMoonEventSlots; ++slot) {
            if (open[slot] >= 0 && runs[static_cast<std::size_t>(open[slot])].kind == now[slot]) {
                runs[static_cast<std::size_t>(open[slot])].end = minute;
                continue;
            }
            open[slot] = -1;
            if (now[slot] == 0) continue;
            open[slot] = static_cast<int>(runs.size());
            runs.push_back(Run{slot, now[slot], minute, minute});
        }
    }

    // A phenomenon in progress at either midnight: its other side minute by minute, at most
    // 12 hours out.
    for (Run& run : runs) {
        if (run.start == 0) {
            for (int moved = 0; moved < kMoonEventRefineLimit; ++moved) {
                states(run.start - 1, now);
                if (now[run.slot] != run.kind) break;
                --run.start;
            }
        }
        if (run.end == kLastMinuteOfDay) {
            for (int moved = 0; moved < kMoonEventRefineLimit; ++moved) {
                states(run.end + 1, now);
                if (now[run.slot] != run.kind) break;
                ++run.end;
            }
        }
    }

    // By moon, then by start.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        if (a.slot != b.slot) return a.slot < b.slot;
        return a.start < b.start;
    });
    // A day has at most 15 phenomena over the decades (Saturn near its ring plane crossing);
    // the table's 25 rows hold them all.
    const std::size_t kept = std::min(runs.size(), static_cast<std::size_t>(kMoonEventCount));
    for (std::size_t i = 0; i < kept; ++i) WriteRecord(year, month, day, runs[i], &v.moonEventTable[i]);
    if (mode == kSaturnMode) FreeSaturnTables();
    HideBusy();
    if (scans) *scans += count;
    return 1;
}

int MoonEventStart(const MoonEventRecord& record) {
    const PlanetViewState& v = planetView;
    return RecordMinutes(record.startDay, record.startHour, record.startMinute, v.eventYear, v.eventMonth,
                         v.eventDay);
}

int MoonEventEnd(const MoonEventRecord& record) {
    const PlanetViewState& v = planetView;
    return RecordMinutes(record.endDay, record.endHour, record.endMinute, v.eventYear, v.eventMonth, v.eventDay);
}

bool MoonEventListed(const MoonEventRecord& record, int filter) {
    if (record.startDay == 0) return false;
    if (filter > 0 && record.slot != filter - 1) return false;
    return MoonEventEnd(record) >= 0 && MoonEventStart(record) < 1440;
}

namespace {

void DrawText(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

void DrawBodyBar(const Observer& observer, int body, const char* name, int y, int rowHeight) {
    const PlanetViewState& v = planetView;
    BodyRecord record{};
    ComputePlanet(observer, MakeInstant(observer, v.year, v.month, v.day, 21, 0, 0),
                  preferences.word[pref::coordinateMode], &record, body);
    const RiseSetTimes events = ComputeRiseSet(observer, MakeInstant(observer, v.year, v.month, v.day),
                                               GetHorizonAltitude(), record.rightAscension, record.declination);
    DrawText(name, 0, y);
    int width = v.screenWidth, height = v.screenHeight;
    if (width <= 0 || height <= 0) GetScreenSize(&width, &height);
    DrawDayBar(Sx(43), y, width - Sx(55), rowHeight - Sx(3), -1.0f, static_cast<float>(events.rise),
               static_cast<float>(events.transit), static_cast<float>(events.set));
}

}  // namespace

void DrawMoonEvents(const Observer& observer) {
    PlanetViewState& v = planetView;
    const int mode = v.mode;
    if (mode != kJupiterMode && mode != kSaturnMode) return;
    const int hour = v.hour, minute = v.minute;
    ComputeMoonEvents(observer, mode, MakeInstant(observer, v.year, v.month, v.day));
    v.hour = hour, v.minute = minute;
    if (mode == kSaturnMode) FreeSaturnTables();
    HideBusy();
    SetPlanetColors();

    int width = v.screenWidth, height = v.screenHeight;
    if (width <= 0 || height <= 0) GetScreenSize(&width, &height);
    const int rowHeight = Sy(13) + Sx(3);
    int y = Sx(24);
    const Color previousText = SetTextColor(v.colours.foreground);
    const Color previousFore = SetForeColor(v.colours.stripBackground);
    const int previousTransparent = SetTextTransparent(1);
    const bool dayBars = height > Sy(240);
    if (dayBars) {
        DrawRectangle(Bounds{0, y, width, 2 * rowHeight}, 0);
        DrawBodyBar(observer, kBodySun, "Sun", y, rowHeight);
        y += rowHeight;
        DrawBodyBar(observer, mode == kJupiterMode ? kBodyJupiter : kBodySaturn,
                    mode == kJupiterMode ? "Jupiter" : "Saturn", y, rowHeight);
        y += rowHeight;
    }
    const int previousFont = SetFont(1);
    SetForeColor(v.colours.lightBand);
    DrawRectangle(Bounds{0, y, width, rowHeight}, 0);
    DrawText("Satellite", 0, y);
    DrawText("Start", Sx(kStartColumn), y);
    DrawText("End", Sx(kEndColumn), y);
    DrawText("Event", Sx(kEventColumn), y);
    y += rowHeight;
    SetFont(0);

    const char(*names)[10] = mode == kJupiterMode ? kJupiterEventMoons : kSaturnEventMoons;
    const int filter = mode == kSaturnMode ? v.saturnMoonFilter : 0;
    const int lastRow = dayBars ? height / rowHeight : 13;
    int written = 0;
    for (const MoonEventRecord& r : v.moonEventTable) {
        if (!MoonEventListed(r, filter)) continue;
        if (!dayBars && written >= lastRow) break;
        if (y + rowHeight > height) break;
        SetForeColor(written % 2 == 0 ? v.colours.lightBand
                                      : (preferences.word[pref::nightMode] ? platform::Rgb(0, 0, 0)
                                                                           : platform::Rgb(255, 255, 255)));
        DrawRectangle(Bounds{0, y, width, rowHeight}, 0);
        char text[16];
        DrawText(names[r.slot], 0, y);
        // A side on the day before or after is marked, so that a phenomenon running over
        // midnight is not read as ending before it begins.
        std::snprintf(text, sizeof text, "%02dh%02d%s", r.startHour % 100, r.startMinute % 100,
                      MoonEventStart(r) < 0 ? "-1" : "");
        DrawText(text, Sx(kStartColumn), y);
        std::snprintf(text, sizeof text, "%02dh%02d%s", r.endHour % 24, r.endMinute % 100,
                      MoonEventEnd(r) >= 1440 ? "+1" : "");
        DrawText(text, Sx(kEndColumn), y);
        DrawText(kMoonEventKinds[r.kind], Sx(kEventColumn), y);
        y += rowHeight;
        ++written;
    }
    if (written == 0) DrawText("No event", 0, y);
    SetFont(previousFont);
    SetTextTransparent(previousTransparent);
    SetForeColor(previousFore);
    SetTextColor(previousText);
}
