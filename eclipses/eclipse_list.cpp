#include "eclipses/eclipse_list.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "astro/lunar_phases.h"
#include "astro/numerical_tools.h"
#include "astro/observer.h"
#include "astro/time_scales.h"
#include "core/angle_units.h"
#include "core/calendar.h"
#include "core/report.h"
#include "eclipses/eclipse_math.h"
#include "eclipses/eclipse_state.h"
#include "eclipses/eclipse_sun_moon.h"

const char eclipseTypeNames[kEclipseTypeNameCount][10] = {"", "Penumbral", "Partial", "Annular", "Total"};

const char* EclipseTypeName(double type) {
    const int index = ToIntChecked(type, 0);
    return index >= 0 && index < kEclipseTypeNameCount ? eclipseTypeNames[index] : eclipseTypeNames[0];
}

namespace {

void AddRow(EclipseEntry* row, int kind, double type, double jd, int duration) {
    row->kind = kind;
    row->type = type;
    row->refined = -1;
    row->duration = duration;
    JDToDate(jd, &row->year, &row->month, &row->day, &row->hour, &row->minute, &row->second);
}

// Seconds of the deepest phase that has both its contacts; 0 when none has.
int LunarDuration(const double* c) {
    static constexpr int kPhases[3][2] = {{kLunarU2, kLunarU3}, {kLunarU1, kLunarU4}, {kLunarP1, kLunarP4}};
    for (const auto& phase : kPhases) {
        const double start = c[phase[0]], end = c[phase[1]];
        if (std::isfinite(start) && std::isfinite(end) && end > 0.0)
            return ToIntChecked(std::fmod((end - start + 1.0) * 24.0, 24.0) * 3600.0, 0);
    }
    return 0;
}

// The eclipse state's Sun, Moon and nutation and the position source, given back on leaving.
class SavedApparentPlaces {
public:
    SavedApparentPlaces()
        : source_(positionSource), sun_{eclipseState.sunRA, eclipseState.sunRAHours, eclipseState.sunDec,
                                        eclipseState.sunDistance},
          moon_{eclipseState.moonRA, eclipseState.moonDec, eclipseState.moonDistance},
          nutation_{eclipseState.nutationLongitude, eclipseState.trueObliquity}, work_(eclipseState.work) {}
    ~SavedApparentPlaces() {
        if (positionSource != source_) SelectPositionSource(source_);
        EclipseState& s = eclipseState;
        s.sunRA = sun_[0], s.sunRAHours = sun_[1], s.sunDec = sun_[2], s.sunDistance = sun_[3];
        s.moonRA = moon_[0], s.moonDec = moon_[1], s.moonDistance = moon_[2];
        s.nutationLongitude = nutation_[0], s.trueObliquity = nutation_[1];
        s.work = work_;
    }
    SavedApparentPlaces(const SavedApparentPlaces&) = delete;
    SavedApparentPlaces& operator=(const SavedApparentPlaces&) = delete;

private:
    int source_;
    double sun_[4], moon_[3], nutation_[2];
    EclipseBody work_;
};

// The Moon against the Earth's shadow at one instant: its distance from the shadow's
// centre, the penumbra's and the umbra's radii, its own radius and its parallax (one Earth
// radius seen from the Moon), radians; whether it stands north of the shadow's centre.
struct ShadowGeometry {
    double distance, penumbra, umbra, moonRadius, parallax;
    bool north;
};

ShadowGeometry ShadowAt(double jdUt, double deltaT) {
    constexpr double kEarthRadiusKm = 6378.14, kMoonRadiusKm = 1737.4, kAuKm = 149597870.7;
    constexpr double kSunRadiusAt1Au = 959.63 * kArcsecToRad, kSunParallaxAt1Au = 8.794 * kArcsecToRad;
    const double t = (TtFromUt(jdUt, deltaT) - kJ2000) / 36525.0;
    EclipseState& s = eclipseState;
    GetNutation(t, &s.nutationLongitude, &s.trueObliquity);
    double sunRa, sunDec, sunDistance, moonRa, moonDec, moonDistance;
    GetApparentSun(t, &sunRa, &sunDec, &sunDistance);
    GetApparentMoon(t, &moonRa, &moonDec, &moonDistance);
    const double shadowRa = sunRa + kPi, shadowDec = -sunDec;
    const double a = std::sin((moonDec - shadowDec) / 2), b = std::sin((moonRa - shadowRa) / 2);
    ShadowGeometry g;
    g.distance = 2.0 * std::asin(std::sqrt(std::fmin(1.0, a * a + std::cos(moonDec) * std::cos(shadowDec) * b * b)));
    const double moonKm = moonDistance * kAuKm;
    const double moonParallax = std::asin(kEarthRadiusKm / moonKm);
    g.moonRadius = std::asin(kMoonRadiusKm / moonKm);
    g.parallax = moonParallax;
    g.penumbra = 1.02 * (0.998340 * moonParallax + kSunRadiusAt1Au / sunDistance + kSunParallaxAt1Au / sunDistance);
    g.umbra = 1.02 * (0.998340 * moonParallax - kSunRadiusAt1Au / sunDistance + kSunParallaxAt1Au / sunDistance);
    g.north = moonDec > shadowDec;
    return g;
}

}  // namespace

