/*
 * Runs the MoonAssistant form: a mode popup switches between a phase calendar, the map form, a
 * feature's terminator dates, a list of features at the terminator, and three month tables (rise
 * and set, dark hours, Moon visibility). The state lives in the global moonAssistant. Every
 * command and key changes that state and then calls ShowMoonMode, which shows the mode's controls,
 * clears the content area and redraws it. The computations take their inputs as arguments and
 * return plain values, and the drawing code checks Shown() before it touches controls, so they
 * work without the window. Handlers reach these functions through RunForm, and the buffers are
 * freed by CloseMoonAssistant.
 */
#include "moon/moon_assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "astro/lunar_phases.h"
#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "moon/lunar_ephemeris.h"
#include "moon/moon_image.h"
#include "moon/moon_map.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/messages.h"
#include "shell/colour_scheme.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/date_time_form.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"
#include "sky/observing/drawing/object_pictures.h"
#include "sky/observing/sky_brightness.h"
#include "theories/moon_illumination.h"

int moonLayoutOffset = 0;

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace moon_assistant;

// The form's date and time, mode, popup rows, selections and terminator list. It outlives the
// window, so a reopened form keeps the date unless the device clock is followed.
MoonAssistantState moonAssistant;

namespace {

// The row index is stored directly as s.mode and also indexes kHelpTexts, so the order must stay
// the same as the mode numbers.
constexpr const char* kModeRows[7] = {"Calendar", "Map", "Features", "Terminator", "Rise and Set", "DarkHours",
                                      "Visibility"};
constexpr const char* kSizeRows[4] = {"All", ">40km", ">80km", ">120km"};
// Parallel to kSizeRows: for example, row 2 (">80km") passes a minimum diameter of 80 to
// ListTerminatorFeatures.
constexpr int kSizeKm[4] = {0, 40, 80, 120};
// Starts on Monday. (DayOfWeek + 6) % 7 maps a DayOfWeek of 1 to 'M' and 0 to the last 'S'.
constexpr const char* kWeekdays = "MTWTFSS";
constexpr int kTitleBand = 24;
constexpr int kBottomBar = 22;
constexpr int kGridTop = 46;
// 0.008333 h is 30 seconds. FormatMoonTableTime adds it before formatting and wraps the sum at 24
// h.
constexpr double kMinuteRounding = 0.008333;

// Help texts by mode (the map has none).
constexpr const char* kHelpTexts[7][2] = {
    {"\x95 Please click on the date field to change it or use Up and Down PDA keys.",
     "\x95 Tap on a Moon image to get more information."},
    {nullptr, nullptr},
    {"\x95 This assistant helps you to determine the best date and time to observe a moon feature i.e. when the "
     "terminator pass close to this feature.",
     "\x95 Use the popup lists to select and filter the feature."},
    {"\x95 This assistant selects the list of the visible moon features close to the terminator.",
     "\x95 The list can be sorted (by Size, Name or Feature Latitude) and filtered (by Size)."},
    {"\x95 This assistant displays Rise and Set time (local time) of the moon for the next month.",
     "\x95 Hyphens on a particular day mean there is no rise or set during this day."},
    {"\x95 This assistant displays Start and End times (local time) of the darkest period (sun below -18\xB0) of "
     "each night and when the moon is not up.",
     "\x95  Hyphens on a particular day mean there is not dark period."},
    {"\x95 This assistant displays  Start and End times (local time) when the moon is visible (sun below -18\xB0 "
     "and moon over 20\xB0 above the horizon).",
     "\x95  Hyphens on a particular day mean there is no time frame."},
};

// ReleaseControls releases exactly these, so any new control of the form must be listed here as
// well.
constexpr int kAllControls[] = {kTitle,    kModePopup, kModeList, kSizePopup, kSizeList,    kTypePopup,
                                kTypeList, kFeaturePopup, kFeatureList, kTerminatorList, kSortName, kSortSize,
                                kSortLatitude, kDate, kTime, kNow, kBack, kBackOther, kHelp, kPicture};

// Set through the handler table's window field and emptied by ReleaseControls. Shown() tests it,
// so control updates are skipped while no form is open.
Window formWindow_;

bool Shown() { return platform::IsWindow(formWindow_); }
MoonAssistantState& S() { return moonAssistant; }

// Hides first and then shows, so an id in both lists ends up shown.
void ShowControls(std::initializer_list<int> hidden, std::initializer_list<int> shown) {
    if (!Shown()) return;
    for (int id : hidden) HideObject(formWindow_, id);
    for (int id : shown) ShowObject(formWindow_, id);
}

void Text(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

// The form's date and time at the user's site.
Instant FormInstant() {
    const MoonAssistantState& s = S();
    return MakeInstant(CurrentObserver(), s.year, s.month, s.day, s.hour, s.minute);
}

// The UT Julian date that the terminator searches and list start from.
double FormJD() { return FormInstant().jdUt; }

// The form's date and time set to the device clock's, to the second.
void TakeDeviceClock(MoonAssistantState& s) {
    const Instant now = DeviceClockInstant(CurrentObserver());
    s.year = now.year, s.month = now.month, s.day = now.day;
    s.hour = now.hour, s.minute = now.minute, s.second = now.second;
}

// With firstOfMonth the date field shows day 1 for the month views, while s.day itself is kept.
// The % 100 keeps each time part to two digits in the field.
void ShowFormTime(bool firstOfMonth) {
    const MoonAssistantState& s = S();
    if (!Shown()) return;
    char text[40];
    FormatDate(text, firstOfMonth ? 1 : s.day, s.month, s.year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d", s.hour % 100, s.minute % 100);
    SetField(kTime, text);
}

// The content area between the title band and the bottom bar, cleared.
void ClearContent() {
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const platform::Color previous = SetForeColor(GetBackColor());
    FillRectangle(Bounds{0, Sy(kTitleBand), width, std::max(0, height - Sy(kTitleBand) - Sy(kBottomBar))});
    SetForeColor(previous);
}

// The rise or set of the body whose places come from `place`, at local midnights, for the
// day, with the limit altitude.
struct DayEvents {
    double rise = 0, transit = 0, set = 0;
    RiseSetStatus status = RiseSetStatus::kRisesAndSets;
    // True whenever the status is anything other than kRisesAndSets. The rise and set hours are
    // then not used as events.
    bool allDay = false;
};

// Takes the body's places at local midnight of the day before, the day and the day after (i - 1),
// so that ComputeRiseSetMoving can follow the moving body across the day.
template <typename Place>
DayEvents EventsOn(const Observer& observer, int year, int month, int day, double altitude, Place place) {
    double ra[3], dec[3];
    for (int i = 0; i < 3; ++i) {
        int y = year, m = month, d = day;
        AddDays(&y, &m, &d, i - 1);
        place(observer, &ra[i], &dec[i], y, m, d);
    }
    DayEvents e;
    const RiseSetTimes t = ComputeRiseSetMoving(observer, MakeInstant(observer, year, month, day), ra, dec, altitude);
    e.rise = t.rise, e.transit = t.transit, e.set = t.set;
    e.status = t.status;
    e.allDay = t.status != RiseSetStatus::kRisesAndSets;
    return e;
}

void MoonPlace(const Observer& observer, double* ra, double* dec, int y, int m, int d) {
    MoonPosition(observer, MakeInstant(observer, y, m, d), ra, dec);
}
void SunPlace(const Observer& observer, double* ra, double* dec, int y, int m, int d) {
    SunPosition(MakeInstant(observer, y, m, d), ra, dec);
}

// An open interval, so 0 and 24 and any negative no-event values are all rejected.
bool OnTheDay(double t) { return t > 0.0 && t < 24.0; }

// The spans above the limit over two days from their events (hours from the first day's
// midnight, 0 to 48).
std::vector<HourSpan> UpSpans(const DayEvents& first, const DayEvents& second) {
    struct Event {
        double t;
        bool rise;
    };
    std::vector<Event> events;
    const DayEvents* days[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        if (days[i]->allDay) continue;
        if (OnTheDay(days[i]->rise)) events.push_back({days[i]->rise + 24.0 * i, true});
        if (OnTheDay(days[i]->set)) events.push_back({days[i]->set + 24.0 * i, false});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
    // If the first event within the two days is a set, the body was up at hour 0. With no events
    // at all, it is up throughout only when the first day's status is kNeverSets. For example, a
    // rise at 20 and a set at 30 start with up false and give the span {20, 30}.
    bool up;
    if (!events.empty()) up = !events.front().rise;
    else up = first.status == RiseSetStatus::kNeverSets;
    std::vector<HourSpan> spans;
    double from = 0.0;
    for (const Event& e : events) {
        if (e.rise && !up) {
            from = e.t;
            up = true;
        } else if (!e.rise && up) {
            // Zero-length spans are dropped.
            if (e.t > from) spans.push_back({from, e.t});
            up = false;
        }
    }
    // Still up after the last event, so the span runs to the end of the second day.
    if (up) spans.push_back({from, 48.0});
    return spans;
}

// The gaps in [0, 48] between spans that are given in order of start, as UpSpans produces them.
// For example, {20, 30} gives {0, 20} and {30, 48}, and no spans give {0, 48}. Overlapping spans
// are merged through the max.
std::vector<HourSpan> Complement(const std::vector<HourSpan>& spans) {
    std::vector<HourSpan> out;
    double from = 0.0;
    for (const HourSpan& s : spans) {
        if (s.start > from) out.push_back({from, s.start});
        from = std::max(from, s.end);
    }
    if (from < 48.0) out.push_back({from, 48.0});
    return out;
}

}  // namespace

// ---- The computations ----------------------------------------------------------------------

std::vector<int> MoonCalendarPhaseDays(const Observer& observer, int year, int month) {
    const int zoneMinutes = observer.site.zoneMinutes;
    const int days = DaysInMonth(year, month);
    // One mark per day, all kNoPhaseMark to begin with. A month with zero or negative days returns
    // an empty vector.
    std::vector<int> marks(static_cast<std::size_t>(std::max(days, 0)), kNoPhaseMark);
    if (days <= 0) return marks;
    int y = year, m = month, d = 1;
    int lunation = 0;
    // Called with the flag 1 for the 1st of the month, to get the number of the lunation that the
    // following calls count from.
    GetMoonPhaseTime(observer, kPhaseNewMoon, 0, nullptr, nullptr, &lunation, 1, &d, &m, &y, 0, 0, nullptr);
    // The lunation nearest the 1st, and those around it, cover the month.
    for (int k = lunation - 1; k <= lunation + 2; ++k) {
        // Checks four lunations, from one before to two after, for new and full Moon, so any phase
        // that falls in the month is reached.
        for (const double phase : {kPhaseNewMoon, kPhaseFullMoon}) {
            int n = k;
            // The date is passed by pointer and may be written by the call, so it is reset before
            // each call.
            y = year, m = month, d = 1;
            const double jd = GetMoonPhaseTime(observer, phase, 0, nullptr, nullptr, &n, 0, &d, &m, &y, 0, 0, nullptr);
            int localYear = 0, localMonth = 0, localDay = 0;
            // The phase's UT Julian date is shifted by the zone to a local calendar date. For
            // example, 23:30 UT in a zone of +60 minutes falls on the next local day. Phases
            // outside the month are dropped.
            JDToDate(jd + zoneMinutes / 1440.0, &localYear, &localMonth, &localDay, nullptr, nullptr, nullptr);
            if (localYear == year && localMonth == month && localDay >= 1 && localDay <= days)
                marks[static_cast<std::size_t>(localDay - 1)] = phase == kPhaseFullMoon ? kFullMoonMark : kNewMoonMark;
        }
    }
    return marks;
}

// fractions carries one entry more than the days (DrawCalendar passes days + 1), because each day
// is compared with the next. The result has fractions.size() - 1 cells.
std::vector<MoonCalendarCell> MoonCalendarIcons(const std::vector<double>& fractions,
                                                const std::vector<int>& phaseDays) {
    std::vector<MoonCalendarCell> cells;
    bool fullMarked = false;
    for (std::size_t i = 0; i + 1 < fractions.size(); ++i) {
        const double p = fractions[i], q = fractions[i + 1];
        const int mark = i < phaseDays.size() ? phaseDays[i] : kNoPhaseMark;
        MoonCalendarCell c;
        c.percent = static_cast<int>(100.0 * p);
        if (mark == kFullMoonMark) {
            c.icon = kMoonIconFull;
            c.full = true;
            fullMarked = true;
        } else if (mark == kNewMoonMark) {
            c.icon = kMoonIconNew;
            c.isNew = true;
            fullMarked = false;
        } else {
            // The second argument is true only when the next day's fraction is higher and no
            // full-Moon mark has been seen since the start or since the last new-Moon mark. After
            // a full mark, the later days keep the other icon set even if the fractions wobble.
            c.icon = MoonSixthIcon(p, !(p >= q || fullMarked));
        }
        cells.push_back(c);
    }
    return cells;
}

// Recomputes the cell sizes the same way DrawCalendar does. It returns -1 for a tap outside the
// grid or past the second cell of the sixth row, and otherwise CalendarDayAt's value, which
// PenDown treats as no Moon when it is 0. For example, with a width of 160 (cells 22 wide), x = 50
// is column 2.
int MoonCalendarTapDay(int year, int month, int x, int y) {
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const int cellWidth = std::max(1, width / 7);
    const int cellHeight = std::max(18, (height - Sy(59)) / 6);
    const int top = Sy(kGridTop);
    if (y < top || y >= top + (height - Sy(68)) || x < 3) return -1;
    const int column = (x - 3) / cellWidth;
    const int row = (y - top) / cellHeight;
    if (column > 6 || row > 5 || (row == 5 && column > 1)) return -1;
    return CalendarDayAt(year, month, row, column);
}

std::string MoonDayInfoText(const Observer& observer, const Instant& on) {
    const int year = on.year, month = on.month, day = on.day;
    const MoonRiseSetDeclination moon = ComputeMoonRiseSetDeclination(observer, MakeInstant(observer, year, month, day));
    const double rise = moon.events.rise, transit = moon.events.transit, set = moon.events.set;
    const double dec = moon.declination;
    // About once a month the Moon misses a transit as it misses a rise and a set; far north
    // it stays up (or down) for days, and the hours given then (set 23.99 h) are no events.
    // Every figure of the text is of this day: without a transit, no magnitude at one.
    const RiseSetStatus status = moon.events.status;
    const bool risesAndSets = status == RiseSetStatus::kRisesAndSets;
    // A day with a transit but no rise or set (the Moon up all day) still shows the transit. A day
    // on which the Moon never rises shows none.
    const bool transits = status != RiseSetStatus::kNeverRises && OnTheDay(transit);
    char riseText[24] = "-----", transitText[24] = "-----", setText[24] = "-----", moonText[24] = "-----";
    if (risesAndSets && OnTheDay(rise)) HMSToStr(riseText, sizeof riseText, rise);
    if (transits) HMSToStr(transitText, sizeof transitText, transit);
    if (risesAndSets && OnTheDay(set)) HMSToStr(setText, sizeof setText, set);
    SkyModel model;
    if (transits) {
        // The sky brightness is taken at the transit hour truncated to whole hours.
        ComputeSkyBrightness(observer, MakeInstant(observer, year, month, day, static_cast<int>(transit), 0, 0),
                             SkyObserverOf(preferences), &model);
        std::snprintf(moonText, sizeof moonText, "%.2f", model.moonlightMagnitude);
    }
    // The visual limit is always taken at 23:00 local time, and the illumination is taken at
    // 12:00.
    ComputeSkyBrightness(observer, MakeInstant(observer, year, month, day, 23, 0, 0), SkyObserverOf(preferences),
                         &model);
    const double limit = model.limitingMagnitude;
    const double fraction = ComputeMoonIllumination(year, month, day, 12.0, observer.site.zoneMinutes, nullptr);
    char date[40];
    FormatDate(date, day, month, year);
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s:\n\x95 Rise       %s\n\x95 Transit   %s\n\x95 Set       %s\n\x95 Phase    %d%% at 12h\n"
                  "\x95 Dec       %d\xB0\n\nMagnitude\n\x95 Moon at transit %s\n\x95 Visual limit (23h) %.2f",
                  date, riseText, transitText, setText, static_cast<int>(100.0 * fraction), static_cast<int>(dec),
                  moonText, limit);
    return text;
}

// Intersects every night with every span and keeps the longest; on a tie the first one found wins.
// out may be null, and it is only written when an overlap is found.
bool LongestOverlap(const std::vector<HourSpan>& nights, const std::vector<HourSpan>& spans, HourSpan* out) {
    bool found = false;
    HourSpan best;
    for (const HourSpan& n : nights)
        for (const HourSpan& s : spans) {
            const double start = std::max(n.start, s.start), end = std::min(n.end, s.end);
            if (end > start && (!found || end - start > best.end - best.start)) {
                best = {start, end};
                found = true;
            }
        }
    if (found && out) *out = best;
    return found;
}

// kind 0 gives the Moon's rise and set. kind 1 gives the longest part of the night with the Moon
// down. kind 2 gives the longest part with the Moon above 20 degrees. Each day's events for the
// next day are kept as the following day's events for today, so only day 1 computes both.
std::vector<MoonTableRow> ComputeMoonMonthTable(const Observer& observer, int kind, int year, int month) {
    const int days = DaysInMonth(year, month);
    const double moonAltitude = kind == 2 ? 20.0 : kMoonRiseSetAltitude;
    std::vector<MoonTableRow> rows;
    DayEvents moonToday{}, sunToday{};
    for (int d = 1; d <= days; ++d) {
        ShowBusy(1);
        MoonTableRow row;
        row.day = d;
        row.weekday = kWeekdays[(DayOfWeek(year, month, d) + 6) % 7];
        row.icon = GetMoonPhaseBitmap(observer, MakeInstant(observer, year, month, d, 12));
        if (d == 1) moonToday = EventsOn(observer, year, month, d, moonAltitude, &MoonPlace);
        int ny = year, nm = month, nd = d;
        AddDays(&ny, &nm, &nd, 1);
        const DayEvents moonNext = EventsOn(observer, ny, nm, nd, moonAltitude, &MoonPlace);
        if (kind == 0) {
            row.hasStart = !moonToday.allDay && OnTheDay(moonToday.rise);
            row.hasEnd = !moonToday.allDay && OnTheDay(moonToday.set);
            row.start = moonToday.rise;
            row.end = moonToday.set;
        } else {
            if (d == 1) sunToday = EventsOn(observer, year, month, d, kAstronomicalTwilightAltitude, &SunPlace);
            const DayEvents sunNext = EventsOn(observer, ny, nm, nd, kAstronomicalTwilightAltitude, &SunPlace);
            // The night of the day: the Sun below -18 degrees between its noon and the next.
            std::vector<HourSpan> nights;
            // Pieces of darkness are clipped to run from the day's noon (12) to the next day's
            // noon (36). For example, darkness from 19.5 to 28.5 stays as it is, and a pre-dawn
            // piece from 0 to 4 is dropped.
            for (HourSpan n : Complement(UpSpans(sunToday, sunNext))) {
                n.start = std::max(n.start, 12.0);
                n.end = std::min(n.end, 36.0);
                if (n.end > n.start) nights.push_back(n);
            }
            const std::vector<HourSpan> moonUp = UpSpans(moonToday, moonNext);
            HourSpan window;
            if (LongestOverlap(nights, kind == 1 ? Complement(moonUp) : moonUp, &window)) {
                row.hasStart = row.hasEnd = true;
                row.start = window.start;
                row.end = window.end;
            }
            sunToday = sunNext;
        }
        moonToday = moonNext;
        rows.push_back(row);
    }
    HideBusy(1);
    return rows;
}

// Hours can run past 24 for events on the next day. For example, 25.5 becomes 25.508, which wraps
// to 1.508 h before formatting.
std::string FormatMoonTableTime(bool has, double hours) {
    if (!has) return "  -----";
    char text[24];
    HMSToStr(text, sizeof text, std::fmod(hours + kMinuteRounding, 24.0));
    return text;
}

// ---- The terminator list -------------------------------------------------------------------

void FreeTerminatorList() {
    moonAssistant.terminatorList.clear();
    moonAssistant.terminatorList.shrink_to_fit();
    moonAssistant.terminatorCount = 0;
}

// key 0 sorts by diameter, largest first; key 2 sorts by latitude, smallest first; any other key,
// and every tie, falls back to record index order. The count is capped by both the stored count
// and the list's size.
void SortTerminatorList(int key) {
    MoonAssistantState& s = S();
    const int count = std::min(s.terminatorCount, static_cast<int>(s.terminatorList.size()));
    struct Item {
        std::int32_t record;
        MoonFeatureRecord r;
    };
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        Item item{s.terminatorList[i], {}};
        GetMoonFeature(item.record, &item.r);
        items.push_back(item);
    }
    // Whole kilometres and tenths of a degree count as equal, which is not an ordering the
    // standard sorts may be given (10.2 ~ 10.9 ~ 11.5 but 10.2 < 11.5): a plain insertion
    // sort of the hundred entries keeps to the rule and cannot misbehave.
    const auto before = [key](const Item& a, const Item& b) {
        if (key == 0) {
            // The difference is truncated toward zero, so for example 30.9 and 30.2 km compare as
            // equal and are then ordered by record index.
            const int d = static_cast<int>(a.r.diameter - b.r.diameter);
            if (d != 0) return d > 0;
        } else if (key == 2) {
            const int d = static_cast<int>((a.r.latitude - b.r.latitude) * 10.0f);
            if (d != 0) return d < 0;
        }
        return a.record < b.record;
    };
    // Each item moves left for as long as it comes before its left neighbour. Equal items never
    // pass each other.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Item item = items[i];
        std::size_t j = i;
        for (; j > 0 && before(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
    for (int i = 0; i < count; ++i) s.terminatorList[i] = items[i].record;
}

// ---- Drawing the modes ---------------------------------------------------------------------

namespace {

void DrawCalendar() {
    MoonAssistantState& s = S();
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    // Stored in the state. MoonCalendarTapDay computes the same sizes on its own, so the two
    // formulas must stay identical.
    s.cellWidth = std::max(1, width / 7);
    s.cellHeight = std::max(18, (height - Sy(59)) / 6);
    ShowFormTime(true);
    const int top = Sy(kGridTop);
    const int days = DaysInMonth(s.year, s.month);
    const Observer observer = CurrentObserver();
    const int zone = observer.site.zoneMinutes;
    std::vector<double> fractions;
    // One day past the month, so that the last day also has a next day to compare with.
    for (int d = 1; d <= days + 1; ++d)
        fractions.push_back(ComputeMoonIllumination(s.year, s.month, d, 12.0, zone, nullptr));
    const std::vector<MoonCalendarCell> cells =
        MoonCalendarIcons(fractions, MoonCalendarPhaseDays(observer, s.year, s.month));
    const platform::Color fore = GetForeColor();
    const platform::Color previousText = SetTextColor(fore);
    const int previousTransparent = SetTextTransparent(1);
    for (int c = 0; c < 7; ++c) {
        const char letter[2] = {kWeekdays[c], 0};
        Text(letter, 3 + c * s.cellWidth + s.cellWidth / 2 - Sx(3), Sy(kTitleBand + 6));
    }
    // Every other row a shade towards the text colour.
    const platform::Color back = GetBackColor();
    // Seven parts background to one part text. For example, a background of 255 and text of 0 give
    // 223.
    const auto mix = [](int a, int b) { return (a * 7 + b) / 8; };
    const platform::Color shade =
        platform::Rgb(mix(platform::RedOf(back), platform::RedOf(fore)), mix(platform::GreenOf(back), platform::GreenOf(fore)),
                      mix(platform::BlueOf(back), platform::BlueOf(fore)));
    for (int r = 1; r < 6; r += 2) {
        SetForeColor(shade);
        DrawRectangle(Bounds{3, top + r * s.cellHeight, 7 * s.cellWidth, s.cellHeight}, 0);
    }
    SetForeColor(fore);
    for (int d = 1; d <= days; ++d) {
        const int column = CalendarColumn(s.year, s.month, d);
        // Offset by the column of the 1st. For example, with the 1st in column 3, day 10 falls in
        // row (3 + 9) / 7 = 1.
        const int row = (CalendarColumn(s.year, s.month, 1) + d - 1) / 7;
        const int x = 3 + column * s.cellWidth, y = top + row * s.cellHeight;
        const MoonCalendarCell& c = cells[d - 1];
        DrawBitmapMasked(c.icon, x + (s.cellWidth - Sx(16)) / 2, y + Sy(1));
        char text[16];
        // New and full Moon days show the icon alone, with no percentage.
        if (!c.full && !c.isNew) {
            std::snprintf(text, sizeof text, "%02d%%", c.percent);
            Text(text, x + Sx(2), y + Sy(18));
        }
        std::snprintf(text, sizeof text, "%02d", d);
        Text(text, x + Sx(2), y + s.cellHeight - Sy(13));
    }
    SetForeColor(fore);
    for (int r = 0; r <= 6; ++r) DrawLine(3, top + r * s.cellHeight, 3 + 7 * s.cellWidth, top + r * s.cellHeight);
    for (int c = 0; c <= 7; ++c) DrawLine(3 + c * s.cellWidth, top, 3 + c * s.cellWidth, top + 6 * s.cellHeight);
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
}

// The large picture's part around a feature, with the feature circled; the tiles unshaded
// when the picture cannot be rendered.
void DrawCloseUp(const MoonFeatureRecord& r, Bounds box) {
    const double beta = -r.latitude * kDegToRadRounded, eta = r.longitude * kDegToRadRounded;
    // Projects the feature onto the large picture, with 0 longitude and 0 latitude at 480, 480.
    // The latitude is negated as for the terminator list.
    const int column = static_cast<int>(480.0 * (1.0 + std::sin(eta) * std::cos(beta)));
    const int row = static_cast<int>(480.0 * (1.0 - std::sin(beta)));
    DrawWindow* image = RenderMoonImage(2, FormInstant(), 0, 0);
    // The source origin is clamped so that the box stays inside the picture. The circle is then
    // drawn at the feature's offset from that origin, which may not be the centre of the box.
    const int sx = std::clamp(column - box.width / 2, 0, std::max(0, kMoonLargeSize - box.width));
    const int sy = std::clamp(row - box.height / 2, 0, std::max(0, kMoonLargeSize - box.height));
    if (image) {
        CopyBits(image, GetDrawWindow(), Bounds{sx, sy, box.width, box.height}, box.x, box.y, 0);
    } else {
        // Without a rendered image, the nine 320-pixel tiles are laid out as a 3 by 3 grid,
        // shifted by the same origin.
        for (int i = 0; i < 9; ++i) DrawBitmap(kMoonFirstTile + i, box.x - sx + (i % 3) * 320, box.y - sy + (i / 3) * 320);
    }
    FreeMoonImage();
    const platform::Color previous = SetForeColor(preferences.word[pref::nightMode] ? GetHighlightColor() : 0);
    // The radius is never less than 10 pixels.
    DrawCircle(box.x + column - sx, box.y + row - sy, std::max(10, r.radius + 4 * GetDpiFactor()));
    SetForeColor(previous);
}

void DrawWholeMoon(const MoonFeatureRecord& r, Bounds box) {
    DrawWindow* image = RenderMoonImage(1, FormInstant(), 0, 0);
    if (image) {
        platform::StretchBlit(GetDrawWindow()->dc, box.x, box.y, box.width, box.height, image->dc, 0, 0, image->width,
                              image->height);
    } else {
        DrawBitmapScaled(kMoonSmallPicture, box.x, box.y, static_cast<double>(box.width) / kMoonSmallSize);
    }
    FreeMoonImage();
    // The feature's stored column and row are in kMoonFeatureFrame units and are scaled to the
    // box.
    const int cx = box.x + r.column * box.width / kMoonFeatureFrame;
    const int cy = box.y + r.row * box.height / kMoonFeatureFrame;
    const platform::Color previous = SetForeColor(preferences.word[pref::nightMode] ? GetHighlightColor() : 0);
    DrawCircle(cx, cy, Sx(4));
    SetForeColor(previous);
}

void DrawFeatureFacts(const MoonFeatureRecord& r, int x, int y) {
    char text[64];
    Text("Information", x, y);
    // Shown with the sign flipped, which is the same change the searches make.
    std::snprintf(text, sizeof text, "Latitude  %.1f\xB0", -static_cast<double>(r.latitude));
    Text(text, x, y + Sy(14));
    std::snprintf(text, sizeof text, "Longitude %.1f\xB0", static_cast<double>(r.longitude));
    Text(text, x, y + Sy(28));
    std::snprintf(text, sizeof text, "Diameter  %.1f km", static_cast<double>(r.diameter));
    Text(text, x, y + Sy(42));
    if (Shown()) {
        // The picture button only appears when the feature has a picture.
        if (FindObjectPicture(r.name, kPictureFolderMoon, 0)) ShowObject(formWindow_, kPicture);
        else HideObject(formWindow_, kPicture);
    }
}

void DrawFeaturesPanel() {
    MoonAssistantState& s = S();
    // The index is shared with the map, whose taps may have put its filter back to "All".
    BuildMoonFeatureIndex();
    if (moonFeatureIndex.typeRow != s.typeRow) ApplyMoonTypeFilter(s.typeRow);
    ShowFormTime(false);
    if (Shown()) FillList(FindListView(formWindow_, kFeatureList), nullptr, moonFeatureIndex.runCount);
    MoonFeatureRecord r;
    const int top = Sy(kGridTop);
    if (!GetIndexedMoonFeature(s.featureRow, &r)) {
        Text("Can't find data", Sx(4), top);
        return;
    }
    if (Shown()) {
        SetPopupLabel(kFeaturePopup, r.name);
        SetListSelection(kFeatureList, s.featureRow);
    }
    DrawFeatureFacts(r, Sx(4), top);
    DrawCloseUp(r, Bounds{Sx(122), top, Sx(116), Sy(116)});
    DrawWholeMoon(r, Bounds{Sx(4), top + Sy(62), Sx(110), Sy(110)});
    const double rise = FindFeatureSunrise(FormJD(), r.longitude, -r.latitude);
    // The sunset search starts 0.05 day after the sunrise so that it does not converge back onto
    // the sunrise. It is skipped when no sunrise was found.
    const double set = rise == kNoFeatureEvent ? kNoFeatureEvent : FindFeatureSunset(rise + 0.05, r.longitude, -r.latitude);
    const int y = top + Sy(180);
    Text("Terminator dates", Sx(4), y);
    const int zone = CurrentObserver().site.zoneMinutes;
    Text(("Rise " + FormatFeatureEvent(rise, zone)).c_str(), Sx(4), y + Sy(14));
    Text(("Set  " + FormatFeatureEvent(set, zone)).c_str(), Sx(4), y + Sy(28));
}

void DrawTerminatorPanel() {
    MoonAssistantState& s = S();
    if (s.terminatorList.empty()) {
        try {
            // Allocated lazily at full capacity. On failure the list is left empty and shown with
            // no rows.
            s.terminatorList.assign(kTerminatorCapacity, 0);
        } catch (const std::bad_alloc&) {
            ShowMessage("Can't allocated memory for feature list.", "");
            s.terminatorCount = 0;
            if (Shown()) FillList(FindListView(formWindow_, kTerminatorList), nullptr, 0);
            return;
        }
    }
    ShowFormTime(false);
    s.terminatorCount = ListTerminatorFeatures(FormJD(), s.terminatorList.data(), kTerminatorCapacity,
                                               kSizeKm[std::clamp(s.sizeRow, 0, 3)], kTerminatorAltitude);
    // A selection beyond the new count is dropped.
    if (s.terminatorRow >= s.terminatorCount) s.terminatorRow = -1;
    if (Shown()) {
        FillList(FindListView(formWindow_, kTerminatorList), nullptr, s.terminatorCount);
        if (s.terminatorRow >= 0) SetListSelection(kTerminatorList, s.terminatorRow);
    }
    const int x = Sx(122), top = Sy(kGridTop);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", s.hour, s.minute);
    Text(text, x, top);
    MoonFeatureRecord r;
    // With no valid selection, only the time is drawn.
    if (s.terminatorRow < 0 || !GetMoonFeature(s.terminatorList[s.terminatorRow], &r)) return;
    DrawFeatureFacts(r, x, top + Sy(14));
    DrawCloseUp(r, Bounds{x, top + Sy(76), Sx(116), Sy(116)});
}

void DrawMonthTable(int kind) {
    const MoonAssistantState& s = S();
    ShowFormTime(true);
    const std::vector<MoonTableRow> rows = ComputeMoonMonthTable(CurrentObserver(), kind, s.year, s.month);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const int top = Sy(kTitleBand + 2);
    // The content height is split evenly among the rows, with at least 1 pixel per row.
    const int rowHeight = std::max(1, (height - top - Sy(kBottomBar)) / std::max<int>(1, static_cast<int>(rows.size())));
    const int previousFont = GetFont();
    const platform::Color previousText = SetTextColor(GetForeColor());
    const int previousTransparent = SetTextTransparent(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MoonTableRow& r = rows[i];
        const int y = top + static_cast<int>(i) * rowHeight;
        char text[16];
        std::snprintf(text, sizeof text, "%c", r.weekday);
        Text(text, Sx(4), y);
        std::snprintf(text, sizeof text, "%d", r.day);
        Text(text, Sx(16), y);
        // The icon is scaled to the row but never enlarged past its own size.
        DrawBitmapScaled(r.icon, Sx(36), y, std::min(1.0, rowHeight / 16.0 / std::max(1.0, screenScale.vertical)));
        Text(FormatMoonTableTime(r.hasStart, r.start).c_str(), Sx(70), y);
        Text(FormatMoonTableTime(r.hasEnd, r.end).c_str(), Sx(150), y);
    }
    SetTextTransparent(previousTransparent);
    SetTextColor(previousText);
    SetFont(previousFont);
}

// Also resets the mode to the calendar. The return value is always true and is not used.
bool DatabaseMissing() {
    ShowMessage("Moon database not found.\nPlease install velkarion_moon.ppc", "This module can't be used.");
    S().mode = kCalendar;
    if (Shown()) SetPopupList(kModePopup, kModeList, kCalendar);
    return true;
}

}  // namespace

void ShowMoonMode() {
    MoonAssistantState& s = S();
    if (Shown()) SetPopupList(kModePopup, kModeList, s.mode);
    // When the database is missing, the mode has already been set back to the calendar, so the
    // switch below draws the calendar.
    if ((s.mode == kFeatures || s.mode == kTerminator) && GetMoonFeatureCount() <= 0) DatabaseMissing();
    switch (s.mode) {
    case kMap:
        // The mode is reset before leaving, so that returning to this form shows the calendar and
        // not the map again.
        s.mode = kCalendar;
        GotoForm(FormId::MoonMap);
        return;
    case kFeatures:
        ShowControls({kPicture, kSizePopup, kSortName, kSortSize, kSortLatitude, kTerminatorList, kBackOther},
                     {kDate, kTime, kNow, kBack, kTypePopup, kFeaturePopup});
        ClearContent();
        DrawFeaturesPanel();
        return;
    case kTerminator:
        ShowControls({kPicture, kTypePopup, kFeaturePopup, kBackOther},
                     {kTerminatorList, kDate, kNow, kTime, kBack, kSizePopup, kSortName, kSortSize, kSortLatitude});
        ClearContent();
        DrawTerminatorPanel();
        return;
    case kRiseSet:
    case kDarkHours:
    case kVisibility:
        ShowControls({kPicture, kSizePopup, kSortName, kSortSize, kSortLatitude, kTypePopup, kFeaturePopup,
                      kTerminatorList, kBackOther, kTime},
                     {kNow, kDate, kBack});
        ClearContent();
        DrawMonthTable(s.mode - kRiseSet);
        return;
    default:
        s.mode = kCalendar;
        ShowControls({kPicture, kSizePopup, kSortName, kSortSize, kSortLatitude, kTypePopup, kFeaturePopup,
                      kTerminatorList, kBackOther, kTime},
                     {kNow, kDate, kBack});
        ClearContent();
        DrawCalendar();
        return;
    }
}

namespace {

void EditFormTime() {
    MoonAssistantState& s = S();
    // A changed date clears the terminator selection, whose list will be rebuilt. Either way the
    // form is flagged and invalidated for a redraw.
    if (EditDateTime(&s.year, &s.month, &s.day, &s.hour, &s.minute, &s.second)) s.terminatorRow = -1;
    if (Shown()) *FormRedrawFlag(FormId::MoonAssistant) = 1, platform::InvalidateRect(formWindow_, nullptr, false);
}

void StepSelection(int* row, int count, int key) {
    // PageUp and Down move to the next row, and any other key to the previous one. With a count of
    // 0 the row becomes -1.
    if (key == platform::kKeyPageUp || key == platform::kKeyDown) *row = std::min(*row + 1, count - 1);
    else *row = std::max(*row - 1, 0);
}

void ShowHelp() {
    // The map mode has no text, so nothing is shown for it.
    const int mode = std::clamp(S().mode, 0, 6);
    if (kHelpTexts[mode][0]) ShowMessage(kHelpTexts[mode][0], kHelpTexts[mode][1]);
}

}  // namespace

// Returns 1 for an id the form handles, even when it ignored the input, and 0 for anything else.
int MoonAssistantCommand(int id) {
    MoonAssistantState& s = S();
    switch (id) {
    case kModeList: {
        const int row = GetListSelection(kModeList);
        // Out-of-range rows, including -1 when nothing is selected, are ignored.
        if (row < 0 || row > 6) return 1;
        s.mode = row;
        s.terminatorRow = -1;
        // The cached Moon image is released on every mode change.
        FreeMoonImage();
        ShowMoonMode();
        return 1;
    }
    case kSizeList: {
        const int row = GetListSelection(kSizeList);
        if (row < 0 || row > 3 || row == s.sizeRow) return 1;
        s.sizeRow = row;
        SetPopupList(kSizePopup, kSizeList, row);
        s.terminatorRow = -1;
        ShowMoonMode();
        return 1;
    }
    case kTypeList: {
        const int row = GetListSelection(kTypeList);
        if (row < 0 || row > 6 || row == s.typeRow) return 1;
        s.typeRow = row;
        s.featureRow = 0;
        SetPopupList(kTypePopup, kTypeList, row);
        // The index must exist before the type filter is applied to it.
        BuildMoonFeatureIndex();
        ApplyMoonTypeFilter(row);
        ShowMoonMode();
        return 1;
    }
    case kFeatureList: {
        const int row = GetListSelection(kFeatureList);
        if (row >= 0) s.featureRow = row;
        ShowMoonMode();
        return 1;
    }
    case kTerminatorList: {
        const int row = GetListSelection(kTerminatorList);
        if (row == s.terminatorRow) return 1;
        s.terminatorRow = row;
        ShowMoonMode();
        return 1;
    }
    case kSortName:
    case kSortSize:
    case kSortLatitude:
        if (s.mode != kTerminator) return 1;
        // Maps the buttons to sort keys: name to 1 (record order), size to 0, latitude to 2.
        SortTerminatorList(id == kSortName ? 1 : id == kSortSize ? 0 : 2);
        ClearContent();
        // The sorted list as it stands, without searching again.
        if (Shown()) RedrawList(FindListView(formWindow_, kTerminatorList));
        ShowMoonMode();
        return 1;
    case kNow:
        TakeDeviceClock(s);
        s.terminatorRow = -1;
        ShowMoonMode();
        return 1;
    case kBack:
    case kBackOther: GoBackForm(); return 1;
    case kPicture: {
        MoonFeatureRecord r;
        bool have = false;
        if (s.mode == kFeatures) have = GetIndexedMoonFeature(s.featureRow, &r) != 0;
        else if (s.mode == kTerminator && s.terminatorRow >= 0 && s.terminatorRow < s.terminatorCount)
            have = GetMoonFeature(s.terminatorList[s.terminatorRow], &r) != 0;
        if (have) {
            int width = 0, height = 0;
            GetScreenSize(&width, &height);
            ShowObjectPicture(r.name, 0, 0, width, height, 1, kPictureFolderMoon, 0);
        }
        return 1;
    }
    case kHelp: ShowHelp(); return 1;
    case kDate:
    case kTime: EditFormTime(); return 1;
    default: return 0;
    }
}

int MoonAssistantKey(int key) {
    MoonAssistantState& s = S();
    const bool forward = key == platform::kKeyPageDown || key == platform::kKeyUp;
    switch (s.mode) {
    case kFeatures: StepSelection(&s.featureRow, moonFeatureIndex.runCount, key); break;
    case kTerminator:
        StepSelection(&s.terminatorRow, s.terminatorCount, key);
        if (Shown() && s.terminatorRow >= 0) SetListSelection(kTerminatorList, s.terminatorRow);
        break;
    default:
        // The month steps across the year boundary. For example, from December forward goes to
        // January of the next year.
        if (forward) s.month = s.month == 12 ? (++s.year, 1) : s.month + 1;
        else s.month = s.month == 1 ? (--s.year, 12) : s.month - 1;
        // Keeps the day valid. For example, the 31st of January becomes the 28th or 29th in
        // February.
        s.day = std::min(s.day, DaysInMonth(s.year, s.month));
        break;
    }
    ShowMoonMode();
    return 1;
}

// Called both from Destroy and from CloseCommand, so it must be safe to call when the buffers are
// already released.
void CloseMoonAssistant() {
    FreeMoonImage();
    FreeTerminatorList();
    FreeMoonIndexBuffer();
}

int LayoutMoonAssistant(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    // Returns 0, and moves nothing, when GetResizeDelta reports no delta.
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    MoveObject(dialog, kBack, 0, dy, 0, 0);
    for (int id : {kDate, kTime, kNow}) MoveObject(dialog, id, dx, dy, 0, 0);
    for (int id : {kHelp, kPicture}) MoveObject(dialog, id, dx, 0, 0, 0);
    MoveObject(dialog, kTerminatorList, 0, 0, 0, dy);
    return 1;
}

namespace {

void InitMoonAssistant() {
    MoonAssistantState& s = S();
    // In time update mode 0 the device clock is taken each time the form is drawn. Otherwise the
    // observing date is copied only while s.year is still -1, and after that the form keeps its
    // own date.
    if (preferences.word[pref::timeUpdateMode] == 0) {
        TakeDeviceClock(s);
    } else if (s.year == -1) {
        const ObservingDateTime& t = observingDateTime;
        s.year = t.year, s.month = t.month, s.day = t.day, s.hour = t.hour, s.minute = t.minute;
        s.second = 0;
    }
    PushFormHistory(FormId::MoonAssistant);
    ShowMoonMode();
}

void DrawFeatureRow(int row, Bounds rect, int, int) {
    MoonFeatureRecord r;
    if (GetIndexedMoonFeature(row, &r)) DrawMoonFeatureRow(r, rect);
}

void DrawTerminatorRow(int row, Bounds rect, int, int) {
    const MoonAssistantState& s = S();
    MoonFeatureRecord r;
    // Rows are checked against the stored count, and the row is drawn clipped to its rectangle.
    if (row < 0 || row >= s.terminatorCount || !GetMoonFeature(s.terminatorList[row], &r)) return;
    ClipRectangle(rect);
    DrawMoonFeatureRow(r, rect);
    ResetClip();
}

void MakeControls(Window w) {
    MoonAssistantState& s = S();
    InitTitle(w, kTitle, "MoonAssistant");
    // -1 when the bitmap resource does not exist.
    const auto bitmap = [](int id) { return platform::FindBitmapEntry(id) ? id : -1; };
    InitButton(w, kNow, bitmap(120), 0, 0);
    InitButton(w, kBack, bitmap(5074), 0, 0);
    InitButton(w, kBackOther, bitmap(5074), 0, 0);
    InitButton(w, kHelp, bitmap(5076), 0, 0);
    InitButton(w, kPicture, bitmap(1941), 0, 0);
    for (int id : {kSortName, kSortSize, kSortLatitude}) InitButton(w, id, -1, 0, 0);
    for (int i = 6; i >= 0; --i) AppendListItem(w, kModeList, kModeRows[i]);
    for (int i = 3; i >= 0; --i) AppendListItem(w, kSizeList, kSizeRows[i]);
    for (int i = 6; i >= 0; --i) AppendListItem(w, kTypeList, kMoonTypeRows[i]);
    InitPopupList(w, kModePopup, kModeList, -1, 0, s.mode);
    InitPopupList(w, kSizePopup, kSizeList, -1, 0, s.sizeRow);
    InitPopupList(w, kTypePopup, kTypeList, -1, 0, s.typeRow);
    InitPopupList(w, kFeaturePopup, kFeatureList, 0, 12, -1);
    InitField(w, kDate, 0);
    InitField(w, kTime, 0);
    InitList(w, kTerminatorList, 0, -1, 1);
}

void ReleaseControls(Window w) {
    *FormRedrawFlag(FormId::MoonAssistant) = 1;
    for (int id : kAllControls) ReleaseControl(w, id);
    // The handle is cleared only when it belongs to the window being closed.
    if (formWindow_ == w) formWindow_ = Window{};
}

void PenDown(int x, int y) {
    const MoonAssistantState& s = S();
    if (s.mode != kCalendar) return;
    const int day = MoonCalendarTapDay(s.year, s.month, x, y);
    if (day < 0) return;
    // A tap inside the grid but on no day.
    if (day == 0) {
        ShowMessage("Please click on one Moon.", "");
        return;
    }
    const Observer observer = CurrentObserver();
    ShowMessage(MoonDayInfoText(observer, MakeInstant(observer, s.year, s.month, day)).c_str(), "");
}

}  // namespace

namespace {

LResult DrawItem(Window w, int list, const platform::DrawItemInfo* item) {
    if (list == kFeatureList) DrawOwnerListItem(w, item, &DrawFeatureRow);
    else if (list == kTerminatorList) DrawOwnerListItem(w, item, &DrawTerminatorRow);
    return 1;
}

LResult FieldTap(Window w, int id) {
    if (id == kDate || id == kTime) DrawOnForm(w, [] { EditFormTime(); });
    return 1;
}

LResult OnPenDown(Window w, int x, int y) {
    DrawOnForm(w, [x, y] { PenDown(x, y); });
    return 1;
}

LResult Key(Window w, int key) {
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown && key != platform::kKeyUp &&
        key != platform::kKeyDown)
        return 0;
    DrawOnForm(w, [key] { MoonAssistantKey(key); });
    return 1;
}

void Destroy(Window w) {
    ReleaseControls(w);
    CloseMoonAssistant();
}

void CloseCommand(Window w) {
    CloseMoonAssistant();
    ReleaseControls(w);
}

LResult Command(Window w, int id, int list) {
    switch (id) {
    // Command 1 is handled as the back button.
    case 1: MoonAssistantCommand(kBack); return 1;
    case kModePopup:
    case kSizePopup:
    case kTypePopup:
    case kFeaturePopup:
        // The closed list must not paint the old screen back over the new view.
        DrawOnFormAfterPopup(w, [list] { MoonAssistantCommand(list); });
        return 1;
    default: DrawOnForm(w, [id] { MoonAssistantCommand(id); }); return 1;
    }
}

constexpr FormHandlers kMoonAssistantHandlers = {
    .formId = FormId::MoonAssistant,
    .window = &formWindow_,
    .makeControls = &MakeControls,
    .layout = &LayoutMoonAssistant,
    .draw = &InitMoonAssistant,
    .key = &Key,
    .penDown = &OnPenDown,
    .fieldTap = &FieldTap,
    .command = &Command,
    .drawItem = &DrawItem,
    .close = &ReleaseControls,
    .closeCommand = &CloseCommand,
    .destroy = &Destroy,
};

}  // namespace

// The window procedure: every message goes to RunForm with the handler table above.
LResult MoonAssistant(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kMoonAssistantHandlers, w, message, wParam, lParam);
}
