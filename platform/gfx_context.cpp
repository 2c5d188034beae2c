/*
 * Keeps every device context in one table of records, handed out as a 64-bit handle whose low 32
 * bits are the slot index plus one and whose high 32 bits are the slot's generation, so Find
 * refuses a handle once its slot has been freed or reused. Each drawing call looks up the record,
 * asks CanvasOf for the surface, origin and clip in surface coordinates, which stay cached in the
 * record until the bitmap, the clip, the surface or the window stack changes, and passes the work
 * to the gfx raster routines. Selected pens, brushes, fonts and bitmaps are retained by Hold and
 * released in Free. Text is drawn with the face of the selected font, and an optional probe is
 * told where each line lands just before it is drawn.
 */
#include "platform/gfx_context.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/gfx_internal.h"
#include "platform/gfx_raster.h"
#include "platform/system_colors.h"
#include "platform/text_engine.h"
#include "platform/text_fonts.h"
#include "platform/window.h"

namespace platform {
namespace {

using gfx::Canvas;

// One slot of the table; generation outlives Free and NewDc so stale handles stay refused, and the
// canvas fields are a cache that only CanvasOf fills.
struct DcData {
    std::uint32_t generation = 1;
    bool alive = false;
    bool memory = false;
    Window window;
    // Set only by BeginPaint; CanvasOf cuts the window's visible rectangles to it before moving
    // them into surface coordinates.
    std::optional<Rect> paintArea;   // client coordinates, for BeginPaint contexts
    GfxObject bitmap, pen, brush, font;
    Color back = Rgb(255, 255, 255);
    Color text = 0;
    BackMode mode = BackMode::Opaque;
    Point position;
    bool hasClip = false;
    // Read only while hasClip is true; an empty list with hasClip true leaves an empty canvas
    // clip, so drawing lands nowhere.
    std::vector<Rect> clip;          // context coordinates
    // Where drawing lands, kept between calls while its surface, the window stack and the
    // context's own clip stay as they were (see CanvasOf).
    bool canvasKept = false;
    // Besides the surface pointer, the width and height are kept because a surface resized in
    // place keeps its address.
    std::uint64_t canvasStack = 0;
    const Surface* canvasSurface = nullptr;
    int canvasWidth = 0;
    int canvasHeight = 0;
    Canvas canvas;
};

// Slots are never removed, only reused, so indices in handles stay valid; emplace_back in NewDc
// may move the vector, so a DcData pointer from Find must not be kept across creating a context.
std::vector<DcData>& Table() {
    static std::vector<DcData> table;
    return table;
}

// Example: value (3 << 32) | 2 names slot 1 only while that slot is alive with generation 3; after
// Free bumps it to 4 the same value gives null. A low part of 0 or past the table is refused.
DcData* Find(Dc dc) {
    if (!dc) return nullptr;
    const std::uint64_t low = dc.value & 0xFFFFFFFFu;
    if (low == 0 || low > Table().size()) return nullptr;
    DcData& d = Table()[low - 1];
    if (!d.alive || d.generation != static_cast<std::uint32_t>(dc.value >> 32)) return nullptr;
    return &d;
}

// Retains the new object before releasing the old, so holding the object already in the slot never
// lets its count drop to zero in between.
void Hold(GfxObject& slot, GfxObject obj) {
    gfx::Retain(obj);
    gfx::Release(slot);
    slot = obj;
}

// Takes the first dead slot, or appends one. Example: slot 0 free with generation 5 yields the
// handle (5 << 32) | 1.
Dc NewDc(bool memory, Window w) {
    std::size_t index = 0;
    while (index < Table().size() && Table()[index].alive) ++index;
    if (index == Table().size()) Table().emplace_back();
    DcData& d = Table()[index];
    const std::uint32_t generation = d.generation;
    // Resetting the whole record drops any clip, paint area and kept canvas from the slot's last
    // use; only the generation is carried over.
    d = DcData{};
    d.generation = generation;
    d.alive = true;
    d.memory = memory;
    d.window = w;
    // The defaults are held like any selected object, so the releases in Free balance them.
    Hold(d.pen, StockObject(Stock::BlackPen));
    Hold(d.brush, StockObject(Stock::WhiteBrush));
    Hold(d.font, SystemFont(ScreenScale()));
    if (memory) Hold(d.bitmap, StockObject(Stock::DefaultBitmap));
    return Dc{(static_cast<std::uint64_t>(generation) << 32) | (index + 1)};
}

// The context's clip or bitmap changed: its canvas is worked out again. A new context,
// its paint area with it, starts from a fresh record that keeps none.
void ForgetCanvas(DcData& d) { d.canvasKept = false; }

// The generation wraps from its maximum to 1 rather than 0, keeping it nonzero as NewDc's fresh
// records start.
void Free(DcData& d) {
    gfx::Release(d.pen);
    gfx::Release(d.brush);
    gfx::Release(d.font);
    gfx::Release(d.bitmap);
    d.alive = false;
    d.clip.clear();
    if (++d.generation == 0) d.generation = 1;
}

// Rectangles the cut leaves empty are dropped, so an empty result means no visible part.
std::vector<Rect> IntersectAll(const std::vector<Rect>& a, const Rect& r) {
    std::vector<Rect> out;
    for (const Rect& x : a) {
        Rect i = Intersect(x, r);
        if (!i.Empty()) out.push_back(i);
    }
    return out;
}

Rect Shift(const Rect& r, Point by) { return Rect{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// Where a context's drawing lands now: its surface, origin and clip in surface terms; null
// when it has nowhere to draw. Every drawing call asks, so the answer is kept in the
// context until its bitmap or clip, or for a window the window stack, changes.
Canvas* CanvasOf(DcData& d) {
    // A memory context draws on its selected bitmap's surface; a window context on the window's
    // surface.
    Surface* surface = d.memory ? gfx::SurfaceOf(d.bitmap) : WindowSurface(d.window);
    if (!surface || !surface->Valid()) return nullptr;
    // Drawing on a window outside a paint still has to reach the screen.
    if (!d.memory) MarkScreenChanged();
    // Memory contexts use 0 so changes to the window stack never rebuild their canvas.
    const std::uint64_t stack = d.memory ? 0 : WindowStackGeneration();
    if (d.canvasKept && d.canvasStack == stack && d.canvasSurface == surface && d.canvasWidth == surface->width &&
        d.canvasHeight == surface->height)
        return &d.canvas;
    Canvas c;
    c.surface = surface;
    std::vector<Rect> base;
    if (d.memory) {
        // A bitmap's whole area is visible and its origin stays (0, 0).
        base.push_back(Rect{0, 0, c.surface->width, c.surface->height});
    } else {
        // Example: origin (10, 20), a visible rectangle {0, 0, 100, 50} and a paint area {5, 5,
        // 30, 30} give {15, 25, 40, 50} on the surface, then cut to the surface's bounds.
        c.origin = WindowOrigin(d.window);
        for (Rect r : WindowVisibleRects(d.window)) {
            if (d.paintArea) r = Intersect(r, *d.paintArea);
            r = Intersect(Shift(r, c.origin), Rect{0, 0, c.surface->width, c.surface->height});
            if (!r.Empty()) base.push_back(r);
        }
    }
    // Each application clip rectangle is moved into surface coordinates and cut against every base
    // rectangle; the pieces are joined into one list.
    if (d.hasClip) {
        for (const Rect& app : d.clip) {
            std::vector<Rect> part = IntersectAll(base, Shift(app, c.origin));
            c.clip.insert(c.clip.end(), part.begin(), part.end());
        }
    } else {
        c.clip = std::move(base);
    }
    // The key fields are written with the canvas so the next call can reuse it.
    d.canvas = std::move(c);
    d.canvasKept = true;
    d.canvasStack = stack;
    d.canvasSurface = surface;
    d.canvasWidth = surface->width;
    d.canvasHeight = surface->height;
    return &d.canvas;
}

// The source side of a blit: a surface and where the context's (0, 0) lies in it.
const Surface* SourceOf(DcData& d, Point* origin) {
    // The source side takes no clip: only its surface and the offset that turns context
    // coordinates into surface coordinates.
    if (d.memory) {
        *origin = Point{};
        return gfx::SurfaceOf(d.bitmap);
    }
    *origin = WindowOrigin(d.window);
    return WindowSurface(d.window);
}

gfx::PenData PenOfDc(const DcData& d) {
    // A pen handle without pen data draws with a default PenData.
    const gfx::PenData* p = gfx::PenOf(d.pen);
    return p ? *p : gfx::PenData{};
}

// Returns false only when there is nowhere to draw; a null pen draws nothing yet counts as
// success. Polyline passes one Dash to every segment, so whatever gfx::Line keeps in it carries
// over.
bool DrawLineWithPen(DcData& d, Point a, Point b, gfx::Dash& dash) {
    auto c = CanvasOf(d);
    if (!c) return false;
    const gfx::PenData pen = PenOfDc(d);
    if (pen.style == PenStyle::Null) return true;
    gfx::Line(*c, a, b, ColorToPixel(pen.color), dash);
    return true;
}

bool Shape(Dc dc, const Rect& r, int ew, int eh) {
    DcData* d = Find(dc);
    if (!d) return false;
    auto c = CanvasOf(*d);
    if (!c) return false;
    // Corners given in any order are normalised: {50, 40, 10, 0} becomes {10, 0, 50, 40}.
    Rect box{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
             std::max(r.top, r.bottom)};
    const gfx::PenData pen = PenOfDc(*d);
    const gfx::BrushData* brush = gfx::BrushOf(d->brush);
    std::uint16_t penPixel = ColorToPixel(pen.color);
    std::uint16_t fillPixel = brush ? ColorToPixel(brush->color) : 0;
    // A null pen leaves no outline, and a missing or hollow brush leaves no fill, by passing null
    // pixels to RoundBox.
    gfx::RoundBox(*c, box, ew, eh, pen.style == PenStyle::Null ? nullptr : &penPixel,
                  (!brush || brush->hollow) ? nullptr : &fillPixel);
    return true;
}

bool BlitBetween(Dc dst, int x, int y, int w, int h, Dc src, int sx, int sy, int sw, int sh,
                 const std::uint16_t* key) {
    DcData* d = Find(dst);
    DcData* s = Find(src);
    if (!d || !s) return false;
    auto c = CanvasOf(*d);
    Point origin;
    const Surface* from = SourceOf(*s, &origin);
    if (!c || !from) return false;
    // The source origin turns source context coordinates into source surface coordinates; for a
    // window that is its offset in the top-level surface.
    gfx::Blit(*c, x, y, w, h, *from, sx + origin.x, sy + origin.y, sw, sh, key);
    return true;
}

// Font and face of a context.
text::Face* FaceOfDc(const DcData& d, bool* symbol) {
    FontSpec desc;
    if (const FontSpec* f = gfx::FontOf(d.font)) desc = *f;
    // A font with no height gets the system height: at screen scale 2 that is -24.
    if (desc.height == 0) desc.height = -12 * ScreenScale();
    if (symbol) *symbol = text::IsSymbolSpec(desc);
    return text::FaceFor(desc);
}

// The width is the plain sum of glyph advances, with no kerning between pairs.
int Advance(text::Face* face, const std::u32string& chars) {
    int w = 0;
    for (char32_t ch : chars) w += text::GlyphOf(face, ch).advance;
    return w;
}

// The box of the ink of a line whose cell's top-left is at (x, y): each glyph's inked rows
// and columns (a glyph's bitmap may hold blank margins).
Rect InkBox(text::Face* face, const std::u32string& chars, int x, int y) {
    // A glyph's top is measured up from the baseline, so a row's y is baseline - top + row; a line
    // with no inked bit gives an empty Rect.
    const int baseline = y + text::MetricsOf(face).ascent;
    Rect ink{};
    int pen = x;
    for (char32_t ch : chars) {
        const text::Glyph& g = text::GlyphOf(face, ch);
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                if (!g.bits[static_cast<std::size_t>(row) * g.width + col]) continue;
                const Rect dot{pen + g.left + col, baseline - g.top + row, pen + g.left + col + 1,
                               baseline - g.top + row + 1};
                ink = ink.Empty() ? dot
                                  : Rect{std::min(ink.left, dot.left), std::min(ink.top, dot.top),
                                         std::max(ink.right, dot.right), std::max(ink.bottom, dot.bottom)};
            }
        pen += g.advance;
    }
    return ink;
}

// One probe for all contexts, called from DrawChars only while set.
TextProbe textProbe = nullptr;

// Tells the probe where a line drawn at (x, y) lands: the visible part of its cell, the
// pixel most of that part holds (the background colour when the cell is filled) and the
// pixels its glyphs' ink is about to cover.
void TellTextProbe(const Canvas& c, text::Face* face, const std::u32string& chars, int x, int y, const DcData& d) {
    const text::Metrics& m = text::MetricsOf(face);
    // The cell spans the line's advance and the font height, moved into surface coordinates.
    const Rect cell = Shift(Rect{x, y, x + Advance(face, chars), y + m.height}, c.origin);
    // The cell's pixels by value: a cell holds few colours.
    std::vector<std::pair<std::uint16_t, int>> counts;
    auto count = [&counts](std::uint16_t pixel) {
        for (auto& entry : counts)
            if (entry.first == pixel) {
                ++entry.second;
                return;
            }
        counts.emplace_back(pixel, 1);
    };
    Rect seen{};
    // Only the visible parts of the cell are counted; seen becomes their bounding box.
    for (const Rect& clip : c.clip) {
        const Rect part = Intersect(clip, cell);
        if (part.Empty()) continue;
        seen = seen.Empty() ? part
                            : Rect{std::min(seen.left, part.left), std::min(seen.top, part.top),
                                   std::max(seen.right, part.right), std::max(seen.bottom, part.bottom)};
        for (int py = part.top; py < part.bottom; ++py)
            for (int px = part.left; px < part.right; ++px) count(c.surface->Row(py)[px]);
    }
    // A line whose cell shows nowhere is not told to the probe.
    if (seen.Empty()) return;
    std::vector<Point> inked;
    int inkTotal = 0;
    const Rect inkBox = Shift(InkBox(face, chars, x, y), c.origin);
    int pen = x;
    const int baseline = y + m.ascent;
    for (char32_t ch : chars) {
        const text::Glyph& g = text::GlyphOf(face, ch);
        const Rect box = Shift(Rect{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.height},
                               c.origin);
        pen += g.advance;
        // inkTotal counts every inked bit of the glyph whether or not the clip lets it show.
        for (std::uint8_t bit : g.bits) inkTotal += bit != 0;
        for (const Rect& clip : c.clip) {
            const Rect part = Intersect(clip, box);
            // An empty intersection gives empty loops, so only clipped-in inked pixels are listed,
            // in surface coordinates.
            for (int py = part.top; py < part.bottom; ++py)
                for (int px = part.left; px < part.right; ++px)
                    if (g.bits[static_cast<std::size_t>(py - box.top) * g.width + (px - box.left)])
                        inked.push_back(Point{px, py});
        }
    }
    // The ground is what most of the cell holds besides the ink: a text drawn again over
    // itself covers part of it with its own colour. A cell all but filled with that colour
    // is a text drawn in its ground's colour.
    const std::uint16_t ink = ColorToPixel(d.text);
    int total = 0, inkCount = 0;
    for (const auto& [pixel, n] : counts) total += n, inkCount += pixel == ink ? n : 0;
    std::uint16_t ground = ink;
    // Example: in a 100-pixel cell, 85 ink pixels give 425 ≥ 400, so the ground stays the ink; 70
    // give 350 < 400, so the most common other pixel is taken, ties going to the lower pixel
    // value.
    if (inkCount * 5 < total * 4) {
        int most = -1;
        for (const auto& [pixel, n] : counts)
            if (pixel != ink && (n > most || (n == most && pixel < ground))) ground = pixel, most = n;
    }
    // In opaque mode the cell is filled with the background before the glyphs, so that colour is
    // the ground whatever the pixels held.
    if (d.mode == BackMode::Opaque) ground = ColorToPixel(d.back);
    textProbe(TextLanding{chars, c.surface, seen, ink, ground, std::move(inked), inkTotal, inkBox});
}

void DrawChars(Canvas& c, text::Face* face, const std::u32string& chars, int x, int y, const DcData& d) {
    const text::Metrics& m = text::MetricsOf(face);
    // The probe runs before the fill and the glyphs, so it sees the pixels this line is about to
    // cover.
    if (textProbe) TellTextProbe(c, face, chars, x, y, d);
    if (d.mode == BackMode::Opaque) gfx::FillBox(c, Rect{x, y, x + Advance(face, chars), y + m.height}, ColorToPixel(d.back));
    const std::uint16_t ink = ColorToPixel(d.text);
    const int baseline = y + m.ascent;
    int pen = x;
    for (char32_t ch : chars) {
        const text::Glyph& g = text::GlyphOf(face, ch);
        // Each glyph is stamped at its bitmap's top-left, offset by its left bearing from the pen
        // and by its top from the baseline.
        gfx::Stamp(c, pen + g.left, baseline - g.top, g.width, g.height, g.bits.data(), ink);
        pen += g.advance;
    }
}

// Splits a paragraph into lines no wider than `width`, breaking at blanks; a word wider
// than the line stands alone on its line.
void WrapParagraph(text::Face* face, const std::u32string& para, int width, std::vector<std::u32string>& lines) {
    std::size_t start = 0;
    const std::size_t n = para.size();
    if (n == 0) {
        lines.emplace_back();
        return;
    }
    // Example with width 50, words of 30 and a blank of 5: "aa bb" takes "aa" (30), then " bb"
    // would make 65 > 50, so the line is "aa" and the next starts at "bb".
    while (start < n) {
        std::size_t pos = start;
        std::size_t lastFit = std::u32string::npos;
        int w = 0;
        while (pos < n) {
            // The next word and the blanks before it.
            std::size_t wordEnd = pos;
            while (wordEnd < n && para[wordEnd] == U' ') ++wordEnd;
            while (wordEnd < n && para[wordEnd] != U' ') ++wordEnd;
            const int add = Advance(face, para.substr(pos, wordEnd - pos));
            // lastFit is npos until the first word is taken, so a word wider than the line is
            // still placed instead of looping forever.
            if (lastFit != std::u32string::npos && w + add > width) break;
            w += add;
            lastFit = wordEnd;
            pos = wordEnd;
        }
        std::u32string line = para.substr(start, lastFit - start);
        while (!line.empty() && line.back() == U' ') line.pop_back();
        lines.push_back(std::move(line));
        start = lastFit;
        while (start < n && para[start] == U' ') ++start;
    }
}

}  // namespace

// "&&" becomes "&", "&x" becomes "x" (a lone "&" at the end is dropped).
std::string StripPrefixes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out.push_back(text[i]);
    }
    return out;
}

