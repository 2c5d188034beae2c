#pragma once
// The chart's plane (chart modes 0 and 1). Every star and selection record is projected
// once per time step into a fixed plane of 8.24 fixed-point values (1.0 = 2^24); zooming
// and shifting only move the window onto the plane, so a redraw after a shift or a zoom is
// integer arithmetic.
//
// A plane point is (p, q): p towards the top of the chart and q towards the left at
// rotation 0. In the sky map (mode 0) the projection is stereographic about the zenith at
// (0, 0), the horizon being the circle of radius 1.0; in the horizon view (mode 1) q is the
// azimuth and p the altitude, both in units of 64 degrees.
//
// A plane point falls on the pixel (GetChartMetrics: origin cx, cy, scales sx, sy in 16.16)
//   x = cx - ((q * sx) >> 24 >> 10),  y = cy - ((p * sy) >> 24 >> 10).
//
// Angles in fixed point are 8.24 radians (a turn is 105414356); right ascensions in hours
// and declinations, azimuths and altitudes in degrees where they are floats.
#include <cstdint>

#include "sky/engine/chart_frame.h"

struct SelectionRecord;

// The horizon view's scale: 1/64 plane unit per degree, 0.8952465548 per radian.
inline constexpr double kHorizonPlanePerRadian = 0.8952465548;
inline constexpr std::int32_t kHorizonPlanePerRadianFixed = 15019745;

// The fixed-point projection of the chart: local sidereal time, right ascension and
// declination as 8.24 radians. Returns 1 and writes (p, q) for a point on or above the
// horizon; 0 below it, leaving p and q unwritten. The place is of J2000.0 (precessed to the
// chart's date); the OfDate form takes places already of date (the solar-system bodies,
// the mount's position).
int ProjectEquatorialPoint(std::int32_t lst, std::int32_t ra, std::int32_t dec, std::int32_t* p, std::int32_t* q);
int ProjectEquatorialPointOfDate(std::int32_t lst, std::int32_t ra, std::int32_t dec, std::int32_t* p,
                                 std::int32_t* q);
// The same in floating point (sidereal time and right ascension in hours, declination in
// degrees).
int ProjectHorizontalPoint(float lst, float ra, float dec, std::int32_t* p, std::int32_t* q);
int ProjectHorizontalPointOfDate(float lst, float ra, float dec, std::int32_t* p, std::int32_t* q);
// A selection record's place by the chart's projection setting; the places the list keeps
// of date (IsPlaceOfDate) are turned back to the catalog frame first.
int ProjectRecordPlace(const SelectionRecord& record, std::int32_t* p, std::int32_t* q);
// A place of date (a mount's reading, a body's or a comet's place) as the catalog place the
// chart draws at the same point of the sky: the inverse of the chart's own rotation of
// catalog places to its instant, the precession in modes 0 and 1 and the sky matrix's
// precession and nutation in the sky views. The chart's objects, centre and taps are all in
// the catalog frame, so a place of date enters the chart through this once.
void ChartPlaceFromDate(double* raHours, double* decDeg);
// A place as a catalog keeps it (of date for the catalogs IsPlaceOfDate names, of J2000.0
// for all others) in the chart's catalog frame.
void ChartCatalogPlace(int catalogCode, double* raHours, double* decDeg);
// The inverse of ChartPlaceFromDate: a place of the chart's catalog frame (a tap, the chart's middle) as the place
// of date at the same point of the sky, which the site's horizon at the chart's sidereal
// time turns into an azimuth and altitude.
void ChartPlaceToDate(double* raHours, double* decDeg);

// The plane point's pixel by the chart's metrics.
void PlaneToPixel(std::int32_t p, std::int32_t q, std::int32_t* x, std::int32_t* y);

// A horizontal position (degrees) straight to chart pixels. Points below the horizon are
// not refused. Returns 1.
int AltAzToPixel(float azimuth, float altitude, std::int32_t* x, std::int32_t* y);
// Inverses for taps and pickers: layout units (multiplied by the dpi factor) to azimuth
// (0..360) and altitude in degrees; device pixels to right ascension (0..24 hours) and
// declination in degrees at the chart's sidereal time, in the catalog frame (J2000.0).
void PixelToAltAz(int x, int y, float* azimuth, float* altitude);
void PixelToSky(int x, int y, float* ra, float* dec);

// Turns every projected star and selection point by the angle (degrees) in place and
// refreshes their pixels; empties the chart's star and object buffers. The caller then
// takes the new angle with SetProjectionCenter.
void RotateChartTables(int degrees);

// Projects what is not yet projected: the selection records when *selectionDone is 0 (then
// the object popup is rebuilt), the star table when *starsDone is 0, each with a busy step
// every 100 records, setting the flag to 1 and *redrawFlag to 0. The tables use the
// fixed-point projection unless the table-projection setting asks for floating point.
// Pixels are filled later by the layers.
void ProjectChartTables(float lst, int* selectionDone, int* starsDone, int* redrawFlag);
// The same for the chart itself, with the chart state's two projection flags and its redraw
// flag.
void ProjectStaleChartTables(float lst);

// Centres the chart on a position (hours, degrees): in the sky-view modes as the turn angle
// atan2(x, y) and altitude of the sky matrix, in modes 0 and 1 as given; frees the
// save-unders and leaves no popup row current.
void CenterChartOn(double ra, double dec);
