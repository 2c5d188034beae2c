#include "eclipses/lunar_eclipse_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "astro/planet_positions.h"
#include "astro/quick_sun_moon.h"
#include "astro/rise_set.h"
#include "astro/separation.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "eclipses/eclipse_form.h"
#include "eclipses/eclipse_list.h"
#include "eclipses/eclipse_math.h"
#include "eclipses/eclipse_page_text.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/label_placement.h"
#include "shell/utilities.h"

namespace {

constexpr int kLunarIconBase = 4076;  // + eclipse type
constexpr int kMoonSymbol = 6057;
// The small world map: 6010 below density 4, 1221 (the same picture) from it.
constexpr int kSmallWorldMap = 6010;
constexpr int kSmallWorldMapDense = 1221;
constexpr double kHalfSecondDays = 5.787037037037037e-6;

// The contacts in the order the curves and lists take them, with their names.
struct Contact {
    int slot;
    const char* name;
};
constexpr Contact kContacts[6] = {{kLunarP1, "P1"}, {kLunarU1, "U1"}, {kLunarU2, "U2"},
                                  {kLunarU3, "U3"}, {kLunarU4, "U4"}, {kLunarP4, "P4"}};

// Where a parenthetical goes on a heading's line: at x, or past the heading (the text drawn
// last) when that runs further, pulled back from the page's right edge when it would pass it.
int AfterHeading(const char* text, int x, int pageWidth) {
    const PageTexts& t = eclipsePageTexts;
    const int headingEnd = t.count > 0 ? t.items[t.count - 1].x + t.items[t.count - 1].width : 0;
    const int width = CharsWidth(text, static_cast<int>(std::strlen(text)));
    const int at = std::max(x, headingEnd + Sx(6));
    return std::max(headingEnd + Sx(2), std::min(at, pageWidth - Sx(1) - width));
}

bool HighResolution() { return GetDpiFactor() >= 2; }
bool Night() { return preferences.word[pref::nightMode] > 0; }

// The lunar pages work in UT whatever the site's zone: the phase routine's instants are UT.
ObserverLocation UtSite() { return MakeSite(0.0f, 0.0f, 0); }

// The observer's Delta T at the UT site.
Observer AtUtSite(const Observer& observer) {
    Observer ut = observer;
    ut.site = UtSite();
    return ut;
}

// The quick Moon at a UT instant, seen from the UT site.
void MoonAtUt(const Instant& t, double* ra, double* dec) { MoonPosition(AtUtSite(Observer{}), t, ra, dec); }

// "hh:mm UT" of a contact.
void ContactTime(char* text, std::size_t size, double jd, bool withUt = true) {
    int y, m, d, h, mi, s;
    JDToDate(jd + kHalfSecondDays, &y, &m, &d, &h, &mi, &s);
    std::snprintf(text, size, withUt ? "%02d:%02d UT" : "%02d:%02d", h, mi);
}

void ClearArea(int width, int height) {
    SetForeColor(GetBackColor());
    FillRectangle(Bounds{0, Sy(24), width, height - Sy(22) - Sy(24)});
    SetTextColor(Night() ? platform::Rgb(GetNightLevel(), 0, 0) : GetForeColor());
}

const EclipseEntry* EntryOf(const EclipseEntry* list, int row) { return list && row >= 0 ? &list[row] : nullptr; }

// Angle text of a degree value ("%d°" of trunc).
void WholeDegrees(char* text, std::size_t size, double degrees) {
    std::snprintf(text, size, "%d\xB0", ToIntChecked(degrees, 0));
}

}  // namespace