Dc BeginPaint(Window w, Rect* updateArea) {
    // With no surface it returns before taking the update area, so the window stays invalid.
    if (!WindowSurface(w)) return Dc{};
    bool erase = false;
    Rect area = TakeUpdateRect(w, &erase);
    if (updateArea) *updateArea = area;
    Dc dc = NewDc(false, w);
    Find(dc)->paintArea = area;
    // The context's handle travels as the WParam; DefaultErase recognises it through Find and
    // draws into it.
    if (erase) SendMessage(w, kMsgEraseBackground, static_cast<WParam>(dc.value), 0);
    return dc;
}

// Used by ReleaseDc too; the window argument is never read, and memory contexts are refused.
bool EndPaint(Window, Dc dc) {
    DcData* d = Find(dc);
    if (!d || d->memory) return false;
    Free(*d);
    return true;
}

Dc GetWindowDc(Window w) {
    if (!WindowSurface(w)) return Dc{};
    return NewDc(false, w);
}

bool ReleaseDc(Window, Dc dc) { return EndPaint(Window{}, dc); }

// The argument is not read; each memory context starts on the default bitmap.
Dc MakeMemoryDc(Dc) { return NewDc(true, Window{}); }

// Window contexts are refused here; they end through EndPaint or ReleaseDc.
bool DeleteDc(Dc dc) {
    DcData* d = Find(dc);
    if (!d || !d->memory) return false;
    Free(*d);
    return true;
}

