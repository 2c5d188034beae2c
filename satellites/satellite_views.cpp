/*
 * Draws the satellite form's screens: the rows and three-line details of the result list, the Sky
 * View, and the Globe view. The Sky View builds 40 tap records once: the Sun and Moon, then 38
 * points of the current satellite's track. It reuses them until tapCount is reset, then projects
 * and draws them in an offscreen sized to the view. The Globe view draws an Earth map on a sphere
 * with a ground track both ways from the form's time. A later call that finds the sub-point still
 * on the near side only moves the symbol, putting back the pixels it saved under the old spot. All
 * state is the shared satellitesAssistant state; the form's date fields hold local time, and
 * ComputeFormPosition refreshes s.elements for them.
 */
#include "satellites/satellite_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/star_tables.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "satellites/satellite_events.h"
#include "satellites/satellite_form_units.h"
#include "satellites/satellite_geometry.h"
#include "satellites/satellite_rows.h"
#include "satellites/satellites_assistant.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/chart_colours.h"
#include "sky/engine/chart_links.h"
#include "sky/engine/chart_overlays.h"
#include "sky/engine/chart_settings.h"
#include "sky/globe/globe_drawing.h"
#include "sky/engine/object_layers.h"
#include "sky/engine/sky_matrix.h"
#include "sky/engine/sky_view.h"

// Pixels that push the globe down on tall screens, scaled by screenScale.horizontal in
// GlobeGeometry.
int satelliteLayoutOffset = 15;

using namespace satellites_form;

namespace {

// Type code given to each track record and the symbol drawn on the globe.
constexpr int kSatelliteSymbol = 15;
// Records 0 and 1 are the Sun and Moon; records 2 to 39 are the track.
constexpr int kSkyRecords = 40;
// 40 - 2 = 38 track points.
constexpr int kTrackPoints = kSkyRecords - 2;
// Chart coordinates come back as 8.24 fixed point; dividing by this gives the components of a unit
// vector.
constexpr double kFixedUnit = 16777216.0;  // 2^24
// 5 minutes in days, the globe track's step; 288 steps of it make 24 hours, the cap on one
// direction.
constexpr double kGlobeStepDays = 5.0 / 1440.0;
constexpr int kGlobeMaxSteps = 288;
constexpr int kBottomRows = 40;  // design height of the two control rows at the bottom
constexpr int kClockRow = 20;    // design height of the clock row alone (the Globe view's bottom)

SatellitesAssistantState& S() { return satellitesAssistant; }

// Falls back to the screen's size when no form window is active, as ClientWidth does.
int ClientHeight() {
    const platform::Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return platform::ScreenHeight();
    return platform::GetClientRect(w).Height();
}
int ClientWidth() {
    const platform::Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return platform::ScreenWidth();
    return platform::GetClientRect(w).Width();
}

// Splits a local Julian day into the form's date and time fields.
void SetFormTime(double localJD) {
    SatellitesAssistantState& s = S();
    JDToDate(localJD, &s.formYear, &s.formMonth, &s.formDay, &s.formHour, &s.formMinute, &s.formSecond);
}

// The current satellite at the form's time, through the record the geometry converts.
int ComputeFormPosition(const Observer& observer) {
    SatellitesAssistantState& s = S();
    // Without a loaded record there is nothing to compute; callers treat this like any failed
    // status.
    if (!s.recordLoaded) return kSatelliteInvalid;
    // The global record is set before every position computation, as the track loop does too.
    currentSatelliteRecord = s.elementRecord;
    return ComputeSatellitePosition(observer, SatelliteFormInstant(observer), &s.elements);
}

// Writes the status message in a box just inside the view area's top, restoring the font
// afterwards.
void DrawStatusInView(int status) {
    const Bounds area = SatelliteViewArea();
    const int font = SetFont(0);
    DrawTextInBox(SatelliteStatusText(status), area.x + Sx(4), area.y + Sy(30), area.width - Sx(8), Sy(60));
    SetFont(font);
}

// Appends the degree sign byte used by the form's fonts.
std::string Degrees(int value) { return std::to_string(value) + "\xB0"; }

// Rounds half up by truncation: 12.5 gives 13, -0.7 gives trunc(-0.2) = 0, -2.7 gives -2; a value
// that is not finite gives 0.
int Rounded(double value) { return std::isfinite(value) ? static_cast<int>(std::trunc(value + 0.5)) : 0; }

// Right ascension and declination (8.24 radians) of a record, through the sky matrix.
void ProjectRecord(const SelectionRecord& r, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    // Records of catalog code 45, which BodySkyRecord gives the Sun and Moon, go through the
    // horizon-only matrix; the full-sky matrix is always restored for the next caller.
    if (r.catalogCode == 45) SelectHorizonOnlyMatrix();
    ProjectToChart(HoursToFixedAngle(r.rightAscension), DegreesToFixedAngle(r.declination), x, y, z);
    SelectFullSkyMatrix();
}

void CentreOnRecord(const SelectionRecord& r) {
    std::int32_t x = 0, y = 0, z = 0;
    ProjectRecord(r, &x, &y, &z);
    // Azimuth from atan2(x, y), wrapped into 0 to 360: x = 0, y = -1 gives 180. Altitude is the
    // asin of z.
    double azimuth = std::atan2(x / kFixedUnit, y / kFixedUnit) * kRadToDeg;
    if (azimuth < 0.0) azimuth += 360.0;
    S().skyAzimuth = static_cast<float>(azimuth);
    S().skyAltitude = static_cast<float>(ClampedAsin(z / kFixedUnit) * kRadToDeg);
}

// No selection (-1) or any value past 4 counts as step choice 0.
int StepChoice() {
    const int choice = GetListSelection(kStepList);
    return choice >= 0 && choice <= 4 ? choice : 0;
}

// A tap record for the Sun or Moon: catalog code 45 makes ProjectRecord use the horizon-only
// matrix, and its diameter fills both sizes.
SelectionRecord BodySkyRecord(int index, const char* label, const ::BodyRecord& body) {
    SelectionRecord r{};
    std::snprintf(r.label, sizeof r.label, "%s", label);
    r.objectNumber = index;
    r.objectIndex = static_cast<std::int16_t>(index);
    r.catalogCode = 45;
    r.typeCode = 27;
    r.rightAscension = static_cast<float>(body.rightAscension);
    r.declination = static_cast<float>(body.declination);
    r.sizeA = r.sizeB = static_cast<std::int16_t>(body.diameter);
    // Its own magnitude, which a tap tells beside its place as the chart tells a body's.
    r.magnitude10 = MagnitudeTenths(body.magnitude);
    return r;
}

}  // namespace

