/*
 * Draws the satellite form's Info view and exports the satellite database as text. The page clears
 * its area, fills the date and time fields, and draws one orbit of ground track and the
 * satellite's symbol on a world-map bitmap. It then lays out three blocks of label and value rows
 * with DrawBlock, which moves or shrinks values that would collide with a neighbour. The position
 * is computed twice: first for its status, then with geometry for the velocity. The export appends
 * three lines per record to a buffer that is flushed as memos in chunks.
 */
#include "satellites/satellite_data_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/databases.h"
#include "catalog/display_angles.h"
#include "catalog/text_import.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "satellites/satellite_form_units.h"
#include "satellites/satellite_geometry.h"
#include "satellites/satellite_rows.h"
#include "satellites/satellites_assistant.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"
#include "sky/engine/object_layers.h"

using namespace satellites_form;

namespace {

constexpr int kWorldMap = 6010;
constexpr int kSatelliteSymbol = 15;
// The buffer is flushed before a record is appended once it holds more than this many bytes, so a
// memo may exceed it by one record's three lines.
constexpr std::size_t kMemoBlock = 3596;
constexpr int kClockRowHeight = 20;  // design height of the bottom row, which the Info view keeps


std::string Fixed(double value) {
    char text[48];
    FormatFixed(text, value, 1);
    return text;
}

struct MapFrame {
    int left, top, width, height;
};

// One orbit of the ground track, split where it crosses the map's side edges.
void DrawGroundTrack(const MapFrame& map, double startJD, double period, TleElements* elements) {
    // Both values are in minutes. For a period of 92.6, orbit is 93 and step is 3, so points fall
    // at 0, 3 … 90 minutes: 31 points.
    const int step = GroundTrackStep(period);
    const int orbit = static_cast<int>(period + 0.5);
    int previousX = 0, previousY = 0;
    bool havePrevious = false;
    for (int minutes = 0; minutes < orbit; minutes += step) {
        const double jd = startJD + minutes / 1440.0;
        // A failed sub-point clears havePrevious, so no segment is drawn across the gap.
        if (ComputeSatelliteSubpoint(jd, elements) != kSatelliteComputed) {
            havePrevious = false;
            continue;
        }
        int x = 0, y = 0;
        SatelliteMapPoint(elements->subLongitude, elements->subLatitude, map.left, map.top, map.width, map.height, &x,
                          &y);
        if (havePrevious) {
            const int right = map.left + map.width;
            // A jump of more than half the map width means the track wrapped across a side edge.
            // It is drawn as two segments, each ending at an edge. On a 240-wide map at 0, a step
            // from 230 to 5 joins 5 to the left edge and 230 to the right. A step from 5 to 230
            // joins 5 to the left edge and 230 to the right.
            if (std::abs(x - previousX) > map.width / 2) {
                if (x > map.left + map.width / 2 || previousX < map.left + map.width / 2) {
                    DrawLine(map.left, y, previousX, previousY);
                    DrawLine(x, y, right, previousY);
                } else {
                    DrawLine(x, y, map.left, previousY);
                    DrawLine(right, y, previousX, previousY);
                }
            } else {
                DrawLine(previousX, previousY, x, y);
            }
        }
        previousX = x, previousY = y, havePrevious = true;
    }
}

// A value stands 60 units left of its column's right edge. One that would run past `limit`
// (the next block's labels, the screen's edge) ends there instead, and one that would then
// reach its label is drawn smaller between the two: a far-future set's height of millions of
// km ran over the Sky block's "RA".
void DrawBlock(const char* heading, int x, int y, const std::string lines[][2], int count, int columnRight,
               int limit) {
    // Screens with a DPI factor above 1 use fonts 5 and 4, others 1 and 0. The caller's font is
    // restored at the end.
    const bool dense = GetDpiFactor() > 1;
    int previous = SetFont(dense ? 5 : 1);
    Text(heading, x, y);
    SetFont(dense ? 4 : 0);
    const int rowHeight = Sy(12);
    const int space = CharsWidth(" ", 1);
    for (int i = 0; i < count; ++i) {
        const int rowY = y + (i + 1) * rowHeight;
        const std::string& label = lines[i][0];
        const std::string& value = lines[i][1];
        Text(label.c_str(), x + Sx(2), rowY);
        const int labelEnd = x + Sx(2) + CharsWidth(label.c_str(), static_cast<int>(label.size())) + space;
        const int length = static_cast<int>(value.size());
        // For example, columnRight 160 and limit 160 with scale 1: the column rule gives 100, and
        // an 80-wide value gives 160 − 80 = 80. If the label ends at 90, the value is fitted into
        // the box from 90 to 160.
        const int valueX = std::min(columnRight - Sx(60), limit - CharsWidth(value.c_str(), length));
        if (valueX >= labelEnd)
            Text(value.c_str(), valueX, rowY);
        else
            DrawCharsFitting(value.c_str(), length, Bounds{labelEnd, rowY, limit - labelEnd, rowHeight});
    }
    SetFont(previous);
}

}  // namespace

