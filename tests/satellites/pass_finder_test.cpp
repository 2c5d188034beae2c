#include "satellites/pass_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "astro/numerical_tools.h"
#include "core/report.h"
#include "platform/messages.h"
#include "satellites/satellite_fixture.h"
#include "satellites/satellite_geometry.h"
#include "shell/keep_awake.h"
#include "support/headless_fixture.h"
#include "theories/series_trig.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// An element set with only what the visibility tests read.
TleElements Orbit(double revPerDay, double inclinationDeg, double eccentricity) {
    TleElements el;
    el.meanMotion = revPerDay * kSatRevPerDayToRadPerMin;
    el.inclination = DegToRad(inclinationDeg);
    el.eccentricity = eccentricity;
    return el;
}

// Revolutions a day of a circular orbit at a height (km), two-body.
double RevPerDayAt(double heightKm) {
    const double a = kSatEarthRadiusKm + heightKm;
    return std::sqrt(398600.8 / (a * a * a)) * 86400.0 / kTwoPi;
}

TEST(PassFinder, WhichOrbitsCanRiseAndWhichStandStill) {
    struct Case {
        double revPerDay, inclination, eccentricity, latitude;
        int rises, geostationary;
    };
    const Case cases[] = {
        {RevPerDayAt(400.0), 51.6, 0.0, 80.0, 0, 0},
        {RevPerDayAt(400.0), 51.6, 0.0, 60.0, 1, 0},
        {RevPerDayAt(400.0), 128.4, 0.0, -60.0, 1, 0},  // retrograde: 180 - i
        {RevPerDayAt(400.0), 128.4, 0.0, 80.0, 0, 0},
        {1.0028, 0.05, 0.0, 45.0, 1, 1},
        {1.0030, 0.05, 0.0, 45.0, 1, 0},
        {1.0027, 0.05, 0.0, 85.0, 0, 1},  // a geostationary satellite is never above 81.3 degrees
        {0.0, 51.6, 0.0, 0.0, 0, 0},
        {30.0, 10.0, 0.0, 5.0, 1, 0},      // an axis below the surface reaches the horizon only
        {30.0, 10.0, 0.0, 15.0, 0, 0},
    };
    for (const Case& c : cases) {
        const TleElements el = Orbit(c.revPerDay, c.inclination, c.eccentricity);
        const double latitude = DegToRad(c.latitude);
        EXPECT_EQ(CanSatelliteRise(el, &latitude), c.rises) << c.revPerDay << " " << c.inclination << " " << c.latitude;
        EXPECT_EQ(IsGeostationary(el), c.geostationary) << c.revPerDay;
    }
}

class PassSearch : public ::testing::Test {
protected:
    const ObserverReference& ref = ReadObserverReference();
    double latitude = 0.0;
    double aos = -1.0, los = -1.0;  // nothing a search writes looks like this

    void SetUp() override {
        PlaceObserver(ref.Site("london"));
        latitude = DegToRad(ref.Site("london").latitude);
    }
    PassOutcome Search(double start, double end, TleElements* el) {
        return FindSatellitePasses(CurrentObserver(), start, end, &aos, &los, el, &latitude, 0, 0);
    }
    // Every pass of the fixture for a set, in order, found again from the end of the last.
    void ExpectTheReferencePasses(const std::string& set, double start, double minLength) {
        TleElements el = ref.Elements(set);
        int compared = 0;
        double t = start;
        for (const PassRow& row : ref.passes) {
            if (row.set != set) continue;
            ASSERT_EQ(Search(t, start + 2.0, &el), PassOutcome::Found) << set << " from " << t;
            if (row.los - row.aos >= minLength) {
                EXPECT_NEAR(aos, row.aos, 10.0 * kSecond) << set << " pass " << compared;
                EXPECT_NEAR(los, row.los, 10.0 * kSecond) << set << " pass " << compared;
                ++compared;
            }
            t = los + 60.0 * kSecond;
        }
        EXPECT_GT(compared, 3) << set;
        EXPECT_EQ(Search(t, start + 2.0, &el), PassOutcome::NoPass);
    }
};

