/*
 * Draws the eclipse form's map and place pages from the shared eclipseForm and computedEclipse
 * state. For a selected solar eclipse, ComputeEclipseTrack samples the umbra's ground point every
 * five minutes on both sides of the listed instant. DrawTrack then places those records with
 * TrackPosition and draws their ellipses, time labels and limit lines. A lunar eclipse gets the
 * lunar diagram instead. Drawing goes to an offscreen buffer that is copied to the window, and
 * that copy also lets a tap's box be erased. The track table and the buffer are made on first use
 * and released by FreeEclipseMap. Pen strokes pan the map or turn the globe, and a tap on the map
 * opens the place's local-circumstances box.
 */
#include "eclipses/eclipse_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "astro/angle_text.h"
#include "astro/planet_positions.h"
#include "astro/quick_sun_moon.h"
#include "astro/time_scales.h"
#include "catalog/display_angles.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/report.h"
#include "core/settings.h"
#include "eclipses/central_line.h"
#include "eclipses/eclipse_form.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_math.h"
#include "eclipses/eclipse_page_text.h"
#include "eclipses/eclipse_sun_moon.h"
#include "eclipses/local_circumstances.h"
#include "eclipses/lunar_eclipse_pages.h"
#include "eclipses/umbra_ground.h"
#include "platform/gfx_context.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/place_text.h"
#include "shell/world_map.h"
#include "sky/globe/globe_overlay.h"
#include "sky/globe/map_textures.h"

