#include "satellites/satellite_events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "astro/numerical_tools.h"
#include "astro/horizontal.h"
#include "astro/planet_positions.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/settings.h"
#include "satellites/orbit_decay.h"
#include "satellites/satellite_geometry.h"
#include "satellites/sgp4.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFlareLimitDegrees = 1.5;
constexpr double kTransitLimitDegrees = 1.0;
constexpr double kFirstStageLimitDegrees = 10.0;
constexpr double kSecond = 1.0 / 86400.0;

// The panels' (pitch, yaw) in degrees, in the order they are tried.
constexpr double kPanels[3][2] = {{-40.0, 0.0}, {-40.0, 120.0}, {-40.0, -120.0}};

SatVector Scaled(const SatVector& v, double k) { return {v.x * k, v.y * k, v.z * k, 0.0}; }
SatVector Sum(const SatVector& a, const SatVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0}; }
SatVector Cross(const SatVector& a, const SatVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0};
}
double Length(const SatVector& v) { return std::sqrt(DotProduct(v, v)); }

// Fills the cache with the topocentric place of the body the search compares with.
bool PlaceBody(SatelliteEventContext& context, double jd) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    JDToDate(jd, &year, &month, &day, &hour, &minute, &second);
    const int body = context.flareMode || context.transitBody == 1 ? kBodySun : kBodyMoon;
    BodyRecord record{};
    // The body as seen from the site, whatever the user's coordinate mode. The routine
    // takes local civil time: the minutes carry the zone offset.
    const Observer& observer = context.observer;
    const int placed = ComputePlanet(
        observer, MakeInstant(observer, year, month, day, hour, minute + observer.site.zoneMinutes, second),
        kModeTopocentric, &record, body);
    ++context.bodyComputations;
    if (!placed) return false;
    context.bodyRightAscension = DegToRad(record.rightAscension * 15.0);
    context.bodyDeclination = DegToRad(record.declination);
    return true;
}

struct StageResult {
    double instant = kNaN;
    double angle = kNaN;
};

// The least angle between `lower` and `upper`: the angle sampled every `step` days (both
// ends included), and Brent's minimisation between the neighbours of every sample not
// above them; the least of those minima, or a least sample at an edge of the window. A pass
// may bring the satellite nearest the body anywhere between its rise and its set, and near
// it more than once. Nothing (NaN) for a refused or decayed set.
StageResult ScanWindow(SatelliteEventContext& context, double lower, double upper, double tolerance, double step) {
    const ScalarFunction angle = [&context](double jd) { return SatelliteEventAngle(context, jd); };
    const int samples = static_cast<int>(std::ceil((upper - lower) / step - 1e-9)) + 1;
    std::vector<double> instants(static_cast<std::size_t>(samples)), values(instants.size());
    for (int i = 0; i < samples; ++i) {
        instants[i] = std::min(upper, lower + i * step);
        values[i] = angle(instants[i]);
        if (!std::isfinite(values[i])) return {};
    }
    StageResult best;
    for (int i = 0; i < samples; ++i) {
        const bool least = (i == 0 || values[i] <= values[i - 1]) && (i == samples - 1 || values[i] <= values[i + 1]);
        if (!least) continue;
        StageResult r{instants[i], values[i]};
        if (i > 0 && i < samples - 1) {
            StageResult refined;
            refined.angle =
                MinimizeBrent(&refined.instant, instants[i - 1], instants[i], instants[i + 1], tolerance, angle);
            if (std::isfinite(refined.instant) && std::isfinite(refined.angle) && refined.angle <= r.angle) r = refined;
        }
        if (!std::isfinite(best.angle) || r.angle < best.angle) best = r;
    }
    return best;
}

// One refinement stage: Brent's minimisation on (lower, middle, upper), the body placed at
// the stage's first evaluation. Where that is no bracket (the angle falls or rises through
// the window), the window is scanned every `sampleStep` days instead.
StageResult RunStage(SatelliteEventContext& context, double lower, double middle, double upper, double tolerance,
                     double sampleStep) {
    context.bodyRightAscension = 0.0;
    context.bodyDeclination = 0.0;
    StageResult r;
    r.angle = MinimizeBrent(&r.instant, lower, middle, upper, tolerance,
                            [&context](double jd) { return SatelliteEventAngle(context, jd); });
    if (std::isfinite(r.instant) && std::isfinite(r.angle)) return r;
    if (context.status != kSatelliteComputed) return {};
    return ScanWindow(context, lower, upper, tolerance, sampleStep);
}

void WriteOut(const StageResult& r, double* eventTime, double* angleDegrees) {
    if (eventTime) *eventTime = r.instant;
    if (angleDegrees) *angleDegrees = r.angle * kRadToDeg;
}

}  // namespace

double SatelliteEventAngle(SatelliteEventContext& context, double jd) {
    TleElements* elements = context.elements;
    context.status = elements ? SatellitePropagationStatus(*elements) : kSatelliteInvalid;
    if (context.status != kSatelliteComputed) return kNaN;

    if (context.bodyRightAscension == 0.0 && context.bodyDeclination == 0.0 && !PlaceBody(context, jd)) {
        context.status = kSatelliteInvalid;
        return kNaN;
    }

    elements->julianDay = jd;
    SatVector position, velocity;
    ++context.evaluations;
    const double tsince = (jd - elements->epochJD) * 1440.0;
    if (OrbitDecayedBy(*elements, tsince) ||
        PropagateSgp4(tsince, &position, &velocity, *elements) != kOrbitPropagated) {
        context.status = kSatelliteDecayed;
        return kNaN;
    }
    ScaleSatelliteState(&position, &velocity);
    GeodeticPoint site = SiteGeodetic(context.observer.site, true);

    LookAngles look;
    if (context.flareMode) {
        ComputeLineOfSight(jd, position, velocity, &site, &look);
        const SatVector sight{look.azimuth, look.elevation, look.range, 1.0};
        return FlareAngle(position, velocity, sight, context.bodyRightAscension, context.bodyDeclination);
    }
    ComputeTopocentricRaDec(jd, position, velocity, &site, &look);
    return SatAngularSeparation(look.azimuth, look.elevation, context.bodyRightAscension, context.bodyDeclination);
}

