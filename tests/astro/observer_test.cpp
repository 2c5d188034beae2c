#include "astro/observer.h"

#include <gtest/gtest.h>

#include <vector>

#include "astro/rise_set.h"
#include "astro/time_scales.h"
#include "core/calendar.h"
#include "core/observing_time.h"
#include "core/settings.h"
#include "support/observing_state.h"

namespace {

class ObserverTest : public ::testing::Test {
protected:
    SavedObservingState saved;
    void SetUp() override {
        UseTestSite(48.85, -2.35, 60);
        observingDateTime.year = 2024;
        SetPreferenceFloat(pref::deltaTUser, 69.0f);
    }
};

// The observer's Delta T is the settings' for every date: the user's value in the observing
// year, the table and the formulas elsewhere. A Julian day counts by its calendar date with
// the time rounded to the second, as the searches stepping through days convert it.
TEST_F(ObserverTest, DeltaTIsTheSettingsDeltaTOfEachDate) {
    const Observer observer = CurrentObserver();
    for (const int year : {1650, 1900, 2023, 2024, 2025, 2150})
        EXPECT_EQ(ObserverDeltaT(observer, JulianDay0h(year, 3, 1)), GetDeltaT(year, 3, 1)) << year;
    const double march1900 = JulianDay0h(1900, 3, 1);
    ASSERT_NE(GetDeltaT(1900, 2, 28), GetDeltaT(1900, 3, 1));
    EXPECT_EQ(ObserverDeltaT(observer, march1900 - 1.0 / 86400.0), GetDeltaT(1900, 2, 28));
    EXPECT_EQ(ObserverDeltaT(observer, march1900 - 0.2 / 86400.0), GetDeltaT(1900, 3, 1));
}

// The instant carries the civil time with its UT (less the zone offset) and TT (plus the
// observer's Delta T of that date); the current one is the observing time's.
TEST_F(ObserverTest, AnInstantAppliesTheZoneAndTheObserversDeltaTOnce) {
    const Observer observer = CurrentObserver();  // zone +60 min, 69 s in 2024
    const Instant when = MakeInstant(observer, 2024, 3, 20, 1, 0, 0);
    EXPECT_DOUBLE_EQ(when.jdUt, 2460389.5);  // 2024-03-20 00:00 UT
    EXPECT_EQ(when.deltaT, 69.0);
    EXPECT_EQ(when.jdTt, when.jdUt + 69.0 / 86400.0);
    EXPECT_EQ(MakeInstant(observer, 1900, 3, 1).deltaT, ObserverDeltaT(observer, JulianDay0h(1900, 3, 1)));

    SetObservingDateTime(2024, 3, 20, 1, 0, 0);
    const Instant now = CurrentInstant(observer);
    EXPECT_EQ(std::vector<int>({now.year, now.month, now.day, now.hour, now.minute, now.second}),
              std::vector<int>({2024, 3, 20, 1, 0, 0}));
    EXPECT_EQ(now.jdTt, when.jdTt);
}

// What the observer was built with holds after the settings move on: a computation given it
// works for that site and Delta T, as it did when the observer was made.
TEST_F(ObserverTest, AComputationWorksForTheObserverItIsGivenNotTheCurrentSite) {
    const Observer paris = CurrentObserver();
    const Instant day = MakeInstant(paris, 2024, 6, 21);
    const RiseSetTimes sun = ComputeSunRiseSet(paris, day);

    UseTestSite(-33.9, -151.2, 600);
    SetPreferenceFloat(pref::deltaTUser, 90.0f);
    observingDateTime.year = 2020;
    const RiseSetTimes again = ComputeSunRiseSet(paris, day);
    EXPECT_EQ(again.rise, sun.rise);
    EXPECT_EQ(again.transit, sun.transit);
    EXPECT_EQ(again.set, sun.set);

    const Observer sydney = CurrentObserver();
    EXPECT_NE(ComputeSunRiseSet(sydney, MakeInstant(sydney, 2024, 6, 21)).set, sun.set);
}

}  // namespace
