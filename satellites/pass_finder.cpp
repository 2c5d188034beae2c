#include "satellites/pass_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "astro/numerical_tools.h"
#include "core/calendar.h"
#include "core/checked_math.h"
#include "core/report.h"
#include "satellites/orbit_decay.h"
#include "satellites/pass_bounds.h"
#include "satellites/satellite_geometry.h"
#include "shell/draw_state.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/keep_awake.h"

SatelliteSearchContext satelliteSearchContext;

namespace {

constexpr double kSemiMajorAxisFactor = 331.25;  // km, an orbit of one revolution a minute
constexpr double kMinutesPerDay = 1440.0;
constexpr double kOneMinute = 1.0 / 1440.0;
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kAosTolerance = 1.1574074074074074e-9;
constexpr double kLosTolerance = 3.4722222222222225e-10;
// A look goes this far (a second) past the span the bounds clear: where they cannot tell
// the satellite from the horizon, only a pass shorter than that could lie wholly beyond the
// span and before the look.
constexpr double kPastClearSpan = kSecond;
// Bounds are made for spans of at most this many days (a long search's orbit drifts).
constexpr double kBoundsDays = 2.0;
constexpr double kLongSearch = 1.0;              // days
constexpr int kLongSearchPollEvery = 5;
constexpr int kCulminationSamples = 12;
constexpr double kCulminationTolerance = 1e-4;  // of the offset from the rise: well under a second

double RevolutionsPerDay(const TleElements& elements) { return elements.meanMotion * kMinutesPerDay / kTwoPi; }

PassOutcome RefusalOutcome(int status) {
    switch (status) {
    case kSatelliteDeepSpace: return PassOutcome::DeepSpace;
    case kSatelliteInvalid: return PassOutcome::Invalid;
    default: return PassOutcome::Decayed;
    }
}

void DrawScanProgress(double t, int x, int y) {
    int day = 0, hour = 0, minute = 0;
    JDToDate(t, nullptr, nullptr, &day, &hour, &minute, nullptr);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d %02d:%02d", day, hour, minute);
    DrawChars(text, length, x + 70, y);
}

// One search's looks at its satellite: each counted as an evaluation; the scan below the
// horizon steps over the spans the pass bounds clear of any rise, the search for the set
// over those they keep the satellite up (where the bounds prove nothing, an orbit that may
// come apart, over what holds for any orbit), and the rise and set are roots of the
// elevation between the last look on one side and the first on the other. The set's
// look-angle fields are written once, from the last look that had a position, when the
// search ends.
class PassScan {
public:
    PassScan(const ObserverLocation& site, TleElements* elements, double start, double end)
        : site_(site), elements_(elements), end_(end) {
        // The first minute without a position up to the end: a span cleared past it holds
        // no pass, the satellite has come down.
        const double until = std::max(start, end);
        const double decayMinute = OrbitDecayMinute(*elements, kMinutesPerDay * (until - elements->epochJD));
        decaysAt_ = elements->epochJD + decayMinute / kMinutesPerDay;
    }
    ~PassScan() {
        if (looked_) LeaveSightingFields(site_, last_, elements_);
    }
    PassScan(const PassScan&) = delete;
    PassScan& operator=(const PassScan&) = delete;

    SatelliteSighting now, before;  // the scan's last look and the one before it
    bool haveBefore = false;

    bool DecaysBy(double jd) const { return jd >= decaysAt_; }

    // The scan's next look; false when there is no position.
    bool Step(double jd) {
        SatelliteSighting next;
        if (!LookAt(jd, &next)) return false;
        if (scanned_) {
            before = now;
            haveBefore = true;
        }
        now = next;
        scanned_ = true;
        return true;
    }