namespace {

// Spacing of track records in minutes, both backward and forward from the listed instant.
constexpr int kStepMinutes = 5;
// Pixels the pen must move on either axis before a stroke on the map counts as a drag rather than
// a tap.
constexpr int kDragThreshold = 3;
// Neighbouring records further apart lie on both sides of the map's seam.
constexpr int kSeamGap = 80;
// The five levels handed to GetLimitLatitude. Each level is taken on both sides of the track,
// giving a record's rows at level*2+side.
constexpr double kLevels[5] = {0.0, 0.25, 0.5, 0.75, 0.99};

// Night mode is on when the preference word is positive.
bool Night() { return preferences.word[pref::nightMode] > 0; }
// The night level's red in night mode, else the normal foreground colour.
platform::Color Ink() { return Night() ? platform::Rgb(GetNightLevel(), 0, 0) : GetForeColor(); }

// The list row the form has selected, or null when there is no list or the index is outside
// 0..eclipseCount-1. Every caller here stops on null.
const EclipseEntry* Selected() {
    const EclipseFormState& formState = eclipseForm;
    if (!formState.eclipseList || formState.selectedRow < 0 || formState.selectedRow >= formState.eclipseCount)
        return nullptr;
    return &formState.eclipseList[formState.selectedRow];
}

// The form keeps rectangles as four ints in the order x, y, width, height.
Bounds RectBounds(const int r[4]) { return Bounds{r[0], r[1], r[2], r[3]}; }

// "%dh%02dm%02d" of UT hours (whole seconds, rounded).
void HoursText(char* text, std::size_t size, double hours) {
    // Hours are rounded to whole seconds and wrapped into one day, with negatives shifted up. For
    // example, 25.5 h gives 91800 % 86400 = 5400, written "1h30m00". Likewise -0.5 h gives -1800 +
    // 86400 = 84600, written "23h30m00".
    int total = RoundChecked(hours * 3600.0, 0) % 86400;
    if (total < 0) total += 86400;
    std::snprintf(text, size, "%dh%02dm%02d", total / 3600, total / 60 % 60, total % 60);
}

// A record from the umbra of `ground` at the instant `hours` of the entry's date.
TrackRecord MakeRecord(const BesselElements& elements, const LocalEclipse& ground, double hours, int hour, int minute,
                       double deltaT) {
    // Rows are pixel rows of the unshifted map, (90 - latitude) * pixels per degree. mapOffsetY is
    // added only when drawing, so panning never needs the track recomputed.
    TrackRecord r;
    r.latitude = ground.pointLatitude;
    r.longitude = ground.pointLongitude;
    r.hours = hours;
    r.major = ground.ellipseMajor;
    r.minor = ground.ellipseMinor;
    for (int level = 0; level < 5; ++level)
        for (int side = 0; side < 2; ++side) {
            // Side 0 asks GetLimitLatitude for the -1 side and side 1 for the +1 side.
            const double latitude = GetLimitLatitude(elements, r.longitude, kLevels[level], deltaT, side == 0 ? -1 : 1);
            r.rows[level * 2 + side] = ToIntChecked((90.0 - latitude) * kWorldMapPixelsPerDegreeY, 0);
        }
    r.angle = ground.azimuthMod180;
    r.centralSeconds = ToIntChecked(ground.centralDuration, 0);
    r.hour = hour;
    r.minute = minute;
    return r;
}

// The page's progress line while the track is computed.
void ShowTrackProgress(const TrackRecord& r) {
    // Written one line below the wait message that DrawEclipseMap puts at Sy(40), at the same
    // place for every record. ShowBusy is called once per record.
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d UT position computed      ", r.hour, r.minute);
    SetTextColor(Ink());
    DrawString(text, static_cast<int>(std::strlen(text)), 0, Sy(40) + Sy(13));
    ShowBusy(1);
}

// A time along the track. At night the land is drawn in the night level's red, which the
// track's darker red does not stand out from ("17:26" over Greenland at level 3): the time
// is written in the level's red on black, readable over land and sea alike.
void DrawTrackLabel(const char* label, int x, int y) {
    const int length = static_cast<int>(std::strlen(label));
    if (!Night()) {
        DrawString(label, length, x, y);
        return;
    }
    // The caller's text colour, background and transparency are saved and then restored in reverse
    // order, so the drawing state is unchanged afterwards.
    const platform::Color text = SetTextColor(platform::Rgb(GetNightLevel(), 0, 0));
    const platform::Color back = SetBackColor(platform::Rgb(0, 0, 0));
    const int transparent = SetTextTransparent(0);
    DrawString(label, length, x, y);
    SetTextTransparent(transparent);
    SetBackColor(back);
    SetTextColor(text);
}

void DrawTrack(const ComputedEclipse& computed, int mapOffsetY) {
    // Ellipses and labels use a brighter red than the limit lines at night, at 150 and 100 out of
    // 255 of the night level.
    const platform::Color ink = Night() ? platform::Rgb(150 * GetNightLevel() / 255, 0, 0) : platform::Rgb(0, 0, 0);
    const platform::Color lines = Night() ? platform::Rgb(100 * GetNightLevel() / 255, 0, 0) : platform::Rgb(0, 0, 0);
    SetTextColor(ink);
    for (int i = 0; i < computed.trackCount; ++i) {
        // The table is reached through a pointer, so each draw rewrites the record's screen x and
        // y for the current map offset.
        TrackRecord& r = computed.trackTable[i];
        TrackPosition(r.longitude, r.latitude, &r.x, &r.y);
        // Umbra axes are scaled by 10/125 into pixels, so a 250 major axis gives a 20 pixel half
        // axis.
        const int a = r.major * 10 / 125, b = r.minor * 10 / 125;
        SetForeColor(ink);
        // Ellipses are drawn only at positive screen coordinates. The ellipse is turned by the
        // record's angle less 90 degrees.
        if (r.x > 0 && r.y > 0) DrawEllipse(r.x, r.y, static_cast<float>(a), static_cast<float>(b), r.angle - 90.0f, 1, 1);
        // Only every second record is labelled, which is every ten minutes at the five-minute
        // step.
        if (i % 2 == 1) {
            // Below the ellipse when the track comes down the screen, above otherwise.
            const bool below = i > 0 && computed.trackTable[i - 1].y < r.y;
            // The leader runs from the centre to 5 pixels past the ellipse's right edge. It goes
            // up or down by minor*40/125 + 5.
            const int ex = r.x + a + 5;
            const int ey = below ? r.y + (r.minor * 40 / 125 + 5) : r.y - (r.minor * 40 / 125 + 5);
            DrawLine(r.x, r.y, ex, ey);
            char label[32];
            // The 0.01 h added keeps a value such as 16.9999 from truncating to 16. Minutes are
            // rounded. For example, 17.4333 h gives hour 17, and 1046.0 + 0.5 minutes taken mod 60
            // gives 26, so the label is "17:26".
            const int hours = static_cast<int>(std::fmod(r.hours + 0.01, 24.0));
            const int minutes = static_cast<int>(std::fmod(r.hours * 60.0 + 0.5, 60.0));
            // Records before 0h of the entry's date have negative hours, and fmod keeps the sign.
            // They are shifted into 0..23 and 0..59 here.
            std::snprintf(label, sizeof label, "%02d:%02d", hours < 0 ? hours + 24 : hours, minutes < 0 ? minutes + 60 : minutes);
            DrawTrackLabel(label, ex + 1, below ? ey : ey - Sy(10));
        }
        if (i == 0) continue;
        const TrackRecord& p = computed.trackTable[i - 1];
        // Two records this far apart in x are on opposite sides of the map's wrap. Joining them
        // would draw a line across the whole map, so they are left unjoined.
        if (std::abs(r.x - p.x) >= kSeamGap) continue;
        SetForeColor(lines);
        // Each limit row is joined from the previous record to this one. The rows are shifted by
        // the current vertical offset, since x already includes the horizontal offset.
        for (int k = 0; k < kTrackLevelRows; ++k) DrawLine(p.x, p.rows[k] + mapOffsetY, r.x, r.rows[k] + mapOffsetY);
    }
}

// The Sun and the Moon seen from the place at UT hours of the entry's date, as two discs
// in the square (x, y, size): the Sun filling it, the Moon at its distance and size, with
// the observer's Delta T.
void DrawLocalView(const Observer& observer, const EclipseEntry& e, double hours, double latitude, double longitude,
                   int x, int y, int size) {
    // The UT hours are turned into a calendar instant. Hours outside 0..24 roll into the
    // neighbouring day.
    int yy, mm, dd, h, mi, sec;
    JDToDate(JulianDay0h(e.year, e.month, e.day) + hours / 24.0, &yy, &mm, &dd, &h, &mi, &sec);
    Observer there = observer;
    there.site = MakeSite(static_cast<float>(latitude), static_cast<float>(longitude), 0);
    const Instant when = MakeInstant(there, yy, mm, dd, h, mi, sec);
    BodyRecord sun{}, moon{};
    ComputePlanet(there, when, kModeGeocentric, &sun, kBodySun);
    ComputePlanet(there, when, kModeGeocentric, &moon, kBodyMoon);
    // Julian centuries from J2000, taken on the UT instant with no Delta T, for the topocentric
    // correction.
    const double T = (JulianDay0h(yy, mm, dd) + (h + mi / 60.0 + sec / 3600.0) / 24.0 - kJ2000) / 36525.0;
    double sunRa = sun.rightAscension * kHoursToRad, sunDec = sun.declination * kDegToRad;
    double moonRa = moon.rightAscension * kHoursToRad, moonDec = moon.declination * kDegToRad;
    TopocentricPosition(T, &sunRa, &sunDec, nullptr, nullptr, sun.distance, longitude, latitude, 0.0);
    TopocentricPosition(T, &moonRa, &moonDec, nullptr, nullptr, moon.distance, longitude, latitude, 0.0);
    // 6840 units a radian, scaled so the Sun fills the square.
    const double sunRadius = sun.diameter > 0.0 ? sun.diameter / 2.0 / 60.0 * kDegToRad * 6840.0 : 32.0;
    const double moonRadius = moon.diameter > 0.0 ? moon.diameter / 2.0 / 60.0 * kDegToRad * 6840.0 : 32.0;
    // The Sun half the square across, so the Moon beside it mostly stays inside.
    const double scale = (size / 4.0) / sunRadius;
    // The RA difference is folded into -pi..pi, so a Sun near 0h and a Moon near 24h come out
    // close together.
    double dRa = moonRa - sunRa;
    if (dRa > kPi) dRa -= 2.0 * kPi;
    if (dRa < -kPi) dRa += 2.0 * kPi;
    // The RA difference is scaled by cos(declination) into a true angular offset. It is negated so
    // east lies to the left and north lies up on a screen whose y grows downward.
    const double dx = -dRa * std::cos(sunDec) * 6840.0 * scale, dy = -(moonDec - sunDec) * 6840.0 * scale;
    const int cx = x + size / 2, cy = y + size / 2;
    SetForeColor(Night() ? platform::Rgb(GetNightLevel(), 0, 0) : platform::Rgb(255, 204, 0));
    // The Sun gets size/2, which equals 2 * sunRadius * scale. That is the same measure passed for
    // the Moon below, so the two discs keep their true ratio.
    FillDisc(cx, cy, size / 2);
    SetForeColor(Night() ? platform::Rgb(40, 0, 0) : platform::Rgb(60, 60, 60));
    // If a value cannot be converted, ToIntChecked falls back to the centre for the Moon's
    // position and to 0 for its size.
    FillDisc(ToIntChecked(cx + dx, cx), ToIntChecked(cy + dy, cy), ToIntChecked(2.0 * moonRadius * scale, 0));
}

// A tap on the map: the place under it, its fields, and the box with the local eclipse.
int TapMap(int x, int y) {
    // The pen position is recorded on every call, even for taps that are rejected. TrackEclipsePen
    // measures a stroke's movement from it.
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    const Bounds rect = RectBounds(formState.mapRect);
    formState.penX = x;
    formState.penY = y;
    // Nothing happens before the offscreen map exists, because it is needed to erase the previous
    // box.
    if (!PointInRect(x, y, rect) || !formState.mapOffscreen) return 0;
    const EclipseEntry* e = Selected();
    // Only solar eclipses have a place box.
    if (!e || e->kind != 1) return 0;
    double longitude, latitude;
    WorldMapPlaceAt(x, y, rect, formState.mapOffsetX, formState.mapOffsetY, &longitude, &latitude);
    formState.typedLongitude = longitude;
    formState.typedLatitude = latitude;
    // The -1 sentinel makes DrawEclipseAtPlace compute the contacts again for the tapped place.
    computed.partialStartHours = -1.0;
    // The previous box and its leader go with a copy of the map.
    CopyBits(formState.mapOffscreen, GetDrawWindow(), Bounds{0, 0, rect.width, rect.height}, rect.x, rect.y, 0);
    ClearPageTexts();
    const int line = Sy(13);
    // The box spans the map's width at its bottom edge and holds four text lines.
    const Bounds box{rect.x + Sx(2), rect.y + rect.height - 4 * line - Sy(6), rect.width - Sx(4), 4 * line + Sy(4)};
    SetForeColor(Ink());
    // The leader runs from the tap to the box's top edge. It leans 10 pixels toward the middle of
    // the box.
    DrawLine(x, y, x < box.x + box.width / 2 ? x + Sx(10) : x - Sx(10), box.y);
    SetForeColor(GetBackColor());
    FillRectangle(box);
    SetForeColor(Ink());
    DrawRectFrame(0, box);
    SetTextColor(Ink());
    // A larger font is used on screens with a DPI factor of 2 or more. The previous font is
    // restored before returning.
    const int previousFont = SetFont(GetDpiFactor() >= 2 ? 4 : 0);
    char a[24], b[24], text[96];
    FormatAngleLetter(a, longitude, 'W', 'E');
    FormatAngleLetter(b, latitude, 'N', 'S');
    std::snprintf(text, sizeof text, "At %s %s", a, b);
    int ty = box.y + Sy(2);
    PageString(text, box.x + Sx(3), ty);
    ShowPlaceFields(longitude, latitude);
    // What the information page shows of the place once the box's button opens it.
    const Observer observer = CurrentObserver();
    LocalEclipse local;
    GetEntryPlaceEclipse(observer, computed.elements, *e, latitude, longitude, &local);
    // A negative start time means no partial phase was found at the place. In that case the box
    // shows only the coordinates.
    if (local.outerStart >= 0.0) {
        const double start = local.outerStart, greatest = local.maxTime, end = local.outerEnd;
        const int obscuration = local.obscuration;
        int widest = 0;
        auto boxLine = [&](const char* line) {
            // ty moves down one line before each string, so the first result line sits below the
            // coordinate line.
            PageString(line, box.x + Sx(3), ty += Sy(13));
            const int w = CharsWidth(line, static_cast<int>(std::strlen(line)));
            if (w > widest) widest = w;
        };
        HoursText(a, sizeof a, start);
        std::snprintf(text, sizeof text, "Partial Start at %s UT", a);
        boxLine(text);
        HoursText(a, sizeof a, greatest);
        std::snprintf(text, sizeof text, "Greatest at %s UT, %d%%", a, obscuration);
        boxLine(text);
        HoursText(a, sizeof a, end);
        std::snprintf(text, sizeof text, "Partial End at %s UT", a);
        boxLine(text);
        // The view right of the longest line, clipped to the box.
        const int textRight = box.x + Sx(3) + widest;
        const int room = box.x + box.width - Sx(3) - textRight;
        // The view is a square as large as both the space right of the text and the box height
        // allow. It is skipped when smaller than Sx(16).
        const int size = room < box.height - Sy(6) ? room : box.height - Sy(6);
        if (size >= Sx(16)) {
            ClipRectangle(box);
            DrawLocalView(observer, *e, greatest, latitude, longitude, box.x + box.width - size - Sx(3), box.y + Sy(3),
                          size);
            ResetClip();
        }
    }
    SetFont(previousFont);
    return 1;
}

void TurnGlobe(int dx, int dy) {
    EclipseFormState& formState = eclipseForm;
    // Both angles wrap into 0..359, and the double modulus handles negative drags. For example,
    // 355 + 10 gives 5, and 2 - 5 gives -3, then 357. Latitude wraps the same way rather than
    // being clamped.
    formState.globeLongitude = ((formState.globeLongitude + dx) % 360 + 360) % 360;
    formState.globeLatitude = ((formState.globeLatitude + dy) % 360 + 360) % 360;
    int cx, cy, r;
    EclipseGlobeGeometry(&cx, &cy, &r);
    SetForeColor(Ink());
    DrawGlobeOverlay(cx - r, cy - r, 2 * r + 1, 2 * r + 1, formState.globeLongitude, 0, formState.globeLatitude, -r, 0);
}

}  // namespace

