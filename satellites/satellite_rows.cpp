#include "satellites/satellite_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "catalog/databases.h"
#include "core/calendar.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "satellites/satellite_form_units.h"
#include "satellites/satellites_assistant.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/popup_lists.h"
#include "shell/utilities.h"

using namespace satellites_form;

void DrawSatelliteNameRow(int row, Bounds rect, int, int) {
    if (!satelliteDb || row < 0 || row >= GetSatelliteCount()) return;
    SatelliteRecord scratch;
    if (!GetSatelliteData(row, &scratch)) return;
    char text[80];
    std::snprintf(text, sizeof text, "%s", scratch.name);
    Text(text, rect.x + Sx(2), rect.y);
}

void DrawSatelliteRowBand(int row, Bounds rect, int selected) {
    if (row % 2 != 0 || selected) return;
    const platform::Color band =
        preferences.word[pref::nightMode] != 0 ? platform::Rgb(40, 0, 0) : platform::Rgb(220, 220, 220);
    const platform::Color previous = SetForeColor(band);
    DrawRectangle(rect, 0);
    SetForeColor(previous);
}

namespace {

// Measured in the program's fonts: the widest title or text of each column (a clock time,
// "Durat\xB0") ends at least the gap before the next column, the last inside 240 units;
// "Durat\xB0" stands as far right as it fits at every scale, so "Alt" keeps a space's
// ground before it in the titles' bold.
constexpr SatelliteListColumn kPassColumns[] = {{"Date", 1},  {"Aos", 37},  {"Max", 81},
                                                {"Los", 125}, {"Alt", 169}, {"Durat\xB0", 194}};
constexpr SatelliteListColumn kNextColumns[] = {{"Name", 2}, {"Time", 130}, {"Alt", 190}};
constexpr SatelliteListColumn kFlareColumns[] = {{"Name", 2}, {"Date", 96}, {"Time", 140}, {"Mag", 186}, {"Alt", 218}};

// The result-list view whose columns a row takes.
int ListViewShown() {
    const SatellitesAssistantState& s = satellitesAssistant;
    switch (s.viewMode) {
    case kPass:
    case kTransit:
    case kNext:
    case kFlare: return s.viewMode;
    default: return s.flareMode ? kFlare : s.transitMode ? kTransit : kNext;
    }
}

std::string ClockText(double jd) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    JDToDate(jd, &year, &month, &day, &hour, &minute, &second);
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

// The bold the titles of `count` columns are drawn in: the first, largest, where each title
// ends at least a space of that bold before the next column. With less, neighbouring titles
// read as one word ("DateAos" at scale 1).
int HeaderFont(const SatelliteListColumn* columns, int count) {
    constexpr int kBolds[] = {1, 5, 3};  // the header's bold, then the narrower bolds of the set
    for (const int font : kBolds) {
        SetFont(font);
        const int space = SatelliteTextWidth(" ");
        bool apart = true;
        for (int i = 0; i + 1 < count && apart; ++i)
            apart = Sx(columns[i].x) + SatelliteTextWidth(columns[i].title) + space <= Sx(columns[i + 1].x);
        if (apart) return font;
    }
    return kBolds[std::size(kBolds) - 1];
}

// The text cut (from its end) to `width` pixels.
std::string Fitted(std::string text, int width) {
    while (!text.empty() && SatelliteTextWidth(text.c_str()) > width) text.pop_back();
    return text;
}

}  // namespace

double CulminationOf(const SatellitePass& pass) {
    return pass.maxJD != 0.0 ? pass.maxJD : (pass.startJD + pass.endJD) / 2.0;
}

int SatelliteTextWidth(const char* text) {
    const int entry = GetFont();
    if (entry == 0) SetFont(2);
    const int width = CharsWidth(text, static_cast<int>(std::strlen(text)));
    if (entry == 0) SetFont(entry);
    return width;
}

int SatelliteListColumns(int view, const SatelliteListColumn** columns) {
    switch (view) {
    case kPass:
    case kTransit: *columns = kPassColumns; return static_cast<int>(std::size(kPassColumns));
    case kNext: *columns = kNextColumns; return static_cast<int>(std::size(kNextColumns));
    case kFlare: *columns = kFlareColumns; return static_cast<int>(std::size(kFlareColumns));
    default: *columns = nullptr; return 0;
    }
}