    // The next instant to look at: past every span the bounds clear, the plane's without a
    // look.
    double NextLook() {
        Cover(now.jd);
        double next = Capped(now.jd, SightingClearDays(bounds_, now, haveBefore ? &before : nullptr));
        while (next <= end_ && !DecaysBy(next)) {
            Cover(next);
            if (!bounds_.usable) break;
            const double away = PlaneClearDays(bounds_, next);
            if (!(away >= kPastClearSpan)) break;
            next = Capped(next, away);
        }
        return next + kPastClearSpan;
    }

    // The rise before the scan's first look above the horizon: between it and the look
    // before when there is one (the scan cleared all of that span but its last second), else
    // the first crossing met going back from the look.
    double Rise(double periodDays, bool* failed) {
        if (haveBefore) {
            const double rise = Root(now.jd, before.jd - now.jd, kAosTolerance, now.elevation, before.elevation);
            if (!std::isfinite(rise)) *failed = true;
            return rise;
        }
        // A pass in progress at the start: bounds over the orbit before it.
        const PassBounds behind = MakePassBounds(*elements_, FrameOfSite(site_), now.jd - periodDays - kOneMinute, now.jd);
        return HorizonCrossing(behind, -1, kAosTolerance, periodDays, failed);
    }

    // The set: the first crossing down after the scan's first look above the horizon.
    double Set(double periodDays, bool* failed) {
        const double limit = now.jd + periodDays + kOneMinute;
        if (!covered_ || bounds_.fromJD > now.jd || bounds_.toJD < limit) {
            const double from = covered_ ? std::min(bounds_.fromJD, now.jd) : now.jd;
            bounds_ = PassBoundsFor(*elements_, FrameOfSite(site_), from, limit);
            covered_ = true;
        }
        return HorizonCrossing(bounds_, +1, kLosTolerance, periodDays, failed);
    }

private:
    // One look, counted as an evaluation; false without a position.
    bool LookAt(double jd, SatelliteSighting* out) {
        ++satelliteSearchContext.evaluations;
        if (SightSatellite(site_, jd, *elements_, out) != kSatelliteComputed) return false;
        last_ = *out;
        looked_ = true;
        return true;
    }
    // The elevation (degrees) at jd; NaN without a position.
    double ElevationAt(double jd) {
        SatelliteSighting look;
        return LookAt(jd, &look) ? look.elevation : std::numeric_limits<double>::quiet_NaN();
    }

    // The root of the elevation between from and from + span days (span of either sign),
    // found on offsets from `from`: Brent's tolerance grows with the size of the abscissa,
    // and on Julian days it would be several seconds. Elevations known at the ends are given
    // (NaN: looked at). The tolerances are finer than a Julian day can tell apart (some 40
    // microseconds): an offset that lands on a Julian day already looked at takes its
    // elevation again.
    double Root(double from, double span, double tolerance, double atFrom = std::numeric_limits<double>::quiet_NaN(),
                double atEnd = std::numeric_limits<double>::quiet_NaN()) {
        constexpr int kKept = 8;
        double jds[kKept], elevations[kKept];
        int kept = 0;
        const auto elevation = [&](double dt) {
            if (dt == 0.0 && std::isfinite(atFrom)) return atFrom;
            if (dt == span && std::isfinite(atEnd)) return atEnd;
            const double jd = from + dt;
            for (int i = 0; i < std::min(kept, kKept); ++i)
                if (jds[i] == jd) return elevations[i];
            const double e = ElevationAt(jd);
            jds[kept % kKept] = jd;
            elevations[kept % kKept] = e;
            ++kept;
            return e;
        };
        return from + FindRootBrent(elevation, std::min(0.0, span), std::max(0.0, span), tolerance);
    }

