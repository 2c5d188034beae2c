#include "platform/gfx_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::gfx {
namespace {

// Dashed pens draw 4 pixels, then leave 2.
constexpr int kDashOn = 4;
constexpr int kDashPeriod = 6;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Inclusive span of row y of a rounded box, or false when the row is outside the box.
struct Span {
    int left;
    int right;
};

Span RowSpan(const Rect& box, double a, double b, int y) {
    if (a <= 0 || b <= 0) return Span{box.left, box.right - 1};
    const double py = y + 0.5;
    double dy = 0;
    if (py < box.top + b)
        dy = box.top + b - py;
    else if (py > box.bottom - b)
        dy = py - (box.bottom - b);
    double t = dy / b;
    double hw = a * std::sqrt(std::max(0.0, 1.0 - t * t));
    int left = static_cast<int>(std::ceil(box.left + a - hw - 0.5));
    // The middle column always belongs to the shape, so the box is touched on every row.
    left = std::min(left, box.left + (box.Width() - 1) / 2);
    left = std::max(left, box.left);
    return Span{left, box.right - 1 - (left - box.left)};
}

// The clip rectangles a drawing of `area` (surface coordinates) has to go through: only
// one when it lies wholly inside one (any other it meets would only be drawn the same
// again), which is most small drawings, such as the thousands of stars of a chart.
struct ClipParts {
    const Rect* first;
    const Rect* last;
    const Rect* begin() const { return first; }
    const Rect* end() const { return last; }
};

ClipParts ClipFor(const Canvas& c, const Rect& area) {
    const Rect* all = c.clip.data();
    const auto inside = [&](const Rect& r) {
        return area.left >= r.left && area.top >= r.top && area.right <= r.right && area.bottom <= r.bottom;
    };
    if (c.lastHit < c.clip.size() && inside(all[c.lastHit])) return ClipParts{all + c.lastHit, all + c.lastHit + 1};
    for (std::size_t i = 0; i < c.clip.size(); ++i)
        if (inside(all[i])) {
            c.lastHit = i;
            return ClipParts{all + i, all + i + 1};
        }
    return ClipParts{all, all + c.clip.size()};
}

// Eight pixels of a keyed blit in vector lanes: the source's, but the key's keep what was
// there. Source and destination are different surfaces.
using EightPixels = std::uint16_t __attribute__((vector_size(16)));
using EightMasks = std::int16_t __attribute__((vector_size(16)));

inline void KeyedEight(const std::uint16_t* from, std::uint16_t* to, std::uint16_t keyBits) {
    EightPixels f, t;
    std::memcpy(&f, from, sizeof f);
    std::memcpy(&t, to, sizeof t);
    const EightPixels keep = reinterpret_cast<EightPixels>(EightMasks((f & 0x7FFF) == keyBits));
    const EightPixels out = (t & keep) | (f & ~keep);
    std::memcpy(to, &out, sizeof out);
}

// Eight pixels of a stamp: the ink where the mask is set, what was there elsewhere.
using EightMaskBytes = std::uint8_t __attribute__((vector_size(8)));

inline void StampEight(const std::uint8_t* mask, std::uint16_t* to, std::uint16_t pixel) {
    EightMaskBytes m;
    std::memcpy(&m, mask, sizeof m);
    EightPixels t;
    std::memcpy(&t, to, sizeof t);
    const EightPixels set = reinterpret_cast<EightPixels>(EightMasks(__builtin_convertvector(m, EightPixels) != 0));
    const EightPixels out = (t & ~set) | (pixel & set);
    std::memcpy(to, &out, sizeof out);
}

// A blit at one to one: each clipped row is one copy, or without a key's pixels a loop
// over it (the chart's stars are such blits, thousands a redraw). Source columns and rows
// outside the source are left out, as the general blit leaves them.
void CopyUnscaled(Canvas& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy,
                  const std::uint16_t* key) {
    const int left = dx + dst.origin.x, top = dy + dst.origin.y;
    const Rect area{left + std::max(0, -sx), top + std::max(0, -sy), left + std::min(w, src.width - sx),
                    top + std::min(h, src.height - sy)};
    if (area.Empty()) return;
    for (const Rect& clip : ClipFor(dst, area)) {
        const Rect part = Intersect(area, clip);
        if (part.Empty()) continue;
        if (key) {
            const auto keyBits = static_cast<std::uint16_t>(*key & 0x7FFF);
            const int n = part.Width();
            for (int y = part.top; y < part.bottom; ++y) {
                const std::uint16_t* from = src.Row(sy + (y - top)) + sx + (part.left - left);
                std::uint16_t* to = dst.surface->Row(y) + part.left;
                if (n < 8) {
                    for (int i = 0; i < n; ++i) to[i] = (from[i] & 0x7FFF) == keyBits ? to[i] : from[i];
                    continue;
                }
                // Eight at a time, the last eight ending at the row's end: a pixel done twice
                // comes out the same, and a star's 13-pixel row takes two steps.
                for (int i = 0; i + 8 < n; i += 8) KeyedEight(from + i, to + i, keyBits);
                KeyedEight(from + n - 8, to + n - 8, keyBits);
            }
            continue;
        }
        const std::size_t bytes = static_cast<std::size_t>(part.Width()) * sizeof(std::uint16_t);
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(dst.surface->Row(y) + part.left, src.Row(sy + (y - top)) + sx + (part.left - left), bytes);
    }
}

// n pixels of a row, eight at a time: vector stores even at -O2, where a plain loop over
// 16-bit pixels is not vectorised (a chart's background is a quarter of a million pixels).
void FillRow(std::uint16_t* row, int n, std::uint16_t pixel) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) row[i + k] = pixel;
    for (; i < n; ++i) row[i] = pixel;
}

}  // namespace