constexpr double kSearchStart = 2454730.5;  // 2008-09-21 0h UT

TEST_F(PassSearch, IssPassesOverLondonMatchTheReference) {
    ExpectTheReferencePasses("iss", kSearchStart, 0.0);
}

// A 2000 km orbit: passes of more than 20 minutes, whose set lies beyond the first bracket.
TEST_F(PassSearch, LongPassesWidenTheirBrackets) {
    ExpectTheReferencePasses("circ2000", kSearchStart, 20.0 / 1440.0);
}

TEST_F(PassSearch, PassInProgressAndEndBeforeStart) {
    TleElements el = ref.Elements("iss");
    const PassRow* first = nullptr;
    for (const PassRow& row : ref.passes)
        if (row.set == "iss" && !first) first = &row;
    ASSERT_NE(first, nullptr);

    const double inPass = first->aos + 2.0 / 1440.0;
    ASSERT_EQ(Search(inPass, inPass + 1.0, &el), PassOutcome::Found);
    EXPECT_LT(aos, inPass);
    EXPECT_NEAR(aos, first->aos, 10.0 * kSecond);
    EXPECT_NEAR(los, first->los, 10.0 * kSecond);

    aos = los = -1.0;
    EXPECT_EQ(Search(kSearchStart, kSearchStart - 1.0, &el), PassOutcome::NoPass);
    EXPECT_EQ(satelliteSearchContext.evaluations, 1u);
    EXPECT_EQ(aos, -1.0);
    EXPECT_EQ(los, -1.0);
}

// The scan's step follows the satellite's own height, not what the set last held (the next
// pass list walks the whole database with one element set after another).
TEST_F(PassSearch, StepIgnoresAHeightLeftByAnotherSatellite) {
    TleElements el = ref.Elements("iss");
    el.height = 36000.0;
    ASSERT_EQ(Search(kSearchStart, kSearchStart + 2.0, &el), PassOutcome::Found);
    EXPECT_NEAR(aos, ref.passes.front().aos, 10.0 * kSecond);
    EXPECT_LT(satelliteSearchContext.evaluations, 400u);
}

TEST_F(PassSearch, UnsearchableSetsReturnAtOnce) {
    struct Case {
        const char* line1;
        const char* line2;
        double start;
        PassOutcome outcome;
        unsigned evaluations;
    };
    const Case cases[] = {
        {"1 90005U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9996",
         "2 90005   0.0500 200.0000 0001000   0.0000   0.0000  1.00270000    10", kSearchStart,
         PassOutcome::Geostationary, 0},
        {"1 90003U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9993",
         "2 90003  63.4000 200.0000 7000000 270.0000   0.0000  2.00000000    11", kSearchStart,
         PassOutcome::DeepSpace, 0},
        {"1 90004U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9994",
         "2 90004  51.6000 200.0000 0001000   0.0000   0.0000 18.00000000    19", kSearchStart,
         PassOutcome::Invalid, 0},
        {"1 90006U 08001A   08264.50000000  .00000000  00000-0  00000-0 0  9997",
         "2 90006  20.0000 200.0000 0001000   0.0000   0.0000 15.50000000    17", kSearchStart,
         PassOutcome::CannotRise, 0},
        {kStr3Line1, kStr3Line2, 2444514.5 + 1000.0, PassOutcome::Decayed, 0},
    };
    for (const Case& c : cases) {
        TleElements el = ConvertLines(c.line1, c.line2);
        aos = los = -1.0;
        const std::uint32_t awake = IdleTimerResets();
        EXPECT_EQ(Search(c.start, c.start + 1.0, &el), c.outcome) << c.line2;
        EXPECT_EQ(satelliteSearchContext.evaluations, c.evaluations) << c.line2;
        EXPECT_EQ(aos, -1.0);
        EXPECT_EQ(los, -1.0);
        if (c.outcome == PassOutcome::Geostationary || c.outcome == PassOutcome::CannotRise) {
            EXPECT_GT(IdleTimerResets(), awake);
        }
    }
}

