/*
 * Maps sky places to the chart plane and to pixels, and back. Two kernels do the forward mapping:
 * a fixed-point 8.24 one (ProjectEquatorialPoint) and a double one (ProjectHorizontalPoint),
 * chosen by pref::chartProjection. While ChartPrecessing holds, each kernel goes through cached
 * ChartFrame rows that join the precession with the turn to the horizon; otherwise it computes the
 * hour angle of date directly. The plane point is stereographic (the tangent of half the zenith
 * distance, turned by the chart's rotation), or linear in azimuth and altitude in the horizon
 * view, and PlaneToPixel scales it by the chart metrics. ProjectChartTables projects the selection
 * list and the star table once for each stale flag, while RotateChartTables turns points that are
 * already projected.
 */
#include "sky/engine/chart_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/fixed_trig.h"
#include "catalog/selection_list.h"
#include "catalog/star_tables.h"
#include "core/report.h"
#include "core/settings.h"
#include "shell/fonts.h"
#include "sky/engine/chart_frame.h"
#include "sky/engine/chart_math.h"
#include "sky/engine/chart_object_index.h"
#include "sky/engine/chart_records.h"
#include "sky/engine/chart_save_under.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "sky/engine/chart_zoom.h"
#include "sky/engine/sky_matrix.h"