bool Dash::Next() {
    if (!dashed) return true;
    bool on = phase < kDashOn;
    phase = (phase + 1) % kDashPeriod;
    return on;
}

Canvas WholeSurface(Surface& s) {
    Canvas c;
    c.surface = &s;
    if (s.Valid()) c.clip.push_back(Rect{0, 0, s.width, s.height});
    return c;
}

bool Visible(const Canvas& c, int x, int y) {
    const Point p{x + c.origin.x, y + c.origin.y};
    // Pixels drawn one by one mostly fall in the rectangle the one before fell in.
    if (c.lastHit < c.clip.size() && c.clip[c.lastHit].Contains(p)) return true;
    for (std::size_t i = 0; i < c.clip.size(); ++i)
        if (c.clip[i].Contains(p)) {
            c.lastHit = i;
            return true;
        }
    return false;
}

void PutPixel(Canvas& c, int x, int y, std::uint16_t pixel) {
    if (!c.surface || !Visible(c, x, y)) return;
    c.surface->Row(y + c.origin.y)[x + c.origin.x] = pixel;
}

bool GetPixel(const Canvas& c, int x, int y, std::uint16_t* pixel) {
    if (!c.surface || !Visible(c, x, y)) return false;
    *pixel = c.surface->Row(y + c.origin.y)[x + c.origin.x];
    return true;
}

void InvertPixel(Canvas& c, int x, int y) {
    if (!c.surface || !Visible(c, x, y)) return;
    std::uint16_t& p = c.surface->Row(y + c.origin.y)[x + c.origin.x];
    p = static_cast<std::uint16_t>(p ^ 0x7FFF);
}

void FillBox(Canvas& c, const Rect& r, std::uint16_t pixel) {
    if (!c.surface) return;
    Rect s{r.left + c.origin.x, r.top + c.origin.y, r.right + c.origin.x, r.bottom + c.origin.y};
    if (s.Empty()) return;
    for (const Rect& clip : ClipFor(c, s)) {
        Rect part = Intersect(s, clip);
        if (part.Empty()) continue;
        for (int y = part.top; y < part.bottom; ++y) FillRow(c.surface->Row(y) + part.left, part.Width(), pixel);
    }
}

