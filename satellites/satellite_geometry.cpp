/*
 * Turns a two-line element set into what the satellite views show: a propagated state in km and
 * km/s, the sub-satellite point, look angles from the observer's site, topocentric right ascension
 * and declination, and whether the satellite is in the Earth's shadow. The satellite entries
 * propagate through PropagateInto, which writes a state only when the orbit has not decayed. They
 * then derive their fields from that state through a site frame, built by MakeSiteFrame or taken
 * from the per-thread cache in FrameOfSite. Results go into the TleElements fields and an optional
 * SatelliteGeometry, with a kSatellite status returned. GreenwichSiderealAngle links the inertial
 * vectors to the turning site throughout.
 */
#include "satellites/satellite_geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "astro/time_scales.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "satellites/orbit_decay.h"
#include "satellites/sgp.h"
#include "satellites/sgp4.h"
#include "theories/series_trig.h"

// The record that ComputeSatellitePosition converts into the caller's element set on every call,
// replacing whatever that set held before.
SatelliteRecord currentSatelliteRecord;

namespace {

// The Earth of the observer model: WGS-84 shape on the satellite models' radius.
constexpr double kEccentricitySquared = 0.006694379990141316;
constexpr double kOneMinusFlattening = 0.9966471893352525;
constexpr double kOneMinusFlatteningSquared = 0.9933056200098587;
// Used by the geodetic-latitude passes of ComputeSubpoint as the radius times the squared
// eccentricity.
constexpr double kRadiusTimesE2 = 42.69765931841998;  // 6378.135 e^2, km
constexpr double kEarthTurnPerSecond = 7.292115e-5;   // radians
// Equals 6378.135 / 60, so ScaleSatelliteState maps Earth radii per minute straight to km/s.
constexpr double kKmPerSecond = 106.30225;            // Earth radii per minute to km/s
constexpr double kSunRadiusKm = 696000.0;
constexpr double kAstronomicalUnitKm = 149597870.691;
constexpr int kSubpointPassLimit = 30;

// Measured from the components, because the magnitude slot of a vector may hold something else,
// such as minutes.
double Magnitude(const SatVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// 1440 minutes per day: an instant half a day after the epoch gives 720.0, and one before the
// epoch gives a negative count.
double MinutesSinceEpoch(double jd, const TleElements& elements) { return 1440.0 * (jd - elements.epochJD); }

// Propagates into the geometry only when there is a position, so that a decayed orbit
// leaves the caller's last good state for the views. A set that has decayed before the
// instant stays decayed, whatever the propagator would give there.
int PropagateInto(bool useSgp4, double tsince, const TleElements& elements, SatelliteGeometry& g) {
    // The decay test comes first, so the propagator is not run for an instant past the decay.
    if (OrbitDecayedBy(elements, tsince)) return kSatelliteDecayed;
    SatVector position, velocity;
    const int result = useSgp4 ? PropagateSgp4(tsince, &position, &velocity, elements)
                               : PropagateSgp(tsince, &position, &velocity, elements);
    if (result != kOrbitPropagated) return kSatelliteDecayed;
    // The propagators' state is in Earth radii and Earth radii per minute; everything after this
    // works in km and km/s.
    ScaleSatelliteState(&position, &velocity);
    g.position = position;
    g.velocity = velocity;
    return kSatelliteComputed;
}

// The remainder of (degrees + 360) by 360. An azimuth of [0, 2 pi) needs one exact
// subtraction (the sum lies within a factor of two of 360 or 720), and no division.
double AzimuthDegrees(double radians) {
    const double shifted = radians * kRadToDeg + 360.0;
    // The usual case: with radians in [0, 2 pi), for example pi, the sum is 540 and the result is
    // 180.
    if (shifted >= 360.0 && shifted < 720.0) return shifted - 360.0;
    if (shifted >= 720.0 && shifted < 1080.0) return shifted - 720.0;
    // Only reached for inputs outside [-2 pi, 4 pi); fmod keeps the sign of a sum below zero.
    return std::fmod(shifted, 360.0);
}

void StoreSubpoint(double jd, TleElements& el, SatelliteGeometry& g) {
    // Takes the position in km; the subpoint's height is in km over the ellipsoid, and the angles
    // are converted to degrees for the set.
    ComputeSubpoint(jd, g.position, &g.subpoint);
    el.subLatitude = g.subpoint.latitude * kRadToDeg;
    el.subLongitude = g.subpoint.longitude * kRadToDeg;
    el.height = g.subpoint.height;
}

void StoreLookAngleFields(const LookAngles& look, TleElements& el) {
    el.elevation = look.elevation * kRadToDeg;
    el.azimuth = AzimuthDegrees(look.azimuth);
    el.range = look.range;
    el.rangeRate = look.rangeRate;
}

// ComputeLookAngles writes the sidereal angle into g.site, which ComputeTopocentricRaDec then
// reuses through LineOfSight.
void StoreLookAngles(double jd, const ObserverLocation& site, TleElements& el, bool withHeight, SatelliteGeometry& g) {
    g.site = SiteGeodetic(site, withHeight);
    ComputeLookAngles(jd, g.position, g.velocity, &g.site, &g.look);
    StoreLookAngleFields(g.look, el);
}

// The rotation of a horizon vector (south, east, zenith) into the inertial frame.
SatVector HorizonToInertial(double latitude, double theta, double south, double east, double zenith) {
    const double sinPhi = std::sin(latitude), cosPhi = std::cos(latitude);
    const double sinTheta = std::sin(theta), cosTheta = std::cos(theta);
    SatVector v;
    // The columns are the south, east and zenith unit vectors of a site at latitude phi and
    // sidereal angle theta.
    v.x = sinPhi * cosTheta * south - sinTheta * east + cosPhi * cosTheta * zenith;
    v.y = sinPhi * sinTheta * south + cosTheta * east + cosPhi * sinTheta * zenith;
    v.z = -cosPhi * south + sinPhi * zenith;
    return v;
}

// The unit vector towards the satellite in the inertial frame, from the look angles.
SatVector LineOfSight(const GeodeticPoint& site, const LookAngles& look) {
    const double cosEl = std::cos(look.elevation);
    // South is minus the cosine of the azimuth because the azimuth counts from north through east;
    // the result is a unit vector since its inputs come from angles.
    return HorizonToInertial(site.latitude, site.siderealAngle, -cosEl * std::cos(look.azimuth),
                             cosEl * std::sin(look.azimuth), std::sin(look.elevation));
}

// The site at its local sidereal angle theta, in the inertial frame; the magnitudes are not
// measured.
void PlaceSite(const SiteFrame& f, double sinTheta, double cosTheta, SatVector* position, SatVector* velocity) {
    position->x = f.axisDistance * cosTheta;
    position->y = f.axisDistance * sinTheta;
    position->z = f.z;
    // The velocity is the Earth's turn alone, omega times the position rotated by a quarter turn
    // about the polar axis, in km/s.
    velocity->x = -kEarthTurnPerSecond * position->y;
    velocity->y = kEarthTurnPerSecond * position->x;
    velocity->z = 0.0;
}

// The vector from the site to the satellite (km) and its component along the site's zenith
// (the satellite's height over the horizon plane), both searches and look angles take.
struct SiteToSatellite {
    SatVector range;  // magnitude set
    double zenith = 0.0;
};

SiteToSatellite LookFromSite(const SatVector& position, const SiteFrame& f, double sinTheta, double cosTheta,
                             SatVector* observerPosition, SatVector* observerVelocity) {
    // Fills the caller's observer vectors, which LookAnglesFromFrame then needs for the range
    // rate.
    PlaceSite(f, sinTheta, cosTheta, observerPosition, observerVelocity);
    SiteToSatellite look;
    look.range = SatVector{position.x - observerPosition->x, position.y - observerPosition->y,
                           position.z - observerPosition->z, 0.0};
    VectorMagnitude(&look.range);
    const double rx = look.range.x, ry = look.range.y, rz = look.range.z;
    // The dot product of the range with the zenith unit vector (cos phi cos theta, cos phi sin
    // theta, sin phi).
    look.zenith = f.cosPhi * (cosTheta * rx + sinTheta * ry) + f.sinPhi * rz;
    return look;
}

// Elevation (radians) of a look: straight up when the satellite stands on the site.
double ElevationOf(const SiteToSatellite& look) {
    // The ratio is clamped into the domain of asin, so rounding just past 1 cannot give NaN.
    return look.range.magnitude > 0.0 ? ClampedAsin(look.zenith / look.range.magnitude) : kTwoPi / 4.0;
}

int LookAnglesFromFrame(double jd, const SatVector& position, const SatVector& velocity, const SiteFrame& f,
                        GeodeticPoint* site, LookAngles* out) {
    // The site frame's longitude is east-positive (SiteGeodetic negates it), so it is added to the
    // Greenwich angle.
    const double theta = Modulo2Pi(GreenwichSiderealAngle(jd) + f.longitude);
    site->siderealAngle = theta;
    double sinTheta = 0.0, cosTheta = 0.0;
    SeriesSinCos(theta, &sinTheta, &cosTheta);
    SatVector observerPosition, observerVelocity;
    const SiteToSatellite look = LookFromSite(position, f, sinTheta, cosTheta, &observerPosition, &observerVelocity);
    const SatVector rangeRateVector{velocity.x - observerVelocity.x, velocity.y - observerVelocity.y,
                                    velocity.z - observerVelocity.z, 0.0};
    const double range = look.range.magnitude;
    const double rx = look.range.x, ry = look.range.y, rz = look.range.z;
    // The south and east components of the range, from the first two columns of HorizonToInertial
    // applied in reverse.
    const double south = f.sinPhi * (cosTheta * rx + sinTheta * ry) - f.cosPhi * rz;
    const double east = -sinTheta * rx + cosTheta * ry;
    // atan2 gives arctan(-E / S) with its quadrant, and 0 rather than NaN straight overhead.
    out->azimuth = Modulo2Pi(std::atan2(east, -south));
    out->elevation = ElevationOf(look);
    out->range = range;
    // The relative velocity projected on the line of sight: positive while the satellite recedes,
    // and 0 when the range is 0.
    out->rangeRate = range > 0.0 ? DotProduct(look.range, rangeRateVector) / range : 0.0;
    // 1 when the satellite stands on or above the horizon, else 0.
    return out->elevation >= 0.0 ? 1 : 0;
}

// The look-angle fields of a set (and its julianDay) from its state (km, km/s) at jd, seen
// from the site with its height.
void StoreLookFromState(const ObserverLocation& site, double jd, const SatVector& position, const SatVector& velocity,
                        TleElements& el) {
    el.julianDay = jd;
    GeodeticPoint placed;
    LookAngles look;
    // The cached frame includes the site's height, and the sidereal angle it writes into the local
    // point is dropped.
    LookAnglesFromFrame(jd, position, velocity, FrameOfSite(site), &placed, &look);
    StoreLookAngleFields(look, el);
}

}  // namespace

// Geodetic to Earth-fixed coordinates: at the equator c is 1, the axis distance is the radius plus
// the height and z is 0; towards the poles z uses the ellipsoid's shorter polar scale.
SiteFrame MakeSiteFrame(const GeodeticPoint& site) {
    SiteFrame f;
    f.longitude = site.longitude;
    f.sinPhi = std::sin(site.latitude);
    f.cosPhi = std::cos(site.latitude);
    const double c = 1.0 / std::sqrt(1.0 - kEccentricitySquared * f.sinPhi * f.sinPhi);
    const double s = kOneMinusFlatteningSquared * c;
    f.axisDistance = (kSatEarthRadiusKm * c + site.height) * f.cosPhi;
    f.z = (kSatEarthRadiusKm * s + site.height) * f.sinPhi;
    return f;
}

// Made again only when the site changes: the searches ask for the same site on every
// evaluation.
const SiteFrame& FrameOfSite(const ObserverLocation& site) {
    // The key is the exact bits of the latitude and longitude plus the height, so any change in
    // them, even the sign of a zero, rebuilds the frame.
    struct Kept {
        bool made = false;
        std::uint32_t latitude = 0, longitude = 0;
        std::int16_t height = 0;
        SiteFrame frame;
    };
    // One cache per thread; the reference returned stays valid but changes when the same thread
    // asks for another site.
    thread_local Kept kept;
    const auto latitude = std::bit_cast<std::uint32_t>(site.latitude);
    const auto longitude = std::bit_cast<std::uint32_t>(site.longitude);
    if (!kept.made || kept.latitude != latitude || kept.longitude != longitude || kept.height != site.height) {
        kept.frame = MakeSiteFrame(SiteGeodetic(site, true));
        kept.latitude = latitude, kept.longitude = longitude, kept.height = site.height;
        kept.made = true;
    }
    return kept.frame;
}

int SightSatellite(const ObserverLocation& site, double jd, const TleElements& elements, SatelliteSighting* out) {
    SatelliteGeometry g;
    // Always SGP here, and only decay is tested: the set's validity and deep-space flag are not
    // checked, unlike ComputeSatelliteLookAngles.
    if (PropagateInto(false, MinutesSinceEpoch(jd, elements), elements, g) != kSatelliteComputed)
        return kSatelliteDecayed;
    const SiteFrame& f = FrameOfSite(site);
    const double theta = Modulo2Pi(GreenwichSiderealAngle(jd) + f.longitude);
    out->jd = jd;
    out->position = g.position;
    out->velocity = g.velocity;
    // Sine and cosine are kept in the sighting, so LeaveSightingFields can later rebuild the full
    // look fields from the stored state.
    SeriesSinCos(theta, &out->sinTheta, &out->cosTheta);
    SatVector observerPosition, observerVelocity;
    const SiteToSatellite look =
        LookFromSite(g.position, f, out->sinTheta, out->cosTheta, &observerPosition, &observerVelocity);
    out->zenith = look.zenith;
    out->elevation = ElevationOf(look) * kRadToDeg;
    return kSatelliteComputed;
}

void LeaveSightingFields(const ObserverLocation& site, const SatelliteSighting& sighting, TleElements* elements) {
    StoreLookFromState(site, sighting.jd, sighting.position, sighting.velocity, *elements);
}

const char* SatelliteStatusText(int status) {
    switch (status) {
    case kSatelliteDeepSpace: return kDeepSpaceText;
    case kSatelliteInvalid: return kInvalidElementsText;
    case kSatelliteDecayed: return kDecayedText;
    default: return nullptr;
    }
}

int SatellitePropagationStatus(const TleElements& elements) {
    // Validity is tested before the deep-space flag, so an invalid deep-space set reports
    // kSatelliteInvalid.
    if (CheckTleElements(elements) != kElementsValid) return kSatelliteInvalid;
    if (elements.deepSpace) return kSatelliteDeepSpace;
    return kSatelliteComputed;
}

GeodeticPoint SiteGeodetic(const ObserverLocation& site, bool withHeight) {
    GeodeticPoint p;
    p.latitude = static_cast<double>(site.latitude) * kDegToRad;
    // Latitude and longitude arrive in degrees and the height in metres; the point is in radians
    // and km.
    p.longitude = -static_cast<double>(site.longitude) * kDegToRad;  // west-positive outside
    p.height = withHeight ? site.height * 0.001 : 0.0;
    return p;
}

int ComputeSatellitePosition(const Observer& observer, const Instant& when, TleElements* elements,
                             SatelliteGeometry* geometry) {
    const ObserverLocation& site = observer.site;
    const double jd = when.jdUt;
    TleElements& el = *elements;
    // The set is filled from the global record before anything else, and a rejected conversion
    // returns before any propagation.
    if (ConvertTleElements(currentSatelliteRecord, &el) != kElementsValid) return kSatelliteInvalid;
    if (el.deepSpace) return kSatelliteDeepSpace;

    SatelliteGeometry g;
    const double dt = jd - el.epochJD;
    const double tsince = 1440.0 * dt;
    // SGP4 once the instant is kSgp4FromDays or more from the epoch, on either side; SGP nearer to
    // it.
    if (PropagateInto(std::fabs(dt) >= kSgp4FromDays, tsince, el, g) != kSatelliteComputed) return kSatelliteDecayed;
    el.julianDay = jd;
    g.position.magnitude = tsince;  // the minutes from the epoch, for whoever keeps the geometry

    StoreSubpoint(jd, el, g);
    // Only the velocity's magnitude is measured again, so the position keeps the minutes stored
    // above.
    VectorMagnitude(&g.velocity);
    // The full position is for the map and the data page: the site stands on the ellipsoid.
    StoreLookAngles(jd, site, el, false, g);

    // The look angles then hold right ascension and declination in their first two slots.
    ComputeTopocentricRaDec(jd, g.position, g.velocity, &g.site, &g.look);
    // Right ascension goes to hours and declination to degrees; geometry, when given, gets the
    // state, the subpoint, and the site and look of the RA and Dec step.
    el.rightAscension = g.look.azimuth * kRadToHours;
    el.declination = g.look.elevation * kRadToDeg;
    if (geometry) *geometry = g;
    return kSatelliteComputed;
}

int EvaluateSatelliteLookAngles(const ObserverLocation& site, double jd, TleElements* elements) {
    SatelliteGeometry g;
    // Decay is the only test here; ComputeSatelliteLookAngles adds the validity and deep-space
    // tests first.
    if (PropagateInto(false, MinutesSinceEpoch(jd, *elements), *elements, g) != kSatelliteComputed)
        return kSatelliteDecayed;
    StoreLookFromState(site, jd, g.position, g.velocity, *elements);
    return kSatelliteComputed;
}

int ComputeSatelliteLookAngles(const ObserverLocation& site, double jd, TleElements* elements) {
    const int status = SatellitePropagationStatus(*elements);
    if (status != kSatelliteComputed) return status;
    return EvaluateSatelliteLookAngles(site, jd, elements);
}

int ComputeSatelliteSubpoint(double jd, TleElements* elements) {
    TleElements& el = *elements;
    const int status = SatellitePropagationStatus(el);
    if (status != kSatelliteComputed) return status;
    SatelliteGeometry g;
    if (PropagateInto(false, MinutesSinceEpoch(jd, el), el, g) != kSatelliteComputed) return kSatelliteDecayed;
    el.julianDay = jd;
    StoreSubpoint(jd, el, g);
    return kSatelliteComputed;
}

int IsSatelliteEclipsed(const Observer& observer, double jd, TleElements* elements, int* status) {
    TleElements& el = *elements;
    SatelliteGeometry g;
    int result = SatellitePropagationStatus(el);
    // SGP4 at every distance from the epoch, unlike the other entries here; the status chain stops
    // at the first failure.
    if (result == kSatelliteComputed) result = PropagateInto(true, MinutesSinceEpoch(jd, el), el, g);
    if (status) *status = result;
    // 0 means both sunlit and failed, so a caller that needs the difference passes status.
    if (result != kSatelliteComputed) return 0;
    el.julianDay = jd;
    SatVector sun;
    ComputeSunVector(observer, jd, &sun);
    // The sun vector is geocentric and in km, as the shadow test expects of both vectors.
    return IsInEarthShadow(g.position, sun, nullptr);
}

void ScaleSatelliteState(SatVector* position, SatVector* velocity) {
    position->x *= kSatEarthRadiusKm;
    position->y *= kSatEarthRadiusKm;
    position->z *= kSatEarthRadiusKm;
    velocity->x *= kKmPerSecond;
    velocity->y *= kKmPerSecond;
    velocity->z *= kKmPerSecond;
    VectorMagnitude(position);
    VectorMagnitude(velocity);
}

double GreenwichSiderealAngle(double jd) {
    // The fraction of the day since 0h UT: jd 2451545.0, at noon, gives 0.5.
    const double ut = FractionalPart(jd + 0.5);
    // jd minus ut is the 0h UT day, so the polynomial gives sidereal time at midnight in seconds.
    const double t = (jd - ut - kJ2000) * 2.7378507871321012e-5;
    const double g = 24110.54841 + t * (8640184.812866 + t * (0.093104 - 6.2e-6 * t));
    // The day's fraction is added at the sidereal rate, and the sum is reduced to one day of
    // seconds before conversion to radians.
    return PositiveModulo(g + kSiderealSecondsPerDay * ut, 86400.0) * kRadiansPerTimeSecond;
}

void ComputeObserverState(double jd, GeodeticPoint* site, SatVector* position, SatVector* velocity) {
    const SiteFrame f = MakeSiteFrame(*site);
    // Unlike LookAnglesFromFrame, this uses std::sin and std::cos, and it also writes the
    // magnitudes of both vectors.
    const double theta = Modulo2Pi(GreenwichSiderealAngle(jd) + site->longitude);
    site->siderealAngle = theta;
    PlaceSite(f, std::sin(theta), std::cos(theta), position, velocity);
    VectorMagnitude(position);
    VectorMagnitude(velocity);
}

int ComputeLookAngles(double jd, const SatVector& position, const SatVector& velocity, GeodeticPoint* site,
                      LookAngles* out) {
    return LookAnglesFromFrame(jd, position, velocity, MakeSiteFrame(*site), site, out);
}

int ComputeTopocentricRaDec(double jd, const SatVector& position, const SatVector& velocity, GeodeticPoint* site,
                            LookAngles* out) {
    // The look angles are computed first because LineOfSight needs the sidereal angle they leave
    // in site.
    ComputeLookAngles(jd, position, velocity, site, out);
    const SatVector v = LineOfSight(*site, *out);
    // Declination from the inertial z, and right ascension from the angle of the vector's
    // equatorial projection; the result is always 1.
    out->elevation = ClampedAsin(v.z);
    out->azimuth = Modulo2Pi(std::atan2(v.y, v.x));
    return 1;
}

int ComputeLineOfSight(double jd, const SatVector& position, const SatVector& velocity, GeodeticPoint* site,
                       LookAngles* out) {
    ComputeLookAngles(jd, position, velocity, site, out);
    const SatVector v = LineOfSight(*site, *out);
    // The inertial unit line of sight goes to the azimuth, elevation and range slots as x, y and
    // z; range rate keeps the look angles' value.
    out->azimuth = v.x;
    out->elevation = v.y;
    out->range = v.z;
    return 1;
}

void ComputeSubpoint(double jd, const SatVector& position, GeodeticPoint* out) {
    const double theta = std::atan2(position.y, position.x);
    out->siderealAngle = theta;
    // The Earth-fixed longitude, east-positive, in [0, 2 pi) before the wrap below.
    double longitude = Modulo2Pi(theta - GreenwichSiderealAngle(jd));
    const double r = std::sqrt(position.x * position.x + position.y * position.y);
    double latitude = std::atan2(position.z, r);
    double c = 1.0;
    // The geodetic latitude converges in a few passes; a position at the centre or a value
    // that is not finite ends it early.
    for (int pass = 0; pass < kSubpointPassLimit; ++pass) {
        const double phi = latitude;
        const double sinPhi = std::sin(phi);
        c = 1.0 / std::sqrt(1.0 - kEccentricitySquared * sinPhi * sinPhi);
        // Each pass corrects the geocentric latitude by the ellipsoid's bulge at the current
        // estimate, stopping once a pass moves it by less than 1e-10 radians.
        latitude = std::atan2(position.z + kRadiusTimesE2 * c * sinPhi, r);
        if (!std::isfinite(latitude) || std::fabs(latitude - phi) < 1e-10) break;
    }
    const double cosLat = std::cos(latitude);
    // Over a pole r / cos(latitude) is 0 / 0: measure from the polar radius instead.
    out->height = std::fabs(cosLat) > 1e-9 ? r / cosLat - kSatEarthRadiusKm * c
                                           : std::fabs(position.z) - kSatEarthRadiusKm * kOneMinusFlattening;
    out->latitude = latitude;
    // Wraps to (-pi, pi] and is then negated: an east longitude of 3 pi / 2 becomes -pi / 2,
    // stored as pi / 2 west.
    if (longitude > kTwoPi / 2.0) longitude -= kTwoPi;
    out->longitude = -longitude;  // west positive
}

void ComputeSunVector(const Observer& observer, double jd, SatVector* sun) {
    const double d = jd - 2415020.0;
    // The year only selects the January 1 on which Delta T is taken, so t is on the dynamical
    // scale.
    const int year = static_cast<int>(1900.0 + d / 365.25);
    // Delta T is in seconds, so it is turned into days before t is counted in centuries of 36525
    // days from 2415020.0.
    const double t = (d + ObserverDeltaT(observer, JulianDay0h(year, 1, 1)) / 86400.0) / 36525.0;
    const double t2 = t * t;
    const double m =
        DegToRad(std::fmod(358.47583 + std::fmod(35999.04975 * t, 360.0) - (0.00015 + 3.3e-6 * t) * t2, 360.0));
    const double l = DegToRad(std::fmod(279.69668 + std::fmod(36000.76892 * t, 360.0) + 0.0003025 * t2, 360.0));
    const double e = 0.01675104 - (4.18e-5 + 1.26e-7 * t) * t;
    const double c = DegToRad((1.91946 - (0.004789 + 1.4e-5 * t) * t) * std::sin(m) +
                              (0.020094 - 0.0001 * t) * std::sin(2.0 * m) + 0.000293 * std::sin(3.0 * m));
    const double o = DegToRad(std::fmod(259.18 - 1934.142 * t, 360.0));
    const double lambda = std::fmod(l + c - DegToRad(0.00569 - 0.00479 * std::sin(o)), kTwoPi);
    const double nu = std::fmod(m + c, kTwoPi);
    // The distance in km from the orbit's eccentricity and the true anomaly nu.
    const double r = 1.0000002 * (1.0 - e * e) / (1.0 + e * std::cos(nu)) * kAstronomicalUnitKm;
    const double eps = DegToRad(23.452294 - (0.0130125 + (1.64e-6 - 5.03e-7 * t) * t) * t + 0.00256 * std::cos(o));
    // Ecliptic longitude rotated by the obliquity eps into the equatorial frame; the Sun is taken
    // on the ecliptic.
    sun->x = r * std::cos(lambda);
    sun->y = r * std::sin(lambda) * std::cos(eps);
    sun->z = r * std::sin(lambda) * std::sin(eps);
    sun->magnitude = r;
}

int IsInEarthShadow(const SatVector& satellite, const SatVector& sun, double* depth) {
    // The magnitudes are measured here: a position's slot may hold minutes, not km.
    const double satDistance = Magnitude(satellite);
    const double sunDistance = Magnitude(sun);
    const SatVector toSun{sun.x - satellite.x, sun.y - satellite.y, sun.z - satellite.z, 0.0};
    // The angular radii of the Earth and of the Sun as seen from the satellite.
    const double earthSemi = ClampedAsin(kSatEarthRadiusKm / satDistance);
    const double sunSemi = ClampedAsin(kSunRadiusKm / Magnitude(toSun));
    // The angle, seen from the satellite, between the Earth's centre and the Sun's direction from
    // the Earth's centre.
    const double delta = ClampedAcos(-DotProduct(sun, satellite) / (sunDistance * satDistance));
    const double d = earthSemi - sunSemi - delta;
    if (depth) *depth = d;
    // When the Sun looks larger than the Earth, the Earth cannot cover it, and the result is 0
    // even though depth was written.
    if (earthSemi < sunSemi) return 0;
    // 1 only when the whole solar disc lies behind the Earth's: d is the margin, in radians, by
    // which the Earth's disc covers the Sun's.
    return d >= 0.0 ? 1 : 0;
}

