// The eclipse pages on the 240 x 320 screen: every line the user reads shows whole, under
// the title band, above the bottom bar, clear of every other line and of the Info page's
// small map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "eclipses/eclipse_form_fixture.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_page_text.h"
#include "eclipses/published_eclipses.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/fonts.h"
#include "support/drawn_texts.h"

using namespace eclipse_form;
using namespace eclipse_test;

namespace {

class EclipsePageLayoutTest : public EclipseFormTest {
protected:
    void SetUp() override {
        withWorldMap = true;
        EclipseFormTest::SetUp();
    }
    void ExpectLinesShowWhole(const std::string& page) {
        const EclipseFormState& formState = eclipseForm;
        const PageTexts& t = eclipsePageTexts;
        ASSERT_GT(t.count, 2) << page;
        const int top = 24, bottom = formState.formHeight - 22;
        std::vector<PageText> lines;
        for (int i = 0; i < t.count; ++i) {
            const PageText& a = t.items[i];
            if (a.width == 0) continue;
            // Marks of one or two letters stand at their points on a map or a diagram.
            if (std::strlen(a.text) > 2) lines.push_back(a);
            EXPECT_TRUE(a.x >= 0 && a.x + a.width <= formState.formWidth && a.y >= top && a.y + a.height <= bottom)
                << page << ": \"" << a.text << "\" at " << a.x << "," << a.y << " " << a.width << "x" << a.height;
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                const PageText &a = lines[i], &b = lines[j];
                // A text's box holds the font's leading: lines a line apart touch by a pixel or two.
                const int leading = 2;
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y + leading < b.y + b.height &&
                                     b.y + leading < a.y + a.height;
                EXPECT_FALSE(overlap) << page << ": \"" << a.text << "\" (" << a.x << "," << a.y << " " << a.width
                                      << "x" << a.height << ") and \"" << b.text << "\" (" << b.x << "," << b.y
                                      << " " << b.width << "x" << b.height << ")";
            }
    }
    // A Diagram page: the marks beside the Moons keep clear of the lines, and nothing the
    // page draws (the globe, the shadow's discs) runs under a line: its box holds only the
    // page's ground and the text's ink.
    void ExpectDiagramClear(const std::string& page) {
        const PageTexts& t = eclipsePageTexts;
        const std::uint16_t ground = platform::ColorToPixel(platform::Rgb(255, 255, 255)) & 0x7FFF;
        const std::uint16_t ink = platform::ColorToPixel(platform::Rgb(0, 0, 0)) & 0x7FFF;
        for (int i = 0; i < t.count; ++i) {
            const PageText& a = t.items[i];
            if (a.width == 0 || std::strlen(a.text) <= 2) continue;
            int foreign = 0;
            for (int y = a.y; y < a.y + a.height; ++y)
                for (int x = a.x; x < a.x + a.width; ++x) {
                    const std::uint16_t p = PixelAt(x, y) & 0x7FFF;
                    foreign += p != ground && p != ink;
                }
            EXPECT_EQ(foreign, 0) << page << ": something drawn under \"" << a.text << "\"";
            for (int j = 0; j < t.count; ++j) {
                const PageText& m = t.items[j];
                if (m.width == 0 || std::strlen(m.text) > 2) continue;
                const bool overlap = m.x < a.x + a.width && a.x < m.x + m.width && m.y < a.y + a.height &&
                                     a.y < m.y + m.height;
                EXPECT_FALSE(overlap) << page << ": mark \"" << m.text << "\" on \"" << a.text << "\"";
            }
        }
    }
};

TEST_F(EclipsePageLayoutTest, SolarPagesShowEveryLineWhole) {
    ASSERT_GE(OpenAtDate(2024, 4, 8), 0);
    ExpectPopupShowsWhole(kPagePopup, kPageList, "Diagram");
    Command(kInfoButton);
    ExpectLinesShowWhole("solar-info");
    // The place's contacts are there, and above the small map.
    const int partial = FindPageText("  Partial from"), total = FindPageText("  Total from");
    ASSERT_GE(partial, 0);
    ASSERT_GE(total, 0);
    // No pixel of the small map's sea or land over the lines.
    const PageText& last = eclipsePageTexts.items[total];
    int mapPixels = 0;
    for (int y = eclipsePageTexts.items[0].y; y < last.y + last.height; ++y)
        for (int x = 0; x < eclipseForm.formWidth; ++x) {
            const std::uint16_t p = PixelAt(x, y);
            mapPixels += p == kMapSea || p == kMapLand;
        }
    EXPECT_EQ(mapPixels, 0) << "the small map covers the contacts";
    for (int page : {kPageDiagram, kPagePath}) {
        Pick(kPagePopup, kPageList, page);
        ExpectLinesShowWhole("solar-" + std::to_string(page));
        if (page == kPageDiagram) ExpectDiagramClear("solar-diagram");
    }
}

TEST_F(EclipsePageLayoutTest, LunarPagesShowEveryLineWhole) {
    ASSERT_GE(OpenAtDate(2022, 11, 8), 0);
    Command(kInfoButton);
    ExpectLinesShowWhole("lunar-info");
    for (int page : {kPageDiagram, kPagePath}) {
        Pick(kPagePopup, kPageList, page);
        ExpectLinesShowWhole("lunar-" + std::to_string(page));
    }
    // The Moons' marks beside the contact list and the radii: a total eclipse, a penumbral
    // one passing north of the shadow's centre and one passing south.
    constexpr int kDates[3][3] = {{2022, 11, 8}, {2020, 11, 30}, {2024, 3, 25}};
    for (const auto& date : kDates) {
        const std::string page = "lunar-diagram " + std::to_string(date[0]) + "-" + std::to_string(date[1]);
        ASSERT_GE(OpenAtDate(date[0], date[1], date[2]), 0) << page;
        Pick(kPagePopup, kPageList, kPageDiagram);
        ExpectLinesShowWhole(page);
        ExpectDiagramClear(page);
    }
}

}  // namespace