std::string PassDurationText(int seconds) {
    char text[24];
    // From 100 minutes on (a high orbit's pass) in hours and minutes: "114m26" ran under the
    // list's scroll bar.
    if (seconds >= 100 * 60)
        std::snprintf(text, sizeof text, "%dh%02dm", seconds / 3600, seconds / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%dm%d", seconds / 60, seconds % 60);
    return text;
}

int SatelliteRowCells(int view, const SatellitePass& pass, std::string cells[kMaxSatelliteColumns]) {
    char text[80];
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::snprintf(text, sizeof text, "%d\xB0", pass.maxAltitude);
    const std::string altitude = text;
    switch (view) {
    case kPass:
    case kTransit:
        JDToDate(pass.startJD, &year, &month, &day, &hour, &minute, &second);
        std::snprintf(text, sizeof text, "%02d/%02d", day, month);
        cells[0] = text;
        cells[1] = ClockText(pass.startJD);
        cells[2] = ClockText(CulminationOf(pass));
        cells[3] = ClockText(pass.endJD);
        cells[4] = altitude;
        cells[5] = PassDurationText(pass.durationSeconds);
        return 6;
    case kNext:
        std::snprintf(text, sizeof text, "%s", pass.name);
        cells[0] = text;
        cells[1] = ClockText(CulminationOf(pass));
        cells[2] = altitude;
        return 3;
    case kFlare:
        std::snprintf(text, sizeof text, "%s", pass.name);
        cells[0] = text;
        JDToDate(pass.eventJD, &year, &month, &day, &hour, &minute, &second);
        FormatDateShort(text, day, month, year);
        cells[1] = text;
        cells[2] = ClockText(pass.eventJD);
        cells[3] = std::to_string(pass.magnitude);
        cells[4] = altitude;
        return 5;
    default: return 0;
    }
}

void DrawSatellitePassRow(int row, Bounds rect, int selected) {
    const auto& table = satellitesAssistant.passTable;
    if (row < 0 || row >= static_cast<int>(table.size())) return;
    const SatellitePass& pass = table[static_cast<std::size_t>(row)];
    DrawSatelliteRowBand(row, rect, selected);
    const int view = ListViewShown();
    const SatelliteListColumn* columns = nullptr;
    const int count = SatelliteListColumns(view, &columns);
    std::string cells[kMaxSatelliteColumns];
    SatelliteRowCells(view, pass, cells);
    const int font = SetFont(0);
    for (int i = 0; i < count; ++i) {
        const int end = i + 1 < count ? columns[i + 1].x - kSatelliteColumnGap : kSatelliteListWidth;
        // A long name is cut at its column rather than run under the next.
        const std::string text = Fitted(cells[i], Sx(end) - Sx(columns[i].x));
        Text(text.c_str(), rect.x + Sx(columns[i].x), rect.y);
    }
    SetFont(font);
}

int DrawSatelliteListHeader() {
    const int previous = SetFont(1);
    const SatelliteListColumn* columns = nullptr;
    const int count = SatelliteListColumns(satellitesAssistant.viewMode, &columns);
    if (count > 0) {
        // Whole above the list's first row, which starts at 60 (a bold title 2 x 24 down ran
        // under it at scale 1), and under the popups above.
        const int listTop = Sy(60);
        SetFont(HeaderFont(columns, count));
        const int cell = platform::GetTextMetrics(GetDrawDC()).height;
        const int y = std::max(Sy(40) + 1, std::min(2 * Sy(24), listTop - cell));
        // The titles are drawn afresh over whatever stood there.
        FillRectangle(Bounds{0, Sy(40) + 1, Sx(kSatelliteListWidth), listTop - Sy(40) - 1});
        // The highlight colour: the highlight text colour is the background's own (white by
        // day, black at night) and would leave the titles unseen.
        const platform::Color colour = SetTextColor(GetHighlightColor());
        for (int i = 0; i < count; ++i) Text(columns[i].title, Sx(columns[i].x), y);
        SetTextColor(colour);
    }
    SetFont(previous);
    return previous;
}

int CompareSatellitePasses(const SatellitePass& a, const SatellitePass& b) {
    if (satellitesAssistant.flareMode == 1) {
        if (a.eventJD > b.eventJD) return 1;
        return a.eventJD == b.eventJD ? 0 : -1;
    }
    if (a.startJD > b.startJD) return 1;
    if (a.startJD == b.startJD) return a.maxAltitude - b.maxAltitude;
    return -1;
}

double SatelliteElementAge(const Observer& observer) {
    const SatellitesAssistantState& s = satellitesAssistant;
    const double jd = DateTimeToJD(s.formYear, s.formMonth, s.formDay, s.formHour, s.formMinute, s.formSecond,
                                   observer.site.zoneMinutes);
    return jd - s.elements.epochJD;
}

std::string SatelliteElementAgeText(const Observer& observer, const char* unit) {
    const double age = SatelliteElementAge(observer);
    char number[32];
    FormatFixed(number, age, 1);
    return std::string(number) + unit + (age < -kFarAheadEpochDays ? " (future)" : "");
}

void DrawSatelliteTlePage(const Observer& observer, int satellite) {
    const platform::Window w = GetActiveForm();
    if (!platform::IsWindow(w)) return;
    for (int id : {kTime, kDate, kNow, kClockPopup, kResultList, kShowInSky, kFovPopup, kElevationPopup, kStepPopup})
        HideObject(w, id);
    EraseWindow(w);
    for (int id : {kSatellitePopup, kLine1, kLine2, kDelete, kExport}) ShowObject(w, id);
    SatellitesAssistantState& s = satellitesAssistant;
    if (satellite < 0 || !s.recordLoaded) {
        SetField(kLine1, "");
        SetField(kLine2, "");
        return;
    }
    const int previous = SetFont(0);
    // Scaled like the titles beside them, so that "TLE1:" ends before the age at any scale.
    Text("Age Of TLE:", Sx(kAgeTitleX), Sy(24) + Sy(2 * 13) - Sy(4));
    Text(SatelliteElementAgeText(observer, "d").c_str(), Sx(kAgeTitleX) + Sx(82), Sy(24) + Sy(2 * 13) - Sy(3));
    SetPopupList(kSatellitePopup, kSatelliteList, satellite);
    SetPopupLabel(kSatellitePopup, s.elementRecord.name);
    const platform::Color colour = SetTextColor(GetForeColor());
    Text("TLE1:", Sx(kLineTitleX), Sy(24 + 22));
    SetField(kLine1, s.elementRecord.line1);
    Text("TLE2:", Sx(kLineTitleX), Sy(24 + 22 + 7 * 13));
    SetField(kLine2, s.elementRecord.line2);
    SetTextColor(colour);
    SetFont(previous);
}
