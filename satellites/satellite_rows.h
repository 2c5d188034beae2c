#pragma once
// What the satellite form's lists share: the satellite popup's rows, the rows of the Next
// and Flare result lists, the column headers of the list views, the order of the result
// lists, and the Data view (the element lines and their age).
#include <cstdint>
#include <string>

#include "astro/observer.h"
#include "shell/draw_targets.h"

// One row of a result list. Times are Julian days in local time.
struct SatellitePass {
    double startJD = 0.0;
    double endJD = 0.0;
    double maxJD = 0.0;
    double eventJD = 0.0;     // instant of a flare or transit (the Next search: the start)
    double eventAngle = 0.0;  // degrees: the flare's reflection angle, the transit's separation
    std::int32_t durationSeconds = 0;
    std::int32_t maxAltitude = 0;  // whole degrees
    std::int32_t satelliteIndex = 0;
    std::int32_t magnitude = 0;    // flares
    char name[72] = {};
};

// The pass's highest point; the middle of the pass for a row made without one.
double CulminationOf(const SatellitePass& pass);

// Row drawer of the satellite popup: the record's name, read into a scratch record so the
// form's current record stays as it is.
void DrawSatelliteNameRow(int row, Bounds rect, int flag, int rowWidth);
// The band behind even rows that are not selected: light grey, dark red at night.
void DrawSatelliteRowBand(int row, Bounds rect, int selected);
// The columns that a list view's rows and its header share: the title and where the column
// begins, in design units from the row's left. Every column, the title and the widest row
// text alike, fits before the next column, and the last one inside kSatelliteListWidth.
struct SatelliteListColumn {
    const char* title;
    int x;
};
inline constexpr int kSatelliteListWidth = 240;
inline constexpr int kSatelliteColumnGap = 2;  // design units kept blank before the next column
inline constexpr int kMaxSatelliteColumns = 6;
// The columns of view `view` (Pass and Transit, Next, Flare); 0 for the other views.
int SatelliteListColumns(int view, const SatelliteListColumn** columns);
// What a result row shows in each column of view `view`; returns the number of columns.
// A pass's duration as its row shows it: "12m59", from 100 minutes on "1h54m".
std::string PassDurationText(int seconds);
int SatelliteRowCells(int view, const SatellitePass& pass, std::string cells[kMaxSatelliteColumns]);
// Width in pixels of a text as DrawString draws it in the current font.
int SatelliteTextWidth(const char* text);

// Row drawer of the result lists, in the columns of the view shown (the Flare columns
// while flareMode is set, else the Pass columns while transitMode is, else the Next ones
// when the view is no list view).
void DrawSatellitePassRow(int row, Bounds rect, int selected);
// The column titles of the list views over their columns (none for the others): the band
// above the result list is cleared first. Returns the previous font, which is selected
// again before returning.
int DrawSatelliteListHeader();
// -1, 0 or 1; the start order breaks ties by the maximum altitude difference.
int CompareSatellitePasses(const SatellitePass& a, const SatellitePass& b);
// The same as a strict weak order, for std::sort.
inline bool SatellitePassLess(const SatellitePass& a, const SatellitePass& b) {
    return CompareSatellitePasses(a, b) < 0;
}
// The Data view of a satellite: the age of its elements and its two element lines, their
// titles at these x (design units) on one line.
inline constexpr int kLineTitleX = 5;
inline constexpr int kAgeTitleX = 50;
void DrawSatelliteTlePage(const Observer& observer, int satellite);
// The observer's zone offset in days: what turns the searches' UT Julian days into the
// rows' and the form's local ones.
inline double ZoneDays(const Observer& observer) { return observer.site.zoneMinutes / 1440.0; }
// Days from the elements' epoch to the form's time, the form's local time turned into UT
// by the observer's zone offset.
double SatelliteElementAge(const Observer& observer);
// Days by which an element set's epoch may follow the form's date before its age is marked:
// such elements describe the orbit of a later date, and a propagation that far back is no
// prediction (a set of 2055 read for 2026 gave a height of 143,341 km without a word).
inline constexpr double kFarAheadEpochDays = 30.0;
// The age as the Info and Data views show it: one decimal, then `unit`, then " (future)"
// when the epoch lies more than kFarAheadEpochDays after the form's date.
std::string SatelliteElementAgeText(const Observer& observer, const char* unit);