Window WindowOfDc(Dc dc) {
    DcData* d = Find(dc);
    return d ? d->window : Window{};
}

GfxObject SelectObject(Dc dc, GfxObject obj) {
    DcData* d = Find(dc);
    if (!d) return GfxObject{};
    GfxObject* slot = nullptr;
    switch (KindOf(obj)) {
        case ObjectKind::Pen: slot = &d->pen; break;
        case ObjectKind::Brush: slot = &d->brush; break;
        case ObjectKind::Font: slot = &d->font; break;
        case ObjectKind::Bitmap:
            // A bitmap into a window context is refused; only a bitmap change makes the canvas be
            // worked out again.
            if (!d->memory) return GfxObject{};
            slot = &d->bitmap;
            ForgetCanvas(*d);
            break;
        default: return GfxObject{};
    }
    GfxObject previous = *slot;
    // The previous object may go away on release (a deferred delete); its handle is
    // still what the caller needs to see, and is then stale.
    Hold(*slot, obj);
    return previous;
}

// The handle is returned without being retained; it stays in use only while selected.
GfxObject CurrentObject(Dc dc, ObjectKind kind) {
    DcData* d = Find(dc);
    if (!d) return GfxObject{};
    switch (kind) {
        case ObjectKind::Pen: return d->pen;
        case ObjectKind::Brush: return d->brush;
        case ObjectKind::Font: return d->font;
        case ObjectKind::Bitmap: return d->bitmap;
        default: return GfxObject{};
    }
}