// ---- Shared pieces of the screen ---------------------------------------------------------

void ShowSatelliteControls(std::initializer_list<int> hidden, std::initializer_list<int> shown) {
    const platform::Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return;
    for (int id : hidden) HideObject(w, id);
    for (int id : shown) ShowObject(w, id);
}

// Starts Sy(40) down and stops above the two bottom control rows; the height never goes below 0.
Bounds SatelliteViewArea() {
    const int top = Sy(40);
    return Bounds{0, top, ClientWidth(), std::max(0, ClientHeight() - Sy(kBottomRows) - top)};
}

void ClearSatelliteViewArea() { FillRectangle(SatelliteViewArea()); }

void FillSatelliteResultList(int rows) {
    const platform::Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return;
    const platform::Window list = FindListView(w, kResultList);
    if (!platform::IsWindow(list)) return;
    // Refills the list to the given row count; the view is scrolled to stay visible only when
    // there are rows.
    FillList(list, nullptr, rows);
    if (rows > 0) platform::SendMessage(list, platform::kMsgListEnsureVisible, 0, 0);
    RedrawList(list);
}

// Also clears symbolRect: ShowGlobeTap then ignores taps, and the next symbol draw has no saved
// patch to put back.
void FreeSatelliteViewWindows() {
    SatellitesAssistantState& s = S();
    if (s.offscreen) DeleteOffscreen(s.offscreen);
    if (s.viewOffscreen) DeleteOffscreen(s.viewOffscreen);
    s.offscreen = s.viewOffscreen = nullptr;
    s.symbolRect = Bounds{};
}

// ---- Rows and details ----------------------------------------------------------------------

void DrawPassRow(int row, Bounds rect, int selected) {
    const SatellitesAssistantState& s = S();
    // Rows past listValid are stale or empty and are not drawn.
    if (row < 0 || row >= s.listValid) return;
    DrawSatellitePassRow(row, rect, selected);
}

// Rounds to a whole degree, then truncates a division by 45: 44.4 gives 0 "N", 44.6 gives 45 and 1
// "NE", 359 gives 7 "NW", 359.6 gives 8 "N". Out-of-range input is clamped; non-finite input gives
// no text.
const char* CompassPoint(double azimuthDegrees) {
    static const char* const kPoints[9] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
    if (!std::isfinite(azimuthDegrees)) return "";
    const int index = static_cast<int>(std::trunc(std::trunc(azimuthDegrees + 0.5) / 45.0));
    return kPoints[std::clamp(index, 0, 8)];
}

int FlareIntensity(double angleDegrees) {
    // Non-finite or huge angles give 0 before the int conversion could overflow.
    if (!std::isfinite(angleDegrees) || std::fabs(angleDegrees) > 1e6) return 0;
    // Integer arithmetic truncating toward zero: 2.0 degrees gives (-14 + 20) * 2 / 3 = 4; 0.5
    // gives (-14 + 5) * 2 / 3 = -6.
    return ((-14 - static_cast<int>(std::trunc(-10.0 * angleDegrees))) * 2) / 3;
}

