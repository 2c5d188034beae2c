#include "platform/gfx_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

// A blit at one to one without a key: each clipped row is one copy. Source columns and
// rows outside the source are left out, as the general blit leaves them.
void CopyUnscaled(Canvas& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy) {
    const int left = dx + dst.origin.x, top = dy + dst.origin.y;
    const Rect area{left + std::max(0, -sx), top + std::max(0, -sy), left + std::min(w, src.width - sx),
                    top + std::min(h, src.height - sy)};
    if (area.Empty()) return;
    for (const Rect& clip : dst.clip) {
        const Rect part = Intersect(area, clip);
        if (part.Empty()) continue;
        const std::size_t bytes = static_cast<std::size_t>(part.Width()) * sizeof(std::uint16_t);
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(dst.surface->Row(y) + part.left, src.Row(sy + (y - top)) + sx + (part.left - left), bytes);
    }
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
    Point p{x + c.origin.x, y + c.origin.y};
    for (const Rect& r : c.clip)
        if (r.Contains(p)) return true;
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
    for (const Rect& clip : c.clip) {
        Rect part = Intersect(s, clip);
        if (part.Empty()) continue;
        for (int y = part.top; y < part.bottom; ++y) std::fill_n(c.surface->Row(y) + part.left, part.Width(), pixel);
    }
}

void Stamp(Canvas& c, int x, int y, int w, int h, const std::uint8_t* mask, std::uint16_t pixel) {
    if (!c.surface || w <= 0 || h <= 0) return;
    const Rect box{x + c.origin.x, y + c.origin.y, x + c.origin.x + w, y + c.origin.y + h};
    for (const Rect& clip : c.clip) {
        Rect part = Intersect(box, clip);
        if (part.Empty()) continue;
        for (int sy = part.top; sy < part.bottom; ++sy) {
            const std::uint8_t* m = mask + static_cast<std::size_t>(sy - box.top) * w - box.left;
            std::uint16_t* row = c.surface->Row(sy);
            for (int sx = part.left; sx < part.right; ++sx)
                if (m[sx]) row[sx] = pixel;
        }
    }
}

void Line(Canvas& c, Point a, Point b, std::uint16_t pixel, Dash& dash) {
    // The walk below is Bresenham's: at step k of n it plots one pixel, moving one pixel
    // along the major axis every step and along the minor one where the line's rounding
    // says. A line may run far beyond the canvas (a grid circle of a deep zoom), so the
    // steps whose pixel could land inside the clip's bounds are worked out first, and the
    // walk starts at the first of them in the very state it would have reached there:
    // the same pixels and the same dash phase as a walk from a.
    const std::int64_t dx = std::abs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t dy = std::abs(static_cast<std::int64_t>(b.y) - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const std::int64_t n = std::max(dx, dy);
    if (n == 0) return;
    const int phase = dash.phase;
    auto endWith = [&] {
        if (dash.dashed) dash.phase = static_cast<int>((phase + n) % kDashPeriod);
    };
    if (!c.surface || c.clip.empty()) return endWith();
    Rect box = c.clip.front();
    for (const Rect& r : c.clip)
        box = Rect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    box = Rect{box.left - c.origin.x, box.top - c.origin.y, box.right - c.origin.x, box.bottom - c.origin.y};
    const bool xMajor = dx >= dy;
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
    const int majorSign = xMajor ? sx : sy, minorSign = xMajor ? sy : sx;
    // Steps whose coordinate starting at `start` and moving by `sign` lies in [lo, hi).
    auto span = [](int start, int sign, int lo, int hi) {
        const std::int64_t first = sign > 0 ? static_cast<std::int64_t>(lo) - start : static_cast<std::int64_t>(start) - (hi - 1);
        const std::int64_t last = sign > 0 ? static_cast<std::int64_t>(hi - 1) - start : static_cast<std::int64_t>(start) - lo;
        return std::pair<std::int64_t, std::int64_t>{first, last};
    };
    const int majorLo = xMajor ? box.left : box.top, majorHi = xMajor ? box.right : box.bottom;
    const int minorLo = xMajor ? box.top : box.left, minorHi = xMajor ? box.bottom : box.right;
    // Major steps: the major coordinate is start + sign * k.
    auto [k0, kLast] = span(majorStart, majorSign, majorLo, majorHi);
    std::int64_t from = std::max<std::int64_t>(k0, 0), to = std::min<std::int64_t>(kLast + 1, n);
    // Minor steps: after k steps the minor coordinate has moved floor((2 minor k + major) /
    // (2 major)) pixels, which never decreases with k.
    auto [j0, jLast] = span(minorStart, minorSign, minorLo, minorHi);
    if (jLast < 0 || (minor == 0 && j0 > 0)) return endWith();
    if (minor > 0) {
        using Wide = __int128;
        auto ceilDiv = [](Wide p, Wide q) { return p >= 0 ? (p + q - 1) / q : -((-p) / q); };
        const Wide twoMinor = 2 * static_cast<Wide>(minor);
        // minor steps >= j0  <=>  2 minor k + major >= 2 major j0
        const Wide kFirst = ceilDiv(2 * static_cast<Wide>(major) * j0 - major, twoMinor);
        // minor steps <= jLast  <=>  2 minor k + major < 2 major (jLast + 1)
        const Wide kEnd = ceilDiv(2 * static_cast<Wide>(major) * (jLast + 1) - major, twoMinor);
        if (kFirst > from) from = kFirst > n ? n : static_cast<std::int64_t>(kFirst);
        if (kEnd < to) to = kEnd < 0 ? 0 : static_cast<std::int64_t>(kEnd);
    }
    if (from >= to) return endWith();
    const std::int64_t minorSteps = static_cast<std::int64_t>(
        (2 * static_cast<__int128>(minor) * from + major) / (2 * static_cast<__int128>(major)));
    const std::int64_t xSteps = xMajor ? from : minorSteps, ySteps = xMajor ? minorSteps : from;
    std::int64_t err = dx - dy - dy * xSteps + dx * ySteps;
    std::int64_t x = a.x + sx * xSteps, y = a.y + sy * ySteps;
    dash.phase = dash.dashed ? static_cast<int>((phase + from) % kDashPeriod) : phase;
    for (std::int64_t k = from; k < to; ++k) {
        if (dash.Next()) PutPixel(c, static_cast<int>(x), static_cast<int>(y), pixel);
        const std::int64_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    endWith();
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
    if (!key && dw == sw && dh == sh && dw > 0 && dh > 0 && &src != dst.surface) {
        CopyUnscaled(dst, dx, dy, dw, dh, src, sx, sy);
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