Color SetBackColor(Dc dc, Color c) {
    DcData* d = Find(dc);
    if (!d) return kNoColor;
    Color old = d->back;
    // Only 24 bits are kept, so kNoColor can never be stored as a colour.
    d->back = c & 0xFFFFFF;
    return old;
}

Color SetTextColor(Dc dc, Color c) {
    DcData* d = Find(dc);
    if (!d) return kNoColor;
    Color old = d->text;
    d->text = c & 0xFFFFFF;
    return old;
}

BackMode SetBackMode(Dc dc, BackMode m) {
    DcData* d = Find(dc);
    // A failure answers Opaque, which cannot be told from a previous opaque mode.
    if (!d) return BackMode::Opaque;
    BackMode old = d->mode;
    d->mode = m;
    return old;
}

Color BackColor(Dc dc) {
    DcData* d = Find(dc);
    return d ? d->back : kNoColor;
}

Color TextColor(Dc dc) {
    DcData* d = Find(dc);
    return d ? d->text : kNoColor;
}

// The first call sets the clip to r, with an empty r leaving drawing nowhere; later calls cut the
// existing rectangles to r.
bool IntersectClip(Dc dc, const Rect& r) {
    DcData* d = Find(dc);
    if (!d) return false;
    ForgetCanvas(*d);
    if (!d->hasClip) {
        d->clip.clear();
        if (!r.Empty()) d->clip.push_back(r);
        d->hasClip = true;
    } else {
        d->clip = IntersectAll(d->clip, r);
    }
    return true;
}