    // The first crossing of the horizon met going from the scan's look above it the way of
    // direction (-1 back to the rise, +1 on to the set): each look goes a second past the
    // span the bounds (holding from a period before to a period after the look) keep the
    // satellite up, so that two looks above the horizon can hide between them only a dip
    // below it shorter than a second; the first look below closes a bracket for Brent's
    // method. NaN when the satellite stays up for a whole orbit, with *failed set when a look
    // had no position.
    double HorizonCrossing(const PassBounds& bounds, int direction, double tolerance, double periodDays, bool* failed) {
        SatelliteSighting up = now;
        for (;;) {
            const double reach = std::fabs(up.jd - now.jd) + SightingStaysUpDays(bounds, up, direction) + kPastClearSpan;
            if (reach > periodDays + kOneMinute) return std::numeric_limits<double>::quiet_NaN();
            SatelliteSighting look;
            if (!LookAt(now.jd + direction * reach, &look)) {
                *failed = true;
                return std::numeric_limits<double>::quiet_NaN();
            }
            if (!(look.elevation > 0.0)) {
                const double crossing = Root(up.jd, look.jd - up.jd, tolerance, up.elevation, look.elevation);
                if (!std::isfinite(crossing)) *failed = true;
                return crossing;
            }
            up = look;
        }
    }

    // Bounds that hold from jd on, made again for each span of a long search.
    void Cover(double jd) {
        if (covered_ && (jd < bounds_.toJD || bounds_.toJD >= end_)) return;
        bounds_ = PassBoundsFor(*elements_, FrameOfSite(site_), jd, std::min(end_, jd + kBoundsDays));
        covered_ = true;
    }
    // A step of `days` from jd, kept within the span the bounds hold for.
    double Capped(double jd, double days) const {
        return bounds_.toJD < end_ ? std::min(jd + days, bounds_.toJD) : jd + days;
    }
    ObserverLocation site_;
    TleElements* elements_;
    double end_;
    double decaysAt_ = 0.0;
    PassBounds bounds_;
    bool covered_ = false;
    bool scanned_ = false;
    SatelliteSighting last_;  // the last look with a position
    bool looked_ = false;
};

}  // namespace

int CanSatelliteRise(const TleElements& elements, const double* latitude) {
    const double n = RevolutionsPerDay(elements);
    if (!(n > 0.0) || !std::isfinite(n)) return 0;
    double inclination = elements.inclination / kDegToRad;
    if (inclination >= 90.0) inclination = 180.0 - inclination;
    const double a = kSemiMajorAxisFactor * std::exp((2.0 / 3.0) * std::log(kMinutesPerDay / n));
    const double apogeeHeight = a * (1.0 + elements.eccentricity) - kSatEarthRadiusKm;
    // A negative apogee height (a set below the surface) reaches no further than the horizon.
    const double reach = DegToRad(inclination) + ClampedAcos(kSatEarthRadiusKm / (apogeeHeight + kSatEarthRadiusKm));
    return reach > std::fabs(*latitude) ? 1 : 0;
}

int IsGeostationary(const TleElements& elements) {
    return std::fabs(RevolutionsPerDay(elements) - kGeostationaryRevPerDay) < kGeostationaryTolerance ? 1 : 0;
}

double SatelliteElevationAt(double jd) {
    TleElements* elements = satelliteSearchContext.elements;
    if (!elements) return std::numeric_limits<double>::quiet_NaN();
    ++satelliteSearchContext.evaluations;
    if (EvaluateSatelliteLookAngles(satelliteSearchContext.site, jd, elements) != kSatelliteComputed)
        return std::numeric_limits<double>::quiet_NaN();
    return elements->elevation;
}

