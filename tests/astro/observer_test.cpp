#include "astro/observer.h"

#include <gtest/gtest.h>

#include "astro/rise_set.h"
#include "astro/time_scales.h"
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
// year, the table and the formulas elsewhere.
TEST_F(ObserverTest, DeltaTIsTheSettingsDeltaTOfEachDate) {
    const Observer observer = CurrentObserver();
    for (const int year : {1650, 1900, 2023, 2024, 2025, 2150})
        EXPECT_EQ(ObserverDeltaT(observer, year, 3, 1), GetDeltaT(year, 3, 1)) << year;
}

// What the observer was built with holds after the settings move on: a computation given it
// works for that site and Delta T, as it did when the observer was made.
TEST_F(ObserverTest, AComputationWorksForTheObserverItIsGivenNotTheCurrentSite) {
    const Observer paris = CurrentObserver();
    double rise = 0.0, transit = 0.0, set = 0.0;
    ComputeSunRiseSet(paris, 2024, 6, 21, &rise, &transit, &set, nullptr);

    UseTestSite(-33.9, -151.2, 600);
    SetPreferenceFloat(pref::deltaTUser, 90.0f);
    observingDateTime.year = 2020;
    double rise2 = 0.0, transit2 = 0.0, set2 = 0.0;
    ComputeSunRiseSet(paris, 2024, 6, 21, &rise2, &transit2, &set2, nullptr);
    EXPECT_EQ(rise2, rise);
    EXPECT_EQ(transit2, transit);
    EXPECT_EQ(set2, set);

    ComputeSunRiseSet(CurrentObserver(), 2024, 6, 21, &rise2, &transit2, &set2, nullptr);
    EXPECT_NE(set2, set);
}

}  // namespace
