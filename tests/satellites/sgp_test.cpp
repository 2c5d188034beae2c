#include "satellites/sgp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "satellites/satellite_fixture.h"

namespace {

// The SGP output printed in Spacetrack Report No. 3 for its test set (single precision).
TEST(Sgp, MatchesTheReportsTestOutput) {
    struct Row {
        double minutes;
        StateKm state;
    };
    const Row rows[] = {
        {0, {{2328.96594238, -5995.21600342, 1719.97894287}, {2.91110113, -0.98164053, -7.09049922}}},
        {360, {{2456.00610352, -6071.94232177, 1222.95977784}, {2.67852119, -0.44705850, -7.22800565}}},
        {720, {{2567.39477539, -6112.49725342, 713.97710419}, {2.43952477, 0.09884824, -7.31899641}}},
        {1080, {{2663.03179932, -6115.37414551, 195.73919105}, {2.19531813, 0.65333930, -7.36169147}}},
        {1440, {{2742.85470581, -6079.13580322, -328.86091614}, {1.94707947, 1.21346101, -7.35499924}}},
    };
    const TleElements el = ConvertLines(kStr3Line1, kStr3Line2);
    for (const Row& row : rows) {
        SatVector position, velocity;
        ASSERT_EQ(PropagateSgp(row.minutes, &position, &velocity, el), kOrbitPropagated);
        const StateKm s = ToKm(position, velocity);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s.position[i], row.state.position[i], 0.01) << row.minutes << " min, axis " << i;
            EXPECT_NEAR(s.velocity[i], row.state.velocity[i], 2e-4) << row.minutes << " min, axis " << i;
        }
    }
}

TEST(Sgp, MeanOrbitStartsAtTheEpochElementsAndFallsBackToCircular) {
    const TleElements el = ConvertLines(kStr3Line1, kStr3Line2);
    double a = 0.0, e = 0.0;
    SgpMeanOrbit(0.0, el, &a, &e);
    EXPECT_DOUBLE_EQ(a, el.a0);
    EXPECT_NEAR(e, el.eccentricity, 1e-15);

    // A drift two hundred times the real one pulls the axis below the perigee distance
    // within a day: the orbit goes on as a near-circular one.
    const TleElements fast = ConvertLines(
        std::string(kStr3Line1).replace(33, 10, " .14618800"), kStr3Line2);
    SgpMeanOrbit(1440.0, fast, &a, &e);
    ASSERT_LT(a, fast.q0);
    EXPECT_EQ(e, 1e-6);
    SatVector position, velocity;
    ASSERT_EQ(PropagateSgp(1440.0, &position, &velocity, fast), kOrbitPropagated);
    EXPECT_NEAR(VectorMagnitude(&position), a, 0.01);
}

// A set in its last day (first derivative .99999999 revolutions a day squared): its axis
// shrinks below the Earth's radius after a few days, and before the epoch the drift runs
// the mean motion through zero. Neither gives a position, and nothing is NaN.
TEST(Sgp, DecayedOrOrbitlessInstantsGiveNoPosition) {
    const TleElements el = ConvertLines("1 22312U 93002D   06094.46235912  .99999999  81888-5  49949-3 0  3953",
                                        "2 22312  62.1486  77.4698 0308723 267.9229  88.7392 15.95744531 98783");
    const struct {
        double minutes;
        int status;
    } cases[] = {{0.0, kOrbitPropagated}, {60.0, kOrbitPropagated}, {5.0 * 1440.0, kOrbitDecayed},
                 {-10.0 * 1440.0, kOrbitDecayed}, {-8.0 * 1440.0, kOrbitDecayed}};
    for (const auto& c : cases) {
        SatVector position{1, 1, 1, 0}, velocity{1, 1, 1, 0};
        EXPECT_EQ(PropagateSgp(c.minutes, &position, &velocity, el), c.status) << c.minutes;
        for (double v : {position.x, position.y, position.z, velocity.x, velocity.y, velocity.z}) {
            EXPECT_TRUE(std::isfinite(v)) << c.minutes;
            if (c.status == kOrbitDecayed) {
                EXPECT_EQ(v, 0.0) << c.minutes;
            }
        }
    }

    // A set the conversion calls invalid (no mean motion) gives no position either.
    const std::string noMotion = std::string(kStr3Line2).replace(52, 11, " 0.00000000");
    TleElements still;
    ASSERT_EQ(ConvertTleElements(MakeSatelliteRecord(kStr3Line1, noMotion), &still), kElementsInvalid);
    SatVector position, velocity;
    EXPECT_EQ(PropagateSgp(100.0, &position, &velocity, still), kOrbitDecayed);
    EXPECT_EQ(position.x, 0.0);
}