bool SelectClip(Dc dc, GfxObject region) {
    DcData* d = Find(dc);
    if (!d) return false;
    ForgetCanvas(*d);
    // A null region removes the application clip, leaving only the window's visible area or the
    // bitmap's bounds.
    if (!region) {
        d->hasClip = false;
        d->clip.clear();
        return true;
    }
    const std::vector<Rect>* rects = gfx::RegionOf(region);
    if (!rects) return false;
    // The region's rectangles are copied, so later changes to the region do not reach this
    // context.
    d->clip = *rects;
    d->hasClip = true;
    return true;
}

// The bounding box of the canvas clip, window visibility and paint area included, moved back from
// surface to context coordinates.
Rect ClipBox(Dc dc) {
    DcData* d = Find(dc);
    if (!d) return Rect{};
    auto c = CanvasOf(*d);
    if (!c || c->clip.empty()) return Rect{};
    Rect box = c->clip.front();
    for (const Rect& r : c->clip) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return Shift(box, Point{-c->origin.x, -c->origin.y});
}

bool SetPixel(Dc dc, int x, int y, Color color) {
    DcData* d = Find(dc);
    if (!d) return false;
    auto c = CanvasOf(*d);
    // A pixel outside the clip fails rather than being skipped silently.
    if (!c || !gfx::Visible(*c, x, y)) return false;
    gfx::PutPixel(*c, x, y, ColorToPixel(color));
    return true;
}