// Walks from the listed instant in five-minute steps, first backward and then forward, while
// GetLocalEclipse finds the umbra's axis on the Earth. The result is one contiguous run of records
// in time order. It returns the count, at most capacity. Hours are counted from 0h of the entry's
// date.
int ComputeEclipseTrack(const Observer& observer, const BesselElements& elements, const EclipseEntry& e,
                        TrackRecord* table, int capacity, void (*progress)(const TrackRecord&)) {
    if (!table || capacity < 1) return 0;
    const Instant listed = EclipseInstant(observer, e);
    const Observer ut = UtObserver(observer);
    const double deltaT = listed.deltaT;
    const double day0 = JulianDay0h(e.year, e.month, e.day);
    LocalEclipse ground;
    // The backward pass fills the table from its end, then moves to the front.
    int back = 0;
    // Step 0 is the listed instant itself. Stopping at the first failure keeps the run free of
    // gaps.
    for (int step = 0; back < capacity; ++step) {
        int y = e.year, m = e.month, d = e.day, h = e.hour, mi = e.minute;
        AddMinutes(&y, &m, &d, &h, &mi, -kStepMinutes * step);
        if (!GetLocalEclipse(MakeInstant(ut, y, m, d, h, mi), &ground)) break;
        // Hours come from the day difference. For example, 00:05 minus 15 minutes gives 23:50 of
        // the day before, which is -24 + 23.833 = -0.167 h.
        const double hours = (JulianDay0h(y, m, d) - day0) * 24.0 + h + mi / 60.0;
        // Records are filled from the table's end, so the earliest instant ends up first once the
        // run is moved down.
        table[capacity - 1 - back] = MakeRecord(elements, ground, hours, h, mi, deltaT);
        if (progress) progress(table[capacity - 1 - back]);
        ++back;
    }
    // memmove is needed because the source and target ranges can overlap.
    std::memmove(table, table + (capacity - back), static_cast<std::size_t>(back) * sizeof(TrackRecord));
    int count = back;
    // The forward pass starts one step after the listed instant, which the backward pass already
    // stored. It does not run when the backward pass filled the table.
    for (int step = 1; count < capacity; ++step) {
        int y = e.year, m = e.month, d = e.day, h = e.hour, mi = e.minute;
        AddMinutes(&y, &m, &d, &h, &mi, kStepMinutes * step);
        if (!GetLocalEclipse(MakeInstant(ut, y, m, d, h, mi), &ground)) break;
        const double hours = (JulianDay0h(y, m, d) - day0) * 24.0 + h + mi / 60.0;
        table[count] = MakeRecord(elements, ground, hours, h, mi, deltaT);
        if (progress) progress(table[count]);
        ++count;
    }
    GetLocalEclipse(listed, &ground);
    return count;
}