// Every pass of [start, end] in order, one search after another from `resume` (a minute,
// as the pass view goes on) after the last set, and how the last search ended.
struct PassList {
    struct Pass {
        double aos = 0.0, los = 0.0;
    };
    std::vector<Pass> passes;
    PassOutcome end = PassOutcome::NoPass;
};

PassList SearchedPasses(const Observer& observer, TleElements* el, double start, double end,
                        double resume = 60.0 * kSecond) {
    const double latitude = DegToRad(observer.site.latitude);
    PassList list;
    double t = start, aos = 0.0, los = 0.0;
    while ((list.end = FindSatellitePasses(observer, t, end, &aos, &los, el, &latitude, 0, 0)) == PassOutcome::Found) {
        list.passes.push_back({aos, los});
        t = los + resume;
    }
    return list;
}

// The same with the scan the search made before it stepped over the spans the pass bounds
// clear: a step that grows with the depth below the horizon and the satellite's height at
// the start (about a minute at the horizon), then the rise and the set by Brent's method in
// the 20 minutes either side of the first look above the horizon (minute by minute beyond).
PassList StepByStepPasses(const Observer& observer, TleElements el, double start, double end) {
    satelliteSearchContext.elements = &el;
    satelliteSearchContext.site = observer.site;
    const auto root = [](double from, double span, double tolerance) {
        return from + FindRootBrent([from](double dt) { return SatelliteElevationAt(from + dt); },
                                    std::min(0.0, span), std::max(0.0, span), tolerance);
    };
    const auto crossing = [&](double t, double direction, double tolerance) {
        const double found = root(t, direction / 72.0, tolerance);
        if (std::isfinite(found)) return found;
        for (double reach = 21.0; reach <= el.period + 0.5; reach += 1.0) {
            const double edge = t + direction * reach / 1440.0;
            if (SatelliteElevationAt(edge) <= 0.0) return root(edge, -direction / 1440.0, tolerance);
        }
        return std::numeric_limits<double>::quiet_NaN();
    };
    PassList list;
    for (double t = start;;) {
        if (ComputeSatelliteSubpoint(t, &el) != kSatelliteComputed) return list.end = PassOutcome::Decayed, list;
        const double height = el.height;
        double elevation = SatelliteElevationAt(t);
        while (elevation <= 0.0) {
            t += std::max(-0.00035 * (elevation * (height / 8400.0 + 0.46) - 2.0), 0.0007);
            if (t > end) return list;
            elevation = SatelliteElevationAt(t);
        }
        if (!std::isfinite(elevation)) return list.end = PassOutcome::Decayed, list;
        list.passes.push_back({crossing(t, -1.0, 1.1574074074074074e-9), crossing(t, 1.0, 3.4722222222222225e-10)});
        t = list.passes.back().los + 60.0 * kSecond;
    }
}