// Fills three lines and returns 3, or returns 0 when the row is out of range or its data cannot be
// read or computed. Flare and Transit rows show the event's angle and where to look; other rows
// show AOS, culmination and LOS.
int SatelliteEventDetailLines(const Observer& observer, int row, std::string lines[3]) {
    const SatellitesAssistantState& s = S();
    if (row < 0 || row >= s.listValid || row >= static_cast<int>(s.passTable.size())) return 0;
    const SatellitePass& pass = s.passTable[static_cast<std::size_t>(row)];
    SatelliteRecord record;
    if (!GetSatelliteData(pass.satelliteIndex, &record)) return 0;
    TleElements elements;
    ConvertTleElements(record, &elements);
    // Pass times are stored local; subtracting this zone offset gives the UT the geometry needs.
    const double zone = ZoneDays(observer);
    if (s.viewMode == kFlare || s.viewMode == kTransit) {
        const double event = pass.eventJD - zone;
        SatelliteEventContext context;
        context.observer = observer;
        context.flareMode = s.viewMode == kFlare ? 1 : 0;
        context.transitBody = s.transitBody;
        context.elements = &elements;
        // SatelliteEventAngle works in radians; the lines show degrees.
        const double angle = SatelliteEventAngle(context, event) * kRadToDeg;
        // A failed angle or position gives no lines, so the caller draws no band.
        if (!std::isfinite(angle) ||
            ComputeSatelliteLookAngles(observer.site, event, &elements) != kSatelliteComputed)
            return 0;
        char text[80], number[32];
        if (s.viewMode == kFlare) {
            FormatFixed(number, angle, 3);
            std::snprintf(text, sizeof text, "Intensity: %d (%s\xB0)", FlareIntensity(angle), number);
        } else {
            DMSToStr(number, sizeof number, angle);
            std::snprintf(text, sizeof text, "Angle: %s", number);
        }
        lines[0] = text;
        lines[1] = "Alt: " + Degrees(Rounded(elements.elevation));
        lines[2] = "Azt: " + Degrees(Rounded(elements.azimuth)) + " " + CompassPoint(elements.azimuth);
        return 3;
    }
    const double instants[3] = {pass.startJD, CulminationOf(pass), pass.endJD};
    const char* const labels[3] = {"AOS", "Max", "LOS"};
    for (int i = 0; i < 3; ++i) {
        // The status is not checked here; the times printed come from the local instants, the look
        // angles from UT.
        ComputeSatelliteLookAngles(observer.site, instants[i] - zone, &elements);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        JDToDate(instants[i], &year, &month, &day, &hour, &minute, &second);
        char text[96];
        std::snprintf(text, sizeof text, "%s: %02dh%02dm%02d Az: %s %s", labels[i], hour, minute, second,
                      Degrees(Rounded(elements.azimuth)).c_str(), CompassPoint(elements.azimuth));
        lines[i] = text;
        // Altitude is added only above 1 degree, so lines at AOS and LOS near the horizon usually
        // carry none.
        if (elements.elevation > 1.0) lines[i] += " Alt: " + Degrees(Rounded(elements.elevation));
    }
    return 3;
}

// Draws the detail lines in a band just above the bottom rows, then sets the form's Date and Time
// fields to the pass's start.
void DrawSatelliteEventDetails(const Observer& observer, int row) {
    SatellitesAssistantState& s = S();
    if (row < 0 || row >= s.listValid) return;
    std::string lines[3];
    if (SatelliteEventDetailLines(observer, row, lines) == 0) return;
    const int lineHeight = Sy(13);
    const int bottom = ClientHeight() - Sy(kBottomRows);
    const Bounds band{Sx(2), bottom - 3 * lineHeight, ClientWidth() - Sx(4), 3 * lineHeight};
    FillRectangle(band);
    const platform::Color text = SetTextColor(GetForeColor());
    const int font = SetFont(0);
    // From the bottom up: the first line lowest.
    for (int i = 0; i < 3; ++i) Text(lines[i].c_str(), band.x, bottom - (i + 1) * lineHeight);
    SetFont(font);
    SetTextColor(text);
    const SatellitePass& pass = s.passTable[static_cast<std::size_t>(row)];
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // startJD is already local, so the fields show local time.
    JDToDate(pass.startJD, &year, &month, &day, &hour, &minute, &second);
    char field[40];
    FormatDate(field, day, month, year);
    SetField(kDate, field);
    std::snprintf(field, sizeof field, "%02d:%02d", hour, minute);
    SetField(kTime, field);
}

// ---- Sky View --------------------------------------------------------------------------------

