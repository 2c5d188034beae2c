// The moons' initials of the Jupiter and Saturn views, drawn every three hours over two
// months at each screen scale, by day and at night: never two printed over each other or
// over the legend, each whole inside the view, and most moons named all the same; and the
// legend's Io readable on the day's white.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "astro/observer.h"
#include "core/calendar.h"
#include "core/settings.h"
#include "planets/jupiter_view.h"
#include "planets/planet_view_state.h"
#include "planets/planets_services.h"
#include "planets/saturn_view.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "support/drawn_texts.h"
#include "support/headless_fixture.h"
#include "support/observing_state.h"
#include "support/symbol_font.h"

namespace {

class MoonLabels : public HeadlessFixture, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    MoonLabels() { options.scale = Scale(); }
    int Scale() const { return std::get<0>(GetParam()); }
    bool Night() const { return std::get<1>(GetParam()); }
    void SetUp() override {
        HeadlessFixture::SetUp();
        InitScreenScale();
        ReleaseFonts();
        InstallSymbolFont(home);
        savedInstall = platform::InstallRoot();
        platform::SetInstallRoot(home);
        savedView = planetView;
        savedPreferences = preferences;
        preferences.word[pref::nightMode] = Night() ? 2 : 0;
        SetNightColours(Night() ? 2 : 0);
        UseTestSite(48.85, -2.35, 60);
        planetView.screenWidth = 240 * Scale();
        planetView.screenHeight = 320 * Scale();
        planetView.zoom = 4.0;
        SetPlanetColors();
        target = CreateOffscreenDIB(240 * Scale(), 320 * Scale(), 16);
        ASSERT_NE(target, nullptr);
        SetDrawWindow(target);
    }
    void TearDown() override {
        SetDrawWindow(nullptr);
        DeleteOffscreen(target);
        FreeSatelliteSprites();
        ReleaseFonts();
        planetView = savedView;
        preferences = savedPreferences;
        SetNightColours(0);
        platform::SetInstallRoot(savedInstall);
        HeadlessFixture::TearDown();
    }
    // Draws the view at every third hour of December 2024 and January 2025 and gives what
    // went wrong, and how many initials were drawn of how many moons in view.
    template <typename Draw>
    std::vector<std::string> EveryThreeHours(const Bounds& view, Draw draw, int* initials) {
        DrawnTexts texts;
        std::vector<std::string> faults;
        *initials = 0;
        const platform::Rect area{view.x, view.y, view.x + view.width, view.y + view.height};
        for (int day = 0; day < 62; ++day)
            for (int hour = 0; hour < 24; hour += 3) {
                int y = 2024, m = 12, d = 1, h = hour, mi = 0;
                AddMinutes(&y, &m, &d, &h, &mi, day * 24 * 60);
                texts.Clear();
                draw(MakeInstant(CurrentObserver(), y, m, d, h, 0));
                const std::string when = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + " " +
                                         std::to_string(h) + "h: ";
                for (const std::string& f : texts.Overprinted()) faults.push_back(when + f);
                for (const std::string& f : texts.NotWholeInside(area)) faults.push_back(when + f);
                for (const DrawnText& t : texts.Showing()) *initials += t.text.size() <= 2;
            }
        return faults;
    }

    std::filesystem::path savedInstall;
    DrawWindow* target = nullptr;
    PlanetViewState savedView;
    Preferences savedPreferences{};
    SavedObservingState site;
};

TEST_P(MoonLabels, JupitersMoonsAreNamedApart) {
    const int top = 100 * Scale();
    const Bounds view{0, top, 240 * Scale(), planetView.screenHeight - 22 * Sy(1) - top};
    int initials = 0;
    const std::vector<std::string> faults = EveryThreeHours(view, [&](const Instant& when) {
        DrawJupiter(view.width, top, CurrentObserver(), when, nullptr, nullptr, nullptr, 1, 1, 1);
    }, &initials);
    EXPECT_EQ(faults, std::vector<std::string>{});
    // Four moons at 496 instants, few of them hidden by the planet or left out.
    EXPECT_GT(initials, 496 * 4 * 9 / 10);
}

TEST_P(MoonLabels, SaturnsMoonsAreNamedApart) {
    const platform::Color colours[kSaturnViewMoons] = {platform::Rgb(205, 205, 40), platform::Rgb(0, 40, 220),
                                                       platform::Rgb(220, 0, 0), platform::Rgb(0, 210, 40),
                                                       platform::Rgb(155, 150, 140)};
    const Bounds view{0, 100 * Scale(), 240 * Scale(), 86 * Scale()};
    int initials = 0;
    const std::vector<std::string> faults = EveryThreeHours(view, [&](const Instant& when) {
        double x[kSaturnViewMoons], y[kSaturnViewMoons];
        int codes[kSaturnViewMoons];
        DrawSaturn(when, view.x, view.y, view.width, view.height, x, y, codes, kSaturnSatellites, colours, 1, 1);
    }, &initials);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(initials, 496 * 5 * 8 / 10);
}

// Io's yellow by day stands on the view's white: its legend is drawn darker, to read; at
// night, Io's red on the darker red ground is its own.
TEST_P(MoonLabels, IoReadsOnTheViewsGround) {
    DrawnTexts texts;
    DrawJupiter(240 * Scale(), 100 * Scale(), CurrentObserver(), MakeInstant(CurrentObserver(), 2025, 1, 31, 21, 0),
                nullptr, nullptr, nullptr, 1, 1, 1);
    const std::vector<DrawnText> io = texts.Showing("Io");
    ASSERT_FALSE(io.empty());
    const platform::Color ink = platform::PixelToColor(io[0].ink);
    if (Night()) {
        EXPECT_EQ(io[0].ink, platform::ColorToPixel(planetView.satelliteColours[0]));
        return;
    }
    EXPECT_EQ(planetView.colours.stripBackground, platform::Rgb(255, 255, 255));
    EXPECT_LT(platform::RedOf(ink), 170);
    EXPECT_EQ(platform::RedOf(ink), platform::GreenOf(ink));
}

INSTANTIATE_TEST_SUITE_P(ScalesDayAndNight, MoonLabels, ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

}  // namespace