int GroundTrackStep(double periodMinutes) {
    // Truncated, then raised to 1. A 20-minute period gives 0.8, so the step becomes 1.
    const int step = static_cast<int>(0.04 * periodMinutes);
    return step < 1 ? 1 : step;
}

// West longitude 0 maps to the map's middle, 180 west to its left edge and east longitudes
// (negative) to the right. For width 240, 90°W gives left + 60. Latitude 90 maps to the top.
void SatelliteMapPoint(double longitudeWest, double latitude, int left, int top, int width, int height, int* x,
                       int* y) {
    *x = left + static_cast<int>(width * (180.0 - longitudeWest) / 360.0);
    *y = top + static_cast<int>(height * (90.0 - latitude) / 180.0);
}

// Returns 1 on every path. The list and view popup are set before the satellite and loaded-record
// check, so they refresh even when nothing is drawn.
int DrawSatelliteDataPage(const Observer& observer, int satellite) {
    SatellitesAssistantState& s = satellitesAssistant;
    const platform::Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return 1;
    FillSatelliteList();
    SetPopupList(kViewPopup, kViewList, s.viewMode);
    if (satellite < 0 || !s.recordLoaded) return 1;
    SetPopupList(kSatellitePopup, kSatelliteList, satellite);
    currentSatelliteRecord = s.elementRecord;
    const Instant when = SatelliteFormInstant(observer);
    const int status = ComputeSatellitePosition(observer, when, &s.elements);
    s.passesValid = 1;
    // The keys redraw the page without erasing the window: the last satellite's values would
    // stay under the new ones. The page reaches down to the clock row.
    const platform::Rect client = platform::GetClientRect(w);
    // The fill height is clamped at 0 so a window shorter than the header and clock row fills
    // nothing.
    FillRectangle(Bounds{0, Sy(40), client.Width(), std::max(0, client.Height() - Sy(kClockRowHeight) - Sy(40))});
    SetPopupLabel(kSatellitePopup, s.elementRecord.name);
    char text[64];
    FormatDate(text, s.formDay, s.formMonth, s.formYear);
    SetField(kDate, text);
    // Taking each value modulo 100 keeps each field to two digits.
    std::snprintf(text, sizeof text, "%02d:%02d", s.formHour % 100, s.formMinute % 100);
    SetField(kTime, text);

    // A 240 × 120 map, centred horizontally, starting at 46 units down.
    const MapFrame map{(s.screenWidth - Sx(240)) / 2, Sy(46), Sx(240), Sy(120)};
    DrawBitmap(kWorldMap, map.left, map.top);
    const platform::Color foreground = GetForeColor();
    const platform::Color previousColour = SetForeColor(foreground);
    // On a failed computation, only the status text is drawn under the map, and the colour is
    // restored before returning.
    if (status != kSatelliteComputed) {
        const int previous = SetFont(0);
        DrawTextInBox(SatelliteStatusText(status), Sx(4), map.top + map.height + Sy(6), s.screenWidth - Sx(8), Sy(60));
        SetFont(previous);
        SetForeColor(previousColour);
        return 1;
    }
    s.globeLongitude = static_cast<int>(s.elements.subLongitude);
    s.globeLatitude = static_cast<int>(s.elements.subLatitude);
    const double periodMinutes = s.elements.period;
    const int step = GroundTrackStep(periodMinutes);
    // The form's local date and time are converted to a UT Julian day using the site's zone
    // minutes.
    const double utc = DateTimeToJD(s.formYear, s.formMonth, s.formDay, s.formHour, s.formMinute, s.formSecond,
                                    observer.site.zoneMinutes);
    // A copy is used because computing the track writes the sub-point into the set, and s.elements
    // must keep the current instant's values for the symbol and the blocks.
    TleElements track = s.elements;
    // The track starts two steps early. With a 3-minute step, it begins 6 minutes before the
    // form's instant.
    DrawGroundTrack(map, utc - 2.0 * step / 1440.0, periodMinutes, &track);
    currentSatelliteRecord = s.elementRecord;
    SatelliteGeometry geometry;
    // The second computation also fills the geometry, whose velocity is shown in the Informations
    // block.
    ComputeSatellitePosition(observer, when, &s.elements, &geometry);
    int x = 0, y = 0;
    SatelliteMapPoint(s.elements.subLongitude, s.elements.subLatitude, map.left, map.top, map.width, map.height, &x, &y);
    DrawObjectSymbol(kSatelliteSymbol, 0, x, y);

    const TleElements& e = s.elements;
    const int top = map.top + map.height + Sy(4);
    const int half = s.screenWidth / 2;
    char ra[32], dec[32];
    HMSToStr(ra, sizeof ra, e.rightAscension);
    DMSToStr(dec, sizeof dec, e.declination);
    // Hemisphere letters follow the signs: a negative latitude reads S, and a negative longitude
    // (east, since west is positive) reads E.
    const std::string earth[3][2] = {
        {"Lat", Fixed(std::fabs(e.subLatitude)) + (e.subLatitude >= 0.0 ? "\xB0" "N" : "\xB0" "S")},
        {"Lon", Fixed(std::fabs(e.subLongitude)) + (e.subLongitude >= 0.0 ? "\xB0" "W" : "\xB0" "E")},
        {"Alt", Fixed(e.height) + "km"}};
    const std::string sky[4][2] = {{"Az", Fixed(e.azimuth) + "\xB0"},
                                   {"Alt", Fixed(e.elevation) + "\xB0"},
                                   {"RA", ra},
                                   {"Dec", dec}};
    // The Earth block's values end at the middle, 4 units before the Sky block's labels; the
    // others' before the screen's edge.
    const int edge = s.screenWidth - Sx(2);
    DrawBlock("Earth Location", Sx(2), top, earth, 3, half, half);
    DrawBlock("Sky Location", half + Sx(2), top, sky, 4, s.screenWidth, edge);
    std::snprintf(text, sizeof text, "%dmin", static_cast<int>(e.period + 0.5));
    std::string info[5][2] = {{"Velocity", Fixed(geometry.velocity.magnitude) + "km/s"},
                              {"Range", Fixed(e.range) + "km"},
                              {"Orbit period", text},
                              {"Inclination", Fixed(e.inclination * kRadToDeg) + "\xB0"},
                              {"Age Of TLE", SatelliteElementAgeText(observer, " days")}};
    // Only velocity, range and period are shown unless the window is taller than 240 units.
    const int infoRows = Sy(240) < client.Height() ? 5 : 3;
    // Under the three rows of the Earth block (the Sky block's fourth stands on the right),
    // so that the fifth row ends above the clock row.
    DrawBlock("Informations", Sx(2), top + Sy(52), info, infoRows, half + Sx(40), edge);
    SetForeColor(previousColour);
    return 1;
}

// Returns 1. The busy indicator is refreshed every fifth record, and the loop stops at the first
// record that cannot be read.
int ExportSatellites() {
    std::string buffer;
    buffer.reserve(65536);
    int count = 0;
    const int records = GetSatelliteCount();
    for (int n = 0; n < records; ++n) {
        if (n % 5 == 0) ShowBusy(1);
        SatelliteRecord record;
        if (!GetSatelliteData(n, &record)) break;
        // The size check comes before the append, so the last partial chunk is written after the
        // loop.
        if (buffer.size() > kMemoBlock) {
            ExportMemo(buffer);
            ExportNoop();
            buffer.clear();
        }
        FormatSatelliteLine(buffer, record.name);
        FormatSatelliteLine(buffer, record.line1);
        FormatSatelliteLine(buffer, record.line2);
        ++count;
    }
    HideBusy();
    ExportMemo(buffer);
    ExportNoop();
    char text[64];
    std::snprintf(text, sizeof text, "%d Satellite record%s exported.\n", count, count > 1 ? "s" : "");
    ShowMessage(text, "");
    return 1;
}