namespace {

using namespace chartmath;

// Busy steps while the tables are projected.
constexpr int kBusyEvery = 100;
// A short name for FixProduct, so the trigonometric formulas below stay readable.
std::int32_t Mul(std::int32_t a, std::int32_t b) { return FixProduct(a, b); }

// A plane coordinate from a double, held inside the 32-bit range (far below the horizon
// the stereographic radius grows without bound).
std::int32_t ToPlane(double value) {
    const double v = value * kFixedPerUnit;
    // v == v is false only for NaN, which becomes plane point 0.
    if (!(v == v)) return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Clamped before the cast, because a double outside the int32 range has no defined conversion.
    // At altitude -90° the radius tan(90°) becomes the maximum.
    return static_cast<std::int32_t>(std::clamp(v, kMin, kMax));
}

// The stereographic plane point of a horizontal direction (radians) with the float
// rotation terms.
void StereographicPoint(double azimuth, double altitude, std::int32_t* p, std::int32_t* q) {
    // r is 0 at the zenith and tan(45°) = 1 on the horizon, so the horizon is the plane's unit
    // circle.
    const double r = std::tan((kHalfPiRounded - altitude) * 0.5);
    const double x = r * std::cos(azimuth), y = r * std::sin(azimuth);
    // The same rotation as the fixed-point PlaneFromHorizontal, but using projectionCenter's
    // double terms.
    const double c = projectionCenter.cosRotation, s = projectionCenter.sinRotation;
    *q = ToPlane(c * y - s * x);
    *p = ToPlane(s * y + c * x);
}

// Keeps asin inside its domain when rounding pushes a sine a little past ±1.
double ClampUnit(double v) { return std::clamp(v, -1.0, 1.0); }

// The fixed-point rows that take a catalog vector e = (cos d sin a, cos d cos a, sin d)
// through the precession to the chart's date (sky/engine/chart_frame.h) straight to the horizon
// at one sidereal time and latitude: up (sine of the altitude), west (minus the sine part
// of the azimuth) and north. Rebuilt when the time, the site or the epoch changes.
struct ChartFrame {
    // The fixed-point and double rows have separate validity flags and keys, so using one kernel
    // never invalidates the other's cache.
    bool rowsValid = false;
    double epochJd = 0.0;
    std::int32_t lst = 0, sinLat = 0, cosLat = 0;
    std::int32_t up[3] = {}, west[3] = {}, north[3] = {};
    // The same rows in doubles for the floating kernel.
    bool floatRowsValid = false;
    double floatEpochJd = 0.0;
    float floatLst = 0.0f;
    double floatSinLat = 0, floatCosLat = 0;
    double upF[3] = {}, westF[3] = {}, northF[3] = {};
};

// The rows for a sidereal time (cos and sine of it) and a latitude: with e' = P e of
// date, cos d' cos h = cl e'1 + sl e'0 and cos d' sin h = sl e'1 - cl e'0.
void FrameRows(const double P[9], double cl, double sl, double sinLat, double cosLat, double up[3], double west[3],
               double north[3]) {
    // a is cos d' cos h and b is cos d' sin h for the k-th component of the catalog vector. up is
    // cosLat a + sinLat z, the sine of the altitude; north is cosLat z - sinLat a.
    for (int k = 0; k < 3; ++k) {
        const double a = cl * P[3 + k] + sl * P[k];
        const double b = sl * P[3 + k] - cl * P[k];
        const double z = P[6 + k];
        up[k] = cosLat * a + sinLat * z;
        west[k] = -b;
        north[k] = cosLat * z - sinLat * a;
    }
}
// The one cache that both kernels share.
ChartFrame chartFrame;

// The rows are built in doubles from the fixed sine and cosine of lst, then stored as fixed. The
// keys kept are the fixed latitude terms that ProjectCatalogPoint compares exactly.
void BuildFrameRows(std::int32_t lst) {
    ChartFrame& f = chartFrame;
    const double* P = chartPrecession.matrix;
    double cl = 0, sl = 0;
    {
        std::int32_t c, s;
        FixSinCos(lst, &c, &s);
        cl = c * kUnitPerFixed, sl = s * kUnitPerFixed;
    }
    const double sinLat = projectionCenter.sinLatitude * kUnitPerFixed;
    const double cosLat = projectionCenter.cosLatitude * kUnitPerFixed;
    double up[3], west[3], north[3];
    FrameRows(P, cl, sl, sinLat, cosLat, up, west, north);
    for (int k = 0; k < 3; ++k) {
        f.up[k] = ToPlane(up[k]);
        f.west[k] = ToPlane(west[k]);
        f.north[k] = ToPlane(north[k]);
    }
    f.epochJd = chartPrecession.epochJd;
    f.lst = lst;
    f.sinLat = projectionCenter.sinLatitude;
    f.cosLat = projectionCenter.cosLatitude;
    f.rowsValid = true;
}

std::int32_t Dot(const std::int32_t row[3], std::int32_t e0, std::int32_t e1, std::int32_t e2) {
    return FixProduct(row[0], e0) + FixProduct(row[1], e1) + FixProduct(row[2], e2);
}

// The plane point of an altitude and azimuth (8.24 radians, azimuth 0..2 pi).
void PlaneFromHorizontal(std::int32_t alt, std::int32_t azimuth, std::int32_t* p, std::int32_t* q) {
    if (IsHorizonView()) {
        *q = static_cast<std::int32_t>((static_cast<std::uint64_t>(azimuth) * kHorizonPlanePerRadianFixed) >> 24);
        *p = static_cast<std::int32_t>((static_cast<std::uint64_t>(alt) * kHorizonPlanePerRadianFixed) >> 24);
        return;
    }
    // The shift halves the zenith distance before the tangent, which gives the same radius as
    // StereographicPoint.
    const std::int32_t r = FixTanSeries((kFixQuarterTurn - alt) >> 1);
    std::int32_t cosA, sinA;
    FixSinCos(azimuth, &cosA, &sinA);
    const std::int32_t x = FixProduct(r, cosA), y = FixProduct(r, sinA);
    const std::int32_t cosRot = projectionCenter.cosRotationFixed, sinRot = projectionCenter.sinRotationFixed;
    *p = FixProduct(x, cosRot) + FixProduct(y, sinRot);
    *q = FixProduct(y, cosRot) - FixProduct(x, sinRot);
}

// A catalog place through the precessing rows.
int ProjectCatalogPoint(std::int32_t lst, std::int32_t ra, std::int32_t dec, std::int32_t* p, std::int32_t* q) {
    ChartFrame& f = chartFrame;
    // Any change of epoch, sidereal time or latitude rebuilds the rows; the keys are integers, so
    // the comparisons are exact.
    if (!f.rowsValid || f.epochJd != chartPrecession.epochJd || f.lst != lst ||
        f.sinLat != projectionCenter.sinLatitude || f.cosLat != projectionCenter.cosLatitude)
        BuildFrameRows(lst);
    std::int32_t cosA, sinA, cosD, sinD;
    FixSinCos(ra, &cosA, &sinA);
    FixSinCos(dec, &cosD, &sinD);
    // The components are in the order (cos d sin a, cos d cos a, sin d) that the rows were built
    // for.
    const std::int32_t e0 = FixProduct(cosD, sinA), e1 = FixProduct(cosD, cosA), e2 = sinD;
    const std::int32_t sinAlt = Dot(f.up, e0, e1, e2);
    // Below the horizon it returns 0 and leaves p and q untouched.
    if (sinAlt < 0) return 0;
    // atan2(west, north) measures the azimuth from north; a negative result is moved into 0..2 pi.
    std::int32_t azimuth = FixAtan2(Dot(f.west, e0, e1, e2), Dot(f.north, e0, e1, e2));
    if (azimuth < 0) azimuth += kFixTurn;
    // The sine is capped at one before FixAsin, because rounding in Dot can pass it.
    PlaneFromHorizontal(FixAsin(std::min(sinAlt, kFixOne)), azimuth, p, q);
    return 1;
}

// The horizontal direction (radians) under a pixel of the plane; false without a scale.
bool PixelToHorizontal(std::int64_t dx, std::int64_t dy, double* azimuth, double* altitude) {
    std::int32_t cx, cy, sx, sy;
    GetChartMetrics(&cx, &cy, &sx, &sy);
    // A zero scale would divide by zero below, so it returns false and the caller's outputs stay
    // unchanged.
    if (sx == 0 || sy == 0) return false;
    dx = cx - dx;
    dy = cy - dy;
    if (IsHorizonView()) {
        *azimuth = static_cast<double>(dx) / (sx * kUnitPerFixed * 256.0) * kDegToRadRounded;
        *altitude = static_cast<double>(dy) / (sy * kUnitPerFixed * 256.0) * kDegToRadRounded;
        return true;
    }
    // Shifting by 34 = 24 + 10 inverts PlaneToPixel's >> 24 >> 10, which gives plane units from
    // the pixel offsets from the centre.
    const double q = static_cast<double>((dx * (std::int64_t{1} << 34)) / sx) * kUnitPerFixed;
    const double p = static_cast<double>((dy * (std::int64_t{1} << 34)) / sy) * kUnitPerFixed;
    const double c = projectionCenter.cosRotation, s = projectionCenter.sinRotation;
    // The inverse of the chart rotation.
    const double u = p * c - q * s;
    const double v = q * c + p * s;
    *azimuth = std::atan2(v, u);
    // The radius is the tangent of half the zenith distance. Taken as u / cos A it is 0/0
    // wherever the point lies due east or west of the zenith.
    *altitude = kHalfPiRounded - 2.0 * std::atan(std::hypot(u, v));
    return true;
}

// A record's place in the chart's catalog frame: the list keeps the bodies' and the comets'
// places of date, which are turned back once by the chart's own precession.
void RecordCatalogPlace(const SelectionRecord& r, float* ra, float* dec) {
    // Records of place-of-date catalogs are precessed back to the chart's frame; the others keep
    // their stored place.
    double hours = r.rightAscension, degrees = r.declination;
    if (IsPlaceOfDate(r.catalogCode)) PrecessFromChartDate(&hours, &degrees);
    *ra = static_cast<float>(hours);
    *dec = static_cast<float>(degrees);
}

// The selection list's record at `record`, projected through the list's setters.
void ProjectRecord(int record, float lst, std::int32_t fixedLst, bool floating) {
    std::int32_t p = 0, q = 0;
    float ra = 0.0f, dec = 0.0f;
    RecordCatalogPlace(selectionList.records[record], &ra, &dec);
    // The fixed kernel needs the hours and degrees as fixed angles; the double kernel takes them
    // as they are.
    const int visible = floating ? ProjectHorizontalPoint(lst, ra, dec, &p, &q)
                                 : ProjectEquatorialPoint(fixedLst, HoursToFixedAngle(ra), DegreesToFixedAngle(dec), &p, &q);
    // The point is stored only when the record is visible, but the off-chart flag is set either
    // way, so a record that has set keeps its old point and is marked off.
    if (visible) SetSelectionChartPoint(record, p, q);
    SetSelectionOffChart(record, !visible);
}

void ProjectStar(int star, float lst, std::int32_t fixedLst, bool floating) {
    const StarRecord& s = BrightStars()[star];
    std::int32_t p = 0, q = 0;
    int visible;
    if (floating) {
        // The star words hold 8.24 radians, which the double kernel needs as hours and degrees.
        const float ra = static_cast<float>(s.word[starword::ra] * kUnitPerFixed * kRadToHours);
        const float dec = static_cast<float>(s.word[starword::dec] * kUnitPerFixed * kRadToDeg);
        visible = ProjectHorizontalPoint(lst, ra, dec, &p, &q);
    } else {
        visible = ProjectEquatorialPoint(fixedLst, s.word[starword::ra], s.word[starword::dec], &p, &q);
    }
    if (visible) SetStarPlanePoint(star, p, q);
    SetStarHidden(star, !visible);
}

}  // namespace

