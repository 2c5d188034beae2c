#pragma once
// The chart's frame, which the clock sets as the time steps and every projection of the
// chart reads: the site and rotation terms of the plane, the precession of the catalog
// places to the chart's date, and the 8.24 fixed-point units they are kept in. The
// projections themselves are in sky/engine/chart_projection.h.
#include <cstdint>

#include "astro/observer.h"

// Degrees and hours to 8.24 radians (doubles), and the integer step of a whole degree.
inline constexpr double kFixedPerUnit = 16777216.0;
inline constexpr double kUnitPerFixed = 1.0 / 16777216.0;
inline constexpr double kDegreesToFixedRadians = 292817.658518273;
inline constexpr double kHoursToFixedRadians = 4392264.877774095;
inline constexpr std::int32_t kFixedPerWholeDegree = 292817;

// The site and rotation terms of the projection, set by SetProjectionCenter, with the
// observer the terms were taken from: the floating-point projections, their inverses and the
// chart's lines read its site, so everything the plane shows stands at the same place.
struct ProjectionCenter {
    std::int32_t sinLatitude;   // 8.24
    std::int32_t cosLatitude;
    float cosRotation;
    float sinRotation;
    std::int32_t cosRotationFixed;
    std::int32_t sinRotationFixed;
    Observer observer;
};
extern ProjectionCenter projectionCenter;

// Takes the observer's latitude and the chart's rotation angle.
void SetProjectionCenter(const Observer& observer, int rotationDegrees);
// The rotation's float cosine and sine.
void GetProjectionRotation(float* cosine, float* sine);

// The chart's catalog frame. Catalog places (stars, deep-sky objects, lines) are of
// J2000.0; the sky turns about the pole of date, so they are precessed to the mean equator
// of this Julian day as they are projected. The rotation is folded into the projection's
// own, so a point costs what it did without it. 0 (the start): no precession. The chart's
// clock sets it with the sidereal time.
void SetChartPrecessionEpoch(double jd);
double GetChartPrecessionEpoch();
// The epoch and the rotation from J2000.0 to it (the identity at 0), as the projections
// read them; written only by SetChartPrecessionEpoch.
struct ChartPrecession {
    double epochJd;
    double matrix[9];
};
extern const ChartPrecession& chartPrecession;
inline bool ChartPrecessing() { return chartPrecession.epochJd != 0.0; }
// J2000.0 to the chart's date and back (hours, degrees); unchanged without an epoch.
void PrecessToChartDate(double* ra, double* dec);
void PrecessFromChartDate(double* ra, double* dec);
