#include "astro/separation.h"

#include <algorithm>
#include <cmath>

#include "astro/astronomical_constants.h"
#include "core/angle_units.h"
#include "core/settings.h"

namespace {

// 2 x 180 / pi: twice the half-angle of the haversine.
constexpr double kTwiceRadiansToDegrees = 114.59155902616465;

}  // namespace

double AngularSeparation(double ra1, double dec1, double ra2, double dec2) {
    const double dra = (ra1 - ra2) * kHoursToRadians;
    const double ddec = (dec1 - dec2) * kDegToRad;
    // (1 - cos x) / 2 written as sin^2(x / 2): the same haversine, without the cancellation
    // that loses every digit of separations below a milliarcsecond.
    const double havRa = std::sin(dra / 2) * std::sin(dra / 2);
    const double havDec = std::sin(ddec / 2) * std::sin(ddec / 2);
    const double h = havRa * std::cos(dec2 * kDegToRad) * std::cos(dec1 * kDegToRad) + havDec;
    // Rounding takes h a hair past 1 for opposite points (and below 0 for declinations
    // outside +-90), where asin and sqrt would give NaN.
    return kTwiceRadiansToDegrees * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

double GetObliquity() { return kObliquityJ2000Rounded; }

void HorizontalToEquatorial(const Observer& observer, double lst, double azimuth, double altitude, double* ra,
                            double* dec) {
    const double sinPhi = observer.site.sinLatitude;
    const double cosPhi = observer.site.cosLatitude;
    const double sinAlt = std::sin(altitude);
    const double cosAlt = std::cos(altitude);
    const double cosAz = std::cos(azimuth);
    const double hourAngle = std::atan2(cosAlt * std::sin(azimuth), cosPhi * sinAlt - sinPhi * cosAlt * cosAz) *
                             kRadToHours;
    double r = lst + hourAngle;
    if (r < 0.0) r += 24.0;
    if (r > 24.0) r -= 24.0;
    const double s = std::clamp(cosPhi * cosAlt * cosAz + sinPhi * sinAlt, -1.0, 1.0);
    if (ra) *ra = r;
    if (dec) *dec = std::asin(s) * kRadToDeg;
}