int ProjectEquatorialPoint(std::int32_t lst, std::int32_t ra, std::int32_t dec, std::int32_t* p, std::int32_t* q) {
    if (ChartPrecessing()) return ProjectCatalogPoint(lst, ra, dec, p, q);
    return ProjectEquatorialPointOfDate(lst, ra, dec, p, q);
}

// The difference is taken in 64 bits so that it cannot overflow. For example, h = 1.75 turns gives
// ((1.25 turns - 1) / turn + 1) = 2 turns to subtract, leaving -0.25 turn. The +1 keeps exactly
// half a turn as it is.
int ProjectEquatorialPointOfDate(std::int32_t lst, std::int32_t ra, std::int32_t dec, std::int32_t* p,
                                 std::int32_t* q) {
    // The hour angle into -pi..pi, whatever number of turns it lies away.
    std::int64_t h = static_cast<std::int64_t>(lst) - ra;
    if (h > kFixHalfTurn)
        h -= ((h - (kFixHalfTurn + 1)) / kFixTurn + 1) * kFixTurn;
    else if (h < -kFixHalfTurn)
        h += ((-h - (kFixHalfTurn + 1)) / kFixTurn + 1) * kFixTurn;

    std::int32_t cosH, sinH, cosDec, sinDec;
    FixSinCos(static_cast<std::int32_t>(h), &cosH, &sinH);
    FixSinCos(dec, &cosDec, &sinDec);
    const std::int32_t sinLat = projectionCenter.sinLatitude, cosLat = projectionCenter.cosLatitude;
    const std::int32_t cosHcosDec = Mul(cosH, cosDec);
    // sin alt = cos h cos d cos lat + sin lat sin d; a negative value means the place is below the
    // horizon, and nothing is written.
    const std::int32_t sinAlt = Mul(cosHcosDec, cosLat) + Mul(sinLat, sinDec);
    if (sinAlt < 0) return 0;

    const std::int32_t alt = FixAsin(sinAlt);
    // The azimuth from north, made positive by adding one turn when it is below zero.
    std::int32_t azimuth = FixAtan2(-Mul(cosDec, sinH), Mul(cosLat, sinDec) - Mul(sinLat, cosHcosDec));
    if (azimuth < 0) azimuth += kFixTurn;
    PlaneFromHorizontal(alt, azimuth, p, q);
    return 1;
}