// Screen position of a ground point, including the current pan offsets. Longitude increases to the
// left from 180 degrees.
void TrackPosition(double longitude, double latitude, int* x, int* y) {
    const EclipseFormState& formState = eclipseForm;
    int px = ToIntChecked((180.0 - longitude) * kWorldMapPixelsPerDegreeX, 0) + formState.mapOffsetX;
    // Wraps the x position once by the map period when it passes it. y is not wrapped.
    if (px > kWorldMapPeriod) px -= kWorldMapPeriod;
    *x = px;
    *y = ToIntChecked((90.0 - latitude) * kWorldMapPixelsPerDegreeY, 0) + formState.mapOffsetY;
}

// Draws the map into the rectangle and returns 1. It returns 0 when nothing is selected, the
// rectangle is empty, or memory cannot be had. Only draw == 1 may compute a missing track. A call
// with 0, such as the place page's small map, draws whatever track is already there.
int DrawEclipseMap(int draw, const int rectValues[4]) {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    const EclipseEntry* e = Selected();
    const Bounds rect = RectBounds(rectValues);
    if (!e || rect.width <= 0 || rect.height <= 0) return 0;
    if (!computed.trackTable) {
        computed.trackTable = static_cast<TrackRecord*>(std::calloc(kTrackCapacity, sizeof(TrackRecord)));
        computed.trackCount = 0;
    }
    if (!formState.mapOffscreen) formState.mapOffscreen = CreateOffscreen(formState.formWidth, formState.formHeight);
    if (!computed.trackTable || !formState.mapOffscreen) {
        ShowMessage("Can't allocate offscreen Buffer to draw map", "");
        return 0;
    }
    // -1 asks for recentring. The centre is the place when its latitude is set (above the -400
    // sentinel), else the eclipse's central point. The flag is then set to 0, so pans are kept.
    if (formState.mapCentreFlag == -1) {
        const double latitude = formState.placeLatitude > -400.0 ? formState.placeLatitude : computed.centralLatitude;
        const double longitude =
            formState.placeLatitude > -400.0 ? formState.placeLongitude : computed.centralLongitude;
        // The offsets put that point's map pixel at the rectangle's middle.
        formState.mapOffsetX = rect.width / 2 - ToIntChecked((180.0 - longitude) * kWorldMapPixelsPerDegreeX, 0);
        formState.mapOffsetY = rect.height / 2 - ToIntChecked((90.0 - latitude) * kWorldMapPixelsPerDegreeY, 0);
        formState.mapCentreFlag = 0;
    }
    // A trackCount of 0 marks the track as not yet computed. The track is made once per selection
    // with position source 1, and progress is shown below the wait line.
    if (e->kind == 1 && computed.trackCount == 0 && draw == 1) {
        SelectPositionSource(1);
        SetForeColor(GetBackColor());
        FillRectangle(rect);
        SetTextColor(Ink());
        const char* wait = "Please wait until positions are computated.";
        DrawString(wait, static_cast<int>(std::strlen(wait)), 0, Sy(40));
        ShowBusy(1);
        computed.trackCount = ComputeEclipseTrack(CurrentObserver(), computed.elements, *e, computed.trackTable,
                                                  kTrackCapacity, &ShowTrackProgress);
        HideBusy(1);
    }
    // Map, track or diagram are drawn offscreen, and the window is given back before copying.
    // TapMap later copies the same buffer to erase its box.
    DrawWindow* const screen = SetDrawWindow(formState.mapOffscreen);
    DrawWorldMapHalves(&formState.mapHalves, rect.width, rect.height, &formState.mapOffsetX, &formState.mapOffsetY);
    if (e->kind == 1) {
        DrawTrack(computed, formState.mapOffsetY);
    } else {
        DrawLunarEclipseDiagram(CurrentObserver(), formState.eclipseList, nullptr, formState.selectedRow,
                                formState.mapOffsetX, formState.mapOffsetY, kWorldMapPeriod, kWorldMapHalf);
    }
    SetDrawWindow(screen);
    CopyBits(formState.mapOffscreen, screen, Bounds{0, 0, rect.width, rect.height}, rect.x, rect.y, 0);
    SetForeColor(GetForeColor());
    SetTextColor(GetForeColor());
    // A map drawn as a graticule alone shows no land: said once a run, not at every drag.
    if (!formState.mapHalves.west || !formState.mapHalves.east)
        ReportMissingMapResource(kWorldMapWestBitmap, "The map is drawn without its land.");
    return 1;
}