int LunarEclipseQuantities(const Observer& observer, const EclipseEntry& entry,
                           double quantities[kLunarCircumstanceCount]) {
    for (int i = 0; i < kLunarCircumstanceCount; ++i) quantities[i] = std::numeric_limits<double>::quiet_NaN();
    int y = entry.year, m = entry.month, d = entry.day;
    AddDays(&y, &m, &d, -15);
    int lunation = 0;
    double type = kEclipseNone, jd = 0.0;
    const double fullMoon =
        GetMoonPhaseTime(observer, kPhaseFullMoon, 1, &type, &jd, &lunation, 1, &d, &m, &y, 0, 0, quantities);
    // Every figure comes from the refined pass of the Moon through the shadow, which the
    // list types the eclipse by (the phase routine's series miss grazing eclipses and put
    // 2015-04-04 short of totality); the series' own figures stand only where no pass is
    // found.
    LunarShadowPass pass{};
    double greatest = fullMoon;
    if (!RefineLunarEclipseType(observer, fullMoon, &type, &greatest, &pass)) return type != kEclipseNone ? 1 : 0;
    if (type == kEclipseNone) {
        for (int i = 0; i < kLunarCircumstanceCount; ++i) quantities[i] = std::numeric_limits<double>::quiet_NaN();
        return 0;
    }
    LunarPassQuantities(pass, quantities);
    return 1;
}

void LunarAltitudeAzimuth(const Observer& observer, double jd, double longitudeWest, double latitude, double* altitude,
                          double* azimuth) {
    int y, m, d, h, mi, s;
    JDToDate(jd, &y, &m, &d, &h, &mi, &s);
    double ra, dec;
    MoonAtUt(MakeInstant(UtObserver(observer), y, m, d, h, mi, s), &ra, &dec);
    const double lst = MeanSiderealTime(jd, longitudeWest);
    *altitude = ComputeAltitude(lst, ra, dec, latitude);
    *azimuth = ComputeAzimuth(lst, ra, dec, latitude);
}

void SubLunarPoint(const Instant& when, double* mapLongitude, double* latitude) {
    double ra, dec;
    MoonAtUt(when, &ra, &dec);
    const double gst = MeanSiderealTime(when.jdUt, 0.0);
    double longitude = std::fmod(180.0 - 15.0 * (gst - ra), 360.0);
    if (longitude < 0.0) longitude += 360.0;
    *mapLongitude = longitude;
    *latitude = dec;
}

void LunarHorizonRows(const Observer& observer, double jd, int mapY, int width, int height, int* rows) {
    int y, m, d, h, mi, s;
    JDToDate(jd, &y, &m, &d, &h, &mi, &s);
    double ra, dec;
    MoonAtUt(MakeInstant(UtObserver(observer), y, m, d, h, mi, s), &ra, &dec);
    const double hourAngle = 15.0 * NormalizeHourAngle(MeanSiderealTime(jd, 0.0) - ra);
    // A Moon on the equator has its horizon along two meridians.
    const double slope = -std::cos(dec * kDegToRad) / SineAwayFromZero(std::sin(dec * kDegToRad));
    const int middle = mapY + height / 2;
    for (int c = 0; c < width; ++c) {
        const double lambda = 360.0 * c / width;
        const double a = std::atan(std::cos((lambda + hourAngle) * kDegToRad) * slope) * kRadToDeg;
        rows[c] = ToIntChecked(mapY + height + (a - 90.0) * height / 180.0, middle);
    }
}

