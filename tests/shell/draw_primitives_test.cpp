// Pixels, lines, circles and rectangles on pixel offscreens and on window targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "platform/gfx_context.h"
#include "platform/window.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "shell/draw_targets.h"
#include "core/settings.h"
#include "shell/screen_window_fixture.h"

namespace {

using platform::Color;
using platform::Rgb;
using Points = std::set<std::pair<int, int>>;

// Tests the drawing primitives on two kinds of target. UsePixels makes a 16-bit offscreen the
// current target, so tests can read raw pixel words and list the lit pixels. The other tests draw
// on the fixture's screen window and read colours back with Screen. On offscreens, lines include
// both end points and are clipped at the bitmap's edges, while lines on the window leave out their
// end point; offscreen rows are stored bottom-up.
constexpr Color kWhite = Rgb(255, 255, 255);

class DrawPrimitives : public ScreenWindowTest {
protected:
    // Every test starts with the fixture's screen open at scale 1.
    void SetUp() override { OpenScreen(1); }
    // Deletes the offscreen a test left current. Tests that free their own offscreen first set off
    // to nullptr.
    void TearDown() override {
        CloseScreen();
        DeleteOffscreen(off);
    }
    // Makes a w x h pixel offscreen, cleared to black, the current target.
    void UsePixels(int w, int h) {
        off = CreateOffscreenDIB(w, h, 16);
        ASSERT_NE(off, nullptr);
        SetDrawWindow(off);
        // White ink makes every drawn pixel a nonzero word, which is what Lit looks for.
        SetForeColor(Rgb(255, 255, 255));
    }
    std::uint16_t Raw(int x, int y) const {
        // Memory rows run bottom to top, so screen row y starts at byte (height-1-y)*stride. With
        // height 3, row 0 is memory row 2.
        return reinterpret_cast<const std::uint16_t*>(off->pixels + (off->height - 1 - y) * off->stride)[x];
    }
    // The set of pixels whose raw word is nonzero, compared with each expected point set.
    Points Lit() const {
        Points p;
        for (int y = 0; y < off->height; ++y)
            for (int x = 0; x < off->width; ++x)
                if (Raw(x, y)) p.insert({x, y});
        return p;
    }