// Returns 1 when the stroke is handled. The pen position is left alone until a drag starts, so the
// threshold is measured from where the stroke began.
int TrackEclipsePen(int x, int y) {
    EclipseFormState& formState = eclipseForm;
    const EclipseEntry* e = Selected();
    const int dx = x - formState.penX, dy = y - formState.penY;
    if (formState.page == eclipse_form::kPageMap) {
        if (!formState.penDragged) {
            // Only a stroke that starts on the map moves it.
            if (!PointInRect(formState.penX, formState.penY, RectBounds(formState.mapRect))) return 1;
            if (std::abs(dx) <= kDragThreshold && std::abs(dy) <= kDragThreshold) return 1;
            formState.penDragged = 1;
        }
        // Each move adds its change to the pan and moves the reference point, then redraws the
        // full map.
        formState.mapOffsetX += dx;
        formState.mapOffsetY += dy;
        formState.penX = x;
        formState.penY = y;
        DrawEclipseMap(1, formState.mapRect);
        return 1;
    }
    if (formState.page != eclipse_form::kPageDiagram || !e || e->kind != 1) return 0;
    if (!formState.globeDragged) {
        // The globe's threshold grows with the screen's horizontal scale, with a fallback factor
        // of 1.
        const int threshold = 3 * ToIntChecked(screenScale.horizontal, 1);
        if (std::abs(dx) <= threshold && std::abs(dy) <= threshold) return 1;
        formState.globeDragged = 1;
    }
    formState.penX = x;
    formState.penY = y;
    TurnGlobe(dx, dy);
    return 1;
}