// Near-circular, eccentric, high, sun-synchronous and decaying sets, two days each from
// three sites: every pass the step-by-step scan finds, the search finds within a second at
// both ends. The search's own further passes are real (up at their middle) and of the kinds
// that scan steps over: shorter than two minutes (its step near the horizon is a minute or
// more), or rising within its last step before the end. A set that comes down in the span
// ends both in Decayed, and a search leaves the set's fields at its last instant.
TEST_F(PassSearch, FindsEveryPassOfTheStepByStepScan) {
    const ObserverReference& culminations = ReadCulminationReference();
    std::vector<std::pair<std::string, TleElements>> sets;
    for (const char* name : {"iss", "88888", "circ2000", "sunsync"}) sets.push_back({name, ref.Elements(name)});
    for (const char* name : {"00005", "28057", "29238"}) sets.push_back({name, culminations.Elements(name)});
    sets.push_back({"22312", ConvertLines("1 22312U 93002D   06094.46235912  .99999999  81888-5  49949-3 0  3953",
                                          "2 22312  62.1486  77.4698 0308723 267.9229  88.7392 15.95744531 98783")});
    const ObserverSite sites[] = {ref.Site("london"), culminations.Site("quito"), culminations.Site("sydney")};
    int compared = 0, further = 0, decayed = 0;
    for (auto& [name, el] : sets) {
        const double start = std::floor(el.epochJD - 0.5) + 0.5, end = start + 2.0;
        for (const ObserverSite& site : sites) {
            PlaceObserver(site);
            const Observer observer = CurrentObserver();
            const PassList before = StepByStepPasses(observer, el, start, end);
            TleElements searched = el;
            const PassList after = SearchedPasses(observer, &searched, start, end);
            EXPECT_EQ(after.end, before.end) << name << " " << site.latitude;
            decayed += after.end == PassOutcome::Decayed;
            if (after.end == PassOutcome::NoPass) {
                TleElements again = searched;
                ASSERT_EQ(ComputeSatelliteLookAngles(observer.site, searched.julianDay, &again), kSatelliteComputed);
                EXPECT_EQ(again.elevation, searched.elevation) << name;
                EXPECT_EQ(again.azimuth, searched.azimuth) << name;
                EXPECT_EQ(again.rangeRate, searched.rangeRate) << name;
            }
            std::vector<bool> matched(after.passes.size(), false);
            for (const PassList::Pass& old : before.passes) {
                bool found = false;
                for (std::size_t k = 0; k < after.passes.size() && !found; ++k) {
                    if (std::fabs(after.passes[k].aos - old.aos) < kSecond &&
                        std::fabs(after.passes[k].los - old.los) < kSecond)
                        found = matched[k] = true;
                }
                EXPECT_TRUE(found) << name << " from " << site.latitude << ": lost the pass rising at " << old.aos;
                ++compared;
            }
            for (std::size_t k = 0; k < after.passes.size(); ++k) {
                if (matched[k]) continue;
                const PassList::Pass& p = after.passes[k];
                satelliteSearchContext.elements = &searched;
                EXPECT_GT(SatelliteElevationAt(0.5 * (p.aos + p.los)), 0.0) << name << " at " << p.aos;
                EXPECT_TRUE(p.los - p.aos < 120.0 * kSecond || p.aos > end - 25.0 / 1440.0)
                    << name << " from " << site.latitude << ": a further pass rising at " << p.aos;
                ++further;
            }
        }
    }
    EXPECT_GT(compared, 150);
    EXPECT_LT(further, compared / 20);
    EXPECT_EQ(decayed, 3);
}

// A pass as a one-second scan sees it: the first and last seconds above the horizon and
// the highest of them.
struct ScannedPass {
    double firstUp = 0.0, lastUp = 0.0, top = 0.0, topElevation = -90.0;
};
struct SecondScan {
    std::vector<std::vector<ScannedPass>> passes;  // per site
    double decayed = std::numeric_limits<double>::infinity();  // the first second without a position
};