int DrawLunarEclipseDiagram(const Observer& observer, const EclipseEntry* list, const double* quantities, int row,
                            int mapX, int mapY, int mapWidth, int mapHeight) {
    const EclipseEntry* e = EntryOf(list, row);
    if (!e || mapWidth < 2 || mapHeight < 2) return 0;
    double own[kLunarCircumstanceCount];
    if (!quantities) {
        LunarEclipseQuantities(observer, *e, own);
        quantities = own;
    }
    const platform::Color curve = Night() ? platform::Rgb(231, 0, 0) : platform::Rgb(231, 231, 231);
    SetForeColor(curve);
    SetTextColor(curve);
    // The map's texts stand on a black ground of their own: light on the oceans and the land
    // alike, by day and on the red map at night.
    const int previousTransparent = SetTextTransparent(0);
    const platform::Color previousBack = SetBackColor(platform::Rgb(0, 0, 0));
    platform::SetBackMode(GetDrawDC(), platform::BackMode::Opaque);
    std::vector<int> rows(static_cast<std::size_t>(mapWidth));
    const int middle = mapY + mapHeight / 2;
    int drawn = 0;
    std::vector<Bounds> names;
    for (const Contact& c : kContacts) {
        if (!LunarContactOccurs(quantities, c.slot)) continue;
        LunarHorizonRows(observer, quantities[c.slot], mapY, mapWidth, mapHeight, rows.data());
        int first = -1, last = -1;
        for (int x = 0; x < mapWidth; ++x) {
            if (x > 0) DrawLine(mapX + x - 1, rows[x - 1], mapX + x, rows[x]);
            if (std::abs(rows[x] - middle) <= 5) {
                if (first < 0) first = x;
                last = x;
            }
        }
        ++drawn;
        if (first < 0) continue;
        const int dx = c.slot == kLunarP4 ? 2 : 3;
        const bool lower = c.slot == kLunarP1 || c.slot == kLunarU2 || c.slot == kLunarU4;
        const int y = middle + (lower ? Sy(10) : 0);
        PageString(c.name, mapX + first - dx, y);
        names.push_back(StringBox(c.name, mapX + first - dx, y));
        if (last == first) continue;
        PageString(c.name, mapX + last - dx, y);
        names.push_back(StringBox(c.name, mapX + last - dx, y));
    }
    double longitude, latitude;
    SubLunarPoint(EclipseInstant(observer, *e), &longitude, &latitude);
    const int x = ToIntChecked(mapX + mapWidth * longitude / 360.0 - 2.0, mapX);
    const int y = ToIntChecked(mapY + mapHeight / 2.0 - (mapHeight / 2.0) * latitude / 90.0 - 2.0, middle);
    DrawBitmapMasked(kLunarIconBase + ToIntChecked(e->type, 0), x, y);
    // The legend in the map's light text, under the mark (over it where the map ends first),
    // clear of it and of the contacts' names, and inside the map.
    SetTextColor(curve);
    const Bounds first = StringBox("All Eclipse", 0, 0), second = StringBox("Visible", 0, 0);
    const int mark = Sy(16), lines = first.height + second.height;
    LabelSpace legend{Bounds{mapX, mapY, mapWidth, mapHeight}, names};
    ReserveLabelSpace(legend, Bounds{x, y, Sx(16), mark});
    auto inside = [&](int left, int width) { return std::clamp(left, mapX, std::max(mapX, mapX + mapWidth - width)); };
    const int left = inside(x - Sx(10), first.width);
    int top = y + mark;
    if (!LabelBoxFree(legend, Bounds{left, top, first.width, lines})) top = y - lines;
    top = std::clamp(top, mapY, std::max(mapY, mapY + mapHeight - lines));
    PageString("All Eclipse", left, top);
    PageString("Visible", inside(x - Sx(5), second.width), top + first.height);
    SetBackColor(previousBack);
    SetTextTransparent(previousTransparent);
    return drawn;
}

