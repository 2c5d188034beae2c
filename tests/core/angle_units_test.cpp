#include "core/angle_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Bit for bit, so that a zero keeps its sign.
void ExpectSameBits(double expected, double actual, double x) {
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << x << ": " << expected << " vs " << actual;
}

// The series reduce their mean longitudes with these and expect the library's fmod to the
// last bit: values within a turn, at its ends, just past it, far out, and not numbers.
TEST(AngleUnits, FmodTurnAndDegreesGiveTheLibraryRemainderToTheLastBit) {
    const double turn = kTwoPi;
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {0.0, -0.0, 1e-300, -2.5, 359.9999999999, 360.0, -360.0, std::nextafter(360.0, 0.0),
                            std::nextafter(turn, 0.0), turn, -turn, std::nextafter(turn, 7.0), 7.0, 1e6 + 0.25,
                            -481267.88134236, 5e12, inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    for (double x : cases) {
        const double turns = FmodTurn(x), degrees = FmodDegrees(x);
        if (std::isnan(x) || std::isinf(x)) {
            EXPECT_TRUE(std::isnan(turns)) << x;
            EXPECT_TRUE(std::isnan(degrees)) << x;
            continue;
        }
        ExpectSameBits(std::fmod(x, turn), turns, x);
        ExpectSameBits(std::fmod(x, 360.0), degrees, x);
    }
    std::mt19937_64 rng(7);
    for (double range : {6.0, 400.0, 5e5}) {
        std::uniform_real_distribution<double> value(-range, range);
        for (int i = 0; i < 20000; ++i) {
            const double x = value(rng);
            ExpectSameBits(std::fmod(x, turn), FmodTurn(x), x);
            ExpectSameBits(std::fmod(x, 360.0), FmodDegrees(x), x);
        }
    }
}

}  // namespace