int ProjectHorizontalPoint(float lst, float ra, float dec, std::int32_t* p, std::int32_t* q) {
    if (!ChartPrecessing()) return ProjectHorizontalPointOfDate(lst, ra, dec, p, q);
    ChartFrame& f = chartFrame;
    const ObserverLocation& site = projectionCenter.observer.site;
    const double sinLat = site.sinLatitude, cosLat = site.cosLatitude;
    // The keys are the site's double sine and cosine of the latitude, kept apart from the fixed
    // terms that the integer rows use.
    if (!f.floatRowsValid || f.floatEpochJd != chartPrecession.epochJd || f.floatLst != lst ||
        f.floatSinLat != sinLat || f.floatCosLat != cosLat) {
        const double t = static_cast<double>(lst) * kHoursToRad;
        FrameRows(chartPrecession.matrix, std::cos(t), std::sin(t), sinLat, cosLat, f.upF, f.westF, f.northF);
        f.floatEpochJd = chartPrecession.epochJd;
        f.floatLst = lst;
        f.floatSinLat = sinLat;
        f.floatCosLat = cosLat;
        f.floatRowsValid = true;
    }
    double e[3];
    ToVector(ra, dec, e);
    const double sinAlt = f.upF[0] * e[0] + f.upF[1] * e[1] + f.upF[2] * e[2];
    // !(x >= 0) also rejects NaN, which a plain x < 0 test would let through.
    if (!(sinAlt >= 0.0)) return 0;
    const double alt = std::asin(std::min(sinAlt, 1.0));
    double azimuth = std::atan2(f.westF[0] * e[0] + f.westF[1] * e[1] + f.westF[2] * e[2],
                                f.northF[0] * e[0] + f.northF[1] * e[1] + f.northF[2] * e[2]);
    if (azimuth < 0.0) azimuth += kTwoPi;
    if (IsHorizonView()) {
        *q = ToPlane(azimuth * kHorizonPlanePerRadian);
        *p = ToPlane(alt * kHorizonPlanePerRadian);
        return 1;
    }
    StereographicPoint(azimuth, alt, p, q);
    return 1;
}

