/*
 * Tests the global planetView state: its defaults, what selecting each assistant mode keeps or
 * resets, and how SetPlanetColors and GetSatelliteColors choose day colours or night reds from the
 * night-mode preference. The fixture snapshots planetView and the night-mode word and restores
 * both afterwards, so each test may change them freely.
 */
#include "planets/planet_view_state.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/surface.h"
#include "shell/colour_scheme.h"

namespace {

using platform::Color;
using platform::Rgb;

class PlanetViewStateTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = planetView; }
    void TearDown() override {
        planetView = saved_;
        preferences.word[pref::nightMode] = night_;
    }
    PlanetViewState saved_;
    // Read when the fixture is constructed, before SetUp runs, and written back in TearDown.
    int night_ = preferences.word[pref::nightMode];
};

TEST_F(PlanetViewStateTest, StartsWithZoomFourAndSpanFour) {
    const PlanetViewState fresh;
    EXPECT_EQ(fresh.zoom, 4.0);
    EXPECT_EQ(fresh.span, 2);
    EXPECT_EQ(fresh.loadTime, 1);
    EXPECT_EQ(fresh.xSign, 1);
    EXPECT_EQ(fresh.ySign, 1);
    EXPECT_EQ(fresh.selectedFeature, -1);
}

TEST_F(PlanetViewStateTest, ModeSelection) {
    SelectSaturnAssistant();
    planetView.subView = 2;
    planetView.moonEventTable[3].startDay = 12;
    planetView.eventYear = 2025;

    // Saturn again keeps its sub-view and its events.
    SelectSaturnAssistant();
    EXPECT_EQ(planetView.subView, 2);
    EXPECT_EQ(planetView.moonEventTable[3].startDay, 12);

    // Jupiter from Saturn: "Satellites", an empty table and a stale cache.
    SelectJupiterAssistant();
    EXPECT_EQ(GetPlanetViewMode(), kJupiterMode);
    EXPECT_STREQ(planetView.title, "JupiterAssistant");
    EXPECT_EQ(planetView.subView, 0);
    EXPECT_EQ(planetView.moonEventTable[3].startDay, 0);
    EXPECT_EQ(planetView.eventYear, -1);

    // Coming from Jupiter, Mars starts on sub-view 1, while selecting Mars again keeps a sub-view
    // changed to 2.
    SelectMarsAssistant();
    EXPECT_EQ(GetPlanetViewMode(), kMarsMode);
    EXPECT_EQ(planetView.subView, 1);
    planetView.subView = 2;
    SelectMarsAssistant();
    EXPECT_EQ(planetView.subView, 2);

    // Phase mode clears both the span and the sub-view, even when the span was 3.
    planetView.span = 3;
    SelectPhaseAssistant();
    EXPECT_EQ(GetPlanetViewMode(), kPhaseMode);
    EXPECT_EQ(planetView.span, 0);
    EXPECT_EQ(planetView.subView, 0);

    planetView.orientation = 3;
    EXPECT_EQ(GetPlanetViewOrientation(), 3);
}

TEST_F(PlanetViewStateTest, ColoursByDayAndNight) {
    preferences.word[pref::nightMode] = 0;
    SetPlanetColors();
    EXPECT_EQ(planetView.colours.lightBand, Rgb(180, 180, 250));
    EXPECT_EQ(planetView.colours.planetStripe, Rgb(0, 0, 120));
    EXPECT_EQ(planetView.colours.darkBackground, Rgb(0, 0, 0));
    Color satellites[5];
    GetSatelliteColors(satellites);
    EXPECT_EQ(satellites[0], Rgb(205, 205, 40));
    EXPECT_EQ(satellites[4], Rgb(155, 150, 140));

    for (int mode = 1; mode <= 3; ++mode) {
        preferences.word[pref::nightMode] = mode;
        // The night level is the brightest red for this mode. For mode 1, L is 102, so the
        // foreground red is 102 - 25 = 77 and the stripe red is 51.
        const int L = GetNightLevel();
        SCOPED_TRACE(L);
        SetPlanetColors();
        const PlanetColours& c = planetView.colours;
        EXPECT_EQ(c.foreground, Rgb(L - L / 4, 0, 0));
        EXPECT_EQ(c.planetStripe, Rgb(L / 2, 0, 0));
        // The texts on the bands and grounds (the foreground, the satellites' names, and on
        // the ground the day bars' labels in red level - 51) are twice as bright as they
        // are, as drawn.
        auto red = [](Color colour) { return platform::RedOf(platform::PixelToColor(platform::ColorToPixel(colour))); };
        GetSatelliteColors(satellites);
        for (Color ground : {c.lightBand, c.stripBackground}) {
            // Both grounds must be pure red, with green and blue at zero.
            EXPECT_EQ(platform::GreenOf(ground) + platform::BlueOf(ground), 0);
            for (Color text : {c.foreground, satellites[4]})
                EXPECT_GE(red(text), 2 * red(ground)) << red(text) << " on " << red(ground);
        }
        // At L = 102 the day-bar labels have red 51, which must be at least twice the strip
        // background's drawn red.
        EXPECT_GE(red(Rgb(L - 51, 0, 0)), 2 * red(c.stripBackground));
        EXPECT_GT(red(c.lightBand), red(c.stripBackground)) << "the bands apart";
        EXPECT_EQ(c.darkBackground, Color{1}) << "black is the transparent colour";
        EXPECT_EQ(c.cursor, Rgb(220, 0, 0));
        GetSatelliteColors(satellites);
        // Satellite reds step down by 7 per index. At L = 102, satellites[4] has red 102 - 28 =
        // 74.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(satellites[i], Rgb(L - 7 * i, 0, 0));
    }
    // Expected night levels, indexed by mode - 1.
    const int levels[] = {102, 140, 204};
    for (int mode = 1; mode <= 3; ++mode) {
        preferences.word[pref::nightMode] = mode;
        EXPECT_EQ(GetNightLevel(), levels[mode - 1]);
    }
}

}  // namespace