void DrawLunarContacts(const EclipseEntry* list, int row, int width, int height) {
    const EclipseEntry* e = EntryOf(list, row);
    if (!e) return;
    ClearPageTexts();
    ClearArea(width, height);
    char date[40], text[96], first[24], second[24];
    FormatDate(date, e->day, e->month, e->year);
    std::snprintf(text, sizeof text, "Path of %s Moon Eclipse", date);
    SetFont(HighResolution() ? 5 : 0);
    PageString(text, Sx(1), Sy(24));
    const int mapX = width / 2 - Sy(240) / 2;
    const int mapY = Sy(24) + Sy(13);
    DrawBitmap(GetDpiFactor() < 4 ? kSmallWorldMap : kSmallWorldMapDense, mapX, mapY);
    const Observer observer = CurrentObserver();
    double q[kLunarCircumstanceCount];
    LunarEclipseQuantities(observer, *e, q);
    SetFont(HighResolution() ? 4 : 0);
    int y = mapY + Sy(120);
    const int L = Sy(13) + (GetDpiFactor() == 1 ? 1 : 0);
    PageString("Contacts:", mapX, y);
    struct Line {
        const char* label;
        const char* names[2];
        int slots[2];
    };
    const Line lines[3] = {{"Penumbra", {": P1=", "P4="}, {kLunarP1, kLunarP4}},
                           {"Umbra", {": U1=", "U4="}, {kLunarU1, kLunarU4}},
                           {"Total Phase", {": U2=", "U3="}, {kLunarU2, kLunarU3}}};
    // The second column starts past the widest first one ("Total Phase: U2=..." ran into it).
    int secondX = mapX + Sy(148);
    for (const Line& line : lines) {
        if (!LunarContactOccurs(q, line.slots[0]) || !LunarContactOccurs(q, line.slots[1])) continue;
        ContactTime(first, sizeof first, q[line.slots[0]]);
        std::snprintf(text, sizeof text, "%s%s%s", line.label, line.names[0], first);
        secondX = std::max(secondX, mapX + Sx(5) + CharsWidth(text, static_cast<int>(std::strlen(text))) + Sx(6));
    }
    for (const Line& line : lines) {
        if (!LunarContactOccurs(q, line.slots[0]) || !LunarContactOccurs(q, line.slots[1])) continue;
        y += L;
        ContactTime(first, sizeof first, q[line.slots[0]]);
        ContactTime(second, sizeof second, q[line.slots[1]]);
        std::snprintf(text, sizeof text, "%s%s%s", line.label, line.names[0], first);
        PageString(text, mapX + Sx(5), y);
        std::snprintf(text, sizeof text, "%s%s", line.names[1], second);
        PageString(text, secondX, y);
    }
    SetFont(HighResolution() ? 4 : 0);
    DrawLunarEclipseDiagram(observer, list, q, row, mapX, mapY, Sy(240), Sy(120));
    SetFont(0);
}