int ProjectRecordPlace(const SelectionRecord& r, std::int32_t* p, std::int32_t* q) {
    float ra = 0.0f, dec = 0.0f;
    RecordCatalogPlace(r, &ra, &dec);
    // Uses the clock's sidereal time in the form that the chosen kernel takes: hours as a float,
    // or a fixed angle.
    if (ChartSetting(pref::chartProjection) != 0) return ProjectHorizontalPoint(chartClock.siderealTime, ra, dec, p, q);
    return ProjectEquatorialPoint(chartClock.siderealTimeFixed, HoursToFixedAngle(ra), DegreesToFixedAngle(dec), p, q);
}

void ChartPlaceFromDate(double* raHours, double* decDeg) {
    // The whole-sky modes and any mode above them convert through the sky functions; the others
    // use the chart's precession.
    if (ChartMode() >= kChartModeWholeSky)
        SkyPlaceFromDate(raHours, decDeg);
    else
        PrecessFromChartDate(raHours, decDeg);
}

void ChartCatalogPlace(int catalogCode, double* raHours, double* decDeg) {
    // Places not of date come back unchanged.
    if (IsPlaceOfDate(catalogCode)) ChartPlaceFromDate(raHours, decDeg);
}

void ChartPlaceToDate(double* raHours, double* decDeg) {
    if (ChartMode() >= kChartModeWholeSky)
        SkyPlaceToDate(raHours, decDeg);
    else
        PrecessToChartDate(raHours, decDeg);
}

int ProjectHorizontalPointOfDate(float lst, float ra, float dec, std::int32_t* p, std::int32_t* q) {
    // std::remainder brings the hour angle into -12..12 hours before it is turned into radians.
    const double h = std::remainder(static_cast<double>(lst) - ra, 24.0) * kHoursToRad;
    const double d = dec * kDegToRadRounded;
    const ObserverLocation& site = projectionCenter.observer.site;
    const double sinLat = site.sinLatitude, cosLat = site.cosLatitude;
    const double sinAlt = std::cos(h) * std::cos(d) * cosLat + sinLat * std::sin(d);
    if (!(sinAlt >= 0.0)) return 0;
    const double alt = std::asin(std::min(sinAlt, 1.0));
    double azimuth = std::atan2(-std::cos(d) * std::sin(h), cosLat * std::sin(d) - sinLat * std::cos(h) * std::cos(d));
    if (azimuth < 0.0) azimuth += kTwoPi;
    if (IsHorizonView()) {
        *q = ToPlane(azimuth * kHorizonPlanePerRadian);
        *p = ToPlane(alt * kHorizonPlanePerRadian);
        return 1;
    }
    StereographicPoint(azimuth, alt, p, q);
    return 1;
}