bool FindLunarShadowPass(const Observer& observer, double fullMoonJd, LunarShadowPass* pass) {
    if (!pass || !std::isfinite(fullMoonJd)) return false;
    SavedApparentPlaces saved;
    SelectPositionSource(0);
    const double deltaT = ObserverDeltaT(observer, fullMoonJd);
    // Abscissae in days from a day before, so that Brent's fractional tolerance means about
    // a second.
    const double base = fullMoonJd - 1.0;
    const ScalarFunction distance = [&](double x) { return ShadowAt(base + x, deltaT).distance; };
    double x = 0.0;
    const double least = MinimizeBrent(&x, 0.75, 1.0, 1.25, 1e-5, distance);
    if (!std::isfinite(least)) return false;
    pass->greatest = base + x;
    const ShadowGeometry g = ShadowAt(pass->greatest, deltaT);
    pass->penumbralMagnitude = (g.penumbra + g.moonRadius - g.distance) / (2.0 * g.moonRadius);
    pass->umbralMagnitude = (g.umbra + g.moonRadius - g.distance) / (2.0 * g.moonRadius);
    pass->gamma = (g.north ? 1.0 : -1.0) * g.distance / g.parallax;
    pass->penumbralRadius = g.penumbra / g.parallax;
    pass->umbralRadius = g.umbra / g.parallax;
    // Contacts within six hours of greatest: the Moon's limb on the penumbra's edge, on the
    // umbra's edge from outside and from inside. A contact whose phase the Moon does not
    // reach stays NaN.
    auto contacts = [&](double magnitude, double sign, double ShadowGeometry::*shadow, double* first, double* last) {
        *first = *last = std::numeric_limits<double>::quiet_NaN();
        if (!(magnitude > 0.0)) return;
        const ScalarFunction edge = [&](double at) {
            const ShadowGeometry h = ShadowAt(base + at, deltaT);
            return h.distance - h.*shadow - sign * h.moonRadius;
        };
        const double before = FindRootBrent(edge, x - 0.25, x, 1e-6);
        const double after = FindRootBrent(edge, x, x + 0.25, 1e-6);
        if (std::isfinite(before)) *first = base + before;
        if (std::isfinite(after)) *last = base + after;
    };
    contacts(pass->penumbralMagnitude, 1.0, &ShadowGeometry::penumbra, &pass->p1, &pass->p4);
    contacts(pass->umbralMagnitude, 1.0, &ShadowGeometry::umbra, &pass->u1, &pass->u4);
    contacts(pass->umbralMagnitude - 1.0, -1.0, &ShadowGeometry::umbra, &pass->u2, &pass->u3);
    return true;
}

double LunarEclipseTypeOf(const LunarShadowPass& pass) {
    if (pass.umbralMagnitude >= 1.0) return kEclipseTotal;
    if (pass.umbralMagnitude > 0.0) return kEclipsePartial;
    if (pass.penumbralMagnitude > 0.0) return kEclipsePenumbral;
    return kEclipseNone;
}

void LunarPassQuantities(const LunarShadowPass& pass, double quantities[kLunarCircumstanceCount]) {
    quantities[kLunarP1] = pass.p1;
    quantities[kLunarU1] = pass.u1;
    quantities[kLunarU2] = pass.u2;
    quantities[kLunarGreatest] = pass.greatest;
    quantities[kLunarU3] = pass.u3;
    quantities[kLunarU4] = pass.u4;
    quantities[kLunarP4] = pass.p4;
    quantities[kLunarUmbralMagnitude] = pass.umbralMagnitude;
    quantities[kLunarPenumbralMagnitude] = pass.penumbralMagnitude;
    quantities[kLunarPenumbralRadius] = pass.penumbralRadius;
    quantities[kLunarUmbralRadius] = pass.umbralRadius;
    quantities[kLunarGamma] = pass.gamma;
    // The phase routine's penumbra is 1.2848 + u Earth radii.
    quantities[kLunarU] = pass.penumbralRadius - 1.2848;
}

bool RefineLunarEclipseType(const Observer& observer, double fullMoonJd, double* type, double* greatestJd,
                            LunarShadowPass* pass) {
    LunarShadowPass local{};
    if (!pass) pass = &local;
    if (!type || !greatestJd) return false;
    // Far from a node the Moon passes the shadow by more than two degrees at Full Moon:
    // nothing to refine.
    if (*type == kEclipseNone) {
        SavedApparentPlaces saved;
        SelectPositionSource(0);
        if (ShadowAt(fullMoonJd, ObserverDeltaT(observer, fullMoonJd)).distance > 2.0 * kDegToRad) return false;
    }
    if (!FindLunarShadowPass(observer, fullMoonJd, pass)) return false;
    const bool tested = *type != kEclipseNone;
    *type = LunarEclipseTypeOf(*pass);
    // The phase routine's instant stands for an eclipse it found; one it missed is dated by
    // the pass.
    if (!tested && *type != kEclipseNone) *greatestJd = pass->greatest;
    return true;
}