Color GetPixel(Dc dc, int x, int y) {
    DcData* d = Find(dc);
    if (!d) return kNoColor;
    auto c = CanvasOf(*d);
    std::uint16_t p;
    if (!c || !gfx::GetPixel(*c, x, y, &p)) return kNoColor;
    return PixelToColor(p);
}

bool MoveTo(Dc dc, int x, int y, Point* previous) {
    DcData* d = Find(dc);
    if (!d) return false;
    if (previous) *previous = d->position;
    d->position = Point{x, y};
    return true;
}

// The current position moves to the end point even when there is nowhere to draw.
bool LineTo(Dc dc, int x, int y) {
    DcData* d = Find(dc);
    if (!d) return false;
    gfx::Dash dash;
    dash.dashed = PenOfDc(*d).style == PenStyle::Dash;
    bool ok = DrawLineWithPen(*d, d->position, Point{x, y}, dash);
    d->position = Point{x, y};
    return ok;
}

// Stops at the first segment that cannot be drawn; the current position is neither read nor
// changed.
bool Polyline(Dc dc, const Point* points, int count) {
    DcData* d = Find(dc);
    if (!d || !points || count < 2) return false;
    gfx::Dash dash;
    dash.dashed = PenOfDc(*d).style == PenStyle::Dash;
    for (int i = 1; i < count; ++i)
        if (!DrawLineWithPen(*d, points[i - 1], points[i], dash)) return false;
    return true;
}

