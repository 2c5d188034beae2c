#include "settings/darkness_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "astro/numerical_tools.h"
#include "astro/planetary_theory.h"
#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "catalog/databases.h"
#include "catalog/object_lookup.h"
#include "catalog/records.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "shell/time_bar.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"

using platform::Rgb;

namespace {

constexpr double kBandAltitudes[3] = {-1.0, -6.0, -18.0};
// The hours of the chart's span that the bands may fill: 14:00 and 10:00 the next morning.
constexpr double kFirstBandHour = 14.0, kLastBandHour = 34.0;
constexpr const char* kMonthInitials[12] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

struct Colours {
    platform::Color background, bands[3], set, rise, transit, hourLines, labels;
};

Colours ChartColours() {
    const bool night = preferences.word[pref::nightMode] > 0;
    const int level = GetNightLevel();
    Colours c;
    // At night the day is a red of its own, above the twilight's, so that it stands apart
    // from the black of the night; the bands keep under half the labels' night red, which
    // the month initials cross, and the curves are shades of that red apart from each other.
    c.background = night ? Rgb(level / 2, 0, 0) : Rgb(102, 102, 153);
    c.bands[0] = night ? Rgb(level * 2 / 5, 0, 0) : Rgb(51, 102, 204);
    c.bands[1] = night ? Rgb(level / 4, 0, 0) : Rgb(0, 0, 102);
    c.bands[2] = Rgb(0, 0, 0);
    c.set = night ? Rgb(level * 3 / 5, 0, 0) : Rgb(150, 255, 0);
    c.rise = night ? Rgb(level * 4 / 5, 0, 0) : Rgb(255, 255, 0);
    c.transit = night ? Rgb(level, 0, 0) : Rgb(255, 0, 0);
    c.hourLines = night ? Rgb(60, 0, 0) : Rgb(60, 60, 102);
    c.labels = night ? Rgb(level, 0, 0) : Rgb(220, 200, 40);
    return c;
}

void Text(const char* text, int x, int y) { DrawString(text, static_cast<int>(std::strlen(text)), x, y); }

// One curve of the object: the point of the previous column, if it had one.
struct Curve {
    platform::Color colour;
    bool had = false;
    int x = 0, y = 0;
};

void PlotCurvePoint(Curve& curve, double hours, int x, const DarknessChartGeometry& g) {
    double at;
    if (hours >= 14.0) at = hours;
    else if (hours <= 10.0) at = hours + 24.0;
    else {
        curve.had = false;
        return;
    }
    const int y = g.y0 + ToIntChecked(at * g.pixelsPerHour, 0);
    SetForeColor(curve.colour);
    if (curve.had) DrawLine(curve.x, curve.y, x, y);
    else DrawPixel(x, y);
    curve.had = true;
    curve.x = x;
    curve.y = y;
}

// The legend along the bottom of the chart, under the 10h line: "Sun Set" in a framed box,
// the object's curves and the two deep bands, each item whole, on a second row above when
// the first is full, so that nothing runs off the right edge or under the bottom bar.
void DrawLegend(const char* name, bool withObject, const Colours& c, int width, int bottom) {
    SetFont(4);
    const int previousTransparent = SetTextTransparent(1);
    const platform::Color previousText = SetTextColor(c.labels);
    const int cell = std::max(1, platform::GetTextMetrics(GetDrawDC()).height);
    const int rowHeight = cell + Sy(1);
    auto textWidth = [](const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); };
    if (withObject && name && *name) Text(name, (width - textWidth(name)) / 2, Sy(26));

    enum Kind { kBox, kCurve, kSwatch };
    struct Item {
        const char* label;
        Kind kind;
        platform::Color colour;
    };
    Item items[6];
    int count = 0;
    items[count++] = {"Sun Set", kBox, c.labels};
    if (withObject) {
        items[count++] = {"Transit", kCurve, c.transit};
        items[count++] = {"Set", kCurve, c.set};
        items[count++] = {"Rise", kCurve, c.rise};
    }
    items[count++] = {"Twilight", kSwatch, c.bands[1]};
    items[count++] = {"Night", kSwatch, c.bands[2]};

