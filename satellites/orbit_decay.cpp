#include "satellites/orbit_decay.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "satellites/sgp.h"
#include "satellites/sgp4.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// The screen's longest step (minutes): a month.
constexpr double kLongestStep = 30.0 * 1440.0;
// Whole minutes a call looks at one by one at most. A span that the bounds cannot clear
// and where no minute fails for two weeks (a perigee a few km over the ground with no
// drag) is taken as clear past them, so that no computation waits on it.
constexpr long kMinuteLooksPerCall = 20000;
// Whole minutes propagated in a row where the bounds do not clear the span.
constexpr double kMinutesPerBlock = 32.0;
// Sets whose search is kept (per thread): the Next view searches every set of the database.
constexpr int kKeptSets = 256;
// No search reaches further (minutes): a thousand years, past any use of the elements.
constexpr double kFurthest = 1000.0 * 365.25 * 1440.0;

// Every element both propagators read.
using SetKey = std::array<double, 16>;

SetKey KeyOf(const TleElements& e) {
    return {e.meanMotion, e.eccentricity, e.inclination, e.argPerigee, e.raan,  e.meanAnomaly,
            e.bstar,      e.nDot,         e.nDDot,       e.a0,         e.q0,    e.l0,
            e.raanRate,   e.perigeeRate,  e.sinIncl,     e.cosIncl};
}

// What the search found for one set: no whole minute in (0, clearTo] loses the orbit, or
// the first that does.
struct DecaySearch {
    SetKey key{};
    bool filled = false;
    Sgp4Model model;
    double clearTo = 0.0;
    double decayMinute = kNever;
    double step = 1.0;
};

bool LosesOrbitAt(const TleElements& elements, const Sgp4Model& model, double minute) {
    SatVector position, velocity;
    return PropagateSgp4Model(model, minute, &position, &velocity) != kOrbitPropagated ||
           PropagateSgp(minute, &position, &velocity, elements) != kOrbitPropagated;
}

// Carries the search on to `until`: spans the bounds clear are passed with a step that
// doubles up to a month; where they do not, the step comes down to a minute, and the whole
// minutes of a block are propagated one by one before the bounds are tried again.
void SearchTo(const TleElements& elements, DecaySearch& s, double until) {
    long looks = 0;
    double t = s.clearTo;
    while (t < until && s.decayMinute == kNever) {
        const double end = std::fmin(t + s.step, until);
        if (!Sgp4MayLoseOrbit(s.model, t, end) && !SgpMayLoseOrbit(elements, t, end)) {
            t = end;
            s.step = std::fmin(2.0 * s.step, kLongestStep);
            continue;
        }
        if (s.step > 1.0) {
            s.step = std::fmax(1.0, s.step / 4.0);
            continue;
        }
        const double last = std::fmin(std::floor(t) + kMinutesPerBlock, until);
        double minute = std::floor(t) + 1.0;
        for (; minute <= last; minute += 1.0) {
            if (LosesOrbitAt(elements, s.model, minute)) {
                s.decayMinute = minute;
                break;
            }
        }
        looks += static_cast<long>(kMinutesPerBlock);
        t = std::fmax(t, last);
        if (looks >= kMinuteLooksPerCall) t = until;
    }
    s.clearTo = std::fmax(s.clearTo, std::fmin(t, until));
}

DecaySearch& SearchOf(const TleElements& elements) {
    thread_local std::vector<DecaySearch> kept(kKeptSets);
    thread_local std::size_t next = 0, last = 0;
    const SetKey key = KeyOf(elements);
    // A search asks about one set thousands of times in a row: the last one first.
    if (kept[last].filled && std::memcmp(kept[last].key.data(), key.data(), sizeof key) == 0) return kept[last];
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i].filled && std::memcmp(kept[i].key.data(), key.data(), sizeof key) == 0) return kept[last = i];
    DecaySearch& s = kept[last = next];
    next = (next + 1) % kept.size();
    s = DecaySearch{};
    s.key = key;
    s.filled = true;
    InitSgp4(elements, &s.model);
    return s;
}

}  // namespace

double OrbitDecayMinute(const TleElements& elements, double until) {
    if (!(until > 0.0)) return kNever;
    until = std::fmin(until, kFurthest);
    DecaySearch& s = SearchOf(elements);
    if (s.decayMinute <= until) return s.decayMinute;
    if (s.clearTo < until) SearchTo(elements, s, until);
    return s.decayMinute <= until ? s.decayMinute : kNever;
}

bool OrbitDecayedBy(const TleElements& elements, double tsince) {
    const double minute = OrbitDecayMinute(elements, tsince);
    return minute != kNever && minute <= tsince;
}
