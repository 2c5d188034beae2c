#include "astro/observer.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The operations that move an instant land on a whole, normalised local date (no day 0 or
// 32) and give exactly what MakeInstant gives for it: the TT of the date it lands on, never
// the Delta T of the date it left.
TEST(InstantOperations, LandOnTheNormalisedDateWithItsOwnDeltaT) {
    Observer observer;
    observer.userDeltaT = 64.0;  // serves 2000, past the table's end of 1999
    observer.observingYear = 2000;
    struct Case {
        const char* what;
        int zoneMinutes;
        int from[6];
        int days;  // DaysLater's count; 0 for LocalMidnight and ToMinute
        int expected[6];
    };
    enum Operation { kDaysLater, kMidnight, kMinute };
    const struct {
        Operation operation;
        Case c;
    } cases[] = {
        {kDaysLater, {"month end", 60, {2024, 1, 31, 22, 30, 15}, 1, {2024, 2, 1, 22, 30, 15}}},
        {kDaysLater, {"leap day", 60, {2024, 2, 28, 21, 0, 0}, 1, {2024, 2, 29, 21, 0, 0}}},
        {kDaysLater, {"no leap day", 60, {2023, 2, 28, 21, 0, 0}, 1, {2023, 3, 1, 21, 0, 0}}},
        {kDaysLater, {"back over a leap day", 60, {2024, 3, 1, 3, 0, 0}, -1, {2024, 2, 29, 3, 0, 0}}},
        {kDaysLater, {"back over the year", 0, {2024, 1, 1, 0, 0, 0}, -1, {2023, 12, 31, 0, 0, 0}}},
        {kDaysLater, {"into the observing year", -300, {1999, 12, 31, 23, 0, 0}, 1, {2000, 1, 1, 23, 0, 0}}},
        {kDaysLater, {"out of it", -300, {2000, 1, 1, 23, 0, 0}, -1, {1999, 12, 31, 23, 0, 0}}},
        {kDaysLater, {"a month on", 600, {2024, 12, 15, 5, 0, 0}, 31, {2025, 1, 15, 5, 0, 0}}},
        {kMidnight, {"zone ahead of UT", 600, {2024, 3, 1, 5, 0, 0}, 0, {2024, 3, 1, 0, 0, 0}}},
        {kMidnight, {"zone behind UT", -420, {2024, 12, 31, 20, 45, 10}, 0, {2024, 12, 31, 0, 0, 0}}},
        {kMinute, {"seconds dropped", 60, {2024, 6, 30, 23, 59, 59}, 0, {2024, 6, 30, 23, 59, 0}}},
    };
    for (const auto& [operation, c] : cases) {
        observer.site.zoneMinutes = static_cast<std::int16_t>(c.zoneMinutes);
        const int* f = c.from;
        const Instant from = MakeInstant(observer, f[0], f[1], f[2], f[3], f[4], f[5]);
        const Instant got = operation == kDaysLater ? DaysLater(observer, from, c.days)
                            : operation == kMidnight ? LocalMidnight(observer, from)
                                                     : ToMinute(observer, from);
        const int* e = c.expected;
        const Instant want = MakeInstant(observer, e[0], e[1], e[2], e[3], e[4], e[5]);
        EXPECT_EQ(std::vector<int>({got.year, got.month, got.day, got.hour, got.minute, got.second}),
                  std::vector<int>(e, e + 6))
            << c.what;
        EXPECT_EQ(got.jdUt, want.jdUt) << c.what;
        EXPECT_EQ(got.deltaT, want.deltaT) << c.what;
        EXPECT_EQ(got.jdTt, want.jdTt) << c.what;
    }
    // Entering or leaving the observing year changes Delta T: the moved instant has the new
    // date's, not the one it started from.
    observer.site.zoneMinutes = 0;
    const Instant lastOf1999 = MakeInstant(observer, 1999, 12, 31, 12);
    ASSERT_NE(lastOf1999.deltaT, observer.userDeltaT);
    EXPECT_EQ(DaysLater(observer, lastOf1999, 1).deltaT, observer.userDeltaT);
    // Midnight in a zone ahead of UT falls on the UT date before.
    observer.site.zoneMinutes = 600;
    EXPECT_DOUBLE_EQ(LocalMidnight(observer, MakeInstant(observer, 2024, 3, 1, 5)).jdUt,
                     DateTimeToJD(2024, 2, 29, 14, 0, 0, 0));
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