int SkyTrackSpan(int stepChoice, int span, double periodMinutes) {
    static const int kSpans[5] = {0, 30, 60, 120, 180};
    if (stepChoice >= 1 && stepChoice <= 4) return kSpans[stepChoice];
    return span < 0 ? static_cast<int>(periodMinutes) : span;
}

// Returns 0, with tapCount left 0 so the next draw tries again, when the form's position cannot be
// computed.
int BuildSatelliteSkyRecords(const Observer& observer, int satellite, int spanMinutes) {
    SatellitesAssistantState& s = S();
    s.tapItems.assign(kSkyRecords, SelectionRecord{});
    s.tapCount = 0;
    if (ComputeFormPosition(observer) != kSatelliteComputed) return 0;
    const int span = SkyTrackSpan(StepChoice(), spanMinutes, s.elements.period);
    // The span in days over 39 intervals: 60 minutes gives about 1.54 minutes a step. The 38
    // points then reach 37/39 of the span, about 56.9 minutes.
    const double step = span / 1440.0 / 39.0;
    {
        // The Sun and the Moon as seen from the site, whatever the user's coordinate mode.
        ::BodyRecord sun{}, moon{};
        const Instant when = SatelliteFormInstant(observer);
        ComputePlanet(observer, when, kModeTopocentric, &sun, kBodySun);
        ComputePlanet(observer, when, kModeTopocentric, &moon, kBodyMoon);
        s.tapItems[0] = BodySkyRecord(0, "Sun", sun);
        s.tapItems[1] = BodySkyRecord(1, "Moon", moon);
    }
    // Zone 0 keeps the form's local fields as they are, so the labels show local clock times.
    const double start = DateTimeToJD(s.formYear, s.formMonth, s.formDay, s.formHour, s.formMinute, s.formSecond, 0);
    // A copy is stepped so s.elements stays at the form's time during the loop.
    TleElements track = s.elements;
    for (int i = 0; i < kTrackPoints; ++i) {
        ShowBusy(1);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        JDToDate(start + i * step, &year, &month, &day, &hour, &minute, &second);
        SelectionRecord& r = s.tapItems[static_cast<std::size_t>(i + 2)];
        r.objectNumber = satellite;
        r.objectIndex = static_cast<std::int16_t>(satellite);
        r.catalogCode = 63;
        r.typeCode = kSatelliteSymbol;
        char label[40];
        std::snprintf(label, sizeof label, "%d %02d:%02d:%02d", day, hour, minute, second);
        // The label field takes at most 14 characters of the day and time.
        std::snprintf(r.label, sizeof r.label, "%.14s", label);
        currentSatelliteRecord = s.elementRecord;
        if (ComputeSatellitePosition(observer, MakeInstant(observer, year, month, day, hour, minute, second), &track) !=
            kSatelliteComputed) {
            // A point that cannot be computed keeps its slot but is marked off the chart, so the
            // count stays 40.
            r.offChart = 1;
            continue;
        }
        r.rightAscension = static_cast<float>(track.rightAscension);
        r.declination = static_cast<float>(track.declination);
    }
    HideBusy();
    // Recomputes the form-time position so the shared state matches the form's time again after
    // the loop.
    ComputeFormPosition(observer);
    s.tapCount = kSkyRecords;
    // Azimuth and altitude both 0 tell DrawSatelliteSkyView to centre on the track.
    s.skyAzimuth = s.skyAltitude = 0.0f;
    return 1;
}