// The brush passed is used, not the selected one; a hollow brush draws nothing yet succeeds.
bool FillRect(Dc dc, const Rect& r, GfxObject brush) {
    DcData* d = Find(dc);
    const gfx::BrushData* b = gfx::BrushOf(brush);
    if (!d || !b) return false;
    auto c = CanvasOf(*d);
    if (!c) return false;
    if (!b->hollow) gfx::FillBox(*c, r, ColorToPixel(b->color));
    return true;
}

bool RoundRect(Dc dc, const Rect& r, int ellipseWidth, int ellipseHeight) {
    return Shape(dc, r, ellipseWidth, ellipseHeight);
}

// An ellipse is a rounded box whose rounding is the whole box.
bool Ellipse(Dc dc, const Rect& r) { return Shape(dc, r, std::abs(r.Width()), std::abs(r.Height())); }

bool DrawEdge(Dc dc, const Rect& r) {
    DcData* d = Find(dc);
    if (!d) return false;
    auto c = CanvasOf(*d);
    if (!c) return false;
    if (r.Empty()) return true;
    // The four one-pixel strips overlap at the corners, which is harmless since they share one
    // colour.
    const std::uint16_t p = ColorToPixel(SystemColor(kColorWindowFrame));
    gfx::FillBox(*c, Rect{r.left, r.top, r.right, r.top + 1}, p);
    gfx::FillBox(*c, Rect{r.left, r.bottom - 1, r.right, r.bottom}, p);
    gfx::FillBox(*c, Rect{r.left, r.top, r.left + 1, r.bottom}, p);
    gfx::FillBox(*c, Rect{r.right - 1, r.top, r.right, r.bottom}, p);
    return true;
}