void Stamp(Canvas& c, int x, int y, int w, int h, const std::uint8_t* mask, std::uint16_t pixel) {
    if (!c.surface || w <= 0 || h <= 0) return;
    const Rect box{x + c.origin.x, y + c.origin.y, x + c.origin.x + w, y + c.origin.y + h};
    for (const Rect& clip : ClipFor(c, box)) {
        Rect part = Intersect(box, clip);
        if (part.Empty()) continue;
        const int n = part.Width();
        for (int sy = part.top; sy < part.bottom; ++sy) {
            const std::uint8_t* m = mask + static_cast<std::size_t>(sy - box.top) * w + (part.left - box.left);
            std::uint16_t* row = c.surface->Row(sy) + part.left;
            if (n < 8) {
                for (int i = 0; i < n; ++i)
                    if (m[i]) row[i] = pixel;
                continue;
            }
            // Eight at a time, the last eight ending at the row's end (a pixel done twice
            // comes out the same).
            for (int i = 0; i + 8 < n; i += 8) StampEight(m + i, row + i, pixel);
            StampEight(m + n - 8, row + n - 8, pixel);
        }
    }
}

namespace {

// A line's walk (see Line): n steps from a, one pixel along the major axis at every step
// and one along the minor axis where the line's rounding says.
struct LineWalk {
    Point a;
    std::int64_t dx, dy;   // both not negative
    int sx, sy;            // 1 or -1
    std::int64_t n;        // steps: max(dx, dy)

    bool XMajor() const { return dx >= dy; }
    std::int64_t Major() const { return XMajor() ? dx : dy; }
    std::int64_t Minor() const { return XMajor() ? dy : dx; }
    // Minor-axis moves after k steps: floor((2 minor k + major) / (2 major)), which never
    // decreases with k.
    std::int64_t MinorMoves(std::int64_t k) const {
        if (Small(Minor()) && Small(k))
            return (2 * Minor() * k + Major()) / (2 * Major());
        return static_cast<std::int64_t>((2 * static_cast<__int128>(Minor()) * k + Major()) /
                                         (2 * static_cast<__int128>(Major())));
    }
    // Products of two such numbers, doubled, fit 64 bits: the common case needs no wider
    // division.
    static bool Small(std::int64_t v) { return v > -(std::int64_t{1} << 30) && v < (std::int64_t{1} << 30); }
    // The steps [from, to) whose pixel lies inside box (logical coordinates).
    std::pair<std::int64_t, std::int64_t> StepsInside(const Rect& box) const {
        const bool xMajor = XMajor();
        // Moves from `start` by `sign` that land in [lo, hi).
        auto moves = [](int start, int sign, int lo, int hi) {
            return sign > 0 ? std::pair<std::int64_t, std::int64_t>{std::int64_t{lo} - start, std::int64_t{hi} - 1 - start}
                            : std::pair<std::int64_t, std::int64_t>{std::int64_t{start} - (hi - 1), std::int64_t{start} - lo};
        };
        const auto [k0, k1] = xMajor ? moves(a.x, sx, box.left, box.right) : moves(a.y, sy, box.top, box.bottom);
        // Plain names, not a structured binding: the lambda below captures them.
        const auto minorRange = xMajor ? moves(a.y, sy, box.top, box.bottom) : moves(a.x, sx, box.left, box.right);
        const std::int64_t j0 = minorRange.first, j1 = minorRange.second;
        std::int64_t from = std::max<std::int64_t>(k0, 0), to = std::min<std::int64_t>(k1 + 1, n);
        const std::int64_t minor = Minor(), major = Major();
        if (j1 < 0 || (minor == 0 && j0 > 0)) return {0, 0};
        if (minor > 0) {
            // MinorMoves(k) >= j0  <=>  2 minor k + major >= 2 major j0, and
            // MinorMoves(k) <= j1  <=>  2 minor k + major < 2 major (j1 + 1).
            auto limit = [&](auto wide) {
                using Wide = decltype(wide);
                auto ceilDiv = [](Wide p, Wide q) { return p >= 0 ? (p + q - 1) / q : -((-p) / q); };
                const Wide first = ceilDiv(2 * Wide{major} * j0 - major, 2 * Wide{minor});
                const Wide end = ceilDiv(2 * Wide{major} * (j1 + 1) - major, 2 * Wide{minor});
                if (first > from) from = first > n ? n : static_cast<std::int64_t>(first);
                if (end < to) to = end < 0 ? 0 : static_cast<std::int64_t>(end);
            };
            if (Small(major) && Small(j0) && Small(j1 + 1))
                limit(std::int64_t{});
            else
                limit(__int128{});
        }
        return {from, to};
    }
};

}  // namespace