void DrawSatelliteSkyView(const Observer& observer, int satellite, double jd, int spanMinutes) {
    SatellitesAssistantState& s = S();
    // Entering the Sky View from another view frees that view's offscreens.
    if (s.viewMode != kSkyView) {
        s.viewMode = kSkyView;
        FreeSatelliteViewWindows();
    }
    s.flareMode = s.transitMode = 0;
    ShowSatelliteControls({kLine1, kLine2, kExport, kDelete, kElevationPopup, kClockPopup, kShowInSky, kResultList},
                          {kStepPopup, kSatellitePopup, kNow, kDate, kTime, kFovPopup, kClockPopup});
    SetPopupList(kViewPopup, kViewList, kSkyView);
    SetPopupList(kFovPopup, kFovList, s.fovChoice);
    // jd is UT; the form's fields hold local time.
    SetFormTime(jd + ZoneDays(observer));
    ShowSatelliteFormTime();
    if (preferences.word[pref::stellarCatalogChoice] != 0) SelectStarCatalogLevel(kStarLookupChart);
    ChartComputeLimitingMagnitude();
    // With no satellite or record, the controls and time are shown but nothing is drawn.
    if (satellite < 0 || !s.recordLoaded) return;
    SetPopupLabel(kSatellitePopup, s.elementRecord.name);
    // Down to the row of the field and step popups, so that they cover none of the view's
    // status lines.
    const int top = Sy(46);
    s.viewRect = Bounds{0, top, ClientWidth(), std::max(1, ClientHeight() - Sy(kBottomRows) - top)};
    // Records are built only when none exist or the vector's size is wrong; otherwise the same 40
    // are projected again.
    if (s.tapCount == 0 || static_cast<int>(s.tapItems.size()) != kSkyRecords) {
        FillRectangle(s.viewRect);
        if (!BuildSatelliteSkyRecords(observer, satellite, spanMinutes)) {
            DrawStatusInView(ComputeFormPosition(observer));
            return;
        }
    }
    UpdateSkyForDate(1, observer, SatelliteFormInstant(observer), 0);
    ProjectObjects(s.tapItems.data(), s.tapCount, SatelliteSkyViewOptions().chartMode);
    // Record 20 is track point 18, 18/39 of the span after the form time, near the track's middle.
    // A view panned to exactly 0, 0 is centred here again.
    if (s.skyAzimuth == 0.0f && s.skyAltitude == 0.0f) CentreOnRecord(s.tapItems[20]);
    // A view whose size changed needs a new offscreen of the new size.
    if (s.offscreen && (s.offscreen->width != s.viewRect.width || s.offscreen->height != s.viewRect.height)) {
        DeleteOffscreen(s.offscreen);
        s.offscreen = nullptr;
    }
    if (!s.offscreen) s.offscreen = CreateOffscreen(s.viewRect.width, s.viewRect.height);
    DrawSkyView(s.tapItems.data(), s.tapCount, s.viewRect, s.offscreen, s.fovChoice, s.skyAzimuth, s.skyAltitude, 1,
                SatelliteSkyViewOptions());
    // The cursor starts at the view's centre.
    s.cursorX = s.viewRect.x + s.viewRect.width / 2;
    s.cursorY = s.viewRect.y + s.viewRect.height / 2;
}

// Turns a tapped screen point into the azimuth and altitude of the view's centre; a point off the
// sky changes nothing.
void CentreSkyViewOn(int x, int y) {
    SatellitesAssistantState& s = S();
    std::int32_t ra = 0, dec = 0;
    // The view is drawn in its own window at its origin: the screen point is taken there.
    const SkyView& view = skyViewState.view;
    if (!ScreenToSky(view, x - view.originX, y - view.originY, &ra, &dec)) return;
    // The direction comes back of date: through the horizon rows alone.
    std::int32_t px = 0, py = 0, pz = 0;
    SelectHorizonOnlyMatrix();
    ProjectToChart(ra, dec, &px, &py, &pz);
    SelectFullSkyMatrix();
    double azimuth = std::atan2(px / kFixedUnit, py / kFixedUnit) * kRadToDeg;
    if (azimuth < 0.0) azimuth += 360.0;
    // Guards a float result that rounds up to 360.
    if (azimuth >= 360.0) azimuth -= 360.0;
    s.skyAzimuth = static_cast<float>(azimuth);
    s.skyAltitude = static_cast<float>(ClampedAsin(pz / kFixedUnit) * kRadToDeg);
}

// ---- Globe -----------------------------------------------------------------------------------