PassOutcome FindSatellitePasses(const Observer& observer, double start, double end, double* aos, double* los,
                                TleElements* elements, const double* latitude, int x, int y) {
    const bool longSearch = end - start > kLongSearch;
    satelliteSearchContext.evaluations = 0;
    satelliteSearchContext.elements = elements;
    satelliteSearchContext.site = observer.site;

    const int status = SatellitePropagationStatus(*elements);
    if (status == kSatelliteInvalid) return PassOutcome::Invalid;
    // Both tests need no propagation; a geostationary set is also a deep-space one, and
    // saying which is more use to the user.
    if (IsGeostationary(*elements)) {
        ResetIdleTimer();
        return PassOutcome::Geostationary;
    }
    if (!CanSatelliteRise(*elements, latitude)) {
        ResetIdleTimer();
        return PassOutcome::CannotRise;
    }
    if (status != kSatelliteComputed) return RefusalOutcome(status);

    PassScan scan(observer.site, elements, start, end);
    // A set that came down before the start has no position to look at.
    if (scan.DecaysBy(start)) return PassOutcome::Decayed;
    const bool placed = scan.Step(start);
    ResetIdleTimer();
    if (!placed) return PassOutcome::Decayed;

    // The progress of a long scan is written where a screen can show it, before the busy
    // indicator steps (which presents the screen) and when the scan ends, each time with
    // the last instant scanned, so that the screen is as if every step had written it.
    int steps = 0;
    double unshown = std::numeric_limits<double>::quiet_NaN();
    const auto showProgress = [&] {
        if (longSearch && std::isfinite(unshown) && drawState.dc) DrawScanProgress(unshown, x, y);
        unshown = std::numeric_limits<double>::quiet_NaN();
    };
    while (scan.now.elevation <= 0.0) {
        const double next = scan.NextLook();
        if (!std::isfinite(next) || scan.DecaysBy(next)) {
            showProgress();
            return PassOutcome::Decayed;
        }
        if (next > end) {
            showProgress();
            return PassOutcome::NoPass;
        }
        if (!scan.Step(next)) {
            showProgress();
            return PassOutcome::Decayed;
        }
        unshown = next;
        ++steps;
        if (!longSearch || steps % kLongSearchPollEvery == 0) {
            showProgress();
            if (IsNavKeyDown()) return PassOutcome::Stopped;
            ShowBusy(1);
        }
    }
    showProgress();

    const double t = scan.now.jd;
    const double periodDays = elements->period / kMinutesPerDay;
    bool failed = false;
    double rise = scan.Rise(periodDays, &failed);
    double set = failed ? rise : scan.Set(periodDays, &failed);
    if (failed) return PassOutcome::Decayed;
    // Above the horizon for a whole orbit either way: the pass fills the search window.
    if (!std::isfinite(rise)) rise = std::min(start, t);
    if (!std::isfinite(set)) set = std::max(end, t);
    *aos = rise;
    *los = set;
    ResetIdleTimer();
    return PassOutcome::Found;
}

double FindPassCulmination(const Observer& observer, double aos, double los, TleElements* elements, double* elevation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    *elevation = nan;
    if (!(los >= aos) || !std::isfinite(aos) || !std::isfinite(los)) return nan;
    const double span = los - aos;
    // Offsets from the rise keep Brent's relative tolerance in seconds, not in Julian days.
    auto height = [&](double dt) {
        return EvaluateSatelliteLookAngles(observer.site, aos + dt, elements) == kSatelliteComputed
                   ? elements->elevation
                   : nan;
    };
    double samples[kCulminationSamples + 1];
    int best = -1;
    for (int k = 0; k <= kCulminationSamples; ++k) {
        samples[k] = height(span * k / kCulminationSamples);
        if (std::isfinite(samples[k]) && (best < 0 || samples[k] > samples[best])) best = k;
    }
    if (best < 0) return nan;
    double at = span * best / kCulminationSamples;
    double top = samples[best];
    if (best > 0 && best < kCulminationSamples && span > 0.0) {
        double found = nan;
        const double lowest = MinimizeBrent(&found, span * (best - 1) / kCulminationSamples, at,
                                            span * (best + 1) / kCulminationSamples, kCulminationTolerance,
                                            [&](double dt) {
                                                const double e = height(dt);
                                                return std::isfinite(e) ? -e : std::numeric_limits<double>::max();
                                            });
        if (std::isfinite(found) && std::isfinite(lowest) && -lowest >= top) at = found, top = -lowest;
    }
    // Leave the set at the culmination, as a look-angle computation there would.
    ComputeSatelliteLookAngles(observer.site, aos + at, elements);
    *elevation = top;
    return aos + at;
}