void Line(Canvas& c, Point a, Point b, std::uint16_t pixel, Dash& dash) {
    // Bresenham's walk, taken up only where it crosses a clip rectangle: a line may run far
    // beyond the canvas (a grid circle at a deep zoom), and pixel by pixel, with the clip
    // tested at each, it cost more than the rest of a chart. In each rectangle the walk
    // starts in the very state a walk from a reaches there: the same pixels, and the dash
    // pattern counted from a.
    LineWalk w{a, std::abs(std::int64_t{b.x} - a.x), std::abs(std::int64_t{b.y} - a.y), a.x < b.x ? 1 : -1,
               a.y < b.y ? 1 : -1, 0};
    w.n = std::max(w.dx, w.dy);
    if (w.n == 0) return;
    const int phase = dash.phase;
    // The segment's bounds, a and b both in: rectangles beside it are passed over at once.
    const Rect bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (c.surface) {
        // A segment lying inside one clip rectangle goes through that one alone (a far
        // reaching one, whose ends could not be moved to the surface, through them all).
        constexpr int kNear = 1 << 28;
        const bool near = bounds.left > -kNear && bounds.right < kNear && bounds.top > -kNear && bounds.bottom < kNear;
        const ClipParts parts = near ? ClipFor(c, Rect{bounds.left + c.origin.x, bounds.top + c.origin.y,
                                                       bounds.right + 1 + c.origin.x, bounds.bottom + 1 + c.origin.y})
                                     : ClipParts{c.clip.data(), c.clip.data() + c.clip.size()};
        for (const Rect& r : parts) {
            const Rect box{r.left - c.origin.x, r.top - c.origin.y, r.right - c.origin.x, r.bottom - c.origin.y};
            if (box.right <= bounds.left || box.left > bounds.right || box.bottom <= bounds.top ||
                box.top > bounds.bottom)
                continue;
            // Named, not bound: a lambda below uses them, which clang before 16 refuses for a
            // structured binding (the fuzz build is clang's).
            const std::pair<std::int64_t, std::int64_t> steps = w.StepsInside(box);
            const std::int64_t from = steps.first, to = steps.second;
            if (from >= to) continue;
            const std::int64_t minorMoves = w.MinorMoves(from);
            const std::int64_t xMoves = w.XMajor() ? from : minorMoves, yMoves = w.XMajor() ? minorMoves : from;
            std::int64_t err = w.dx - w.dy - w.dy * xMoves + w.dx * yMoves;
            const std::int64_t x = a.x + w.sx * xMoves, y = a.y + w.sy * yMoves;
            // The walk moves a pixel address: a step in x is one pixel, a step down a row
            // is a stride back (rows are stored bottom-up).
            std::uint16_t* at = c.surface->Row(static_cast<int>(y) + c.origin.y) + (x + c.origin.x);
            const std::ptrdiff_t xStep = w.sx;
            const std::ptrdiff_t yStep = -w.sy * static_cast<std::ptrdiff_t>(c.surface->stride / 2);
            const auto walk = [&](auto put) {
                // The address moves only to a pixel still to be drawn, never past the last.
                for (std::int64_t k = from;;) {
                    put(at);
                    if (++k == to) break;
                    const std::int64_t e2 = 2 * err;
                    std::ptrdiff_t move = 0;
                    if (e2 >= -w.dy) {
                        err -= w.dy;
                        move = xStep;
                    }
                    if (e2 <= w.dx) {
                        err += w.dx;
                        move += yStep;
                    }
                    at += move;
                }
            };
            if (dash.dashed) {
                int on = static_cast<int>((phase + from) % kDashPeriod);
                walk([&](std::uint16_t* p) {
                    if (on < kDashOn) *p = pixel;
                    if (++on == kDashPeriod) on = 0;
                });
            } else {
                walk([&](std::uint16_t* p) { *p = pixel; });
            }
        }
    }
    if (dash.dashed) dash.phase = static_cast<int>((phase + w.n) % kDashPeriod);
}