namespace {

// The globe's blocks of figures: "Earth" with Lat, Lon and Alt at the top left, and "Sky"
// with Az, Alt, RA and Dec and the direction gauge under the globe, each line a label and a
// value, in the fonts of the screen's density.
struct GlobeTextLayout {
    int headingFont, valueFont;
    int lineHeight;
    int valueOffset;  // from a label's x to its value's: past the widest label
    int earthWidth;   // the Earth block, its widest line (a longitude of three digits, a height of four)
    int skyHeight;    // the Sky block with the gauge beside it
    Bounds gauge;     // the gauge's size
};

// Measures with the value font, then restores the caller's font; dense screens get fonts 5 and 4,
// others 1 and 0.
GlobeTextLayout GlobeTexts() {
    GlobeTextLayout t{};
    const bool dense = GetDpiFactor() > 1;
    t.headingFont = dense ? 5 : 1;
    t.valueFont = dense ? 4 : 0;
    t.lineHeight = Sy(12);
    const int font = SetFont(t.valueFont);
    auto width = [](const char* text) { return CharsWidth(text, static_cast<int>(std::strlen(text))); };
    int label = 0;
    for (const char* l : {"Lat", "Lon", "Alt", "Az", "RA", "Dec"}) label = std::max(label, width(l));
    // Values start at least Sx(22) right of their label, and always Sx(4) past the widest label.
    t.valueOffset = std::max(Sx(22), label + Sx(4));
    t.earthWidth = Sx(2) + t.valueOffset + std::max(width("180.0\xB0W"), width("9999.9km")) + Sx(2);
    SetFont(font);
    t.gauge = DirectionGaugeBox(Bounds{0, 0, ClientWidth(), ClientHeight()});
    // The Sky block is as tall as its three lines or the gauge, whichever is taller.
    t.skyHeight = std::max(3 * t.lineHeight, t.gauge.height);
    return t;
}

// Places the globe: on tall screens (height over Sx(240)) a radius from Sx(100), right-aligned and
// pushed down by satelliteLayoutOffset; otherwise from Sx(80), centred. The radius shrinks one
// pixel at a time until the disc misses the Earth block and the Sky block fits above the clock
// row.
void GlobeGeometry() {
    SatellitesAssistantState& s = S();
    const int width = ClientWidth();
    const int top = Sy(22) + Sy(24);
    const bool tall = Sx(240) < ClientHeight();
    int r = tall ? Sx(100) : Sx(80);
    s.globeTop = tall ? top + static_cast<int>(satelliteLayoutOffset * screenScale.horizontal) : top;
    // The globe keeps clear of the Earth block at its top left and leaves room under it for
    // the Sky block above the clock row: smaller where the screen has not the room.
    const GlobeTextLayout t = GlobeTexts();
    const Bounds earth{0, s.globeTop, t.earthWidth, 4 * t.lineHeight};
    const int bottom = ClientHeight() - Sy(kClockRow) - Sy(2);
    for (;; --r) {
        s.globeLeft = tall ? width - 2 * r : (width - 2 * r) / 2;
        const bool clear = !DiscMeetsBounds(s.globeLeft + r, s.globeTop + r, r, earth) &&
                           s.globeTop + 2 * r + Sy(2) + t.skyHeight <= bottom;
        // The shrinking stops at Sx(40) even if the globe is still not clear.
        if (clear || r <= Sx(40)) break;
    }
    s.globeRadius = r;
    // The view rectangle becomes the globe's bounding square.
    s.viewRect = Bounds{s.globeLeft, s.globeTop, 2 * r, 2 * r};
}

int GlobeCentreX() { return S().globeLeft + S().globeRadius; }
int GlobeCentreY() { return S().globeTop + S().globeRadius; }

// One direction of the ground track from `start` (UT), 5 minutes a step, until the far side,
// a sub-point that is not finite, or one orbit.
int DrawTrackDirection(double start, int direction, double periodMinutes, TleElements* elements) {
    // ceil(period / 5) steps, clamped to 1 to 288: a 92.7-minute orbit gives 19 steps, 20 points
    // covering 95 minutes. drawn counts points, not lines.
    const int steps = std::clamp(static_cast<int>(std::ceil(periodMinutes / 5.0)), 1, kGlobeMaxSteps);
    int drawn = 0, previousX = 0, previousY = 0;
    bool havePrevious = false;
    for (int i = 0; i <= steps; ++i) {
        const double jd = start + direction * i * kGlobeStepDays;
        // The elements passed in are overwritten at each step, so the second direction starts from
        // a copy already moved.
        if (ComputeSatelliteSubpoint(jd, elements) != kSatelliteComputed || !std::isfinite(elements->subLongitude) ||
            !std::isfinite(elements->subLatitude))
            break;
        int x = 0, y = 0;
        // ProjectSpherePoint fails for a point on the far side, which ends this direction.
        if (!ProjectSpherePoint(&x, &y, GlobeCentreX(), GlobeCentreY(), elements->subLongitude, elements->subLatitude))
            break;
        if (havePrevious) DrawLine(previousX, previousY, x, y);
        previousX = x, previousY = y, havePrevious = true;
        ++drawn;
    }
    return drawn;
}

void DrawGlobeSymbolAndTexts(int x, int y);

}  // namespace

// Redraws the whole globe centred on globeLongitude and globeLatitude, with the track back and
// forth from the form's time in red. Returns the points drawn, or 0 without a record or a positive
// period. The saved patch under the symbol is dropped because the map beneath it is redrawn.
int DrawGlobeTrack(const Observer& observer) {
    SatellitesAssistantState& s = S();
    if (s.viewOffscreen) DeleteOffscreen(s.viewOffscreen);
    s.viewOffscreen = nullptr;
    s.symbolRect = Bounds{};
    GlobeGeometry();
    const bool night = preferences.word[pref::nightMode] != 0;
    const platform::Color limb = night ? platform::Rgb(20, 0, 0) : platform::Rgb(0, 0, 60);
    // The larger map halves are used at a DPI factor of 2 or more.
    DrawMapOnSphere(GetDpiFactor() >= 2 ? kEarthMapHalves : kEarthMapHalvesSmall, GlobeCentreX(), GlobeCentreY(), 1,
                    s.globeLongitude, 0, s.globeLatitude, s.globeRadius, 0, limb);
    if (!s.recordLoaded || s.elements.period <= 0.0) return 0;
    // The zone minutes turn the local fields into UT for the sub-point computations.
    const double start = DateTimeToJD(s.formYear, s.formMonth, s.formDay, s.formHour, s.formMinute, s.formSecond,
                                      observer.site.zoneMinutes);
    TleElements track = s.elements;
    const platform::Color previous = SetForeColor(platform::Rgb(255, 0, 0));
    // Both directions start at step 0, so the point at the form's time is computed twice.
    int drawn = DrawTrackDirection(start, -1, s.elements.period, &track);
    drawn += DrawTrackDirection(start, +1, s.elements.period, &track);
    SetForeColor(previous);
    // Recomputes the form-time position so the shared state matches the form's time again after
    // the track.
    ComputeFormPosition(observer);
    return drawn;
}