void DrawLunarEclipseTimes(const EclipseEntry* list, int row, int width, int height, int bottom) {
    const EclipseEntry* e = EntryOf(list, row);
    if (!e) return;
    SetTextColor(Night() ? platform::Rgb(GetNightLevel(), 0, 0) : GetForeColor());
    const Observer observer = CurrentObserver();
    double q[kLunarCircumstanceCount];
    LunarEclipseQuantities(observer, *e, q);
    const int left = (width - Sx(240)) / 2;
    const int top = (height - Sy(320)) / 2;
    char text[96], value[32];
    SetFont(HighResolution() ? 4 : 0);
    FormatDate(text, e->day, e->month, e->year);
    PageString(text, 0, Sy(13) + Sy(24));
    // Beside the date, under the page's title, which it ran into on the title's line.
    const int dateEnd = CharsWidth(text, static_cast<int>(std::strlen(text)));
    std::snprintf(text, sizeof text, "(Greatest at %02dh%02dm%02ds UT)", e->hour, e->minute, e->second);
    PageString(text, std::max(2 * left + Sx(70), dateEnd + Sx(8)), Sy(13) + Sy(24));

    const Observer ut = AtUtSite(observer);
    const Instant greatest = MakeInstant(ut, e->year, e->month, e->day, e->hour, e->minute, e->second);
    BodyRecord sun{}, moon{};
    ComputePlanet(ut, greatest, kModeGeocentric, &sun, kBodySun);
    ComputePlanet(ut, greatest, kModeGeocentric, &moon, kBodyMoon);
    const int k = 14 * GetDpiFactor();
    const double ratio = sun.distance > 0.0 ? moon.distance / sun.distance : 0.0;
    const double penumbra = 6378.14 + 701378.14 * ratio;
    const double umbra = 6378.14 - 688621.86 * ratio;
    const bool big = e->type >= 3.0;
    const double moonDiameter = moon.diameter > 0.0 ? moon.diameter : 31.0;  // arc minutes
    const int L = Sy(13) + (GetDpiFactor() == 1 ? 1 : 0);
    const int half = Sx(8);  // the Moon's symbol

    // The radii at the right, under the date.
    const double penumbraRadius = moonDiameter * penumbra / 1738.0 / 120.0;
    const double umbraRadius = moonDiameter * umbra / 1738.0 / 120.0;
    const int radiiX = left + Sx(130), textTop = top + Sy(64);
    FormatFixed(value, penumbraRadius, 2);
    std::snprintf(text, sizeof text, "P. Radius=%s\xB0", value);
    PageString(text, radiiX, textTop);
    FormatFixed(value, umbraRadius, 2);
    std::snprintf(text, sizeof text, "U. Radius=%s\xB0", value);
    PageString(text, radiiX, textTop + L);

    // The Moon at each contact, as an offset on the sky from the shadow's centre of that
    // instant (arc minutes, east to the left), and the contact list in two columns at the
    // left, under the date.
    struct Instant {
        int slot;
        const char* name;
    };
    constexpr Instant kInstants[7] = {{kLunarP1, "P1"}, {kLunarU1, "U1"}, {kLunarU2, "U2"}, {kLunarGreatest, ""},
                                      {kLunarU3, "U3"}, {kLunarU4, "U4"}, {kLunarP4, "P4"}};
    struct Contact {
        const char* name;
        double east, north;  // arc minutes
    };
    Contact contacts[7];
    int count = 0, listed = 0;
    char entries[7][24];
    auto offset = [](double dRaHours, double dDecDegrees, double dec, double* east, double* north) {
        if (dRaHours > 12.0) dRaHours -= 24.0;
        if (dRaHours < -12.0) dRaHours += 24.0;
        *east = dRaHours * 900.0 * std::cos(dec * kDegToRad);
        *north = dDecDegrees * 60.0;
    };
    for (const Instant& c : kInstants) {
        if (!LunarContactOccurs(q, c.slot)) continue;
        int y, m, d, h, mi, s;
        JDToDate(q[c.slot] + kHalfSecondDays, &y, &m, &d, &h, &mi, &s);
        BodyRecord at{}, shadow{};
        const ::Instant when = MakeInstant(ut, y, m, d, h, mi, s);
        ComputePlanet(ut, when, kModeGeocentric, &at, kBodyMoon);
        ComputePlanet(ut, when, kModeGeocentric, &shadow, kBodyEarthShadow);
        Contact& contact = contacts[count++];
        contact.name = c.name;
        offset(at.rightAscension - shadow.rightAscension, at.declination - shadow.declination, shadow.declination,
               &contact.east, &contact.north);
        if (c.name[0] != '\0') std::snprintf(entries[listed++], sizeof entries[0], "%s=%02d:%02d", c.name, h, mi);
    }
    const int rows = (listed + 1) / 2;
    int column = 0;
    for (int i = 0; i < listed; ++i)
        column = std::max(column, CharsWidth(entries[i], static_cast<int>(std::strlen(entries[i]))));
    column += Sx(8);
    for (int i = 0; i < listed; ++i) PageString(entries[i], 2 + (i / rows) * column, textTop + (i % rows) * L);
    const int listBottom = textTop + std::max(rows, 2) * L;
    const Bounds textBlocks[2] = {{0, textTop, 2 + 2 * column, rows * L},
                                  {radiiX - Sx(3), textTop, width - radiiX + Sx(3), 2 * L}};

    // The diagram between the texts above and the page's lines below: the discs at their
    // drawing scale, made smaller where the Moons would reach the texts.
    const int room = std::max(Sy(20), (bottom - listBottom) / 2 - Sy(2));
    const int cx = left + Sx(120), cy = listBottom + Sy(2) + room;
    const double scale = k * 0.0006041426927502877;  // pixels per km at the drawing scale
    double pixelsPerArcmin = scale * 1738.0 * 2.0 / (2.0 * moonDiameter);
    double reach = penumbra * scale * (big ? 1.05 : 1.0) / 2.0;
    for (int i = 0; i < count; ++i)
        reach = std::max(reach, std::hypot(contacts[i].east, contacts[i].north) * pixelsPerArcmin + half);
    const double fit = reach > std::min(room, Sx(118)) ? std::min(room, Sx(118)) / reach : 1.0;
    pixelsPerArcmin *= fit;
    const int penumbraDiameter = ToIntChecked(penumbra * scale * (big ? 1.05 : 1.0) * fit, 0);
    const int umbraDiameter = ToIntChecked(umbra * k * 0.0005930955120828538 * (big ? 1.07 : 1.0) * fit, 0);
    const int radius = ToIntChecked(reach * fit, 0);
    auto toPixels = [&](double east, double north, int* px, int* py) {
        *px = ToIntChecked(cx - east * pixelsPerArcmin, cx);
        *py = ToIntChecked(cy - north * pixelsPerArcmin, cy);
    };

    const int W = Sx(100), H = Sy(100), x0 = cx - W / 2, y0 = cy - H / 2;
    PageString("N", x0 + W / 2 - Sx(3), y0);
    PageString("S", x0 + W / 2 - Sx(3), y0 + H - Sy(10));
    PageString("E", x0, y0 + H / 2 - Sy(3));
    PageString("W", x0 + W - Sx(6), y0 + H / 2 - Sy(3));
    // At night the shadows are dim shades of the night red, under half the texts' red
    // (the contact marks stand on them), the umbra the brighter as by day.
    const int n = GetNightLevel();
    SetForeColor(Night() ? platform::Rgb(n / 5, 0, 0) : platform::Rgb(201, 201, 255));
    FillDisc(cx, cy, penumbraDiameter);
    SetForeColor(Night() ? platform::Rgb(n * 2 / 5, 0, 0) : platform::Rgb(255, 153, 153));
    FillDisc(cx, cy, umbraDiameter);

    // The ecliptic through the diagram: towards the antisolar point two days before and
    // after, as far as the diagram reaches.
    {
        double ends[2][2];
        for (int i = 0; i < 2; ++i) {
            int y = e->year, m = e->month, d = e->day;
            AddDays(&y, &m, &d, i == 0 ? -2 : 2);
            BodyRecord other{};
            ComputePlanet(ut, MakeInstant(ut, y, m, d, e->hour, e->minute, e->second), kModeGeocentric, &other,
                          kBodySun);
            offset(other.rightAscension - sun.rightAscension, -(other.declination - sun.declination), -sun.declination,
                   &ends[i][0], &ends[i][1]);
        }
        // The shadow's path is nearly straight: the line from one end to the other, cut
        // where it leaves the diagram's circle.
        const double ax = -ends[0][0] * pixelsPerArcmin, ay = -ends[0][1] * pixelsPerArcmin;
        const double bx = -ends[1][0] * pixelsPerArcmin, by = -ends[1][1] * pixelsPerArcmin;
        const double dx = bx - ax, dy = by - ay, a2 = dx * dx + dy * dy;
        const double along = a2 > 0.0 ? -(ax * dx + ay * dy) / a2 : 0.0;
        const double px = ax + along * dx, py = ay + along * dy;  // the line's nearest point to the centre
        const double chord = radius * radius - (px * px + py * py);
        if (a2 > 0.0 && chord > 0.0) {
            const double t = std::sqrt(chord / a2);
            SetForeColor(Night() ? platform::Rgb(n, 0, 0) : platform::Rgb(0, 0, 0));
            DrawLine(cx + ToIntChecked(px - t * dx, 0), cy + ToIntChecked(py - t * dy, 0),
                     cx + ToIntChecked(px + t * dx, 0), cy + ToIntChecked(py + t * dy, 0));
        }
    }

    // The Moons, and their marks beside them, clear of the texts.
    SetFont(HighResolution() ? 4 : 0);
    for (int i = 0; i < count; ++i) {
        int px, py;
        toPixels(contacts[i].east, contacts[i].north, &px, &py);
        DrawBitmapMasked(kMoonSymbol, px - half, py - half);
        const char* name = contacts[i].name;
        if (name[0] == '\0') continue;
        const int w = CharsWidth(name, static_cast<int>(std::strlen(name))), h = Sy(12);
        // Right of the Moon as a rule; left of it, under it or over it where a text stands.
        const int spots[4][2] = {{px + half + 1, py - Sy(6)},
                                 {px - half - 1 - w, py - Sy(6)},
                                 {px - w / 2, py + half + 1},
                                 {px - w / 2, py - half - 1 - h}};
        int chosen = 0;
        for (int s = 0; s < 4; ++s) {
            const Bounds box{spots[s][0], spots[s][1], w, h};
            if (!BoundsOverlap(box, textBlocks[0]) && !BoundsOverlap(box, textBlocks[1])) {
                chosen = s;
                break;
            }
        }
        PageString(name, spots[chosen][0], spots[chosen][1]);
    }
    SetFont(0);
}