void FreeEclipseList(EclipseEntry** list) {
    if (!list) return;
    std::free(*list);
    *list = nullptr;
}

int BuildEclipseList(const Observer& observer, const Instant& from, EclipseEntry** list, int maxCount) {
    if (!list) return 0;
    FreeEclipseList(list);
    *list = static_cast<EclipseEntry*>(std::calloc(kEclipseListRows, sizeof(EclipseEntry)));
    if (!*list) {
        ShowMessage("Can't allocate memory for the eclipse list", "");
        return 0;
    }
    if (maxCount < 1) maxCount = 1;
    if (maxCount > kEclipseListMaxCount) maxCount = kEclipseListMaxCount;

    EclipseEntry* rows = *list;
    int count = 0;
    // The phase routine numbers the lunation of a date by its nearest New Moon, which may
    // follow the date by half a lunation, so that a Full Moon in the first days would be
    // skipped, or precede it, so that a New Moon before the date would be listed. The search
    // starts a lunation earlier and keeps the eclipses from 0h UT of the date on.
    const int year = from.year, month = from.month, day = from.day;
    const double fromJd = DateTimeToJD(year, month, day, 0, 0, 0, 0);
    int lunation = 0;
    {
        int y = year, m = month, d = day;
        GetMoonPhaseTime(observer, kPhaseNewMoon, 0, nullptr, nullptr, &lunation, 1, &d, &m, &y, 0, 0, nullptr);
    }
    --lunation;
    for (int step = 0; step < kEclipseListLunations && count < maxCount; ++step, ++lunation) {
        ShowBusy(1);
        int y = year, m = month, d = day;
        double type = kEclipseNone, when = 0.0;
        const double newMoon =
            GetMoonPhaseTime(observer, kPhaseNewMoon, 1, &type, &when, &lunation, 0, &d, &m, &y, 0, 0, nullptr);
        if (!std::isfinite(newMoon)) break;
        if (type != kEclipseNone && std::isfinite(when) && when >= fromJd) AddRow(&rows[count++], 1, type, when, 0);

        double circumstances[kLunarCircumstanceCount];
        for (double& c : circumstances) c = std::numeric_limits<double>::quiet_NaN();
        y = year, m = month, d = day;
        type = kEclipseNone;
        const double fullMoon =
            GetMoonPhaseTime(observer, kPhaseFullMoon, 1, &type, &when, &lunation, 0, &d, &m, &y, 0, 0, circumstances);
        if (!std::isfinite(fullMoon)) break;
        // Far from the date's first day nothing is lost by not refining (a Full Moon more
        // than a day before the date has no eclipse on or after it).
        if (fullMoon < fromJd - 1.0) continue;
        // The phase routine's test decides nothing at the shadows' edges: the refined
        // magnitudes do, and the row's duration comes from the refined contacts.
        LunarShadowPass pass{};
        if (RefineLunarEclipseType(observer, fullMoon, &type, &when, &pass) && type != kEclipseNone)
            LunarPassQuantities(pass, circumstances);
        if (type != kEclipseNone && std::isfinite(when) && when >= fromJd)
            AddRow(&rows[count++], 0, type, when, LunarDuration(circumstances));
    }
    HideBusy(1);
    return count;
}

double GreatestLunarEclipse(const Instant& listed, double* separation) {
    constexpr double kTwoHoursInCenturies = 2.2815423226100845e-6;
    const double deltaT = listed.deltaT;
    const double jd0 =
        DateTimeToJD(listed.year, listed.month, listed.day, listed.hour - 4, listed.minute, listed.second, 0);
    const double t0 = (TtFromUt(jd0, deltaT) - kJ2000) / 36525.0;
    SelectPositionSource(0);

    double times[3], shadowRa[3], shadowDec[3], moonRa[3], moonDec[3];
    for (int i = 0; i < 3; ++i) {
        times[i] = jd0 + i / 12.0;
        const double t = t0 + i * kTwoHoursInCenturies;
        EclipseState& s = eclipseState;
        GetNutation(t, &s.nutationLongitude, &s.trueObliquity);
        double ra, dec, distance;
        GetApparentSun(t, &ra, &dec, &distance);
        shadowRa[i] = ra + kPi;
        shadowDec[i] = -dec;
        GetApparentMoon(t, &moonRa[i], &moonDec[i], &distance);
    }
    double least = 0.0, instant = 0.0;
    FindRiseSetTransit(times, shadowRa, shadowDec, moonRa, moonDec, &least, &instant);
    if (separation) *separation = least;
    return std::isfinite(instant) ? instant : times[2];
}