void DrawSatelliteGlobeView(const Observer& observer) {
    SatellitesAssistantState& s = S();
    if (s.recordLoaded) SetPopupLabel(kSatellitePopup, s.elementRecord.name);
    SetPopupList(kClockPopup, kClockList, s.clockChoice);
    SetPopupList(kViewPopup, kViewList, s.viewMode);
    // On failure the view is cleared; passesValid is reset so the next successful call draws the
    // globe anew.
    const int status = ComputeFormPosition(observer);
    if (status != kSatelliteComputed) {
        ClearSatelliteViewArea();
        if (s.recordLoaded) DrawStatusInView(status);
        s.passesValid = 0;
        return;
    }
    int x = 0, y = 0;
    // passesValid here means a globe is on screen; when it is and the sub-point is on the near
    // side, only the symbol and figures change.
    bool visible = s.passesValid != 0 &&
                   ProjectSpherePoint(&x, &y, GlobeCentreX(), GlobeCentreY(), s.elements.subLongitude,
                                      s.elements.subLatitude) != 0;
    // The globe is drawn again when nothing is drawn yet or the satellite went round the
    // limb; a second drawing centred on the sub-point shows it, whatever it holds.
    for (int attempt = 0; attempt < 2 && !visible; ++attempt) {
        s.passesValid = 1;
        ClearSatelliteViewArea();
        ShowSatelliteFormTime();
        s.globeLongitude = static_cast<int>(s.elements.subLongitude);
        s.globeLatitude = static_cast<int>(s.elements.subLatitude);
        DrawGlobeTrack(observer);
        visible = ProjectSpherePoint(&x, &y, GlobeCentreX(), GlobeCentreY(), s.elements.subLongitude,
                                     s.elements.subLatitude) != 0;
    }
    if (visible) DrawGlobeSymbolAndTexts(x, y);
}

// Redraws the globe at its current centre without recentring, then the symbol if the sub-point is
// on the near side.
void RedrawSatelliteGlobe(const Observer& observer) {
    SatellitesAssistantState& s = S();
    if (ComputeFormPosition(observer) != kSatelliteComputed) return;
    ClearSatelliteViewArea();
    DrawGlobeTrack(observer);
    s.passesValid = 1;
    int x = 0, y = 0;
    if (ProjectSpherePoint(&x, &y, GlobeCentreX(), GlobeCentreY(), s.elements.subLongitude, s.elements.subLatitude))
        DrawGlobeSymbolAndTexts(x, y);
}

// A tap within Sx(12) of the symbol's centre, horizontally and vertically, writes the satellite's
// name below and right of it in white on black and returns 1; any other tap returns 0.
int ShowGlobeTap(int x, int y) {
    SatellitesAssistantState& s = S();
    // A zero-width symbolRect means no symbol is on screen.
    if (!s.recordLoaded || s.symbolRect.width <= 0) return 0;
    const int cx = s.symbolRect.x + s.symbolRect.width / 2, cy = s.symbolRect.y + s.symbolRect.height / 2;
    const int reach = Sx(12);
    if (std::abs(x - cx) > reach || std::abs(y - cy) > reach) return 0;
    const int font = SetFont(0);
    const platform::Color text = SetTextColor(platform::Rgb(255, 255, 255));
    const platform::Color back = SetForeColor(platform::Rgb(0, 0, 0));
    const int width = CharsWidth(s.elementRecord.name, static_cast<int>(std::strlen(s.elementRecord.name)));
    DrawRectangle(Bounds{cx + Sx(8), cy + Sy(8), width + Sx(4), Sy(13)}, 0);
    Text(s.elementRecord.name, cx + Sx(10), cy + Sy(8));
    SetForeColor(back);
    SetTextColor(text);
    SetFont(font);
    return 1;
}