void DrawLunarEclipseInfo(const EclipseEntry* list, int row, int width, int height, int hour, int minute, int second,
                          double longitude, double latitude) {
    const EclipseEntry* e = EntryOf(list, row);
    if (!e) return;
    // The place the page shows (on Universal Time), with the user's Delta T; the user's
    // site stays where it is.
    Observer observer = CurrentObserver();
    observer.site.longitude = static_cast<float>(longitude);
    SetLatitude(observer.site, static_cast<float>(latitude));
    observer.site.zoneMinutes = 0;
    ClearPageTexts();
    ClearArea(width, height);
    const bool high = HighResolution();
    // Lines 12 pixels apart on a dense screen, so that every one fits above the bottom bar.
    const int L = GetDpiFactor() == 1 ? Sy(13) + 1 : Sy(12);
    // The small font keeps the page's columns apart on a 240-pixel-wide screen.
    const int bodyFont = 2, headingFont = high ? 5 : 0;
    char text[112], a[40], b[40], c[40];

    SetFont(bodyFont);
    const double deltaT = EclipseInstant(observer, *e).deltaT;
    int y = Sy(24) + 2 * Sy(22);
    PageDeltaT(deltaT, 2, y);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    SetField(eclipse_form::kTime, text);
    ShowPlaceFields(longitude, latitude);

    double q[kLunarCircumstanceCount];
    LunarEclipseQuantities(observer, *e, q);
    y += L + 2;

    if (high) {
        BodyRecord moon{}, shadow{};
        const Instant when = MakeInstant(observer, e->year, e->month, e->day, hour, minute, second);
        ComputePlanet(observer, when, preferences.word[pref::coordinateMode], &moon, kBodyMoon);
        ComputePlanet(observer, when, preferences.word[pref::coordinateMode], &shadow, kBodyEarthShadow);
        SetFont(headingFont);
        PageString("Current Positions", 2, y);
        SetFont(bodyFont);
        const int x0 = 2 + Sx(5);
        const struct {
            const char* name;
            const BodyRecord* body;
        } rows[2] = {{"Moon", &moon}, {"Earth Shadow", &shadow}};
        for (const auto& r : rows) {
            y += L;
            PageString(r.name, x0, y);
            PageString(HMSToStr(a, sizeof a, r.body->rightAscension), x0 + Sx(110), y);
            PageString(DMSToStr(a, sizeof a, r.body->declination), x0 + Sx(170), y);
        }
        // The separation as a row of its own: beside the heading it ran off the page.
        y += L;
        PageString("Visual separation", x0, y);
        DMSToStr(a, sizeof a,
                 AngularSeparation(moon.rightAscension, moon.declination, shadow.rightAscension, shadow.declination));
        PageString(a, x0 + Sx(110), y);
        y += L;
    }

    const int x = high ? 2 + 2 * Sx(5) : 2;
    const int x1 = x + Sx(5);
    const int pad = high ? 4 : 5;
    SetFont(headingFont);
    PageString("Eclipse Information", x, y);
    SetFont(bodyFont);
    // The formatter rounds, so the values go in as they are.
    FormatFixed(b, e->refined / 3600.0, 3);
    if (high) {
        FormatFixed(a, q[kLunarGamma], 3);
        std::snprintf(text, sizeof text, "(Gamma %s, Axis %s\xB0)", a, b);
    } else {
        std::snprintf(text, sizeof text, "(Axis %s\xB0)", b);
    }
    // Beside the heading when it fits there, else on a line of its own under it.
    const int besideX = AfterHeading(text, x + Sx(100), width);
    if (besideX + CharsWidth(text, static_cast<int>(std::strlen(text))) > width - Sx(1)) {
        y += L;
        PageString(text, x1, y);
    } else {
        PageString(text, besideX, y);
    }
    struct Magnitude {
        const char* label;
        int magnitude, radius;
    };
    for (const Magnitude& m : {Magnitude{"Penumbral Magnitude", kLunarPenumbralMagnitude, kLunarPenumbralRadius},
                               Magnitude{"Umbral Magnitude", kLunarUmbralMagnitude, kLunarUmbralRadius}}) {
        y += L;
        PageString(m.label, x1, y);
        // A magnitude short of 1 (the Moon not wholly in that shadow) never reads 1.00.
        if (q[m.magnitude] >= 0.0) FormatFixed(a, ShortOfWhole(q[m.magnitude], 2), 2);
        else std::snprintf(a, sizeof a, "-");
        PageString(a, x1 + Sx(110), y);
        PageString("Radius", x1 + Sx(150), y);
        FormatFixed(b, q[m.radius], 3);
        std::snprintf(text, sizeof text, "%s\xB0", b);
        PageString(text, x1 + Sx(190), y);
    }

    y += L;
    SetFont(headingFont);
    PageString("Local Circumstances of Eclipse", x, y);
    SetFont(bodyFont);
    if (height <= Sy(240)) {
        y += L;
        std::snprintf(text, sizeof text, "(Greatest at %02d:%02d UT)", e->hour, e->minute);
        PageString(text, x1, y);
        struct Compact {
            const char* label;
            const char* names[2];
            int slots[2];
        };
        const Compact lines[3] = {{"Penumbra", {": P1=", " P4="}, {kLunarP1, kLunarP4}},
                                  {"Umbra", {": U1=", " U4="}, {kLunarU1, kLunarU4}},
                                  {"Total", {": U2=", " U3="}, {kLunarU2, kLunarU3}}};
        for (const Compact& line : lines) {
            if (!LunarContactOccurs(q, line.slots[0]) || !LunarContactOccurs(q, line.slots[1])) continue;
            y += L;
            PageString(line.label, x1, y);
            PageString(line.names[0], x1 + Sx(60), y);
            ContactTime(a, sizeof a, q[line.slots[0]]);
            PageString(a, x1 + Sx(90) + pad, y);
            PageString(line.names[1], x1 + Sx(150), y);
            ContactTime(a, sizeof a, q[line.slots[1]]);
            PageString(a, x1 + Sx(190) + pad, y);
        }
    } else {
        y += L;
        PageString("Alt", x + Sx(165), y);
        // Two columns of values: altitude and azimuth.
        if (high) PageString("Azt", x + Sx(195), y);
        struct Full {
            const char* label;
            const char* name;
            int slot;
        };
        const Full lines[7] = {{"Penumbra Start", ": P1=", kLunarP1}, {"Umbra Start", ": U1=", kLunarU1},
                               {"Total start", ": U2=", kLunarU2},    {"Greatest", " ", kLunarGreatest},
                               {"Total End", ": U3=", kLunarU3},      {"Umbra End", ": U4=", kLunarU4},
                               {"Penumbra End", ": P4=", kLunarP4}};
        for (const Full& line : lines) {
            double jd;
            if (line.slot == kLunarGreatest) {
                jd = DateTimeToJD(e->year, e->month, e->day, e->hour, e->minute, 0, 0);
                std::snprintf(a, sizeof a, "%02d:%02d UT", e->hour, e->minute);
            } else {
                if (!LunarContactOccurs(q, line.slot)) continue;
                jd = q[line.slot] + kHalfSecondDays;
                ContactTime(a, sizeof a, q[line.slot]);
            }
            y += L;
            PageString(line.label, x1, y);
            PageString(line.name, x1 + Sx(80), y);
            PageString(a, x1 + Sx(110) + pad, y);
            double altitude, azimuth;
            LunarAltitudeAzimuth(observer, jd, longitude, latitude, &altitude, &azimuth);
            WholeDegrees(b, sizeof b, altitude);
            PageString(b, x1 + Sx(160) + pad, y);
            if (high) {
                WholeDegrees(c, sizeof c, azimuth);
                PageString(c, x1 + Sx(190) + pad, y);
            }
        }
    }
    SetFont(0);
}