// The program's own orbit model looked at every second over [from, to] from every site at
// once: one propagation and one sidereal angle a second, and each site's view of it as the
// look angles take it (the site's sidereal angle turned on by its longitude).
SecondScan ScanEverySecond(const TleElements& el, const std::vector<ObserverLocation>& sites, double from, double to) {
    struct Looker {
        SiteFrame frame;
        double sinLongitude = 0.0, cosLongitude = 0.0;
        bool up = false;
    };
    std::vector<Looker> lookers;
    for (const ObserverLocation& site : sites) {
        const SiteFrame& f = FrameOfSite(site);
        lookers.push_back({f, std::sin(f.longitude), std::cos(f.longitude), false});
    }
    SecondScan scan;
    scan.passes.resize(sites.size());
    const long seconds = std::lround((to - from) / kSecond);
    for (long k = 0; k <= seconds; ++k) {
        const double jd = from + k * kSecond;
        SatelliteSighting look;
        if (SightSatellite(sites[0], jd, el, &look) != kSatelliteComputed) {
            scan.decayed = jd;
            break;
        }
        double sinSidereal = 0.0, cosSidereal = 0.0;
        SeriesSinCos(GreenwichSiderealAngle(jd), &sinSidereal, &cosSidereal);
        for (std::size_t i = 0; i < lookers.size(); ++i) {
            Looker& l = lookers[i];
            const SiteFrame& f = l.frame;
            const double sinTheta = sinSidereal * l.cosLongitude + cosSidereal * l.sinLongitude;
            const double cosTheta = cosSidereal * l.cosLongitude - sinSidereal * l.sinLongitude;
            const double rx = look.position.x - f.axisDistance * cosTheta, ry = look.position.y - f.axisDistance * sinTheta,
                         rz = look.position.z - f.z;
            const double zenith = f.cosPhi * (cosTheta * rx + sinTheta * ry) + f.sinPhi * rz;
            if (!(zenith > 0.0)) {
                l.up = false;
                continue;
            }
            const double elevation = std::asin(zenith / std::sqrt(rx * rx + ry * ry + rz * rz)) / kDegToRad;
            if (!l.up) scan.passes[i].push_back({jd, jd, jd, elevation});
            l.up = true;
            ScannedPass& pass = scan.passes[i].back();
            pass.lastUp = jd;
            if (elevation > pass.topElevation) pass.top = jd, pass.topElevation = elevation;
        }
    }
    // A pass still up when the scan ended has no set in it.
    for (std::size_t i = 0; i < lookers.size(); ++i)
        if (lookers[i].up && !scan.passes[i].empty()) scan.passes[i].pop_back();
    return scan;
}