int RefineSatelliteEvent(SatelliteEventContext& context, double rise, double set, TleElements* elements,
                         double* eventTime, double* angleDegrees) {
    context.elements = elements;
    context.evaluations = 0;
    context.status = SatellitePropagationStatus(*elements);
    if (context.status != kSatelliteComputed) return 0;

    // The first stage looks from 2 minutes before the rise to the set, and at least 15
    // minutes after the rise; the later ones close in on its least angle within that window
    // (where the angle still falls at an edge, the satellite is nearest the body below the
    // horizon, and the edge is the pass's least angle). Its least angle decides whether they
    // run: each least sample is refined to within a second (a low satellite crosses a degree
    // a second; refined to within 25 seconds, a transit could read as more than 10 degrees).
    constexpr double kBeforeRise = 0.001388888888888889, kAfterRise = 0.010416666666666666;
    const double first = rise - kBeforeRise, last = std::max(set, rise + kAfterRise);
    context.bodyRightAscension = 0.0;
    context.bodyDeclination = 0.0;
    StageResult r = ScanWindow(context, first, last, 3.472222222222222e-12, 30.0 * kSecond);
    if (!std::isfinite(r.instant) || !std::isfinite(r.angle)) return 0;
    WriteOut(r, eventTime, angleDegrees);
    if (r.angle * kRadToDeg > kFirstStageLimitDegrees) return 0;

    struct Stage {
        double halfWidth, tolerance, sampleStep;
    };
    constexpr Stage kStages[2] = {
        {0.0006944444444444445, 3.472222222222222e-12, 10.0 * kSecond},    // +-1 min
        {0.00011574074074074075, 1.1574074074074073e-13, 2.0 * kSecond},  // +-10 s
    };
    const bool transit = context.flareMode == 0;
    const int stages = transit ? 2 : 1;
    for (int i = 0; i < stages; ++i) {
        const Stage& s = kStages[i];
        const double x = r.instant;
        r = RunStage(context, std::max(first, x - s.halfWidth), x, std::min(last, x + s.halfWidth), s.tolerance,
                     s.sampleStep);
        if (!std::isfinite(r.instant) || !std::isfinite(r.angle)) return 0;
    }
    WriteOut(r, eventTime, angleDegrees);
    return r.angle * kRadToDeg <= (transit ? kTransitLimitDegrees : kFlareLimitDegrees) ? 1 : 0;
}

bool PanelAxes(const SatVector& position, const SatVector& velocity, double pitch, double yaw, SatVector* a,
               SatVector* b, SatVector* c) {
    const double speed = Length(velocity);
    const SatVector normal = Cross(position, velocity);
    const double normalLength = Length(normal);
    if (!(speed > 0.0) || !(normalLength > 0.0)) return false;
    const SatVector u = Scaled(velocity, 1.0 / speed);      // along track
    const SatVector h = Scaled(normal, 1.0 / normalLength);  // orbit normal
    const SatVector hu = Cross(h, u);
    const SatVector w = Scaled(hu, 1.0 / Length(hu));       // towards the Earth on a circular orbit
    const double pa = DegToRad(pitch), yb = DegToRad(yaw);
    const double sinA = std::sin(pa), cosA = std::cos(pa), sinB = std::sin(yb), cosB = std::cos(yb);
    *a = Sum(Sum(Scaled(w, sinA), Scaled(h, -cosA * sinB)), Scaled(u, cosA * cosB));
    *b = Sum(Scaled(u, sinB), Scaled(h, cosB));
    *c = Sum(Sum(Scaled(w, cosA), Scaled(h, sinA * sinB)), Scaled(u, -sinA * cosB));
    return true;
}

double PanelReflectionAngle(const SatVector& position, const SatVector& velocity, const SatVector& lineOfSight,
                            double sunRightAscension, double sunDeclination, double pitch, double yaw) {
    SatVector a, b, c;
    if (!PanelAxes(position, velocity, pitch, yaw, &a, &b, &c)) return kTwoPi / 2.0;
    const SatVector& s = lineOfSight;
    const SatVector reflected =
        Sum(Sum(Scaled(c, DotProduct(c, s)), Scaled(b, DotProduct(b, s))), Scaled(a, -DotProduct(a, s)));
    const double length = Length(reflected);
    if (!(length > 0.0)) return kTwoPi / 2.0;
    const double ra = std::atan2(reflected.y, reflected.x);
    const double dec = ClampedAsin(reflected.z / length);
    return SatAngularSeparation(sunRightAscension, sunDeclination, ra, dec);
}

double FlareAngle(const SatVector& position, const SatVector& velocity, const SatVector& lineOfSight,
                  double sunRightAscension, double sunDeclination) {
    double best = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double angle = PanelReflectionAngle(position, velocity, lineOfSight, sunRightAscension, sunDeclination,
                                                  kPanels[i][0], kPanels[i][1]);
        if (i == 0 || angle < best) best = angle;
    }
    return best;
}

double SatAngularSeparation(double ra1, double dec1, double ra2, double dec2) {
    const double h = 0.5 * ((1.0 - std::cos(dec1 - dec2)) + std::cos(dec1) * std::cos(dec2) * (1.0 - std::cos(ra1 - ra2)));
    return 2.0 * ClampedAsin(std::sqrt(h > 0.0 ? h : 0.0));
}