namespace {

// The Info page of a place at each scale, by day and at night: the text that says the
// shadow's axis is off the Earth, and the axis block without the values that could not be
// computed, show whole, apart, inside the page and, at night, in red only. Lisbon at its
// greatest eclipse (the axis has left the Earth) and Valencia at the last second of the
// central line (the axis leaves the Earth within the second), with the Delta T of 66.184 s.
// The form with the world map at a screen scale and a night level (0 by day); this scale's
// fonts are made for the test.
class EclipseFormScaledAtNight : public EclipseFormTest {
protected:
    EclipseFormScaledAtNight(int scale, int level) : level_(level) {
        options.scale = scale;
        withWorldMap = true;
    }
    void SetUp() override {
        ReleaseFonts();
        EclipseFormTest::SetUp();
        if (HasFatalFailure()) return;
        Call([level = level_] {
            preferences.word[pref::nightMode] = level;
            SetNightColours(level);
        });
    }
    void TearDown() override {
        Call([] {
            preferences.word[pref::nightMode] = 0;
            SetNightColours(0);
        });
        EclipseFormTest::TearDown();
        ReleaseFonts();
    }

private:
    int level_;
};

class EclipseInfoPageScaled : public EclipseFormScaledAtNight,
                              public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    EclipseInfoPageScaled() : EclipseFormScaledAtNight(std::get<0>(GetParam()), std::get<1>(GetParam()) ? 1 : 0) {}
    void SetUp() override {
        EclipseFormScaledAtNight::SetUp();
        if (HasFatalFailure()) return;
        Call([] { PinDeltaT(2026, 66.184); });
    }
    void ExpectPageTextsShowWhole(const std::string& place) {
        const int s = std::get<0>(GetParam());
        const bool night = std::get<1>(GetParam());
        const platform::Point o = platform::ClientToScreen(formWindow, platform::Point{0, 24 * s});
        const platform::Rect page{o.x, o.y, o.x + eclipseForm.formWidth, o.y + eclipseForm.formHeight - 46 * s};
        int inPage = 0;
        for (const DrawnText& t : texts.Showing()) {
            if (!platform::Intersect(t.box, page).Empty()) ++inPage;
            else continue;
            EXPECT_TRUE(t.Whole() && t.Inside(page)) << place << ": " << t.Describe();
            if (night) {
                EXPECT_EQ(t.ink & 0x3FF, 0) << place << ": " << t.Describe() << " is not red";
            }
        }
        EXPECT_GT(inPage, 8) << place;
        EXPECT_EQ(texts.Overprinted(page), std::vector<std::string>{}) << place;
    }
    DrawnTexts texts;
};