// A plane point becomes (q * scale) >> 34. With q = 1 << 24 (one plane unit) and sx = 1 << 10 that
// is 1 pixel, so x = cx - 1: a larger q goes left and a larger p goes up.
void PlaneToPixel(std::int32_t p, std::int32_t q, std::int32_t* x, std::int32_t* y) {
    std::int32_t cx, cy, sx, sy;
    GetChartMetrics(&cx, &cy, &sx, &sy);
    *x = cx - static_cast<std::int32_t>(((static_cast<std::int64_t>(q) * sx) >> 24) >> 10);
    *y = cy - static_cast<std::int32_t>(((static_cast<std::int64_t>(p) * sy) >> 24) >> 10);
}

int AltAzToPixel(float azimuth, float altitude, std::int32_t* x, std::int32_t* y) {
    std::int32_t p, q;
    if (IsHorizonView()) {
        // The horizon view's own scale: 64 degrees to a plane unit.
        q = ToPlane(azimuth / 64.0);
        p = ToPlane(altitude / 64.0);
    } else {
        StereographicPoint(azimuth * kDegToRadRounded, altitude * kDegToRadRounded, &p, &q);
    }
    PlaneToPixel(p, q, x, y);
    return 1;
}

void PixelToAltAz(int x, int y, float* azimuth, float* altitude) {
    // The pixel is multiplied by the dpi factor before it is inverted; PixelToSky passes its pixel
    // as it is.
    const int f = GetDpiFactor();
    double a = 0.0, h = 0.0;
    if (!PixelToHorizontal(static_cast<std::int64_t>(f) * x, static_cast<std::int64_t>(f) * y, &a, &h)) return;
    *azimuth = static_cast<float>(WrapDegrees(a * kRadToDeg));
    *altitude = static_cast<float>(h * kRadToDeg);
}

void PixelToSky(int x, int y, float* ra, float* dec) {
    double a = 0.0, h = 0.0;
    if (!PixelToHorizontal(x, y, &a, &h)) return;
    // Uses the site's latitude in degrees, not the stored sine and cosine terms.
    const double sinLat = std::sin(projectionCenter.observer.site.latitude * kDegToRadRounded);
    const double cosLat = std::cos(projectionCenter.observer.site.latitude * kDegToRadRounded);
    const double hourAngle =
        std::atan2(-std::cos(h) * std::sin(a), std::sin(h) * cosLat - std::cos(h) * sinLat * std::cos(a)) *
        kRadToHours;
    float lst = 0.0f;
    GetChartLst(&lst);
    // fmod with +24 followed by a second check keeps the hours in 0..24: lst 1 and hour angle 3
    // give 22.
    double hours = std::fmod(lst - hourAngle + 24.0, 24.0);
    if (hours < 0.0) hours += 24.0;
    // The point is of date; what lies under it is in the catalog frame.
    double declination = std::asin(ClampUnit(std::sin(h) * sinLat + std::cos(h) * std::cos(a) * cosLat)) * kRadToDeg;
    PrecessFromChartDate(&hours, &declination);
    *ra = static_cast<float>(hours);
    *dec = static_cast<float>(declination);
}

