// Device contexts on bitmaps: the drawing conventions every caller relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/surface.h"
#include "platform/system_colors.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);

// A memory context holding a bitmap, filled with white.
struct Canvas {
    Dc dc;
    GfxObject bitmap;
    GfxObject original;
    int width;
    int height;
    // The constructor keeps the object that the bitmap displaced, so the destructor can select it
    // back before deleting the bitmap; while the bitmap is still selected, its deletion would only
    // be deferred.
    Canvas(int w, int h) : width(w), height(h) {
        dc = MakeMemoryDc(Dc{});
        bitmap = MakeBitmap(w, h);
        original = SelectObject(dc, bitmap);
        // Painting everything white first means Inked reports only what the test itself drew.
        FillRect(dc, Rect{0, 0, w, h}, StockObject(Stock::WhiteBrush));
    }
    ~Canvas() {
        SelectObject(dc, original);
        DeleteObject(bitmap);
        DeleteDc(dc);
    }
    // Reads the bitmap itself, whatever the context's clip.
    Color At(int x, int y) const {
        BitmapInfo info;
        GetBitmapInfo(bitmap, &info);
        // Rows are stored bottom-up and are stride bytes apart, with 16 bits a pixel: on a canvas
        // 4 high, screen row 0 is memory row 3. Because it reads memory directly instead of
        // calling GetPixel, no clip applies.
        const auto* row = reinterpret_cast<const std::uint16_t*>(info.bits + (height - 1 - y) * info.stride);
        return PixelToColor(row[x]);
    }
    // Every pixel that is not white.
    std::set<std::pair<int, int>> Inked() const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != kWhite) s.insert({x, y});
        return s;
    }
};

using Points = std::set<std::pair<int, int>>;

TEST(GfxDrawing, FreshContextCarriesTheDefaults) {
    Canvas c(4, 4);
    EXPECT_EQ(BackColor(c.dc), kWhite);
    EXPECT_EQ(TextColor(c.dc), 0u);
    // SetBackMode returns the earlier mode, so getting Opaque back shows that a fresh context
    // starts out opaque.
    EXPECT_EQ(SetBackMode(c.dc, BackMode::Opaque), BackMode::Opaque);
    FontSpec font;
    ASSERT_TRUE(GetFontSpec(CurrentObject(c.dc, ObjectKind::Font), &font));
    EXPECT_LT(font.height, 0);
    EXPECT_EQ(CurrentObject(c.dc, ObjectKind::Pen), StockObject(Stock::BlackPen));
    EXPECT_EQ(CurrentObject(c.dc, ObjectKind::Brush), StockObject(Stock::WhiteBrush));
}

TEST(GfxDrawing, LinesExcludeTheirEndPoint) {
    Canvas c(8, 8);
    // Each line sets its start pixel but not its end: going from x 1 to x 5 sets x 1 through 4.
    MoveTo(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 5, 1);
    EXPECT_EQ(c.Inked(), (Points{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));

    Canvas d(8, 8);
    const Point corner[3] = {{0, 0}, {3, 3}, {3, 6}};
    // The vertex (3, 3) ends the first segment and starts the second, so it is set once, and the
    // final end (3, 6) is not set at all.
    Polyline(d.dc, corner, 3);
    EXPECT_EQ(d.Inked(), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}}));

    Canvas e(4, 4);
    MoveTo(e.dc, 2, 2, nullptr);
    // A line whose start and end coincide sets no pixels.
    LineTo(e.dc, 2, 2);
    EXPECT_TRUE(e.Inked().empty());
}

