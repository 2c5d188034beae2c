// The Jupiter disc strip: loaded mirrored by the view's signs, cached by zoom and signs, and
// drawn centred on the point the moons are placed from at every screen scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/settings.h"
#include "planets/jupiter_view.h"
#include "planets/planet_view_state.h"
#include "planets/planets_services.h"
#include "sky/globe/globe_fixture.h"

namespace {

class JupiterDiscTest : public GlobeTest {
protected:
    void SetUp() override {
        GlobeTest::SetUp();
        savedZoom_ = planetView.zoom;
        // Every column of the strips its own colour; the close strip's from another range.
        WriteBitmap(1870, 348, 11, [](int x, int) { return Column(x); });
        WriteBitmap(1897, 1392, 44, [](int x, int) { return static_cast<std::uint16_t>(0x4000 | x); });
    }
    void TearDown() override {
        FreeSatelliteSprites();
        planetView.zoom = savedZoom_;
        GlobeTest::TearDown();
    }
    static std::uint16_t Column(int x) { return static_cast<std::uint16_t>(0x0400 | x); }
    double savedZoom_ = 4.0;
};

TEST_F(JupiterDiscTest, StripFollowsSignsAndZoom) {
    planetView.zoom = 4.0;
    DrawJupiterDisc(1.0, 0, 10, 10, 1, 1);
    EXPECT_EQ(Pixel(10, 10), Column(0));
    DrawWindow* first = satelliteSprites[0];
    ASSERT_NE(first, nullptr);
    DrawJupiterDisc(1.0, 1, 10, 10, 1, 1);  // same settings: the cached strip
    EXPECT_EQ(satelliteSprites[0], first);
    EXPECT_EQ(Pixel(10, 10), Column(12));
    // Mirrored left to right: cell 0 begins with its own last column.
    DrawJupiterDisc(1.0, 0, 10, 10, -1, 1);
    EXPECT_EQ(Pixel(10, 10), Column(11));
    DrawJupiterDisc(1.0, 0, 10, 10, 1, 1);
    EXPECT_EQ(Pixel(10, 10), Column(0));
    planetView.zoom = 22.0;
    DrawJupiterDisc(1.0, 2, 10, 10, 1, 1);
    EXPECT_EQ(Pixel(10, 10), 0x4000 | 96);
    FreeSatelliteSprites();
    FreeSatelliteSprites();
    EXPECT_EQ(satelliteSprites[0], nullptr);
}

// Io in transit on 1994-04-30 at 22:30 UT: its dot lies on the disc, and the disc's cell is
// centred where a moon at offset 0 would stand, at scales 1 to 3, at both zooms and with the
// view turned; the picture keeps its size, as the moons' distances do.
TEST_F(JupiterDiscTest, DiscIsCentredOnTheMoonsOriginAtEveryScale) {
    // The strips in one colour of their own; the dot one marked pixel in a white
    // (transparent) frame.
    constexpr std::uint16_t kDisc = Px(3, 5, 7), kDot = Px(31, 0, 31);
    WriteBitmap(1870, 348, 11, [](int, int) { return kDisc; });
    WriteBitmap(1897, 1392, 44, [](int, int) { return kDisc; });
    WriteBitmap(4038, 3, 3, [](int x, int y) { return x == 1 && y == 1 ? kDot : Px(31, 31, 31); });
    const ObserverLocation savedSite = observerLocation;
    const PlanetViewState savedView = planetView;
    observerLocation.zoneMinutes = 0;
    struct Case {
        double scale, zoom;
        int xSign, ySign;
    };
    const Case cases[] = {{1, 4.0, 1, 1}, {2, 4.0, 1, 1}, {3, 4.0, -1, -1}, {1, 22.0, 1, 1}, {2, 22.0, -1, 1},
                          {3, 22.0, 1, -1}};
    for (const Case& c : cases) {
        screenScale.horizontal = screenScale.vertical = c.scale;
        planetView.zoom = c.zoom;
        planetView.screenWidth = kSize, planetView.screenHeight = kSize;
        FreeSatelliteSprites();
        Fill(0);
        // A view 240 pixels wide puts the moons' origin at its middle whatever the scale.
        constexpr int kWidth = 240, kTop = 10;
        double x[kGalileanCount], y[kGalileanCount];
        int codes[kGalileanCount];
        DrawJupiter(kWidth, kTop, CurrentObserver(), MakeInstant(CurrentObserver(), 1994, 4, 30, 22, 30), x, y, codes, 1, c.xSign, c.ySign);
        ASSERT_EQ(codes[0], kTransitAndShadow);
        const int originX = kWidth / 2, originY = kTop + static_cast<int>(37 * c.scale);
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                if (Pixel(px, py) != kDisc) continue;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
        const int cellWidth = c.zoom == 22.0 ? 48 : 12, cellHeight = c.zoom == 22.0 ? 44 : 11;
        const std::string what = "scale " + std::to_string(c.scale) + " zoom " + std::to_string(c.zoom);
        ASSERT_GE(right, 0) << what;
        EXPECT_EQ(right - left + 1, cellWidth) << what;
        EXPECT_EQ(bottom - top + 1, cellHeight) << what;
        EXPECT_NEAR((left + right + 1) / 2.0, originX, 1.0) << what;
        EXPECT_NEAR((top + bottom + 1) / 2.0, originY, 1.0) << what;
        if (c.zoom == 4.0) {
            // Io's dot (the plain bitmap at this zoom) stands at its offset from the same
            // point, on the disc.
            const int ioX = static_cast<int>(std::lround(originX - x[0] * c.zoom));
            const int ioY = static_cast<int>(std::lround(originY - y[0] * c.zoom));
            EXPECT_TRUE(Near(ioX, ioY, kDot, 1)) << what;
            EXPECT_TRUE(ioX >= left && ioX <= right && ioY >= top && ioY <= bottom) << what;
        }
    }
    FreeSatelliteSprites();
    planetView = savedView;
    observerLocation = savedSite;
}

}  // namespace