// The report's SGP step by step with the C library's sines and cosines and the angles
// reduced as it reduces them: what the propagator's turned angles must reproduce.
StateKm PlainSgp(double t, const TleElements& el) {
    constexpr double kXj3 = -2.53881e-6, kCk2 = 5.413079e-4;
    double a = 0.0, e = 0.0;
    SgpMeanOrbit(t, el, &a, &e);
    const double p = a * (1.0 - e * e);
    const double node = el.raan + el.raanRate * t;
    const double perigee = el.argPerigee + el.perigeeRate * t;
    const double ls = el.l0 + (el.meanMotion + el.perigeeRate + el.raanRate) * t + el.nDot * t * t + el.nDDot * t * t * t;
    const double ayN = e * std::sin(perigee) - kXj3 * el.sinIncl / (4.0 * kCk2 * p);
    const double axN = e * std::cos(perigee);
    const double l = ls - kXj3 * axN * el.sinIncl * (3.0 + 5.0 * el.cosIncl) / (8.0 * kCk2 * p * (1.0 + el.cosIncl));
    const double capU = Modulo2Pi(Modulo2Pi(l) - node);
    double E = capU;
    for (int pass = 0; pass < 10; ++pass) {
        const double next = E + (capU - ayN * std::cos(E) + axN * std::sin(E) - E) /
                                    (1.0 - ayN * std::sin(E) - axN * std::cos(E));
        const bool done = std::fabs(next - E) <= 1e-6;
        E = next;
        if (done) break;
    }
    const double ecosE = axN * std::cos(E) + ayN * std::sin(E), esinE = axN * std::sin(E) - ayN * std::cos(E);
    const double eL2 = axN * axN + ayN * ayN, pL = a * (1.0 - eL2), r = a * (1.0 - ecosE);
    const double rdot = el.ke * std::sqrt(a) * esinE / r, rvdot = el.ke * std::sqrt(pL) / r;
    const double root = 1.0 + std::sqrt(1.0 - eL2);
    const double u = std::atan2((a / r) * (std::sin(E) - ayN - axN * esinE / root),
                                (a / r) * (std::cos(E) - axN + ayN * esinE / root));
    const double rk = r + kCk2 / 2.0 * el.sinIncl * el.sinIncl * std::cos(2.0 * u) / pL;
    const double uk = u - kCk2 / 4.0 * (7.0 * el.cosIncl * el.cosIncl - 1.0) * std::sin(2.0 * u) / (pL * pL);
    const double nodek = node + 1.5 * kCk2 * el.cosIncl * std::sin(2.0 * u) / (pL * pL);
    const double ik = el.inclination + 1.5 * kCk2 * el.sinIncl * el.cosIncl * std::cos(2.0 * u) / (pL * pL);
    const double m[3] = {-std::sin(nodek) * std::cos(ik), std::cos(nodek) * std::cos(ik), std::sin(ik)};
    const double n[3] = {std::cos(nodek), std::sin(nodek), 0.0};
    SatVector position, velocity;
    double* pos[3] = {&position.x, &position.y, &position.z};
    double* vel[3] = {&velocity.x, &velocity.y, &velocity.z};
    for (int i = 0; i < 3; ++i) {
        const double uu = m[i] * std::sin(uk) + n[i] * std::cos(uk), vv = m[i] * std::cos(uk) - n[i] * std::sin(uk);
        *pos[i] = rk * uu;
        *vel[i] = rdot * uu + rvdot * vv;
    }
    return ToKm(position, velocity);
}

// Near-circular, eccentric, retrograde and fast-decaying sets, from two days before their
// epochs to ten days after: the same states within a part in a thousand million.
TEST(Sgp, AgreesWithTheReportsStepsWrittenOut) {
    const char* sets[][2] = {
        {kStr3Line1, kStr3Line2},
        {"1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
         "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"},
        {"1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
         "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"},
        {"1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836",
         "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550"},
        {"1 29238U 06022G   06177.28732010  .00766286  10823-4  13334-2 0   101",
         "2 29238  51.5595 213.7903 0202579  95.2503 267.9010 15.73823839  1061"},
    };
    int compared = 0;
    for (const auto& set : sets) {
        const TleElements el = ConvertLines(set[0], set[1]);
        for (double minutes = -2880.0; minutes <= 14400.0; minutes += 97.3) {
            SatVector position, velocity;
            if (PropagateSgp(minutes, &position, &velocity, el) != kOrbitPropagated) continue;
            const StateKm fast = ToKm(position, velocity), plain = PlainSgp(minutes, el);
            const double r = Distance(plain.position, {}), v = Distance(plain.velocity, {});
            EXPECT_LT(Distance(fast.position, plain.position), 1e-9 * r) << set[1] << " at " << minutes;
            EXPECT_LT(Distance(fast.velocity, plain.velocity), 1e-9 * v) << set[1] << " at " << minutes;
            ++compared;
        }
    }
    EXPECT_GT(compared, 800);
}

// A retrograde equatorial orbit: the long-period terms divide by 1 + cos i, which is 0.
TEST(Sgp, RetrogradeEquatorialOrbitStaysFinite) {
    const TleElements el = ConvertLines(kStr3Line1, std::string(kStr3Line2).replace(8, 8, "180.0000"));
    for (double minutes = -1440.0; minutes <= 1440.0; minutes += 180.0) {
        SatVector position, velocity;
        ASSERT_EQ(PropagateSgp(minutes, &position, &velocity, el), kOrbitPropagated) << minutes;
        EXPECT_NEAR(VectorMagnitude(&position), 1.03, 0.03) << minutes;
        EXPECT_NEAR(position.z, 0.0, 1e-6) << minutes;
        EXPECT_TRUE(std::isfinite(VectorMagnitude(&velocity))) << minutes;
    }
}

}  // namespace