TEST_P(EclipseInfoPageScaled, TheAxisBlockAndThePlacesEclipseShowWhole) {
    ASSERT_GE(OpenAtDate(2026, 8, 12), 0);
    Command(kInfoButton);
    struct Place {
        const char* name;
        const char* latitude;
        const char* longitude;
        bool lastCentralSecond;  // the time then typed
        const char* expected;
    };
    for (const Place& p : {Place{"Lisbon", "38 43.2 N", "9 08.4 W", false, "No central eclipse at this time."},
                           Place{"Valencia", "39 28.2 N", "0 22.6 W", true, "--m--s on center --km/h"}}) {
        TypeIntoField(kLatitude, p.latitude);
        TypeIntoField(kLongitude, p.longitude);
        texts.Clear();
        Command(kPlaceSet);
        if (p.lastCentralSecond) {
            TypeIntoField(kTime, LastCentralSecond());
            texts.Clear();
            Command(kTimeSet);
        }
        EXPECT_GE(FindPageText(p.expected), 0) << p.name;
        EXPECT_GE(FindPageText("  Partial from"), 0) << p.name;
        ExpectPageTextsShowWhole(p.name);
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesDayAndNight, EclipseInfoPageScaled,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool()));

// The times along the track of 8 April 2024 on the Map page at each scale and night level:
// whole, red only, and standing out from what they are written on, land (the fixture's land
// from 180 to 90 W, 0 to 60 N, under the times over Mexico and Texas) and sea alike ("17:26"
// and "17:36" of 12 August 2026 over Greenland were dark red on the bright red of the land
// at level 3): at least half the night level's red apart from their ground.
class EclipseTrackTimesAtNight : public EclipseFormScaledAtNight,
                                 public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    EclipseTrackTimesAtNight() : EclipseFormScaledAtNight(std::get<0>(GetParam()), std::get<1>(GetParam())) {}
};

TEST_P(EclipseTrackTimesAtNight, TheTimesStandOutInRed) {
    ASSERT_GE(OpenAtDate(2024, 4, 8), 0);
    DrawnTexts texts;
    Pick(kPagePopup, kPageList, kPageMap);
    // The map is drawn on an offscreen, then copied whole into its rectangle: the times are
    // judged as drawn there, inside the part copied.
    const platform::Rect copied{0, 0, eclipseForm.mapRect[2], eclipseForm.mapRect[3]};
    auto red = [](std::uint16_t pixel) { return (pixel >> 10) & 0x1F; };  // of 31
    int level = 0;
    Call([&] { level = red(platform::ColorToPixel(platform::Rgb(GetNightLevel(), 0, 0))); });
    int times = 0;
    for (const DrawnText& t : texts.Drawn()) {
        if (t.text.size() != 5 || t.text[2] != ':' || t.inked.empty() || !t.Inside(copied)) continue;
        // A time at the map's side is cut there, as the map itself is, until the map is dragged.
        const bool atSide = t.box.left <= copied.left + 2 || t.box.right >= copied.right - 2;
        if (!atSide) {
            EXPECT_TRUE(t.Whole()) << t.Describe();
        }
        ++times;
        EXPECT_EQ(t.ink & 0x3FF, 0) << t.Describe() << " is not red";
        // At least half the level's red apart.
        EXPECT_GE(2 * std::abs(red(t.ink) - red(t.ground)), level)
            << t.Describe() << " ink " << red(t.ink) << " on " << red(t.ground) << " at a level of " << level;
    }
    EXPECT_GT(times, 3);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndNightLevels, EclipseTrackTimesAtNight,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(1, 2, 3)));

// At each scale the page choice stands right of the title's tab, never over it (at the
// first scale "EclipseAssistant" ran under the choice's icon).
class EclipseTitleBandTest : public EclipseFormTest, public ::testing::WithParamInterface<int> {
protected:
    EclipseTitleBandTest() { options.scale = GetParam(); }
};

TEST_P(EclipseTitleBandTest, ThePageChoiceStandsRightOfTheTitle) {
    Open();
    const platform::Rect title = platform::GetRectInParent(Item(kTitle));
    const platform::Rect choice = platform::GetRectInParent(Item(kPagePopup));
    EXPECT_GE(choice.left, title.right);
    EXPECT_LT(choice.left, choice.right);
    EXPECT_LE(choice.right, platform::GetRectInParent(Item(kHelp)).left);
}

INSTANTIATE_TEST_SUITE_P(Scales, EclipseTitleBandTest, ::testing::Values(1, 2, 3));

}  // namespace