namespace {

// Moves the symbol: first the pixels saved under its old place are put back, then those under the
// new place are saved, then the symbol is drawn. The other order would save the old symbol with
// the background. The offscreen is made once at 2 * Sx(8) square, the size every symbolRect has.
void DrawGlobeSymbolAndTexts(int x, int y) {
    SatellitesAssistantState& s = S();
    DrawWindow* screen = GetDrawWindow();
    const int half = Sx(8);
    if (s.viewOffscreen && screen)
        CopyBits(s.viewOffscreen, screen, Bounds{0, 0, s.symbolRect.width, s.symbolRect.height}, s.symbolRect.x,
                 s.symbolRect.y, 0);
    s.symbolRect = Bounds{x - half, y - half, 2 * half, 2 * half};
    if (!s.viewOffscreen) s.viewOffscreen = CreateOffscreen(s.symbolRect.width, s.symbolRect.height);
    if (s.viewOffscreen && screen) CopyBits(screen, s.viewOffscreen, s.symbolRect, 0, 0, 0);
    DrawObjectSymbol(kSatelliteSymbol, 0, x, y);

    const TleElements& e = s.elements;
    const GlobeTextLayout t = GlobeTexts();
    const platform::Color textColour = SetTextColor(GetForeColor());
    const platform::Color backColour = SetBackColor(GetBackColor());
    char value[48], number[32];
    auto line = [&](const char* label, const char* text, int lx, int ly) {
        Text(label, lx, ly);
        Text(text, lx + t.valueOffset, ly);
    };
    // Each block is cleared first: a shorter figure than the last one (after a key, at each
    // clock tick) would leave the end of the old one beside it.
    int ty = s.globeTop;
    FillRectangle(Bounds{0, ty, t.earthWidth, 4 * t.lineHeight});
    int font = SetFont(t.headingFont);
    Text("Earth", Sx(2), ty);
    SetFont(t.valueFont);
    // Latitude shows its size with N or S.
    FormatFixed(number, std::fabs(e.subLatitude), 1);
    std::snprintf(value, sizeof value, "%s\xB0%s", number, e.subLatitude >= 0.0 ? "N" : "S");
    line("Lat", value, Sx(2), ty += t.lineHeight);
    // A positive longitude is shown as W and a negative one as E.
    FormatFixed(number, std::fabs(e.subLongitude), 1);
    std::snprintf(value, sizeof value, "%s\xB0%s", number, e.subLongitude >= 0.0 ? "W" : "E");
    line("Lon", value, Sx(2), ty += t.lineHeight);
    FormatFixed(number, e.height, 1);
    std::snprintf(value, sizeof value, "%skm", number);
    line("Alt", value, Sx(2), ty += t.lineHeight);

    // The Sky block starts just under the globe.
    ty = s.globeTop + 2 * s.globeRadius + Sy(2);
    const int gaugeX = ClientWidth() - t.gauge.width - Sx(2);
    FillRectangle(Bounds{0, ty, ClientWidth(), t.skyHeight});
    SetFont(t.headingFont);
    Text("Sky", Sx(2), ty);
    SetFont(t.valueFont);
    FormatFixed(number, e.azimuth, 1);
    std::snprintf(value, sizeof value, "%s\xB0", number);
    line("Az", value, Sx(2), ty + t.lineHeight);
    FormatFixed(number, e.elevation, 1);
    std::snprintf(value, sizeof value, "%s\xB0", number);
    line("Alt", value, Sx(2), ty + 2 * t.lineHeight);
    // The right column halfway between the left one and the gauge.
    const int rightColumn = std::max(Sx(2) + t.valueOffset + CharsWidth("-90.0\xB0", 6) + Sx(6), Sx(80));
    HMSToStr(value, sizeof value, e.rightAscension);
    // The RA and Dec values move left when they would run into the gauge.
    line("RA", value, std::min(rightColumn, gaugeX - t.valueOffset - CharsWidth(value, static_cast<int>(std::strlen(value)))),
         ty + t.lineHeight);
    DMSToStr(value, sizeof value, e.declination);
    // The DMS text keeps 5 characters for a positive declination and 6 otherwise.
    value[e.declination > 0.0 ? 5 : 6] = '\0';
    line("Dec", value, std::min(rightColumn, gaugeX - t.valueOffset - CharsWidth(value, static_cast<int>(std::strlen(value)))),
         ty + 2 * t.lineHeight);
    SetFont(font);
    SetTextColor(textColour);
    SetBackColor(backColour);
    // The gauge in the white background's look.
    SetChartColorsFor(kBackgroundWhite);
    if (ChartSetting(pref::hideCompass) == 0)
        DrawDirectionGaugeOn(kBackgroundWhite, gaugeX, ty, DegreesToFixedAngle(e.azimuth),
                             DegreesToFixedAngle(e.elevation));
    SetChartColors();
}

}  // namespace

// The chart's own options, but with the whole sky drawn and without object names.
SkyViewOptions SatelliteSkyViewOptions() {
    SkyViewOptions options = ChartSkyViewOptions();
    options.chartMode = kChartModeWholeSky;
    options.objectNames = 0;
    return options;
}