    const int mark = std::min(Sx(8), cell - 2);
    const int gap = Sx(6), left = Sx(2), right = width - Sx(2);
    int x = left, y = bottom - rowHeight;
    for (int i = 0; i < count; ++i) {
        const Item& item = items[i];
        const int textX = item.kind == kBox ? x + Sx(2) : x + mark + Sx(2);
        const int end = textX + textWidth(item.label) + (item.kind == kBox ? Sx(2) : 0);
        if (end > right && x > left) {  // a new row above
            x = left;
            y -= rowHeight;
            --i;
            continue;
        }
        switch (item.kind) {
        case kBox:
            SetForeColor(c.labels);
            DrawFrame(Bounds{x, y, end - x, cell});
            break;
        case kCurve:
            SetForeColor(item.colour);
            DrawLine(x, y + cell / 2, x + mark, y + cell / 2);
            break;
        case kSwatch: {
            const Bounds swatch{x, y + (cell - mark) / 2, mark, mark};
            SetForeColor(item.colour);
            DrawRectangle(swatch, 0);
            SetForeColor(c.labels);
            DrawFrame(swatch);
            break;
        }
        }
        Text(item.label, textX, y);
        x = end + gap;
    }
    SetTextColor(previousText);
    SetTextTransparent(previousTransparent);
}

}  // namespace

namespace {

// The Sun through the night that follows a date at the observer's site, on a clock
// offsetMinutes ahead of UT: its apparent places at the clock's midnights starting the date,
// the next day and the day after, through which its place at any instant of the night is
// interpolated, and the Greenwich sidereal time at the first of them.
struct SunNightPlaces {
    double ra[3] = {}, dec[3] = {};  // hours, degrees
    double siderealDegrees = 0.0;
    double latitude = 0.0, longitude = 0.0;  // degrees, west positive
};

SunNightPlaces GetSunNightPlaces(const Observer& observer, int year, int month, int day, int offsetMinutes) {
    SunNightPlaces places;
    places.latitude = observer.site.latitude;
    places.longitude = observer.site.longitude;
    // Sidereal time at Greenwich's meridian at the midnight starting the date in the zone.
    Observer greenwich = observer;
    greenwich.site.longitude = 0.0f;
    greenwich.site.zoneMinutes = static_cast<std::int16_t>(offsetMinutes);
    places.siderealDegrees = LocalSiderealTime(greenwich, MakeInstant(greenwich, year, month, day)) * 15.0;
    for (int i = 0; i < 3; ++i) {
        int y = year, m = month, d = day;
        AddDays(&y, &m, &d, i);
        const double deltaT = ObserverDeltaT(observer, JulianDay0h(y, m, d));
        const double jd = DateTimeToJD(y, m, d, 0, 0, 0, offsetMinutes) + deltaT / 86400.0;
        FullPosition sun{};
        SunPositionFull(&sun, (jd - kJ2000) / 36525.0);
        places.ra[i] = sun.rightAscension * 12.0 / kPi;
        places.dec[i] = sun.declination * kRadToDeg;
    }
    // One run of right ascension through the three days, across 24 h.
    for (int i = 1; i < 3; ++i)
        if (places.ra[i] < places.ra[i - 1] - 12.0) places.ra[i] += 24.0;
    return places;
}

// The Sun's hour angle (degrees, -180..180) and altitude (degrees) at t days after the
// clock's midnight starting the date.
struct SunAt {
    double hourAngle, altitude;
};

SunAt SunAtTime(const SunNightPlaces& p, double t) {
    const double ra = Interpolate3(p.ra[0], p.ra[1], p.ra[2], t - 1.0);
    const double dec = Interpolate3(p.dec[0], p.dec[1], p.dec[2], t - 1.0) * kDegToRad;
    double h = std::fmod(p.siderealDegrees + 360.985647 * t - p.longitude - 15.0 * ra, 360.0);
    if (h > 180.0) h -= 360.0;
    if (h < -180.0) h += 360.0;
    const double phi = p.latitude * kDegToRad;
    const double sinAltitude = std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(h * kDegToRad);
    return SunAt{h, std::asin(std::clamp(sinAltitude, -1.0, 1.0)) * kRadToDeg};
}

// The instant (days from the clock's midnight) near t at which the Sun's hour angle is
// `hourAngle` degrees (0 upper culmination, 180 lower).
double Culmination(const SunNightPlaces& p, double t, double hourAngle) {
    for (int pass = 0; pass < 4; ++pass) {
        double off = std::fmod(SunAtTime(p, t).hourAngle - hourAngle, 360.0);
        if (off > 180.0) off -= 360.0;
        if (off < -180.0) off += 360.0;
        t -= off / 360.0;
    }
    return t;
}

// The instant between two culminations at which the altitude passes `altitude`: between an
// upper and a lower culmination the Sun only sinks, between a lower and an upper it only
// rises, so the stretch holds one crossing.
double Crossing(const SunNightPlaces& p, double from, double to, double altitude) {
    return FindRootBrent([&](double t) { return SunAtTime(p, t).altitude - altitude; }, from, to, 1e-6);
}

SunBandEvents SunBandEventsFrom(const SunNightPlaces& p, double altitude) {
    SunBandEvents e;
    // The night is the one around the lower culmination nearest the clock's midnight.
    const double lower = Culmination(p, 1.0, 180.0);
    if (SunAtTime(p, lower).altitude >= altitude) return e;
    const double before = Culmination(p, lower - 0.5, 0.0), after = Culmination(p, lower + 0.5, 0.0);
    e.night = true;
    e.evening = 24.0 * (SunAtTime(p, before).altitude < altitude ? before : Crossing(p, before, lower, altitude));
    e.morning = 24.0 * (SunAtTime(p, after).altitude < altitude ? after : Crossing(p, lower, after, altitude));
    return e;
}

}  // namespace