// Orbits of every kind (low at four inclinations, sun-synchronous, retrograde, e 0.2, 0.35
// and 0.45 with a low perigee, Vanguard 1 over Sydney, a set coming down, one far from its
// epoch; e 0.7, Molniya, geostationary and near-geostationary, which the search refuses)
// from latitudes 0, +-35, +-65 and +-78, three days each: every pass of a one-second scan of
// the same model is found once, its rise, highest point and set within the scan's second,
// and every pass found is one of the scan's, or too short for the scan to see.
TEST_F(PassSearch, FindsEveryPassOfAOneSecondScanOfEveryOrbit) {
    const ObserverReference& table = ReadPassOrbitReference();
    int compared = 0, decayed = 0, refused = 0;
    for (const auto& [name, lines] : table.sets) {
        const TleElements set = table.Elements(name);
        std::vector<ObserverLocation> sites;
        std::vector<const WindowRow*> windows;
        for (const WindowRow& w : table.windows) {
            if (w.set != name) continue;
            PlaceObserver(table.Site(w.site));
            sites.push_back(CurrentObserver().site);
            windows.push_back(&w);
        }
        ASSERT_FALSE(windows.empty()) << name;
        const double from = windows[0]->from, to = windows[0]->to;
        const bool searchable = !set.deepSpace && !IsGeostationary(set);
        // The scan reaches past the window by more than a period of any set searched, so
        // that every pass rising inside it is whole.
        const SecondScan scan = searchable ? ScanEverySecond(set, sites, from, to + 0.2) : SecondScan{};
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const WindowRow& w = *windows[i];
            ASSERT_TRUE(w.from == from && w.to == to) << name;
            PlaceObserver(table.Site(w.site));
            const Observer observer = CurrentObserver();
            TleElements el = set;
            const PassList found = SearchedPasses(observer, &el, from, to, kSecond);
            const std::string where = name + " from " + w.site;
            if (!searchable) {
                EXPECT_EQ(found.end, IsGeostationary(set) ? PassOutcome::Geostationary : PassOutcome::DeepSpace) << where;
                EXPECT_TRUE(found.passes.empty()) << where;
                ++refused;
                continue;
            }
            if (found.end == PassOutcome::CannotRise) {
                EXPECT_TRUE(found.passes.empty()) << where;
            } else if (scan.decayed < to) {
                EXPECT_EQ(found.end, PassOutcome::Decayed) << where;
                ++decayed;
            } else {
                EXPECT_EQ(found.end, PassOutcome::NoPass) << where;
            }
            const auto inWindow = [&](double jd) { return jd > from + 2.0 * kSecond && jd < to - 2.0 * kSecond; };
            std::vector<int> matches(found.passes.size(), 0);
            for (const ScannedPass& p : scan.passes[i]) {
                if (!inWindow(p.firstUp) || p.lastUp >= scan.decayed - kSecond) continue;
                int times = 0;
                for (std::size_t k = 0; k < found.passes.size(); ++k) {
                    const PassList::Pass& f = found.passes[k];
                    if (f.los < p.firstUp - kSecond || f.aos > p.lastUp + kSecond) continue;
                    ++times;
                    ++matches[k];
                    // The rise lies in the second before the first one up, the set in the
                    // second after the last one up.
                    EXPECT_TRUE(f.aos > p.firstUp - 1.01 * kSecond && f.aos <= p.firstUp + 0.01 * kSecond)
                        << where << ": rise " << f.aos << " for the scan's first second up " << p.firstUp;
                    EXPECT_TRUE(f.los >= p.lastUp - 0.01 * kSecond && f.los < p.lastUp + 1.01 * kSecond)
                        << where << ": set " << f.los << " for the scan's last second up " << p.lastUp << " (rise "
                        << p.firstUp << ", " << (f.los - f.aos) * 1440.0 << " minutes found, "
                        << (p.lastUp - p.firstUp) * 1440.0 << " scanned)";
                    double top = 0.0;
                    const double at = FindPassCulmination(observer, f.aos, f.los, &el, &top);
                    EXPECT_TRUE(std::fabs(at - p.top) <= kSecond || top >= p.topElevation)
                        << where << ": highest at " << at << " (" << top << " degrees), scanned " << p.top << " ("
                        << p.topElevation << ")";
                }
                EXPECT_EQ(times, 1) << where << ": the scan's pass rising at " << p.firstUp << " found " << times
                                    << " times";
                ++compared;
            }
            for (std::size_t k = 0; k < found.passes.size(); ++k) {
                const PassList::Pass& f = found.passes[k];
                if (matches[k] > 0 || !inWindow(f.aos) || f.los >= scan.decayed - kSecond) continue;
                EXPECT_LT(f.los - f.aos, kSecond) << where << ": a pass rising at " << f.aos << " the scan has not";
            }
        }
    }
    EXPECT_GT(compared, 1200);
    EXPECT_GT(decayed, 0);
    EXPECT_EQ(refused, 4 * 8);
}

class PassSearchKeys : public HeadlessFixture {};

TEST_F(PassSearchKeys, HeldNavigationKeyStopsTheScan) {
    const ObserverReference& ref = ReadObserverReference();
    PlaceObserver(ref.Site("london"));
    const double latitude = DegToRad(ref.Site("london").latitude);
    TleElements el = ref.Elements("iss");
    double aos = -1.0, los = -1.0;
    PassOutcome outcome = PassOutcome::Found;
    // After the second pass of the day the next is 16 hours away: a long scan.
    const double start = 2454730.60;
    Start();
    // A search of more than a day polls every fifth step and shows its progress.
    platform::headless::KeyDown(platform::kKeyDown);
    const int busy = BusySteps();
    Call([&] { outcome = FindSatellitePasses(CurrentObserver(), start, start + 2.0, &aos, &los, &el, &latitude, 0, 0); });
    platform::headless::KeyUp(platform::kKeyDown);
    EXPECT_EQ(outcome, PassOutcome::Stopped);
    EXPECT_EQ(satelliteSearchContext.evaluations, 6u);
    EXPECT_EQ(BusySteps(), busy);
    EXPECT_EQ(aos, -1.0);

    Call([&] { outcome = FindSatellitePasses(CurrentObserver(), start, start + 2.0, &aos, &los, &el, &latitude, 0, 0); });
    EXPECT_EQ(outcome, PassOutcome::Found);
    EXPECT_GT(BusySteps(), busy);
    Stop();
}

}  // namespace