    DrawWindow* off = nullptr;
};

// Each case draws on a fresh 6x6 offscreen. From 0,0 to 4,1 the middle pixel x=2 stays on the
// starting row, and the same line drawn backwards from 4,1 also keeps x=2 on its own starting row.
// So reversing a line can light a different set of pixels.
TEST_F(DrawPrimitives, PixelLinesIncludeBothEnds) {
    struct Case {
        int x0, y0, x1, y1;
        Points expected;
    };
    const Case cases[] = {
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {2, 2, 2, 2, {{2, 2}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
    };
    for (const Case& c : cases) {
        UsePixels(6, 6);
        DrawLine(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Lit(), c.expected) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        // Nulled after deleting so TearDown does not delete it a second time.
        DeleteOffscreen(off);
        off = nullptr;
    }
}

// Lines running past every edge light only their part inside the 4x3 bitmap. Pixels one past the
// last column or row, at x=4 or y=3, are dropped the same way as negative ones.
TEST_F(DrawPrimitives, PixelDrawingIsCutAtTheBitmapEdges) {
    UsePixels(4, 3);
    DrawLine(-3, 1, 6, 1);
    DrawLine(2, -5, 2, 10);
    DrawPixel(4, 0);
    DrawPixel(0, 3);
    DrawPixel(-1, -1);
    EXPECT_EQ(Lit(), (Points{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 0}, {2, 2}}));
}

// A line reaching far beyond the bitmap (a constellation line at a deep zoom) is walked
// only where it crosses the bitmap, and still sets the pixels of the whole midpoint walk.
TEST_F(DrawPrimitives, PixelLinesFarBeyondTheBitmapSetThePixelsOfTheWholeWalk) {
    const int width = 30, height = 20;
    // A reference midpoint walk in 64-bit arithmetic. It takes major+1 steps along the longer axis
    // and steps the minor axis whenever e is positive; since e is whole, e<1 is exactly the case
    // where it did not step. For 0,0 to 4,1, e goes -2, 0, 2, then y steps, and e goes -4, -2.
    // That gives 0,0 1,0 2,0 3,1 4,1, and only points inside the bitmap are kept.
    auto walked = [&](int x0, int y0, int x1, int y1) {
        Points out;
        const std::int64_t dx = std::llabs(std::int64_t{x1} - x0), dy = std::llabs(std::int64_t{y1} - y0);
        const int sx = x0 > x1 ? -1 : 1, sy = y0 > y1 ? -1 : 1;
        std::int64_t x = x0, y = y0;
        const bool xMajor = dx >= dy;
        const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
        std::int64_t e = 2 * minor - major;
        for (std::int64_t i = 0; i <= major; ++i) {
            if (x >= 0 && x < width && y >= 0 && y < height) out.insert({static_cast<int>(x), static_cast<int>(y)});
            if (xMajor) {
                x += sx;
                if (e > 0) y += sy;
            } else {
                y += sy;
                if (e > 0) x += sx;
            }
            e += e < 1 ? 2 * minor : 2 * (minor - major);
        }
        return out;
    };
    // The fixed seed makes the 600 lines the same on every run. One coordinate in three comes from
    // ±200000 and the rest from near the 30x20 bitmap, so lines both cross it and pass far outside
    // it.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> near(-10, 40), far(-200000, 200000), pick(0, 2);
    auto coordinate = [&] { return pick(random) == 0 ? far(random) : near(random); };
    for (int i = 0; i < 600; ++i) {
        const int x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
        UsePixels(width, height);
        DrawLine(x0, y0, x1, y1);
        // ASSERT stops at the first mismatching line instead of reporting hundreds. TearDown then
        // frees the offscreen still held in off.
        ASSERT_EQ(Lit(), walked(x0, y0, x1, y1)) << x0 << "," << y0 << " to " << x1 << "," << y1;
        DeleteOffscreen(off);
        off = nullptr;
    }
}

// A pixel at screen row 0 of a 2x3 offscreen lands in memory row 2, the last. drawPixel16 is left
// holding the word written.
TEST_F(DrawPrimitives, ScreenRowZeroIsTheLastMemoryRow) {
    UsePixels(2, 3);
    DrawPixelColor(1, 0, 0x1234);
    const auto* last = reinterpret_cast<const std::uint16_t*>(off->pixels + 2 * off->stride);
    EXPECT_EQ(last[1], 0x1234);
    EXPECT_EQ(drawPixel16, 0x1234);
}

// Radius 0 lights only the centre, radius 1 the four neighbours, and a negative radius nothing.
// Radius 3 about 4,4 is symmetric across x=4, reaches 4,1 and 7,4, and leaves the centre unlit.
TEST_F(DrawPrimitives, CirclesByTheMidpointRule) {
    UsePixels(9, 9);
    DrawCircle(4, 4, 0);
    EXPECT_EQ(Lit(), (Points{{4, 4}}));
    DeleteOffscreen(off);
    UsePixels(9, 9);
    DrawCircle(4, 4, 1);
    EXPECT_EQ(Lit(), (Points{{4, 3}, {4, 5}, {3, 4}, {5, 4}}));
    DeleteOffscreen(off);
    UsePixels(9, 9);
    DrawCircle(4, 4, -1);
    EXPECT_TRUE(Lit().empty());
    // Drawn on the offscreen the negative radius left empty.
    DrawCircle(4, 4, 3);
    const Points lit = Lit();
    for (auto [x, y] : lit) EXPECT_EQ(lit.count({8 - x, y}), 1u);   // symmetric
    EXPECT_EQ(lit.count({4, 1}), 1u);
    EXPECT_EQ(lit.count({7, 4}), 1u);
    EXPECT_EQ(lit.count({4, 4}), 0u);
}

// BlendPixel mixes a colour into each 5-bit channel with a weight out of 255. Weight 0 leaves
// white at 0x7FFF. Black at weight 100 leaves 31*155/255 = 18 in each channel, the white keeping
// its 155 share.
TEST_F(DrawPrimitives, BlendPixelMixesPerFiveBitChannel) {
    UsePixels(3, 1);
    auto* row = reinterpret_cast<std::uint16_t*>(off->pixels);
    row[0] = row[1] = 0x7FFF;
    row[2] = 0;
    BlendPixel(0, 0, 0, 0);
    EXPECT_EQ(Raw(0, 0), 0x7FFF);
    BlendPixel(1, 0, 0, 100);
    const int c = 31 * 155 / 255;
    EXPECT_EQ(Raw(1, 0), c << 10 | c << 5 | c);
    // A full-weight white must not spill one channel into the next.
    BlendPixel(2, 0, Rgb(255, 255, 255), 255);
    EXPECT_EQ(Raw(2, 0), 0x7FFF);
    BlendPixel(5, 0, 0, 100);   // outside: ignored
    // With night mode 2, the same blend keeps its value in the top 5-bit channel and leaves the
    // other two at zero.
    preferences.word[pref::nightMode] = 2;
    row[0] = 0x7FFF;
    BlendPixel(0, 0, 0, 100);
    EXPECT_EQ(Raw(0, 0), c << 10);
}

// With no corner radius, DrawRectangle fills x..x+w-1 and y..y+h-1 in the fore colour, so
// 10,10,5,4 covers 10..14 by 10..13. FillRectangle paints in the background, which is white here.
TEST_F(DrawPrimitives, RectanglesFillWithTheDrawingColourOrTheBackground) {
    SetForeColor(Rgb(255, 0, 0));
    DrawRectangle(Bounds{10, 10, 5, 4}, 0);
    EXPECT_EQ(Screen(10, 10), Rgb(255, 0, 0));
    EXPECT_EQ(Screen(14, 13), Rgb(255, 0, 0));
    EXPECT_EQ(Screen(15, 13), kWhite);
    EXPECT_EQ(Screen(14, 14), kWhite);
    FillRectangle(Bounds{12, 11, 2, 2});
    EXPECT_EQ(Screen(12, 11), kWhite);
    EXPECT_EQ(Screen(11, 11), Rgb(255, 0, 0));

    // A rounded one: outline in the pen, inside in the brush, corners cut.
    SetForeColor(Rgb(0, 0, 255));
    // The corner radius of 4 leaves the corner pixel 30,30 white, while the middle of the top edge
    // and the centre take the blue.
    DrawRectangle(Bounds{30, 30, 20, 20}, 4);
    EXPECT_EQ(Screen(30, 30), kWhite);
    EXPECT_EQ(Screen(40, 30), Rgb(0, 0, 255));
    EXPECT_EQ(Screen(40, 40), Rgb(0, 0, 255));
}

// On the window a line from x 5 to 9 lights 5..8 and leaves the end point. DrawRectFrame with
// width 4 and height 3 still covers 20..24 by 20..23, one more than the size each way, and its
// inside stays white.
TEST_F(DrawPrimitives, WindowLinesLeaveTheEndPointAndFramesCloseTheBox) {
    SetForeColor(0);
    DrawLine(5, 5, 9, 5);
    EXPECT_EQ(Screen(5, 5), 0u);
    EXPECT_EQ(Screen(8, 5), 0u);
    EXPECT_EQ(Screen(9, 5), kWhite);
    DrawRectFrame(0, Bounds{20, 20, 4, 3});
    for (auto [x, y] : Points{{20, 20}, {20, 23}, {24, 23}, {24, 20}, {22, 20}, {22, 23}}) EXPECT_EQ(Screen(x, y), 0u);
    EXPECT_EQ(Screen(22, 21), kWhite);
    DrawPixel(100, 100);
    EXPECT_EQ(Screen(100, 100), 0u);
}

// A clip of 10,10,10,10 admits x 10..19, so 9 and 20 stay white while 15 is painted. After
// ResetClip the same rectangle reaches x 9.
TEST_F(DrawPrimitives, ClipRectangleLimitsDrawingUntilReset) {
    SetForeColor(0);
    ClipRectangle(Bounds{10, 10, 10, 10});
    DrawRectangle(Bounds{0, 0, 100, 100}, 0);
    EXPECT_EQ(Screen(9, 15), kWhite);
    EXPECT_EQ(Screen(15, 15), 0u);
    EXPECT_EQ(Screen(20, 15), kWhite);
    ResetClip();
    DrawRectangle(Bounds{0, 0, 100, 100}, 0);
    EXPECT_EQ(Screen(9, 15), 0u);
}

TEST_F(DrawPrimitives, DiscIsFilledWithTheBackground) {
    SetForeColor(Rgb(255, 0, 0));
    DrawRectangle(Bounds{0, 0, 40, 40}, 0);
    // A disc of radius 10 about 20,20 spans x 10..30, so 12,20 lies inside the rectangle drawn
    // before but outside the disc.
    DrawDisc(20, 20, 10);
    EXPECT_EQ(Screen(20, 20), kWhite);
    EXPECT_EQ(Screen(15, 20), Rgb(255, 0, 0));   // the outline, in the pen
    EXPECT_EQ(Screen(12, 20), Rgb(255, 0, 0));   // outside: untouched
}

// After the window is filled black, EraseWindowTop leaves rows 0..23 and clears row 24.
// EraseWindowBottom leaves row 297 and clears from 298, and EraseWindow clears the whole window.
TEST_F(DrawPrimitives, EraseWindowTopKeepsTheTitleBand) {
    SetForeColor(0);
    DrawRectangle(Bounds{0, 0, 240, 320}, 0);
    EraseWindowTop(window);
    EXPECT_EQ(Screen(5, 23), 0u);
    EXPECT_EQ(Screen(5, 24), kWhite);
    DrawRectangle(Bounds{0, 0, 240, 320}, 0);
    EraseWindowBottom(window);
    EXPECT_EQ(Screen(5, 297), 0u);
    EXPECT_EQ(Screen(5, 298), kWhite);
    EraseWindow(window);
    EXPECT_EQ(Screen(5, 5), kWhite);
}

}  // namespace