SunBandEvents GetSunBandEvents(const Observer& observer, const Instant& date, double altitude, int offsetMinutes) {
    return SunBandEventsFrom(GetSunNightPlaces(observer, date.year, date.month, date.day, offsetMinutes), altitude);
}

int DarknessChartDays() {
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    return width > ToIntChecked(240 * screenScale.horizontal, 0) ? 720 : 380;
}

DarknessChartGeometry GetDarknessChartGeometry() {
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    DarknessChartGeometry g;
    g.pixelsPerHour = static_cast<float>(height - Sy(22) - Sy(24)) / 24.0f;
    g.y0 = ToIntChecked(Sy(24) - 13.0 * g.pixelsPerHour, 0);
    g.x0 = Sx(20);
    g.days = DarknessChartDays();
    g.pixelsPerDay = static_cast<float>(width - Sx(8)) / static_cast<float>(g.days);
    return g;
}

void DrawYearDarknessChart(const Observer& observer, const Instant& first, const char* name, int catalog, int number,
                           double ra, double dec, int bodyIndex, int timeMode) {
    const int year = first.year, month = first.month;
    FreeTimeBarBitmap();
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const int previousFont = SetFont(4);
    const Colours c = ChartColours();
    const int top = Sy(24), bottom = height - Sy(22);
    SetForeColor(c.background);
    DrawRectangle(Bounds{0, top, width, bottom - top}, 0);
    const DarknessChartGeometry g = GetDarknessChartGeometry();
    SetTimeBarChart(g.pixelsPerDay, width, height);

    const ObserverLocation& site = observer.site;
    int offset = timeMode == kDarknessUniversalTime ? 0 : site.zoneMinutes - (site.daylight ? 60 : 0);
    const bool withObject = ra >= 0.0;
    Curve curves[3] = {{c.set}, {c.rise}, {c.transit}};
    int lastColumn = g.x0;
    for (int d = 0; d < g.days; ++d) {
        if (IsNavKeyDown()) break;
        const int column = g.x0 + ToIntChecked(d * g.pixelsPerDay, 0);
        if (column <= lastColumn && d > 0) continue;
        const int firstColumn = d == 0 ? g.x0 : lastColumn + 1;
        lastColumn = column;
        // Each column is a real date: day 1 of the chart month, then one day a column.
        int y = year, m = month, day = 1;
        AddDays(&y, &m, &day, d);
        int dayOffset = offset;
        if (timeMode == kDarknessDaylightTime) {
            const int count = (month * 30 + d) % 365;
            if (count > 110 && count <= 320) dayOffset += 60;
        }
        // The Sun's own places through the night, taken once for the three bands; each band
        // runs from where the moving Sun sinks below its altitude to where it rises above it
        // again, inside the chart's 14:00 to 10:00.
        const SunNightPlaces sunPlaces = GetSunNightPlaces(observer, y, m, day, dayOffset);
        for (int b = 0; b < 3; ++b) {
            const SunBandEvents sun = SunBandEventsFrom(sunPlaces, kBandAltitudes[b]);
            if (!sun.night) continue;
            const double evening = std::max(sun.evening, kFirstBandHour);
            const double morning = std::min(sun.morning, kLastBandHour);
            if (morning <= evening) continue;
            SetForeColor(c.bands[b]);
            const int from = g.y0 + ToIntChecked(evening * g.pixelsPerHour, 0);
            const int to = g.y0 + ToIntChecked(morning * g.pixelsPerHour, 0);
            for (int x = firstColumn; x <= column; ++x) DrawLine(x, from, x, to);
        }
        if (!withObject) continue;
        double objectRa = ra, objectDec = dec;
        if (bodyIndex >= 0 && bodyIndex < kOrbitBodyCount) {
            float positions[kOrbitBodyCount][3] = {};
            float equatorial[kOrbitBodyCount][2] = {};
            PlanetOrbitPosition(DateTimeToJD(y, m, day, 0, 0, 0, site.zoneMinutes), positions, equatorial, -1, bodyIndex, bodyIndex);
            objectRa = equatorial[bodyIndex][0];
            objectDec = equatorial[bodyIndex][1];
        } else if (catalog == kCatalogComet) {
            ObjectRef object;
            if (BuildObjectDescription(observer, MakeInstant(observer, y, m, day), kCatalogComet, number, &object, nullptr,
                                       nullptr, 1, nullptr)) {
                objectRa = object.ra;
                objectDec = object.dec;
            }
        }
        // The day's own zone offset: the chart crosses the daylight-saving changes.
        Observer dayObserver = observer;
        dayObserver.site.zoneMinutes = static_cast<std::int16_t>(dayOffset);
        const RiseSetTimes events =
            ComputeRiseSet(dayObserver, MakeInstant(dayObserver, y, m, day), 0.0, objectRa, objectDec);
        if (events.transit == 0.0) {
            for (Curve& curve : curves) curve.had = false;
            continue;
        }
        PlotCurvePoint(curves[0], events.set, column, g);
        PlotCurvePoint(curves[1], events.rise, column, g);
        PlotCurvePoint(curves[2], events.transit, column, g);
    }

    // Hour lines with their labels at the left.
    const int previousTransparent = SetTextTransparent(1);
    const platform::Color previousText = SetTextColor(c.labels);
    char label[16];
    for (int h = 14; h <= 34; h += 2) {
        const int lineY = g.y0 + ToIntChecked(h * g.pixelsPerHour, 0);
        SetForeColor(c.hourLines);
        DrawLine(0, lineY, width - 1, lineY);
        std::snprintf(label, sizeof label, "%dh", h % 24);
        Text(label, 1, lineY - (h < 24 ? Sx(5) : Sx(6)) - Sy(4));
    }
    // Month initials above the midnight line, each from its first column; the one of a month
    // that begins in the chart's last columns would run off the right edge and is left out.
    const int midnight = g.y0 + ToIntChecked(24.0 * g.pixelsPerHour, 0);
    int labelled = -1;
    for (int d = 0; d < g.days; d += 30) {
        const int column = g.x0 + ToIntChecked(d * g.pixelsPerDay, 0);
        if (column <= labelled) continue;
        const char* initial = kMonthInitials[(month - 1 + d / 30) % 12];
        if (column + CharsWidth(initial, 1) > width) break;
        labelled = column;
        Text(initial, column, midnight - Sx(6) - Sy(8));
    }
    SetTextColor(previousText);
    SetTextTransparent(previousTransparent);
    DrawLegend(name, withObject, c, width, bottom);
    SetFont(previousFont);
}