bool DrawFocusRect(Dc dc, const Rect& r) {
    DcData* d = Find(dc);
    if (!d) return false;
    auto c = CanvasOf(*d);
    if (!c) return false;
    if (r.Empty()) return true;
    // Each edge pixel is visited once, so the corners are not inverted twice.
    auto dot = [&](int x, int y) {
        // The pattern depends only on x + y, so a second call inverts the same pixels and restores
        // them.
        if (((x + y) & 1) == 0) gfx::InvertPixel(*c, x, y);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // Guards keep a one-pixel-high or one-pixel-wide rectangle from visiting its only row or
        // column twice.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return true;
}

bool CopyBlit(Dc dst, int x, int y, int w, int h, Dc src, int sx, int sy) {
    // Negative extents are refused here, whereas StretchBlit passes them on to mirror.
    if (w < 0 || h < 0) return false;
    return BlitBetween(dst, x, y, w, h, src, sx, sy, w, h, nullptr);
}

bool StretchBlit(Dc dst, int x, int y, int w, int h, Dc src, int sx, int sy, int sw, int sh) {
    return BlitBetween(dst, x, y, w, h, src, sx, sy, sw, sh, nullptr);
}

bool TransparentBlit(Dc dst, int x, int y, int w, int h, Dc src, int sx, int sy, int sw, int sh, Color key) {
    // The key is compared as a pixel, so colours that map to the same pixel are all skipped.
    const std::uint16_t k = ColorToPixel(key);
    return BlitBetween(dst, x, y, w, h, src, sx, sy, sw, sh, &k);
}

bool TransparentBlitPixel(Dc dst, int x, int y, int w, int h, Dc src, int sx, int sy, int sw, int sh,
                          std::uint16_t key) {
    return BlitBetween(dst, x, y, w, h, src, sx, sy, sw, sh, &key);
}

bool TextOut(Dc dc, int x, int y, std::string_view text) {
    DcData* d = Find(dc);
    if (!d) return false;
    auto c = CanvasOf(*d);
    if (!c) return false;
    bool symbol = false;
    text::Face* face = FaceOfDc(*d, &symbol);
    if (!face) return false;
    // "&" prefixes are drawn as they stand here; only TextInkBox and DrawTextIn strip them.
    DrawChars(*c, face, DecodeProgramText(text, symbol), x, y, *d);
    return true;
}

Extent TextExtent(Dc dc, std::string_view text) {
    DcData* d = Find(dc);
    if (!d) return Extent{};
    bool symbol = false;
    text::Face* face = FaceOfDc(*d, &symbol);
    if (!face) return Extent{};
    // The width uses the text unstripped, as TextOut draws it.
    return Extent{Advance(face, DecodeProgramText(text, symbol)), text::MetricsOf(face).height};
}

Rect TextInkBox(Dc dc, std::string_view text) {
    DcData* d = Find(dc);
    if (!d) return Rect{};
    bool symbol = false;
    text::Face* face = FaceOfDc(*d, &symbol);
    if (!face) return Rect{};
    return InkBox(face, DecodeProgramText(StripPrefixes(text), symbol), 0, 0);
}

TextMetrics GetTextMetrics(Dc dc) {
    DcData* d = Find(dc);
    if (!d) return TextMetrics{};
    text::Face* face = FaceOfDc(*d, nullptr);
    const text::Metrics& m = text::MetricsOf(face);
    return TextMetrics{m.height, m.ascent, m.descent, m.averageWidth};
}

int DrawTextIn(Dc dc, std::string_view text, const Rect& r, unsigned flags) {
    DcData* d = Find(dc);
    if (!d) return 0;
    bool symbol = false;
    text::Face* face = FaceOfDc(*d, &symbol);
    if (!face) return 0;
    // Prefixes are stripped before decoding, so the widths below match what is drawn.
    const std::u32string chars = DecodeProgramText(StripPrefixes(text), symbol);
    std::vector<std::u32string> lines;
    if (flags & kTextSingleLine) {
        std::u32string one;
        for (char32_t ch : chars)
            if (ch != U'\r' && ch != U'\n') one.push_back(ch);
        lines.push_back(std::move(one));
    } else {
        std::size_t start = 0;
        while (true) {
            std::size_t nl = chars.find(U'\n', start);
            std::u32string para = chars.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
            // A "\r" before a "\n" is dropped, so "\r\n" ends a line like "\n".
            if (!para.empty() && para.back() == U'\r') para.pop_back();
            if (flags & kTextWordBreak)
                WrapParagraph(face, para, r.Width(), lines);
            else
                lines.push_back(std::move(para));
            if (nl == std::u32string::npos) break;
            start = nl + 1;
        }
    }
    // The height counts every line, wrapped ones included, whether or not anything shows.
    const int lineHeight = text::MetricsOf(face).height;
    const int total = lineHeight * static_cast<int>(lines.size());
    const Canvas* kept = CanvasOf(*d);
    // The height is returned even when the context has nowhere to draw.
    if (!kept) return total;
    // The clip is narrowed on a copy, so the kept canvas and the context's own clip stay as they
    // were.
    Canvas boxed = *kept;
    boxed.clip = IntersectAll(kept->clip, Shift(r, kept->origin));
    Canvas* c = &boxed;
    int y = r.top;
    // Example: top 0, height 20 and line height 13 put the line at y = 3.
    if ((flags & kTextSingleLine) && (flags & kTextVCenter)) y = r.top + (r.Height() - lineHeight) / 2;
    for (const std::u32string& line : lines) {
        int x = r.left;
        // Each line is centred on its own width; a line wider than r starts left of r.left and is
        // cut by the clip.
        if (flags & kTextCenter) x = r.left + (r.Width() - Advance(face, line)) / 2;
        DrawChars(*c, face, line, x, y, *d);
        y += lineHeight;
    }
    return total;
}

int ScreenDpi() { return 96 * ScreenScale(); }

TextProbe SetTextProbe(TextProbe probe) {
    const TextProbe previous = textProbe;
    textProbe = probe;
    return previous;
}

namespace {

// Beginning and ending a paint validates the window's invalid area, erasing it first when asked.
void DefaultPaint(Window w) {
    Dc dc = BeginPaint(w, nullptr);
    EndPaint(w, dc);
}

LResult DefaultErase(Window w, WParam dcValue) {
    Dc dc{static_cast<std::uint64_t>(dcValue)};
    // A WParam that is no live context gets a window context of its own, released afterwards.
    const bool own = !Find(dc);
    if (own) dc = GetWindowDc(w);
    const int index = GetWindowKind(w) == WindowKind::Dialog ? kColorButtonFace : kColorWindow;
    GfxObject brush = MakeBrush(SystemColor(index));
    FillRect(dc, GetClientRect(w), brush);
    DeleteObject(brush);
    if (own) ReleaseDc(w, dc);
    return 1;
}

// Runs during static initialisation; C++ leaves its order relative to other files' statics
// unspecified.
const bool painterInstalled = (InstallDefaultPainters(), true);

}  // namespace

void InstallDefaultPainters() {
    DefaultPainters painters;
    painters.paint = DefaultPaint;
    painters.erase = DefaultErase;
    SetDefaultPainters(painters);
}

// Counts slots still alive, window and memory contexts alike.
int LiveDcCount() {
    int n = 0;
    for (const DcData& d : Table())
        if (d.alive) ++n;
    return n;
}

}  // namespace platform