// Ending a drag redraws the map once more. A stroke that never became a drag is handled as a tap
// on the map.
int HandleEclipsePenUp(int x, int y) {
    EclipseFormState& formState = eclipseForm;
    if (formState.page == eclipse_form::kPageMap) {
        const int dragged = formState.penDragged;
        formState.penDragged = 0;
        if (dragged) {
            DrawEclipseMap(1, formState.mapRect);
            return 1;
        }
        return TapMap(x, y);
    }
    if (formState.page == eclipse_form::kPageDiagram && formState.globeDragged) {
        formState.globeDragged = 0;
        // The form is redrawn after the globe stops turning.
        RefreshEclipseForm();
        return 1;
    }
    return 0;
}

// Fills the place page for the page's time and place: the umbra's state on the ground, the place's
// local eclipse, its contact times and a small map below.
void DrawEclipseAtPlace() {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    const EclipseEntry* e = Selected();
    if (!e) return;
    ClearPageTexts();
    SetForeColor(GetBackColor());
    FillRectangle(Bounds{0, Sy(24), formState.formWidth, formState.formHeight - Sy(22) - Sy(24)});
    SetTextColor(Ink());
    SelectPositionSource(1);
    char text[320], a[32], b[32];
    const int p = Sy(15);
    // The small font keeps the level columns apart.
    const int previousFont = SetFont(2);
    const Observer observer = CurrentObserver();
    LocalEclipse ground;
    const Instant shown = MakeInstant(UtObserver(observer), e->year, e->month, e->day, formState.timeHour,
                                      formState.timeMinute, formState.timeSecond);
    // The umbra's block describes the shadow axis on the ground at the page's time; the
    // place's own eclipse below it does not depend on where the axis is.
    const bool axisOnEarth = GetLocalEclipse(shown, &ground) != 0;
    // Below -490 means no place has been set yet. The axis point at the page time is used, else
    // the eclipse's central point.
    if (formState.placeLatitude < -490.0) {
        formState.placeLatitude = axisOnEarth ? ground.pointLatitude : computed.centralLatitude;
        formState.placeLongitude = axisOnEarth ? ground.pointLongitude : computed.centralLongitude;
    }
    const double deltaT = EclipseInstant(observer, *e).deltaT;
    // Under the place fields: at the height of the time field it would be hidden by them.
    PageDeltaT(deltaT, 2, Sy(24) + 2 * Sy(22));
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", formState.timeHour, formState.timeMinute, formState.timeSecond);
    SetField(eclipse_form::kTime, text);
    ShowPlaceFields(formState.placeLongitude, formState.placeLatitude);
    // Contacts are computed only when the -1 sentinel is set, as TapMap does. Otherwise the ones
    // already computed are shown.
    if (computed.partialStartHours == -1.0) {
        FindEclipseContacts(observer, &computed, *e, formState.placeLatitude, formState.placeLongitude);
    }
    int y = Sy(24) + 4 * p;
    if (!axisOnEarth) {
        std::snprintf(text, sizeof text,
                      "No central eclipse at this time.\n\nThe maximun of this eclipse is at %02d:%02d UT, so please "
                      "select a time closer to this time or check with the Path module the start and the end of the "
                      "central eclipse.",
                      e->hour, e->minute);
        y += PageTextBox(text, Sx(4), y, formState.formWidth - Sx(8), formState.formHeight - Sy(22) - y) + p / 2;
    } else if (computed.centralStartHours >= 0.0) {
        // Degrees and arc minutes marked as such: 8\xB015' written "8.15\xB0" reads as decimal
        // degrees.
        char altitude[16], azimuthText[16];
        DegreesMinutesText(altitude, sizeof altitude, computed.local.sunAltitude);
        // From the south, positive west.
        const double azimuth = ReduceDegrees180(computed.local.sunAzimuth - 180.0);
        DegreesMinutesText(azimuthText, sizeof azimuthText, std::fabs(azimuth));
        std::snprintf(text, sizeof text, "Alt %s  Azimuth %s %s", altitude, azimuthText, azimuth < 0.0 ? "E" : "W");
        PageString(text, Sx(1), y);
        y += p;
        // Where the axis leaves the Earth within the second its motion is not known: no
        // speed, duration, direction or width is shown for it.
        const bool moving = ground.moving != 0;
        const int central = RoundChecked(ground.centralDuration, 0);
        if (moving)
            std::snprintf(text, sizeof text, "%02dm%02ds on center %dkm/h", central / 60, central % 60, ground.speed);
        else
            std::snprintf(text, sizeof text, "--m--s on center --km/h");
        PageString(text, Sx(1), y);
        y += p;
        // The level columns as wide as their widest text, as many as the width takes.
        int step = Sx(76);
        // Level entries end at the first duration that is not positive. The columns are at least
        // Sx(76) wide, with at least one per row.
        for (int i = 0; i < kUmbraLevelCount && ground.levelDuration[i] > 0; ++i) {
            std::snprintf(text, sizeof text, " %ds (%dkm, %ds)", ground.levelDuration[i], ground.levelOffset[i],
                          ground.levelHalfLength[i]);
            step = std::max(step, CharsWidth(text, static_cast<int>(std::strlen(text))) + Sx(2));
        }
        const int perRow = std::max(1, (formState.formWidth - Sx(1)) / step);
        int column = 0;
        for (int i = 0; i < kUmbraLevelCount && ground.levelDuration[i] > 0; ++i) {
            std::snprintf(text, sizeof text, " %ds (%dkm, %ds)", ground.levelDuration[i], ground.levelOffset[i],
                          ground.levelHalfLength[i]);
            PageString(text, Sx(1) + column * step, y);
            if (++column == perRow) {
                column = 0;
                y += p;
            }
        }
        // A row that was only partly filled still takes a line.
        if (column) y += p;
        // The heading on its own line, then two columns under it: the direction of motion
        // and the axes, then the length and the half width of the path.
        PageString("Ellipse umbra", Sx(1), y);
        y += p;
        if (moving) std::snprintf(text, sizeof text, "  %c: %d\xB0", '\xDF', ground.direction);
        else std::snprintf(text, sizeof text, "  %c: --\xB0", '\xDF');
        PageString(text, Sx(1), y);
        std::snprintf(text, sizeof text, "  a: %dkm (%d\xB0)", ground.ellipseMajor, ground.azimuthMod180);
        PageString(text, Sx(1), y + p);
        std::snprintf(text, sizeof text, "  b: %dkm", ground.ellipseMinor);
        PageString(text, Sx(1), y + 2 * p);
        if (moving) std::snprintf(text, sizeof text, "  L: %dkm", ground.directionWidth);
        else std::snprintf(text, sizeof text, "  L: --km");
        PageString(text, Sx(121), y);
        if (moving) std::snprintf(text, sizeof text, "  half Diam: %dkm", ground.halfWidth);
        else std::snprintf(text, sizeof text, "  half Diam: --km");
        PageString(text, Sx(121), y + p);
        y += 3 * p;
    }
    PageString("Umbra transit", Sx(1), y);
    // A partial eclipse's magnitude never reads 1.000.
    const int thousandths = RoundChecked(ShortOfWhole(computed.local.maxMagnitude, 3) * 1000.0, 0);
    if (!(computed.local.maxMagnitude > 0.0))
        std::snprintf(text, sizeof text, "(No eclipse here)");
    else if (computed.local.maxMagnitude >= 1.0)
        std::snprintf(text, sizeof text, "(Total Eclipse m=%d.%03d)", thousandths / 1000, std::abs(thousandths % 1000));
    else
        std::snprintf(text, sizeof text, "(Eclipse at %d%%, m=%d.%03d)", computed.local.obscuration, thousandths / 1000,
                      std::abs(thousandths % 1000));
    PageString(text, Sx(86), y);
    y += p;
    if (computed.partialStartHours >= 0.0) {
        PageString("  Partial from", Sx(1), y);
        PageString(HMSToStr(a, sizeof a, computed.partialStartHours), Sx(86), y);
        PageString(HMSToStr(b, sizeof b, computed.partialEndHours), Sx(146), y);
        y += p;
    }
    if (computed.centralStartHours >= 0.0) {
        // Type 4 is total. Any other central eclipse is labelled annular.
        PageString(e->type == 4.0 ? "  Total from" : "  Annular from ", Sx(1), y);
        PageString(HMSToStr(a, sizeof a, computed.centralStartHours), Sx(86), y);
        PageString(HMSToStr(b, sizeof b, computed.centralEndHours), Sx(146), y);
        y += p;
    }
    SetFont(previousFont);
    // Set before the small map so it centres on the place. Set again after it, because
    // DrawEclipseMap clears the flag, and this makes the next map drawing recentre too.
    formState.mapCentreFlag = -1;
    // The small map takes what the lines leave, never less than their last one: on a short
    // screen it would otherwise hide the place's contacts.
    const int top = std::max(Sx(224), y + Sy(2));
    const int small[4] = {0, top, formState.formWidth, formState.formHeight - Sy(22) - top};
    if (small[3] >= Sy(40)) DrawEclipseMap(0, small);
    formState.mapCentreFlag = -1;
}

// Clears the track count with the table, so the next DrawEclipseMap allocates the table again and
// recomputes the track. It also drops the offscreen buffer and the map halves and clears any globe
// drag.
void FreeEclipseMap() {
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    std::free(computed.trackTable);
    computed.trackTable = nullptr;
    computed.trackCount = 0;
    DeleteOffscreen(formState.mapOffscreen);
    formState.mapOffscreen = nullptr;
    FreeWorldMapHalves(&formState.mapHalves);
    formState.globeDragged = 0;
}
