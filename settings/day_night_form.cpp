/*
 * Draws the Day and Night form: a world map with the night side shaded for the observing instant,
 * the site and time fields, on screens taller than Sy(240) the day and night lengths with twilight
 * rise and set rows, and on larger screens a sky view centred on the Sun. The form's state lives
 * in dayNight and dayNightWindow, and RunForm dispatches window messages through
 * kDayNightHandlers. Pen drags on the map, page keys and the date, time and Now controls all
 * change the observing time through SetObservingDateTime and then call RefreshDayNightForm.
 * RefreshDayNightForm draws the map before the fields because DrawDayNightMap stores the equation
 * of time that ShowFields writes.
 */
#include "settings/day_night_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/gfx_context.h"
#include "platform/messages.h"
#include "settings/site_form.h"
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
#include "shell/utilities.h"
#include "sky/engine/chart_services.h"
#include "sky/engine/sky_view_chart.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace day_night;

// Shared by every function here: the screen size, the map's x, the pen drag's last point, the
// held-key flag, the cached sky view offscreen, and the Sun figures the map stores for the fields.
DayNightState dayNight;

namespace {

// A held page key steps the date at most a year per press, so that a key whose release
// is never seen cannot hold the form for ever.
constexpr int kMostHeldSteps = 366;
// The Sun's centre for the day and night lengths, and the three twilight rows.
constexpr double kTwilightAltitudes[3] = {-6.0, -12.0, -18.0};
// Fills the map only when no cached map bitmap of the needed size exists, and it passes through
// NightColour first.
constexpr platform::Color kSeaColour = platform::Rgb(40, 70, 140);

// Set by Prepare and cleared by ReleaseDayNightControls only when that same dialog is released;
// InitDayNightForm shows the controls only while it is a live window.
Window dayNightWindow;

// The map is 120 x 60 units, so each pixel column spans 3/u degrees of longitude; the unit is
// never below 1 so the map never collapses to nothing.
int MapUnit() {
    const int u = GetDpiFactor();
    return u < 1 ? 1 : u;
}

// Uses the same top, Sy(24), that RefreshDayNightForm draws the map at, so pen hit tests match the
// picture.
Bounds MapRect() { return Bounds{dayNight.mapX, Sy(24), MapUnit() * 120, MapUnit() * 60}; }

// Day count of the low-precision Sun series (the day-count rule of the series).
long SeriesDayCount(int day, int month, int year) {
    // Worked case: 1 Jan 2000 takes the second branch, c = 1999/4 = 499, giving 31 + 730000 + 1 -
    // 46 + 499 = 730485. GetSunLowPrecision turns that into 36525 days and GetSubsolarLongitude
    // into 8036.
    long c;
    if (month >= 3) c = static_cast<long>(0.25 * year) - static_cast<long>(0.4 * month + 2.3);
    else c = (year - 1) / 4;
    return 31L * month + 365L * year + day - 46 + c;
}

// "hh" "mm" of local hours, the clock wrapped into one day.
void ClockText(char* out, std::size_t size, const char* prefix, double hours) {
    // The remainder is negative for negative hours, so it is lifted by a day: -0.5 h gives -30,
    // then 1410, written as "23h30m". A full 24 h wraps to "00h00m", which is why
    // ComputeDayNightRows overwrites full days and nights.
    long minutes = std::lround(hours * 60.0) % 1440;
    if (minutes < 0) minutes += 1440;
    std::snprintf(out, size, "%s%02ldh%02ldm", prefix, minutes / 60, minutes % 60);
}

// rise, transit and set are hours on the local clock and mean something only when status is
// kRisesAndSets.
struct SunDay {
    RiseSetStatus status = RiseSetStatus::kRisesAndSets;
    double rise = 0, transit = 0, set = 0;
    bool AllDay() const { return status != RiseSetStatus::kRisesAndSets; }
    // Above the altitude the whole day (midnight sun) rather than below it.
    bool AllDayAbove() const { return status == RiseSetStatus::kNeverSets; }
};

// The callers point ra and dec at the day before the date, so the places on either side of the
// date are also available to ComputeRiseSetMoving.
SunDay SunEvents(const Observer& observer, const double ra[3], const double dec[3], int year, int month, int day,
                 double altitude) {
    const RiseSetTimes t = ComputeRiseSetMoving(observer, MakeInstant(observer, year, month, day), ra, dec, altitude);
    return SunDay{t.status, t.rise, t.transit, t.set};
}

// A set before the rise means the day runs past midnight: rise 20h and set 4h give -16 + 24 = 8 h.
double DayLength(const SunDay& d) {
    if (d.AllDay()) return d.AllDayAbove() ? 24.0 : 0.0;
    double length = d.set - d.rise;
    if (length < 0.0) length += 24.0;
    return length;
}

void DrawTextAt(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

void DrawTextRows() {
    const int top = Sy(213);
    // The area is cleared first because the text is drawn transparently and would otherwise pile
    // over the previous drawing.
    Bounds area{0, top, dayNight.screenWidth, dayNight.screenHeight - top};
    FillRectangle(area);
    DayNightRows rows;
    const Observer observer = CurrentObserver();
    ComputeDayNightRows(observer, CurrentInstant(observer), &rows);
    const int x = Sx(5);
    const int line = Sy(13);
    SetFont(2);
    const int previousTransparent = SetTextTransparent(1);
    DrawTextAt("Day length", x, top);
    DrawTextAt(rows.dayLength, x + Sx(100), top);
    DrawTextAt(rows.lengthChange, x + Sx(180), top);
    DrawTextAt("Night length", x, top + line);
    DrawTextAt(rows.nightLength, x + Sx(100), top + line);
    const int header = top + line + Sy(14);
    DrawTextAt("Rise", x + Sx(115), header);
    DrawTextAt("Set", x + Sx(192), header);
    const char* const names[3] = {"Civil day", "Nautical day", "Astronomical day"};
    for (int i = 0; i < 3; ++i) {
        const int y = header + (i + 1) * line;
        DrawTextAt(names[i], x, y);
        DrawTextAt(rows.rise[i], x + Sx(100), y);
        DrawTextAt(rows.set[i], x + Sx(180), y);
    }
    SetTextTransparent(previousTransparent);
}

// The sky view centred on the Sun, with the chart's display words it needs for the
// drawing only.
void DrawSunSkyView() {
    // Portrait places the view under the five text rows (rows of Sy(13) from Sy(213), the Sy(14)
    // header gap and an Sy(4) margin); landscape places it right of the map. The height always
    // runs down to the Sy(22) bottom bar.
    const int w = dayNight.screenWidth, h = dayNight.screenHeight;
    const bool portrait = h > w;
    Bounds area;
    if (portrait) area = Bounds{0, Sy(213) + Sy(13) * 5 + Sy(14) + Sy(4), w, 0};
    else area = Bounds{MapUnit() * 120, Sy(24), w - MapUnit() * 120, 0};
    area.height = h - Sy(22) - area.y;
    if (area.width <= 0 || area.height <= 0) return;
    // The cached offscreen was made for the previous area, so it is dropped when the width or
    // height changes.
    if (dayNight.skyView && (dayNight.skyViewArea.width != area.width || dayNight.skyViewArea.height != area.height)) {
        DeleteOffscreen(dayNight.skyView);
        dayNight.skyView = nullptr;
    }
    dayNight.skyViewArea = area;
    double ra = 0, dec = 0;
    const Observer observer = CurrentObserver();
    SunPosition(CurrentInstant(observer), &ra, &dec);
    SkyViewOptions options = EmbeddedSkyViewOptions();
    options.objDrilldown = 0;
    options.hideCompass = 1;
    DrawEmbeddedSkyView(observer, CurrentInstant(observer), dayNight.skyView, area, ra, dec, 3, options);
    SetNightMode(1);
}

void ShowFields() {
    // Reads the global site and observing time directly; the longitude is west positive, so values
    // of zero or more are written with W.
    const ObserverLocation& site = observerLocation;
    const ObservingDateTime& t = observingDateTime;
    char text[64];
    char name[13];
    std::snprintf(name, sizeof name, "%.12s", site.name);
    SetField(kSiteName, name);
    char degrees[32];
    DMSToStr(degrees, sizeof degrees, std::fabs(site.longitude));
    std::snprintf(text, sizeof text, "%s%c", degrees, site.longitude >= 0 ? 'W' : 'E');
    SetField(kLongitude, text);
    DMSToStr(degrees, sizeof degrees, std::fabs(site.latitude));
    std::snprintf(text, sizeof text, "%s%c", degrees, site.latitude >= 0 ? 'N' : 'S');
    SetField(kLatitude, text);
    FormatDate(text, t.day, t.month, t.year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
    SetField(kTime, text);
    int y = t.year, mo = t.month, d = t.day, h = t.hour, mi = t.minute;
    // Universal time is the clock minus the zone: 14:30 with a zone of 60 minutes gives 13:30.
    AddMinutes(&y, &mo, &d, &h, &mi, -site.zoneMinutes);
    std::snprintf(text, sizeof text, "%02d:%02d", h, mi);
    SetField(kUniversalTime, text);
    // Integer division drops the minutes, so a zone of -330 minutes is shown as -5.
    std::snprintf(text, sizeof text, "%+d", site.zoneMinutes / 60);
    SetField(kZone, text);
    const Observer observer = CurrentObserver();
    const double lst = LocalSiderealTime(observer, CurrentInstant(observer));
    // The rounding can reach 1440 just before sidereal midnight, and the remainder wraps it to
    // 00:00.
    const long lstMinutes = std::lround(lst * 60.0) % 1440;
    std::snprintf(text, sizeof text, "%02ld:%02ld", lstMinutes / 60, lstMinutes % 60);
    SetField(kSiderealTime, text);
    // The sign is written on its own: a difference under a minute keeps it.
    const long seconds = std::lround(std::fabs(dayNight.equationOfTime) * 60.0);
    std::snprintf(text, sizeof text, "%s%02ldm%02lds", dayNight.equationOfTime < 0 ? "-" : "", seconds / 60,
                  seconds % 60);
    SetField(kEquationOfTime, text);
    double ra = 0, dec = 0;
    SunPosition(CurrentInstant(CurrentObserver()), &ra, &dec);
    std::snprintf(text, sizeof text, "%d\xB0", ToIntChecked(dec, 0));
    SetField(kSunDeclination, text);
}

void ObservingTimeMoved(int year, int month, int day, int hour, int minute) {
    // The seconds of the current observing time are kept, since the steps work in whole minutes.
    SetObservingDateTime(year, month, day, hour, minute, observingDateTime.second);
}

void StepDays(int days) {
    ObservingDateTime t = observingDateTime;
    AddDays(&t.year, &t.month, &t.day, days);
    ObservingTimeMoved(t.year, t.month, t.day, t.hour, t.minute);
}

void StepMinutes(int minutes) {
    ObservingDateTime t = observingDateTime;
    AddMinutes(&t.year, &t.month, &t.day, &t.hour, &t.minute, minutes);
    ObservingTimeMoved(t.year, t.month, t.day, t.hour, t.minute);
}

}  // namespace

// ---- The Sun for the map -----------------------------------------------------------------

double GetSubsolarLongitude(int day, int month, int year, double utHour) {
    // e is in seconds of time, and dividing by 240 (seconds per degree) turns it into degrees.
    // With e = 0, 6 h UT gives 270 and 0 h gives 180; only one turn is taken off, and exactly 360
    // stays.
    const double n = static_cast<double>(SeriesDayCount(day, month, year));
    const double l = ((n + utHour / 24.0 - 722449.0) * 0.98564734 + 279.306) * kDegToRad;
    const double e = 595.63 * std::sin(2 * l) - 429.266 * std::cos(l) - 104.55 * std::sin(l) - 2.283 * std::cos(2 * l) +
                     18.7333 * std::cos(3 * l) + 4.6 * std::sin(3 * l) - 13.2 * std::sin(4 * l) - std::cos(5 * l) -
                     std::sin(5 * l) / 3.0 + 0.5 * std::sin(6 * l) + 0.231;
    double result = e / 240.0 + (utHour / 24.0 + 0.5) * 360.0;
    if (result > 360.0) result -= 360.0;
    return result;
}

double GetSunLowPrecision(int day, int month, int year, double utHour) {
    // n counts days from the series' epoch (36525 on 1 Jan 2000), q splits it into four-year
    // cycles, m is an angle in degrees, and l1 and l2 add two sine terms. The result is the Sun's
    // declination in degrees, with the arcsine taken as atan(s / sqrt(1 - s^2)).
    const double n = static_cast<double>(SeriesDayCount(day, month, year) - 693960);
    const double q = n / 1461.0;
    const double k = std::trunc(q);
    const double m = (q - k) * 1440.02509 + k * 0.0307572 + utHour * 0.04106935416666667 + 356.6498973;
    constexpr double kFactor = 0.0174529870873242;
    const double l1 = m + 1.91233 * std::sin(m * kFactor);
    const double l2 = l1 + 0.02 * std::sin(l1 * 0.0349059741746484);
    double lambda = l2 + 282.55462;
    lambda = (lambda / 360.0 - std::floor(lambda / 360.0)) * 360.0;
    const double t = (year - 2000) * 0.01;
    const double epsilon = GetMeanObliquity(t);
    const double s = std::sin(epsilon * kDegToRad) * std::sin(lambda * kDegToRad);
    return std::atan(s / std::sqrt(1.0 - s * s)) / kDegToRad + 0.00075;
}

int GetTerminatorLatitude(int longitude, double k) {
    // Solves tan(latitude) = -cos(longitude) x k with k = 1 / tan(declination). For a declination
    // of 20 degrees, k is about 2.747: at relative longitude 0 the result is about -70, and at 90
    // it is 0.
    const double c = std::cos(longitude * kDegToRad);
    if (std::isinf(k)) {
        // The Sun on the equator: day from pole to pole within 90 degrees of its meridian.
        if (std::fabs(c) < 1e-12) return 0;
        // Each side of the meridians 90 degrees away lies wholly at one pole: a positive cosine
        // with a positive k gives -90.
        return (c > 0) == (k > 0) ? -90 : 90;
    }
    // Rounded half away from zero, so the southern terminator is not pulled toward the equator.
    return ToIntChecked(std::round(std::atan(-c * k) / kDegToRad), 0);
}

// ---- The map ---------------------------------------------------------------------------------

void DrawDayNightMap(const Observer& observer, const Instant& when, int x, int y) {
    const int year = when.year, month = when.month, day = when.day;
    const int u = MapUnit();
    const int width = u * 120, height = u * 60;
    // The map is rebuilt in a fresh offscreen on every call; if allocation fails, a message is
    // shown and nothing is drawn.
    DrawWindow* map = CreateOffscreenDIB(width, height, 16);
    if (!map) {
        ShowMessage("Can't allocate offscreen window", "");
        return;
    }
    DrawWindow* const target = SetDrawWindow(map);
    if (const DrawWindow* picture = CachedBitmapAt(u == 1 ? 1221 : kSmallMapBitmap, width, height)) {
        platform::CopyBlit(map->dc, 0, 0, width, height, picture->dc, 0, 0);
    } else {
        SetForeColor(NightColour(kSeaColour));
        DrawRectangle(Bounds{0, 0, width, height}, 0);
    }

    // Universal hours as a fraction: 14:30 with a zone of 60 minutes gives 14 + (30 - 60) / 60 =
    // 13.5.
    const double h = when.hour + (when.minute - observer.site.zoneMinutes) / 60.0 + when.second / 3600.0;
    const double subsolar = GetSubsolarLongitude(day, month, year, h);
    const int declination = ToIntChecked(GetSunLowPrecision(day, month, year, h), 0);
    // At 12 h UT the base term is exactly 360, so what remains is e / 240 brought near zero. 360.5
    // wraps to 0.5, giving 2 minutes; 359.5 exceeds 5 and becomes -0.5, giving -2 minutes, at 4
    // minutes per degree.
    double e = GetSubsolarLongitude(day, month, year, 12.0);
    if (e > 5.0) e -= 360.0;
    dayNight.utHour = static_cast<float>(h);
    dayNight.subsolarLongitude = static_cast<float>(subsolar);
    dayNight.declination = declination;
    dayNight.equationOfTime = static_cast<float>(4.0 * e);

    // c is the Sun's column in degrees from the left edge, kept within 0..360: a subsolar value of
    // 270 gives -90, then 270.
    int c = 180 - ToIntChecked(subsolar + 0.5, 0);
    if (c < 0) c += 360;
    if (c > 360) c -= 360;
    // k is infinite with the Sun on the equator; the terminator then follows the two
    // meridians 90 degrees from it (GetTerminatorLatitude).
    const double k = declination == 0 ? std::numeric_limits<double>::infinity()
                                      : 1.0 / std::tan(declination * kDegToRad);
    // With the Sun north of the equator, night runs from the terminator down to the bottom row;
    // otherwise it runs from the top row down to the terminator.
    const bool nightBelow = declination >= 0;
    // Every pixel column is shaded from its own terminator, so no column of the night side
    // stays blank; a held key draws solid lines, quicker than blending.
    for (int column = 0; column < width; ++column) {
        const int degreesFromLeft = ToIntChecked(column * 3.0 / u, 0);
        const int relative = degreesFromLeft - c;
        // Latitude to row: the equator lies at 30u and each degree is u/3 pixels, so +90 maps to
        // row 0 and -90 to row 60u.
        const int row = 30 * u - ToIntChecked(GetTerminatorLatitude(relative, k) * u / 3.0, 0);
        const int from = nightBelow ? std::max(row, 0) : 0;
        const int to = nightBelow ? height - 1 : std::min(row, height - 1);
        // A terminator that lies wholly off the map on the lit side leaves the column unshaded.
        if (from > to) continue;
        if (dayNight.keyRepeat) {
            SetForeColor(platform::Rgb(0, 0, 0));
            DrawLine(column, from, column, to);
        } else {
            for (int py = from; py <= to; ++py) BlendPixel(column, py, platform::Rgb(0, 0, 0), 100);
        }
    }
    // The previous draw target is restored before the copy, so the map lands on the form and not
    // on itself.
    SetDrawWindow(target);
    CopyBits(map, GetDrawWindow(), Bounds{0, 0, width, height}, x, y, 0);
    // The Sun symbol sits at the subsolar column and the declination's row, using the same scale
    // as the terminator rows.
    DrawSymbolIcon(0, 0, x + ToIntChecked(c * u / 3.0, 0), y + 30 * u - ToIntChecked(declination * u / 3.0 + 0.5, 0));
    DeleteOffscreen(map);
}

// ---- The rows of text ---------------------------------------------------------------------

void ComputeDayNightRows(const Observer& observer, const Instant& date, DayNightRows* rows) {
    const int year = date.year, month = date.month, day = date.day;
    // The Sun at the local midnights from two days before to the day after.
    double ra[4], dec[4];
    // Four midnights are needed because yesterday's events use days -2..0 and today's use days
    // -1..+1.
    for (int i = 0; i < 4; ++i) {
        int y = year, m = month, d = day;
        AddDays(&y, &m, &d, i - 2);
        SunPosition(MakeInstant(observer, y, m, d), &ra[i], &dec[i]);
    }
    int py = year, pm = month, pd = day;
    AddDays(&py, &pm, &pd, -1);
    const SunDay yesterday = SunEvents(observer, ra, dec, py, pm, pd, kSunRiseSetAltitude);
    const SunDay today = SunEvents(observer, ra + 1, dec + 1, year, month, day, kSunRiseSetAltitude);
    const double length = DayLength(today);
    ClockText(rows->dayLength, sizeof rows->dayLength, ": ", length);
    // A day that never ends would wrap to 00h00m in ClockText, so it is written as 24h00m; the
    // night row below does the same.
    if (length >= 24.0) std::snprintf(rows->dayLength, sizeof rows->dayLength, ": 24h00m");
    ClockText(rows->nightLength, sizeof rows->nightLength, ": ", 24.0 - length);
    if (length <= 0.0) std::snprintf(rows->nightLength, sizeof rows->nightLength, ": 24h00m");
    rows->lengthChange[0] = '\0';
    if (!today.AllDay() && !yesterday.AllDay()) {
        // A day changes by at most an hour or so; the clamp keeps the text in its field.
        const int seconds = std::clamp(RoundChecked((length - DayLength(yesterday)) * 3600.0, 0), -5999, 5999);
        const int magnitude = seconds < 0 ? -seconds : seconds;
        std::snprintf(rows->lengthChange, sizeof rows->lengthChange, " %c%02dm%02ds", seconds < 0 ? '-' : '+',
                      magnitude / 60, magnitude % 60);
    }
    // A crossing that falls on the day before or after is no time of this date: the Sun
    // stands elsewhere then today.
    auto onTheDay = [](double hours) { return hours >= 0.0 && hours < 24.0; };
    // The rise text carries the ": " separator and the set text has none, matching the column
    // layout in DrawTextRows.
    for (int i = 0; i < 3; ++i) {
        const SunDay d = SunEvents(observer, ra + 1, dec + 1, year, month, day, kTwilightAltitudes[i]);
        if (d.AllDay() || !onTheDay(d.rise))
            std::snprintf(rows->rise[i], sizeof rows->rise[i], ": --h--m");
        else
            ClockText(rows->rise[i], sizeof rows->rise[i], ": ", d.rise);
        if (d.AllDay() || !onTheDay(d.set))
            std::snprintf(rows->set[i], sizeof rows->set[i], "--h--m");
        else
            ClockText(rows->set[i], sizeof rows->set[i], "", d.set);
    }
}

// ---- The form ------------------------------------------------------------------------------

void RefreshDayNightForm() {
    // Everything is drawn offscreen and shown at once. The text rows need a height above Sy(240);
    // the sky view needs a height above Sy(320) or a width above Sx(320).
    BeginOffscreenDraw(false);
    const Observer observer = CurrentObserver();
    DrawDayNightMap(observer, CurrentInstant(observer), dayNight.mapX, Sy(24));
    ShowFields();
    if (dayNight.screenHeight > Sy(240)) DrawTextRows();
    if (dayNight.screenHeight > Sy(320) || dayNight.screenWidth > Sx(320)) DrawSunSkyView();
    EndOffscreenDraw();
}

void InitDayNightForm() {
    // Records the form in the history, then takes the screen size that the later drawing uses for
    // layout.
    PushFormHistory(FormId::DayNight);
    GetScreenSize(&dayNight.screenWidth, &dayNight.screenHeight);
    dayNight.mapX = 0;
    if (platform::IsWindow(dayNightWindow)) {
        for (int id : {kSiteName, kLongitude, kLatitude, kDate, kZone, kTime, kUniversalTime, kSiderealTime,
                       kEquationOfTime, kSunDeclination, kNow, kOk})
            ShowObject(dayNightWindow, id);
    }
    RefreshDayNightForm();
}

int HandleDayNightPenDown(int x, int y) {
    // Only a press inside the map starts a drag, and it records the reference point for
    // TrackDayNightPen.
    dayNight.penDown = PointInRect(x, y, MapRect());
    if (!dayNight.penDown) return 0;
    dayNight.penX = x;
    dayNight.penY = y;
    return 1;
}

int TrackDayNightPen(int x, int y) {
    if (!dayNight.penDown) return 0;
    const int dx = x - dayNight.penX, dy = y - dayNight.penY;
    // An axis counts only when it is more than twice the other: dx 10 with dy 3 steps the time
    // back 50 minutes, while dx 10 with dy 6 does nothing and keeps the old reference, so the
    // motion builds up.
    if (std::abs(dx) > 2 * std::abs(dy)) {
        // A drag to the right goes back in time, 5 minutes a pixel.
        StepMinutes(5 * (dayNight.penX - x));
    } else if (std::abs(dy) > 2 * std::abs(dx)) {
        // A vertical move steps 5 days per move event whatever its length; downward goes forward.
        StepDays(y > dayNight.penY ? 5 : -5);
    } else {
        return 0;
    }
    dayNight.penX = x;
    dayNight.penY = y;
    RefreshDayNightForm();
    ObservingTimeChanged();
    return 1;
}

int HandleDayNightTap(int x, int y) {
    // Lifting the pen always ends the drag, but the form is refreshed only for a drag that began
    // and ends on the map.
    const bool wasDown = dayNight.penDown != 0;
    dayNight.penDown = 0;
    if (!wasDown || !PointInRect(x, y, MapRect())) return 0;
    RefreshDayNightForm();
    return 1;
}

int HandleDayNightKey(int key) {
    if (key != platform::kKeyPageUp && key != platform::kKeyPageDown) {
        // Any other key clears the held state so the map goes back to blended shading.
        dayNight.keyRepeat = 0;
        return 0;
    }
    dayNight.keyRepeat = 1;
    int steps = 0;
    // At least one step is always taken; stepping then goes on while the key is held, up to
    // kMostHeldSteps.
    do {
        StepDays(key == platform::kKeyPageUp ? -1 : 1);
        RefreshDayNightForm();
    } while (++steps < kMostHeldSteps && IsNavKeyDown());
    dayNight.keyRepeat = 0;
    // The last refresh comes after keyRepeat is cleared, so the final map is drawn with blending
    // instead of solid lines.
    RefreshDayNightForm();
    ObservingTimeChanged();
    return 1;
}

int HandleDayNightCommand(int id) {
    switch (id) {
    case kOk:
        CloseDayNightForm();
        GoBackForm();
        return 1;
    case kInfo:
        ShowMessage("Display Day and Night shadow on earth.",
                    "\x95 Use left side pda keys to change date,\n\x95 Use right side pda keys to change time or drag "
                    "your stylus on the map.");
        return 1;
    case kDate:
    case kTime: {
        ObservingDateTime t = observingDateTime;
        // The picker works on a copy, and the observing time changes only when the edit is
        // confirmed.
        if (EditDateTime(&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second)) {
            SetObservingDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
            ObservingTimeChanged();
        }
        // The program may have quit under the picker (a popup list of the picker took the
        // quit): the form is gone with its fields.
        if (platform::IsWindow(GetActiveForm())) RefreshDayNightForm();
        return 1;
    }
    case kNow: {
        const Instant t = DeviceClockInstant(CurrentObserver());
        SetObservingDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
        ObservingTimeChanged();
        RefreshDayNightForm();
        return 1;
    }
    default:
        return 0;
    }
}

// Also clears the drag and held-key state so a reopened form starts without a stale drag.
void CloseDayNightForm() {
    if (dayNight.skyView) DeleteOffscreen(dayNight.skyView);
    dayNight.skyView = nullptr;
    dayNight.penDown = 0;
    dayNight.keyRepeat = 0;
}

// Only when the size changed: OK moves down with the height and Info moves right with the width.
int LayoutDayNightForm(Window dialog, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    MoveObject(dialog, kOk, 0, dy, 0, 0);
    MoveObject(dialog, kInfo, dx, 0, 0, 0);
    return 1;
}

void ReleaseDayNightControls(Window dialog) {
    *FormRedrawFlag(FormId::DayNight) = 1;
    for (int id : {kTitle, kInfo, kSiteName, kLongitude, kLatitude, kDate, kZone, kTime, kNow, kUniversalTime,
                   kSiderealTime, kEquationOfTime, kSunDeclination, kOk})
        ReleaseControl(dialog, id);
    // Leaves the handle alone when another dialog of this form is released.
    if (dayNightWindow == dialog) dayNightWindow = Window{};
}

namespace {

void Prepare(Window w) { dayNightWindow = w; }

void MakeControls(Window w) {
    InitTitle(w, kTitle, "Day&&Night");
    InitHelpAndBackButtons(w, kInfo, kOk);
    for (int id : {kSiteName, kLatitude, kLongitude, kDate, kZone, kTime, kUniversalTime, kSiderealTime,
                   kEquationOfTime, kSunDeclination})
        InitField(w, id, 0);
    InitButton(w, kNow, 120, 0, 0);
}

LResult Key(Window w, int key) {
    // Other keys are left to the default handling.
    if (key != 33 && key != 34 && (key < 37 || key > 40)) return 0;
    DrawOnForm(w, [&] {
        HandleDayNightKey(key);
        if (platform::IsWindow(w)) DrawTitleUnderline(w, GetDrawDC());
    });
    // The screen is saved after the key's drawing and title underline are done.
    SaveScreen();
    return 1;
}

LResult PenDown(Window, int x, int y) {
    HandleDayNightPenDown(x, y);
    return 1;
}

LResult PenMove(Window w, int x, int y) {
    // Moves with no drag in progress are passed on unhandled.
    if (!dayNight.penDown) return 0;
    DrawOnForm(w, [&] { TrackDayNightPen(x, y); });
    return 1;
}

LResult PenUp(Window w, int x, int y) {
    DrawOnForm(w, [&] { HandleDayNightTap(x, y); });
    return 1;
}

LResult FieldTap(Window w, int id) {
    // Taps on other fields are swallowed without action.
    if (id != kDate && id != kTime) return 1;
    EraseWindow(w);
    DrawOnForm(w, [id] { HandleDayNightCommand(id); });
    return 1;
}

void Close(Window w) {
    CloseDayNightForm();
    ReleaseDayNightControls(w);
}

LResult Command(Window w, int id, int) {
    switch (id) {
    // Id 1 is handled the same as kOk.
    case 1:
    case kOk:
        HandleDayNightCommand(kOk);
        return 1;
    case kInfo:
        HandleDayNightCommand(kInfo);
        return 1;
    case kNow:
        EraseWindow(w);
        DrawOnForm(w, [] { HandleDayNightCommand(kNow); });
        return 1;
    default:
        return 0;
    }
}

// The table RunForm uses to route each message of the form to the handlers above.
constexpr FormHandlers kDayNightHandlers = {
    .formId = FormId::DayNight,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .layout = &LayoutDayNightForm,
    .draw = &InitDayNightForm,
    .bottomBar = 1,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .fieldTap = &FieldTap,
    .command = &Command,
    .close = &Close,
};

}  // namespace

// The window procedure; every message goes through RunForm with the table above.
LResult DayNight(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kDayNightHandlers, w, message, wParam, lParam);
}
