/*
 * Turns a catalog place into the place seen from a site, as right ascension and declination of
 * date with altitude and azimuth, and turns such a place back into a catalog place. ReducePlace
 * picks the steps for the clamped mode: the apparent place from AppStar or TopoStar, otherwise
 * precession and nutation. It then hands the place to EquToHor, which projects it onto the cached
 * horizon frame and, if asked, refracts it. InvertReduction runs ReducePlace repeatedly to undo
 * it. The globals below are shared scratch state, overwritten on every reduction.
 */
#include "astro/horizontal.h"
#include "astro/horizontal_internal.h"

#include <algorithm>
#include <cmath>

#include "core/angle_units.h"
#include "astro/planet_positions.h"
#include "astro/precession_nutation.h"
#include "astro/time_scales.h"
#include "core/settings.h"

// Overwritten by every ReducePlace call, so a caller must not keep references into them across
// reductions.
SiteInfo apparentSite;
CatalogStar apparentStar;
SolarSystemBody earthBody;
HorizonFrameCache horizonFrameCache;

namespace {

// The fixed point of zd = zd0 − R(zd) is reached in a handful of steps; near the horizon
// with extreme site values it can creep, and the last step is then close enough.
constexpr int kMaxRefractionIterations = 20;

// Sites colder than this are typing errors; the formula divides by t + 273.
constexpr double kColdestTemperature = -100.0;

// The site's zenith, north and west unit vectors in the true equator of date.
const HorizonFrameCache& HorizonFrame(double jd, double deltaT, const SiteInfo& site) {
    // The frame depends only on these four values, so calls for many stars at one instant and site
    // rebuild nothing; other site fields such as height or pressure are not part of the key.
    HorizonFrameCache& f = horizonFrameCache;
    if (f.valid && f.jd == jd && f.deltaT == deltaT && f.latitude == site.latitude &&
        f.longitude == site.longitude)
        return f;
    // deltaT is TT − UT1 in seconds; for example 69 s takes 0.000799 days off the TT day.
    const double ut1 = jd - deltaT / 86400.0;
    double seconds;
    // The Earth's tilt is evaluated at TDB, which is TT plus the returned offset in seconds.
    TdbMinusTt(jd, nullptr, &seconds);
    const double tdb = jd + seconds / 86400.0;
    double ee, gst;
    ComputeEarthTilt(tdb, nullptr, nullptr, &ee, nullptr, nullptr);
    // gst (hours) is the angle that turns the Earth-fixed site vectors into the true equator of
    // date.
    SiderealTimeOfJD(ut1, 0.0, ee, &gst);

    const double phi = site.latitude * kDegToRad, lambda = site.longitude * kDegToRad;
    const double sf = std::sin(phi), cf = std::cos(phi), sl = std::sin(lambda), cl = std::cos(lambda);
    // In Earth-fixed axes (x toward longitude 0, z toward the pole), west is the negative of the
    // east vector (−sin λ, cos λ, 0).
    const double zenith[3] = {cf * cl, cf * sl, sf};
    const double north[3] = {-sf * cl, -sf * sl, cf};
    const double west[3] = {sl, -cl, 0.0};
    RotateAboutPole(gst, zenith, f.zenith);
    RotateAboutPole(gst, north, f.north);
    RotateAboutPole(gst, west, f.west);
    f.jd = jd;
    f.deltaT = deltaT;
    f.latitude = site.latitude;
    f.longitude = site.longitude;
    f.valid = true;
    // The build counter lets a caller see whether the cache was hit.
    ++f.builds;
    return f;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void RotateAboutPole(double gst, const double in[3], double out[3]) {
    const double theta = gst * kHoursToRad;
    const double c = std::cos(theta), s = std::sin(theta);
    const double x = in[0], y = in[1];
    out[0] = c * x - s * y;
    out[1] = s * x + c * y;
    out[2] = in[2];
}

double RefractionAngle(const SiteInfo& site, int option, double zd) {
    // Outside this range no refraction is applied: below 0.1° the place is practically at the
    // zenith, and beyond 91° the object is well below the horizon.
    if (zd < 0.1 || zd > 91.0) return 0.0;
    double pressure, temperature;
    if (option == kRefractionSite) {
        pressure = site.pressure;
        temperature = std::max(site.temperature, kColdestTemperature);
    } else {
        // Without site readings, the pressure falls off exponentially with height from 1010 at sea
        // level (scale height 9100), at a fixed 10 °C.
        pressure = 1010.0 * std::exp(-site.height / 9100.0);
        temperature = 10.0;
    }
    const double h = 90.0 - zd;
    // r is in degrees for an altitude h. At the horizon (h = 0) it is 0.016667 / tan(1.661°) ≈
    // 0.5747°, and the sea-level standard factor 0.28·1010/283 ≈ 0.999 leaves about 0.574°,
    // roughly 34 arc minutes.
    const double r = 0.016667 / std::tan((h + 7.31 / (h + 4.4)) * kDegToRad);
    return r * 0.28 * pressure / (temperature + 273.0);
}

void EquToHor(double jd, double deltaT, double, double, const SiteInfo& site, double ra, double dec,
              int refractionOption, double* zd, double* az, double* rar, double* decr) {
    const HorizonFrameCache& frame = HorizonFrame(jd, deltaT, site);
    *rar = ra;
    *decr = dec;

    // ra is in hours, so 15 turns it into degrees; p is the unit vector of the place in the true
    // equator of date.
    const double a = ra * 15.0 * kDegToRad, d = dec * kDegToRad;
    const double p[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
    const double pz = Dot(p, frame.zenith), pn = Dot(p, frame.north), pw = Dot(p, frame.west);
    const double proj = std::sqrt(pn * pn + pw * pw);
    if (proj > 0.0) {
        // East is −west, so negating atan2(pw, pn) counts from north through east; a star due east
        // has pw = −1, pn = 0 and gets 90°.
        double azimuth = -std::atan2(pw, pn) * kRadToDeg;
        if (azimuth < 0.0) azimuth += 360.0;
        if (azimuth >= 360.0) azimuth -= 360.0;
        *az = azimuth;
    }
    // atan2 of the horizontal and vertical parts keeps the zenith distance accurate near 0° and
    // 90°, where acos would lose precision.
    double z = std::atan2(proj, pz) * kRadToDeg;
    *zd = z;
    // With no refraction, *rar and *decr keep the unrefracted place written above.
    if (refractionOption == kRefractionNone) return;

    const double z0 = z;
    double r = 0.0;
    // Solves zd = z0 − R(zd) by fixed-point iteration, with R taken at the observed zenith
    // distance; it stops once successive values agree to 5e-5 degrees.
    for (int i = 0; i < kMaxRefractionIterations; ++i) {
        const double z1 = z;
        r = RefractionAngle(site, refractionOption, z1);
        z = z0 - r;
        if (std::abs(z - z1) <= 5e-5) break;
    }
    *zd = z;
    // The refracted place lies in the same vertical circle, lifted by r toward the zenith. When r
    // is zero or the result is at the zenith, the unrefracted place stands.
    if (r > 0.0 && z > 0.01) {
        const double sinz = std::sin(z * kDegToRad);
        const double k = std::sin(z0 * kDegToRad) / sinz;
        // p, L·zenith and k·pr form a triangle with sides 1, L and k, where r is the angle between
        // p and pr, so the law of cosines gives L. The clamp at 0 guards against rounding.
        const double L = std::sqrt(std::max(0.0, 1.0 + k * k - 2.0 * k * std::cos(r * kDegToRad)));
        double pr[3];
        // Adding L·zenith keeps p's horizontal part, sin z0. Dividing by k = sin z0 / sin z scales
        // it to sin z, so pr is a unit vector at the refracted zenith distance.
        for (int i = 0; i < 3; ++i) pr[i] = (p[i] + L * frame.zenith[i]) / k;
        const double xy2 = pr[0] * pr[0] + pr[1] * pr[1];
        // At the celestial pole (xy2 = 0) right ascension is undefined, and the unrefracted one is
        // kept.
        if (xy2 > 0.0) {
            double refractedRa = std::atan2(pr[1], pr[0]) * kRadToHours;
            if (refractedRa < 0.0) refractedRa += 24.0;
            if (refractedRa >= 24.0) refractedRa -= 24.0;
            *rar = refractedRa;
            *decr = std::atan2(pr[2], std::sqrt(xy2)) * kRadToDeg;
        }
    }
}

namespace {

// What the geocentric modes take a catalog place to: the true equator of date (precession
// and nutation), where the chart draws its catalog places, or the apparent place (the
// light's deflection and the annual aberration as well), which a form tells.
enum class GeocentricPlace { kTrueEquator, kApparent };

void ReducePlace(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                 GeocentricPlace geocentricPlace, double* outRa, double* outDec, double* altitude, double* azimuth) {
    // Mode −1 matches none of the branches below and gets no refraction, so its place passes
    // through EquToHor unchanged.
    mode = std::clamp(mode, static_cast<int>(kModeNone), static_cast<int>(kModeTopocentricRefracted));
    apparentSite = SiteInfoOf(observer.site);
    const double deltaT = when.deltaT;
    const double jd = when.jdTt;

    double placeRa = ra, placeDec = dec;
    // Topocentric modes always take the apparent place; geocentric modes take it only when a
    // readout asks for it.
    const bool apparent = mode >= kModeTopocentric ||
                          (mode >= kModeGeocentric && geocentricPlace == GeocentricPlace::kApparent);
    // Set here for geocentric modes, and recomputed below when the apparent place is tried.
    bool trueEquator = mode == kModeGeocentric || mode == kModeGeocentricRefracted;
    if (apparent) {
        SetBody(0, kEarth, "Earth", &earthBody);
        apparentStar = CatalogStar{};
        apparentStar.ra = ra;
        apparentStar.dec = dec;
        // Beyond the ephemeris the apparent place cannot be had; the true equator's place is
        // within a parallax and an aberration of it, where 0/0 would send a mount astray.
        const int code = mode >= kModeTopocentric
                             ? TopoStar(jd, earthBody, deltaT, apparentStar, apparentSite, &placeRa, &placeDec)
                             : AppStar(jd, earthBody, apparentStar, &placeRa, &placeDec);
        // A non-zero code from AppStar or TopoStar switches to the true-equator place, so
        // topocentric modes also fall back here while keeping their refraction option.
        trueEquator = code != 0;
    }
    // Starts again from the catalog place, because placeRa and placeDec may hold output of the
    // failed call.
    if (trueEquator) {
        placeRa = ra;
        placeDec = dec;
        PrecessToDate(jd, &placeRa, &placeDec);
    }
    // Only the two refracted modes use the site's temperature and pressure; the
    // standard-atmosphere option is never chosen here.
    const int option = (mode == kModeGeocentricRefracted || mode == kModeTopocentricRefracted)
                           ? kRefractionSite
                           : kRefractionNone;
    double zd = 0.0;
    // The 0.0, 0.0 pole offsets are ignored by EquToHor.
    EquToHor(jd, deltaT, 0.0, 0.0, apparentSite, placeRa, placeDec, option, &zd, azimuth, outRa, outDec);
    *altitude = 90.0 - zd;
}

// The catalog place that ReducePlace takes to the given place in `mode`, by successive
// corrections.
void InvertReduction(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                     GeocentricPlace geocentricPlace, double* outRa, double* outDec) {
    double target[3], place[3];
    RaDecToVector(ra, dec, 1.0, target);
    std::copy(target, target + 3, place);
    // The reduction is a rotation of well under a degree a century plus displacements of
    // arc seconds (and refraction near the horizon): each step takes off all but a small
    // fraction of what is left.
    constexpr int kSteps = 12;
    constexpr double kClose = 1e-11;  // radians
    // Mode −1 never enters the loop, so the given place comes back after the vector round trip.
    // Each step shifts the guess by the residual target − reached; if the reduction were a fixed
    // offset δ, one step would land exactly on target − δ.
    for (int step = 0; step < kSteps && mode >= kModeGeocentric; ++step) {
        double r = 0.0, d = 0.0, altitude = 0.0, azimuth = 0.0, placeRa = 0.0, placeDec = 0.0, reached[3];
        VectorToRaDec(place, &placeRa, &placeDec);
        ReducePlace(observer, when, placeRa, placeDec, mode, geocentricPlace, &r, &d, &altitude, &azimuth);
        RaDecToVector(r, d, 1.0, reached);
        double miss = 0.0;
        for (int i = 0; i < 3; ++i) {
            // The miss is the largest component residual of a unit vector, roughly radians, so
            // kClose is about 2 micro-arc seconds.
            place[i] += target[i] - reached[i];
            miss = std::max(miss, std::fabs(target[i] - reached[i]));
        }
        // Renormalizing keeps the guess on the unit sphere before it is turned back into angles.
        const double length = std::sqrt(Dot(place, place));
        for (double& v : place) v /= length;
        if (miss < kClose) break;
    }
    VectorToRaDec(place, outRa, outDec);
}

}  // namespace

void ComputeApparentPosition(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                             double* outRa, double* outDec, double* altitude, double* azimuth) {
    ReducePlace(observer, when, ra, dec, mode, GeocentricPlace::kTrueEquator, outRa, outDec, altitude, azimuth);
}

void CatalogPlaceOfApparent(const Observer& observer, const Instant& when, double ra, double dec, int mode,
                            double* outRa, double* outDec) {
    InvertReduction(observer, when, ra, dec, mode, GeocentricPlace::kTrueEquator, outRa, outDec);
}

void ComputeToldPlace(const Observer& observer, const Instant& when, double ra, double dec, int mode, double* outRa,
                      double* outDec, double* altitude, double* azimuth) {
    ReducePlace(observer, when, ra, dec, mode, GeocentricPlace::kApparent, outRa, outDec, altitude, azimuth);
}

void CatalogPlaceOfTold(const Observer& observer, const Instant& when, double ra, double dec, int mode, double* outRa,
                        double* outDec) {
    InvertReduction(observer, when, ra, dec, mode, GeocentricPlace::kApparent, outRa, outDec);
}

bool ComputeBodyPointingPlace(const Observer& observer, const Instant& when, int bodyIndex, double* raHours,
                              double* decDeg) {
    BodyRecord body{};
    // The body is placed topocentrically of date first, so only refraction remains to be added; on
    // failure raHours and decDeg are left untouched.
    if (!ComputePlanet(observer, when, kModeTopocentric, &body, bodyIndex)) return false;
    double altitude = 0.0, azimuth = 0.0;
    ComputeRefractedPlaceOfDate(observer, when, body.rightAscension, body.declination, raHours, decDeg, &altitude,
                                &azimuth);
    return true;
}

void ComputeRefractedPlaceOfDate(const Observer& observer, const Instant& when, double ra, double dec, double* outRa,
                                 double* outDec, double* altitude, double* azimuth) {
    const ObserverLocation& site = observer.site;
    const double deltaT = when.deltaT;
    const double jd = when.jdTt;
    double zd = 0.0, az = 0.0, r = ra, d = dec;
    EquToHor(jd, deltaT, 0.0, 0.0, SiteInfoOf(site), ra, dec, kRefractionSite, &zd, &az, &r, &d);
    *outRa = r;
    *outDec = d;
    *altitude = 90.0 - zd;
    *azimuth = az;
}

void HorizonMatrix(const Observer& observer, const Instant& when, double M[9]) {
    const ObserverLocation& site = observer.site;
    const double lst = LocalSiderealTime(observer, when);
    // H is 12 h minus the local sidereal time; a negative difference is lifted by one turn before
    // being turned into radians.
    double H = 12.0 - lst;
    if (H < 0) H += 24.0;
    const double theta = H * kHoursToRadians;
    const double phi = static_cast<double>(site.latitude) * kDegToRad;
    const double ct = std::cos(theta), st = std::sin(theta);
    const double cf = std::cos(phi), sf = std::sin(phi);
    M[0] = ct;
    M[1] = st;
    M[2] = 0.0;
    M[3] = -st * sf;
    M[4] = ct * sf;
    M[5] = cf;
    M[6] = st * cf;
    M[7] = -ct * cf;
    M[8] = sf;
}

// Clears the valid flag and the build count, so the next EquToHor rebuilds the frame.
void ResetHorizonCache() { horizonFrameCache = HorizonFrameCache{}; }