void RotateChartTables(int degrees) {
    // The buffers are marked empty first, because every pixel is about to change.
    MarkChartBuffersEmpty();
    std::int32_t c, s;
    FixSinCos(degrees * kFixedPerWholeDegree, &c, &s);
    // The same turn form as PlaneFromHorizontal's rotation, applied to each point already on the
    // plane.
    const auto turn = [c, s](std::int32_t& p, std::int32_t& q) {
        const std::int32_t p0 = p, q0 = q;
        p = Mul(p0, c) + Mul(q0, s);
        q = Mul(q0, c) - Mul(p0, s);
    };

    if (const StarRecord* stars = BrightStars()) {
        const int n = GetStarTableCount();
        for (int i = 0; i < n; ++i) {
            const StarRecord& star = stars[i];
            // Hidden stars and off-chart records have no valid plane point, so they are skipped.
            if (star.word[starword::hidden] != 0) continue;
            std::int32_t p = star.word[starword::planeP], q = star.word[starword::planeQ];
            turn(p, q);
            SetStarPlanePoint(i, p, q);
            std::int32_t x, y;
            PlaneToPixel(p, q, &x, &y);
            SetStarPixel(i, x, y);
        }
    }
    const int count = ChartRecordCount();
    for (int i = 0; i < count; ++i) {
        const SelectionRecord& r = selectionList.records[i];
        if (r.offChart != 0) continue;
        std::int32_t p = r.chartX, q = r.chartY;
        turn(p, q);
        SetSelectionChartPoint(i, p, q);
        std::int32_t x, y;
        PlaneToPixel(p, q, &x, &y);
        SetSelectionRecordPixel(i, x, y);
    }
}

void ProjectChartTables(float lst, int* selectionDone, int* starsDone, int* redrawFlag) {
    const bool floating = ChartSetting(pref::chartProjection) != 0;
    const std::int32_t fixedLst = HoursToFixedAngle(lst);

    // Each table is projected only while its done flag is 0 and its pointer is not null;
    // afterwards the flag is set to 1 and the redraw flag is cleared.
    if (selectionDone && !*selectionDone) {
        // Only the records the list holds are projected; its count is never changed here
        // (the list is saved as the last list at exit).
        const int count = ChartRecordCount();
        for (int i = 0; i < count; ++i) {
            // The busy indicator is stepped at records 0, 100, 200 and so on.
            if (i % kBusyEvery == 0) ShowBusy(1);
            ProjectRecord(i, lst, fixedLst, floating);
        }
        // The object popup is rebuilt after the records are projected, so it reflects their new
        // visibility.
        RebuildObjectPopup();
        HideBusy(1);
        *selectionDone = 1;
        if (redrawFlag) *redrawFlag = 0;
    }

    if (starsDone && !*starsDone) {
        // Loads the star table before it is read; if none is loaded, the stars are still marked
        // done.
        LoadStarTable(1);
        if (BrightStars()) {
            const int n = GetStarTableCount();
            for (int i = 0; i < n; ++i) {
                if (i % kBusyEvery == 0) ShowBusy(1);
                ProjectStar(i, lst, fixedLst, floating);
            }
        }
        HideBusy(1);
        *starsDone = 1;
        if (redrawFlag) *redrawFlag = 0;
    }
}

void ProjectStaleChartTables(float lst) {
    ProjectChartTables(lst, &chartState.selectionProjected, &chartState.starsProjected, &chartState.redraw);
}

// The bitmaps are freed because the view moves. In the whole-sky modes the centre becomes the
// angle atan2(x, y) in degrees and asin(z) of the place's chart vector; otherwise it is the right
// ascension and declination themselves. The selected record index is reset to -1.
void CenterChartOn(double ra, double dec) {
    FreeChartBitmaps();
    float first = static_cast<float>(ra), second = static_cast<float>(dec);
    if (ChartMode() >= kChartModeWholeSky) {
        std::int32_t x = 0, y = 0, z = 0;
        ProjectToChart(HoursToFixedAngle(ra), DegreesToFixedAngle(dec), &x, &y, &z);
        first = static_cast<float>(WrapDegrees(std::atan2(static_cast<double>(x), static_cast<double>(y)) * kRadToDeg));
        second = static_cast<float>(std::asin(ClampUnit(z * kUnitPerFixed)) * kRadToDeg);
    }
    SetChartCentre(first, second);
    chartSelectionIndex = -1;
}