void RoundBox(Canvas& c, const Rect& box, int ew, int eh, const std::uint16_t* pen, const std::uint16_t* fill) {
    if (box.Empty() || (!pen && !fill)) return;
    const double a = std::min(std::abs(ew), box.Width()) / 2.0;
    const double b = std::min(std::abs(eh), box.Height()) / 2.0;
    for (int y = box.top; y < box.bottom; ++y) {
        Span cur = RowSpan(box, a, b, y);
        if (!pen) {
            FillBox(c, Rect{cur.left, y, cur.right + 1, y + 1}, *fill);
            continue;
        }
        const bool hasAbove = y > box.top, hasBelow = y + 1 < box.bottom;
        Span above = hasAbove ? RowSpan(box, a, b, y - 1) : Span{1, 0};
        Span below = hasBelow ? RowSpan(box, a, b, y + 1) : Span{1, 0};
        // Interior: inside this row and both neighbours, away from the row's ends.
        int inLeft = std::max({cur.left + 1, above.left, below.left});
        int inRight = std::min({cur.right - 1, above.right, below.right});
        if (!hasAbove || !hasBelow) inRight = inLeft - 1;
        if (inLeft > inRight) {
            FillBox(c, Rect{cur.left, y, cur.right + 1, y + 1}, *pen);
            continue;
        }
        FillBox(c, Rect{cur.left, y, inLeft, y + 1}, *pen);
        FillBox(c, Rect{inRight + 1, y, cur.right + 1, y + 1}, *pen);
        if (fill) FillBox(c, Rect{inLeft, y, inRight + 1, y + 1}, *fill);
    }
}

void Blit(Canvas& dst, int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw, int sh,
          const std::uint16_t* key) {
    if (!dst.surface || dw == 0 || dh == 0 || sw == 0 || sh == 0 || !src.Valid()) return;
    if (dw == sw && dh == sh && dw > 0 && dh > 0 && &src != dst.surface) {
        CopyUnscaled(dst, dx, dy, dw, dh, src, sx, sy, key);
        return;
    }
    const int aw = std::abs(dw), ah = std::abs(dh);
    std::vector<int> cols(aw), rows(ah);
    for (int i = 0; i < aw; ++i) {
        std::int64_t s = sx + FloorDiv((2 * static_cast<std::int64_t>(i) + 1) * sw, 2 * static_cast<std::int64_t>(aw));
        cols[i] = (s >= 0 && s < src.width) ? static_cast<int>(s) : -1;
    }
    for (int j = 0; j < ah; ++j) {
        std::int64_t s = sy + FloorDiv((2 * static_cast<std::int64_t>(j) + 1) * sh, 2 * static_cast<std::int64_t>(ah));
        rows[j] = (s >= 0 && s < src.height) ? static_cast<int>(s) : -1;
    }
    Surface snapshot;
    const Surface* from = &src;
    if (&src == dst.surface) {
        snapshot = src;
        from = &snapshot;
    }
    // Destination area in surface coordinates.
    const int left = (dw > 0 ? dx : dx + dw) + dst.origin.x;
    const int top = (dh > 0 ? dy : dy + dh) + dst.origin.y;
    const Rect area{left, top, left + aw, top + ah};
    const int keyBits = key ? (*key & 0x7FFF) : -1;
    for (const Rect& clip : dst.clip) {
        Rect part = Intersect(area, clip);
        if (part.Empty()) continue;
        for (int y = part.top; y < part.bottom; ++y) {
            const int j = dh > 0 ? y - top : ah - 1 - (y - top);
            if (rows[j] < 0) continue;
            const std::uint16_t* sp = from->Row(rows[j]);
            std::uint16_t* dp = dst.surface->Row(y);
            for (int x = part.left; x < part.right; ++x) {
                const int i = dw > 0 ? x - left : aw - 1 - (x - left);
                const int sc = cols[i];
                if (sc < 0) continue;
                const std::uint16_t p = sp[sc];
                if ((p & 0x7FFF) == keyBits) continue;
                dp[x] = p;
            }
        }
    }
}

}  // namespace platform::gfx