TEST(GfxDrawing, DashedPenLeavesGapsAndNullPenNothing) {
    Canvas c(20, 2);
    GfxObject dash = MakePen(PenStyle::Dash, 1, 0);
    GfxObject old = SelectObject(c.dc, dash);
    MoveTo(c.dc, 0, 0, nullptr);
    // A 20-pixel dashed line must leave gaps but still ink more than a few pixels, so the count
    // lies strictly between 5 and 20.
    LineTo(c.dc, 20, 0);
    const auto inked = c.Inked().size();
    EXPECT_GT(inked, 5u);
    EXPECT_LT(inked, 20u);
    SelectObject(c.dc, StockObject(Stock::NullPen));
    // LineTo goes on from (20, 0), where the last line left the current position; under the null
    // pen it sets nothing, so the count stays the same.
    LineTo(c.dc, 0, 1);
    EXPECT_EQ(c.Inked().size(), inked);
    SelectObject(c.dc, old);
    DeleteObject(dash);
}

// The pixels inside `box` of a line from a to b walked pixel by pixel from a, Bresenham's
// way, a dashed pen drawing 4 and leaving 2 from *phase on: what every line is.
Points WalkedLine(Point a, Point b, const Rect& box, bool dashed, int* phase) {
    Points out;
    // Differences are taken in 64 bits because the tests pass endpoints several hundred thousand
    // pixels apart. dy is kept negative, so the error term err starts at dx + dy.
    const std::int64_t dx = std::llabs(std::int64_t{b.x} - a.x), dy = -std::llabs(std::int64_t{b.y} - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    std::int64_t err = dx + dy, x = a.x, y = a.y;
    // The loop stops on reaching b before setting it, matching the rule that a line leaves out its
    // end point.
    while (x != b.x || y != b.y) {
        const bool on = !dashed || *phase < 4;
        // The phase moves on for every pixel walked, inside the box or not. Phases 0 to 3 draw and
        // 4 to 5 skip: an 8-pixel run starting at phase 0 sets pixels 0 to 3 and 6 to 7.
        if (dashed) *phase = (*phase + 1) % 6;
        if (on && box.Contains(Point{static_cast<int>(x), static_cast<int>(y)})) out.insert({x, y});
        const std::int64_t e2 = 2 * err;
        // When e2 passes both tests the step is diagonal; one test alone gives a purely horizontal
        // or purely vertical step.
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

// Lines that run far beyond the clip (a grid circle at a deep zoom) skip the steps that
// cannot land inside it, and still set exactly the pixels of the whole walk, with the dash
// pattern running on through what was skipped.
TEST(GfxDrawing, LinesFarBeyondTheClipSetThePixelsOfTheWholeWalk) {
    const Rect clip{5, 4, 33, 25};
    Canvas c(40, 30);
    GfxObject dash = MakePen(PenStyle::Dash, 1, 0);
    std::mt19937 random(11);
    // About one coordinate in four is far away, so many segments start or end well outside the
    // clip. The third point is always near, so the second segment always comes back close to the
    // clip.
    std::uniform_int_distribution<int> near(-20, 60), far(-300000, 300000), pick(0, 3);
    auto coordinate = [&] { return pick(random) == 0 ? far(random) : near(random); };
    for (int i = 0; i < 600; ++i) {
        const bool dashed = i % 2 == 1;
        const Point points[3] = {{coordinate(), coordinate()}, {coordinate(), coordinate()},
                                 {near(random), near(random)}};
        // Lifting the clip first lets the white fill reach the whole bitmap; the clip is then set
        // again for the drawing.
        SelectClip(c.dc, GfxObject{});
        FillRect(c.dc, Rect{0, 0, 40, 30}, StockObject(Stock::WhiteBrush));
        IntersectClip(c.dc, clip);
        SelectObject(c.dc, dashed ? dash : StockObject(Stock::BlackPen));
        Polyline(c.dc, points, 3);
        int phase = 0;
        // Both walks share one phase that starts at 0 for every Polyline, so the dash has to carry
        // on across the vertex and through the steps the drawing code skips.
        Points expected = WalkedLine(points[0], points[1], clip, dashed, &phase);
        const Points second = WalkedLine(points[1], points[2], clip, dashed, &phase);
        expected.insert(second.begin(), second.end());
        ASSERT_EQ(c.Inked(), expected) << "(" << points[0].x << ", " << points[0].y << ") (" << points[1].x << ", "
                                       << points[1].y << ") (" << points[2].x << ", " << points[2].y << ")"
                                       << (dashed ? " dashed" : "");
    }
    // The stock pen goes back in before the dash is deleted, so the deletion is not left waiting
    // on a selected object.
    SelectObject(c.dc, StockObject(Stock::BlackPen));
    DeleteObject(dash);
}

// A window's drawing area is its client area less its children: a line crossing it is
// walked through each of its rectangles, and still sets the pixels of the whole walk.
TEST(GfxDrawing, LinesThroughAWindowsManyClipRectanglesSetThePixelsOfTheWholeWalk) {
    // Window state is global: it is cleared here and again at the end, so no window from this test
    // outlives it.
    ResetWindows();
    SetScreenGeometry(1, 0, 0);
    WindowSpec spec;
    spec.rect = Rect{0, 0, 60, 50};
    const Window top = CreateWindow(spec);
    // The three children cut holes in the client area, which splits its visible part into more
    // than four rectangles.
    const Rect children[] = {{5, 5, 20, 15}, {30, 10, 45, 40}, {10, 30, 25, 45}};
    for (const Rect& r : children) {
        WindowSpec child;
        child.parent = top;
        child.rect = r;
        CreateWindow(child);
    }
    // If the area split into fewer rectangles, the test would no longer cross several clip
    // rectangles.
    ASSERT_GT(WindowVisibleRects(top).size(), 4u);
    const Dc dc = GetWindowDc(top);
    GfxObject dash = MakePen(PenStyle::Dash, 1, 0);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> near(-10, 70), far(-100000, 100000), pick(0, 3);
    auto coordinate = [&] { return pick(random) == 0 ? far(random) : near(random); };
    Surface* surface = WindowSurface(top);
    for (int i = 0; i < 300; ++i) {
        const bool dashed = i % 2 == 0;
        // Filling every byte with 0xFF makes each 16-bit pixel 0xFFFF, the value the scan below
        // treats as untouched.
        std::fill(surface->bits.begin(), surface->bits.end(), 0xFF);
        SelectObject(dc, dashed ? dash : StockObject(Stock::BlackPen));
        const Point a{coordinate(), coordinate()}, b{coordinate(), coordinate()};
        MoveTo(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
        int phase = 0;
        Points expected;
        // The expected pixels come from a single walk over the client rectangle with the child
        // pixels removed, so the dash phase must run on unbroken from one visible rectangle to the
        // next.
        for (const auto& p : WalkedLine(a, b, Rect{0, 0, 60, 50}, dashed, &phase)) {
            const Point at{static_cast<int>(p.first), static_cast<int>(p.second)};
            if (std::none_of(std::begin(children), std::end(children), [&](const Rect& r) { return r.Contains(at); }))
                expected.insert(p);
        }
        Points inked;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x)
                if (surface->Row(y)[x] != 0xFFFF) inked.insert({x, y});
        ASSERT_EQ(inked, expected) << "(" << a.x << ", " << a.y << ") (" << b.x << ", " << b.y << ")"
                                   << (dashed ? " dashed" : "");
    }
    SelectObject(dc, StockObject(Stock::BlackPen));
    DeleteObject(dash);
    // The context is released before the windows are reset.
    ReleaseDc(top, dc);
    ResetWindows();
}

TEST(GfxDrawing, FillRectExcludesRightAndBottom) {
    Canvas c(6, 6);
    GfxObject red = MakeBrush(kRed);
    // The right and bottom edges are left out: {1, 2, 3, 4} covers x 1 to 2 and y 2 to 3, four
    // pixels in all.
    FillRect(c.dc, Rect{1, 2, 3, 4}, red);
    EXPECT_EQ(c.Inked(), (Points{{1, 2}, {2, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(c.At(1, 2), kRed);
    DeleteObject(red);
}

TEST(GfxDrawing, EllipseAndRoundRectStayInsideTheirBoxAndTouchEverySide) {
    // The 2 by 2 box is too small for an inside, so it skips the centre and corner checks guarded
    // by Width() > 4.
    for (Rect box : {Rect{1, 1, 11, 7}, Rect{2, 2, 4, 4}, Rect{0, 0, 9, 9}}) {
        Canvas c(14, 12);
        GfxObject blue = MakeBrush(kBlue);
        GfxObject old = SelectObject(c.dc, blue);
        // The current pen is the context's black default, so the outline reads back as 0.
        Ellipse(c.dc, box);
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (auto [x, y] : c.Inked()) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, box.left);
        EXPECT_EQ(maxX, box.right - 1);
        EXPECT_EQ(minY, box.top);
        EXPECT_EQ(maxY, box.bottom - 1);
        // The outline is the pen's, the inside the brush's, symmetric about the centre.
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        if (box.Width() > 4) {
            EXPECT_EQ(c.At(cx, cy), kBlue);
        }
        EXPECT_EQ(c.At(box.left, cy), 0u);
        EXPECT_EQ(c.At(box.right - 1, cy), 0u);
        if (box.Width() > 4) {
            EXPECT_EQ(c.At(box.left, box.top), kWhite);
        }
        SelectObject(c.dc, old);
        DeleteObject(blue);
    }
    Canvas r(10, 10);
    // With the default white brush the inside stays white, so only the outline shows against the
    // background.
    RoundRect(r.dc, Rect{0, 0, 10, 10}, 4, 4);
    EXPECT_EQ(r.At(0, 0), kWhite);    // the corner is cut
    EXPECT_EQ(r.At(5, 0), 0u);        // the straight edge is drawn
    EXPECT_EQ(r.At(0, 5), 0u);
}

TEST(GfxDrawing, ClipRestrictsEveryCall) {
    Canvas src(4, 4);
    FillRect(src.dc, Rect{0, 0, 4, 4}, StockObject(Stock::BlackBrush));

    Canvas c(10, 10);
    // The clip {2, 2, 6, 6} holds 16 pixels.
    IntersectClip(c.dc, Rect{2, 2, 6, 6});
    EXPECT_EQ(ClipBox(c.dc), (Rect{2, 2, 6, 6}));
    Ellipse(c.dc, Rect{0, 0, 10, 10});
    FillRect(c.dc, Rect{0, 0, 10, 10}, StockObject(Stock::BlackBrush));
    MoveTo(c.dc, 0, 8, nullptr);
    LineTo(c.dc, 10, 8);
    EXPECT_FALSE(SetPixel(c.dc, 7, 7, 0));
    // The blit at (6, 6), the text at (6, 0), the line at y 8 and the pixel at (7, 7) all fall
    // outside the clip; only the ellipse and the fill land inside it.
    CopyBlit(c.dc, 6, 6, 4, 4, src.dc, 0, 0);
    TextOut(c.dc, 6, 0, "W");
    for (auto [x, y] : c.Inked()) {
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 6);
        EXPECT_GE(y, 2);
        EXPECT_LT(y, 6);
    }
    // The fill covers the whole clip, so exactly its 16 pixels are inked.
    EXPECT_EQ(c.Inked().size(), 16u);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kNoColor);   // reading is clipped too

    // A second intersection narrows; selecting no region lifts the clip.
    IntersectClip(c.dc, Rect{4, 0, 10, 10});
    // {2, 2, 6, 6} intersected with {4, 0, 10, 10} leaves {4, 2, 6, 6}.
    EXPECT_EQ(ClipBox(c.dc), (Rect{4, 2, 6, 6}));
    SelectClip(c.dc, GfxObject{});
    EXPECT_EQ(ClipBox(c.dc), (Rect{0, 0, 10, 10}));
    // The region runs past the 10 by 10 bitmap, so the clip box is cut to {8, 8, 10, 10}.
    GfxObject region = MakeRectRegion(Rect{8, 8, 20, 20});
    SelectClip(c.dc, region);
    DeleteObject(region);   // the context keeps its own copy
    EXPECT_EQ(ClipBox(c.dc), (Rect{8, 8, 10, 10}));
}

TEST(GfxDrawing, OutOfBoundsPixelsAreIgnored) {
    // Writes outside the bitmap return false and reads return kNoColor, with or without a clip.
    Canvas c(3, 3);
    EXPECT_FALSE(SetPixel(c.dc, -1, 0, 0));
    EXPECT_FALSE(SetPixel(c.dc, 3, 0, 0));
    EXPECT_FALSE(SetPixel(c.dc, 0, 3, 0));
    EXPECT_EQ(GetPixel(c.dc, 0, -1), kNoColor);
    EXPECT_TRUE(c.Inked().empty());
}

TEST(GfxDrawing, ScreenRowZeroIsTheLastMemoryRow) {
    std::uint8_t* bits = nullptr;
    // The section is 3 wide, 2 high and 16 bits a pixel, and bits receives the pointer to its
    // pixel memory.
    GfxObject section = MakeSection(3, 2, 16, &bits);
    ASSERT_TRUE(section);
    Dc dc = MakeMemoryDc(Dc{});
    GfxObject old = SelectObject(dc, section);
    // Screen row 0 is stored in the second memory row, so this red lands at bits + stride, at
    // index 1.
    SetPixel(dc, 1, 0, Rgb(255, 0, 0));
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(section, &info));
    EXPECT_EQ(info.stride, 8);   // 3 pixels of 2 bytes, rounded up to 4
    EXPECT_EQ(info.bits, bits);
    const auto* lastRow = reinterpret_cast<const std::uint16_t*>(bits + info.stride);
    EXPECT_EQ(lastRow[1], 0x7C00);
    // Writing memory directly shows through the context.
    reinterpret_cast<std::uint16_t*>(bits)[2] = 0x001F;
    // Index 2 of memory row 0 is screen pixel (2, 1), and 0x001F reads back as pure blue.
    EXPECT_EQ(GetPixel(dc, 2, 1), Rgb(0, 0, 255));
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDc(dc);
}

TEST(GfxDrawing, DrawEdgeUsesTheWindowFrameColourAndFocusRectUndoesItself) {
    const int frame[1] = {kColorWindowFrame};
    const Color green[1] = {Rgb(0, 255, 0)};
    // Only the window frame colour is replaced; ResetSystemColors puts it back so later tests see
    // the usual colours.
    SetSystemColors(1, frame, green);
    Canvas c(6, 5);
    DrawEdge(c.dc, Rect{0, 0, 6, 5});
    EXPECT_EQ(c.At(0, 0), Rgb(0, 255, 0));
    EXPECT_EQ(c.At(5, 4), Rgb(0, 255, 0));
    EXPECT_EQ(c.At(2, 2), kWhite);
    // A one-pixel frame round a 6 by 5 box sets 6 + 6 + 3 + 3 = 18 pixels, and the inside stays
    // white.
    EXPECT_EQ(c.Inked().size(), 18u);
    ResetSystemColors();

    Canvas f(7, 6);
    GfxObject red = MakeBrush(kRed);
    FillRect(f.dc, Rect{0, 0, 3, 6}, red);
    DeleteObject(red);
    const auto before = f.Inked();
    // The focus rectangle partly covers the red strip, so the test also shows pixels that were not
    // white coming back unchanged.
    DrawFocusRect(f.dc, Rect{1, 1, 6, 5});
    EXPECT_NE(f.Inked(), before);
    EXPECT_NE(f.At(1, 1), f.At(2, 1));   // dotted
    // Drawing the same focus rectangle a second time must restore every pixel, the red ones
    // included.
    DrawFocusRect(f.dc, Rect{1, 1, 6, 5});
    EXPECT_EQ(f.Inked(), before);
    EXPECT_EQ(f.At(1, 1), kRed);
}

TEST(GfxDrawing, CopyBlitLeavesWhatLiesOutsideTheSourceAlone) {
    Canvas src(2, 2);
    FillRect(src.dc, Rect{0, 0, 2, 2}, StockObject(Stock::BlackBrush));
    Canvas dst(6, 6);
    // Destination (1, 1) maps to source (-1, -1), which lies outside the bitmap, so only
    // destination x and y 2 to 3, over source 0 to 1, change.
    CopyBlit(dst.dc, 1, 1, 4, 4, src.dc, -1, -1);
    EXPECT_EQ(dst.Inked(), (Points{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
}

// A one-to-one copy goes row by row; it must put down what the pixel-by-pixel blit does (a
// keyed blit whose key never occurs), with the source partly outside its bitmap and the
// destination cut by a clip and by its edge.
TEST(GfxDrawing, OneToOneCopyEqualsThePixelByPixelBlit) {
    Canvas src(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) SetPixel(src.dc, x, y, Rgb(x * 30, y * 40, 8));
    struct Case {
        int dx, dy, w, h, sx, sy;
    };
    // The cases are, in order: an exact copy, a source starting left of its bitmap, a destination
    // starting off the canvas, and a destination mostly beyond the canvas's right and bottom
    // edges.
    const Case cases[] = {{0, 0, 7, 5, 0, 0}, {3, 2, 9, 6, -2, 1}, {-2, -1, 6, 4, 3, 2}, {8, 7, 5, 5, 0, 0}};
    for (const Case& k : cases) {
        Canvas rows(10, 9), pixels(10, 9);
        // Both canvases get the same clip, so any difference between them comes from the blit
        // alone.
        IntersectClip(rows.dc, Rect{1, 1, 9, 8});
        IntersectClip(pixels.dc, Rect{1, 1, 9, 8});
        CopyBlit(rows.dc, k.dx, k.dy, k.w, k.h, src.dc, k.sx, k.sy);
        // The gradient's red channel never goes above 180, so the magenta key never matches and
        // every source pixel is copied.
        TransparentBlit(pixels.dc, k.dx, k.dy, k.w, k.h, src.dc, k.sx, k.sy, k.w, k.h, Rgb(255, 0, 255));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x) {
                EXPECT_EQ(rows.At(x, y), pixels.At(x, y)) << k.dx << "," << k.dy << " at " << x << "," << y;
                // Both ways take the source pixel under each clipped destination pixel of
                // the box, and leave what lies outside the source.
                const int fx = x - k.dx + k.sx, fy = y - k.dy + k.sy;
                // A pixel changes only if it lies in the clip, in the destination box, and over a
                // source pixel inside the 7 by 5 bitmap; every other pixel stays white.
                const bool copied = Rect{1, 1, 9, 8}.Contains(Point{x, y}) && x >= k.dx && x < k.dx + k.w &&
                                    y >= k.dy && y < k.dy + k.h && fx >= 0 && fx < 7 && fy >= 0 && fy < 5;
                EXPECT_EQ(rows.At(x, y), copied ? src.At(fx, fy) : kWhite) << k.dx << "," << k.dy << " at " << x << "," << y;
            }
    }
}

// A keyed blit at one to one, at every width from one pixel to past two vector steps: each
// destination pixel gets the source's, but keeps its own under the key's.
TEST(GfxDrawing, KeyedOneToOneBlitKeepsWhatLiesUnderTheKeyAtEveryWidth) {
    const Color key = Rgb(255, 0, 255);
    Canvas src(20, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 20; ++x) SetPixel(src.dc, x, y, (x * 7 + y) % 3 == 0 ? key : Rgb(x * 12, y * 100, 56));
    for (int w = 1; w <= 20; ++w) {
        Canvas dst(24, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 24; ++x) SetPixel(dst.dc, x, y, Rgb(0, x * 8, 200));
        // The key falls at every x where (x * 7 + y) is a multiple of 3, so each width from 1 to
        // 20 has keyed and unkeyed pixels mixed together.
        TransparentBlit(dst.dc, 2, 0, w, 2, src.dc, 0, 0, w, 2, key);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool copied = x >= 2 && x < 2 + w && src.At(x - 2, y) != key;
                // A kept pixel is compared after a trip through ColorToPixel and PixelToColor,
                // because the 16-bit bitmap cannot hold every channel value exactly.
                EXPECT_EQ(dst.At(x, y), copied ? src.At(x - 2, y) : PixelToColor(ColorToPixel(Rgb(0, x * 8, 200))))
                    << "width " << w << " at " << x << "," << y;
            }
    }
}

TEST(GfxDrawing, OverlappingCopyOnOneSurfaceActsThroughATemporary) {
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x) SetPixel(c.dc, x, 0, Rgb(x * 40, 0, 0));
    // Source and destination overlap, shifted one pixel to the right. A forward copy in place
    // would spread pixel 0 across the whole row; the expected values show each pixel taking its
    // left neighbour's old colour.
    CopyBlit(c.dc, 1, 0, 5, 1, c.dc, 0, 0);
    // Pixel 0 lies outside the destination, so it keeps its own colour, Rgb(0, 0, 0).
    EXPECT_EQ(c.At(0, 0), Rgb(0, 0, 0));
    for (int x = 1; x < 6; ++x) EXPECT_EQ(c.At(x, 0), PixelToColor(ColorToPixel(Rgb((x - 1) * 40, 0, 0)))) << x;
}

TEST(GfxDrawing, StretchIsExactAtIntegerZoomAndMirrorsWithNegativeExtents) {
    Canvas src(2, 2);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 1, kBlue);
    Canvas dst(4, 4);
    // At a zoom of exactly 2, each source pixel fills a 2 by 2 block, so destination (x, y)
    // matches source (x / 2, y / 2).
    StretchBlit(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;

    Canvas mirror(2, 2);
    // Source origin 2 with width -2 runs the source right to left, so red at (0, 0) lands at (1,
    // 0).
    StretchBlit(mirror.dc, 0, 0, 2, 2, src.dc, 2, 0, -2, 2);
    EXPECT_EQ(mirror.At(1, 0), kRed);
    EXPECT_EQ(mirror.At(0, 1), kBlue);
    Canvas flip(2, 2);
    StretchBlit(flip.dc, 0, 2, 2, -2, src.dc, 0, 0, 2, 2);   // a negative destination height flips too
    EXPECT_EQ(flip.At(0, 1), kRed);
    EXPECT_EQ(flip.At(1, 0), kBlue);

    Canvas none(2, 2);
    // A zero extent on either side draws nothing.
    StretchBlit(none.dc, 0, 0, 0, 2, src.dc, 0, 0, 2, 2);
    StretchBlit(none.dc, 0, 0, 2, 2, src.dc, 0, 0, 0, 2);
    EXPECT_TRUE(none.Inked().empty());

    // Shrinking by 2 samples the second pixel of each pair.
    Canvas wide(4, 1);
    SetPixel(wide.dc, 1, 0, kRed);
    SetPixel(wide.dc, 3, 0, kBlue);
    Canvas half(2, 1);
    // Shrinking by 2 samples the second pixel of each pair: source x 1 and 3.
    StretchBlit(half.dc, 0, 0, 2, 1, wide.dc, 0, 0, 4, 1);
    EXPECT_EQ(half.At(0, 0), kRed);
    EXPECT_EQ(half.At(1, 0), kBlue);
}

TEST(GfxDrawing, TransparentBlitSkipsTheKeyAndNeverReadsOutsideTheSource) {
    Canvas src(3, 1);
    // The source is black except for red at x 1.
    FillRect(src.dc, Rect{0, 0, 3, 1}, StockObject(Stock::BlackBrush));
    SetPixel(src.dc, 1, 0, kRed);
    Canvas dst(5, 1);
    // The key's low bits do not matter: only the 15 colour bits are compared.
    TransparentBlit(dst.dc, 0, 0, 5, 1, src.dc, 0, 0, 5, 1, Rgb(5, 6, 7));
    // Rgb(5, 6, 7) compares equal to black, so the black source pixels are skipped. Destination x
    // 3 and 4 fall past the 3-wide source and are left untouched, so only the red pixel is copied.
    EXPECT_EQ(dst.Inked(), (Points{{1, 0}}));
    EXPECT_EQ(dst.At(1, 0), kRed);

    Canvas raw(3, 1);
    // TransparentBlitPixel takes its key as a raw pixel value; 0x7C00 is the value red was stored
    // as earlier, so the red pixel is skipped and the two black ones are copied.
    TransparentBlitPixel(raw.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, 0x7C00);
    EXPECT_EQ(raw.Inked(), (Points{{0, 0}, {2, 0}}));
}

TEST(GfxObjects, HandlesFailHarmlesslyAndSelectedObjectsOutliveDeletion) {
    // Deleting a null handle or a stock object fails and changes nothing.
    EXPECT_FALSE(DeleteObject(GfxObject{}));
    EXPECT_FALSE(DeleteObject(StockObject(Stock::BlackPen)));
    GfxObject brush = MakeBrush(kRed);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));   // stale now
    EXPECT_EQ(KindOf(brush), ObjectKind::None);
    // A zero or negative size gives a null bitmap; MakeSection with these arguments also gives a
    // null object.
    EXPECT_FALSE(MakeBitmap(0, 5));
    EXPECT_FALSE(MakeBitmap(5, -1));
    EXPECT_FALSE(MakeSection(4, 4, 24, nullptr));

    // The count is taken before the canvas is made, so after the pen is freed one extra live
    // object is expected: the canvas's bitmap.
    const int live = LiveObjectCount();
    Canvas c(4, 4);
    GfxObject pen = MakePen(PenStyle::Solid, 1, kRed);
    GfxObject old = SelectObject(c.dc, pen);
    // Deleting a selected pen returns true but only marks it; the pen stays usable until it is
    // deselected, and SelectObject then still hands back the same handle.
    EXPECT_TRUE(DeleteObject(pen));        // deferred while selected
    MoveTo(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 2, 0);
    EXPECT_EQ(c.At(0, 0), kRed);           // still usable by the context
    EXPECT_FALSE(DeleteObject(pen));       // a second delete is not a second free
    EXPECT_EQ(SelectObject(c.dc, old), pen);
    EXPECT_EQ(KindOf(pen), ObjectKind::None);   // freed on deselection
    EXPECT_EQ(LiveObjectCount(), live + 1);     // only the canvas's bitmap is left

    // A fresh compatible bitmap is zero-filled (black).
    GfxObject b = MakeBitmap(2, 2);
    // Width and depth come from the bitmap info, and the first pixel of a fresh bitmap reads 0.
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(b, &info));
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.bitsPerPixel, 16);
    EXPECT_EQ(reinterpret_cast<std::uint16_t*>(info.bits)[0], 0);
    DeleteObject(b);

    // Calls on a deleted context fail.
    Dc dc = MakeMemoryDc(Dc{});
    // Once its context is deleted, a handle fails for drawing, for selection and for a second
    // delete.
    DeleteDc(dc);
    EXPECT_FALSE(DeleteDc(dc));
    EXPECT_FALSE(SetPixel(dc, 0, 0, 0));
    EXPECT_FALSE(SelectObject(dc, StockObject(Stock::BlackPen)));
}

TEST(GfxObjects, FontInfoKeepsTheCreationRecord) {
    // The spec passed to MakeFont is returned unchanged by GetFontSpec.
    FontSpec desc;
    desc.height = -17;
    desc.weight = 700;
    desc.face = "Tahoma";
    GfxObject font = MakeFont(desc);
    FontSpec back;
    ASSERT_TRUE(GetFontSpec(font, &back));
    EXPECT_EQ(back.height, -17);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.face, "Tahoma");
    DeleteObject(font);
    // After the font is deleted, the lookup fails.
    EXPECT_FALSE(GetFontSpec(font, &back));
}

}  // namespace
}  // namespace platform
