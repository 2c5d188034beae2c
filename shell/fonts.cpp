#include "shell/fonts.h"
#include "core/angle_units.h"
#include "shell/fonts_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/gfx_context.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text_fonts.h"
#include "platform/window.h"
#include "core/report.h"
#include "shell/colour_scheme.h"
#include "shell/draw_primitives.h"
#include "core/settings.h"

using platform::Color;
using platform::GfxObject;
using platform::Rect;
using platform::Rgb;

FontSet fontSet;
GfxObject symbolStdFont;
GfxObject symbolSmallFont;
int textTransparent = 1;
IconStrip symbolStrip;
IconStrip toolStrip;

namespace {

constexpr int kMaxChars = 255;
constexpr int kToolIcon = 21;

int NightMode() { return preferences.word[pref::nightMode]; }

bool UnitScale() { return static_cast<int>(screenScale.horizontal) == 1; }

std::string SymbolFilePath() { return platform::ResolvePath(kSymbolFontPath).string(); }

// The text a string function draws: at most `count` characters, at most 255.
std::string_view Cut(const char* text, int count) {
    if (!text || count <= 0) return {};
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(count) && n < kMaxChars && text[n]) ++n;
    return std::string_view(text, n);
}

GfxObject MakeSetFont(int height, int weight, bool symbol, const std::string& face) {
    platform::FontSpec desc;
    desc.height = height;
    desc.weight = weight;
    if (symbol) {
        desc.face = "symbol";
        desc.charset = platform::kSymbolCharset;
    } else {
        desc.face = face;
    }
    return platform::MakeFont(desc);
}

void MakeFontSet() {
    platform::FontSpec system;
    if (!platform::GetFontSpec(platform::CurrentObject(drawState.dc, platform::ObjectKind::Font), &system))
        platform::GetFontSpec(platform::SystemFont(platform::ScreenScale()), &system);
    const int h0 = system.height;
    const int small = UnitScale() ? 80 : 75;
    const int normal = UnitScale() ? 95 : 90;
    const int w = system.weight;
    GfxObject* f = fontSet.fonts;
    f[0] = MakeSetFont(h0 * normal / 100, w, false, system.face);
    f[1] = MakeSetFont(h0, 700, false, system.face);
    f[2] = MakeSetFont(h0 * small / 100, w, false, system.face);
    f[3] = MakeSetFont(h0 * small / 100, 700, false, system.face);
    f[4] = MakeSetFont(h0 * normal / 100, w, false, system.face);
    f[5] = MakeSetFont(h0 * normal / 100, 700, false, system.face);

    fontSet.symbolFileAdded = AddFontFile(SymbolFilePath()) > 0;
    fontSet.ownSymbolStd = fontSet.ownSymbolSmall = false;
    if (!fontSet.symbolFileAdded) {
        ShowMessage("Symbol Font not found.", "");
        f[6] = f[0];
        f[7] = f[2];
    } else {
        f[6] = MakeSetFont(h0, 400, true, "");
        fontSet.ownSymbolStd = static_cast<bool>(f[6]);
        if (!f[6]) {
            ShowMessage("Can't create symbolStdFont", "");
            f[6] = f[0];
        }
        f[7] = MakeSetFont(h0 * small / 100, 400, true, "");
        fontSet.ownSymbolSmall = static_cast<bool>(f[7]);
        if (!f[7]) {
            ShowMessage("Can't create symbolSmallFont", "");
            f[7] = f[2];
        }
    }
    symbolStdFont = f[6];
    symbolSmallFont = f[7];
    fontSet.made = true;
}

void FreeStrip(IconStrip& s) {
    DeleteOffscreen(s.strip);
    s = IconStrip{};
}

bool LoadSymbolStrip() {
    if (symbolStrip.strip) return true;
    const bool unit = UnitScale();
    symbolStrip.strip = LoadBitmap16(unit ? 3999 : 4111);
    if (!symbolStrip.strip) return false;
    symbolStrip.strip->transparentColour = 0;
    symbolStrip.cell = unit ? 18 : 29;
    symbolStrip.half = unit ? 9 : 14;
    return true;
}

// The steps a line too wide for its room is drawn smaller by, in fifteenths of the height.
constexpr int kFittingSteps[3] = {15, 12, 10};

// Runs `use` with the dc's font at the first step where `fits` holds (the last step when
// none does).
template <typename Fits, typename Use>
void AtFittingSize(platform::Dc dc, Fits fits, Use use) {
    platform::FontSpec spec;
    const GfxObject font = platform::CurrentObject(dc, platform::ObjectKind::Font);
    if (fits() || !platform::GetFontSpec(font, &spec)) {
        use();
        return;
    }
    // A font of height 0 has the system font's size: its cell height stands for it.
    const int height = spec.height != 0 ? spec.height : platform::GetTextMetrics(dc).height;
    for (std::size_t i = 1; i < std::size(kFittingSteps); ++i) {
        spec.height = height * kFittingSteps[i] / 15;
        const GfxObject smaller = platform::MakeFont(spec);
        if (!smaller) break;
        const GfxObject previous = platform::SelectObject(dc, smaller);
        const bool done = fits() || i + 1 == std::size(kFittingSteps);
        if (done) use();
        platform::SelectObject(dc, previous);
        platform::DeleteObject(smaller);
        if (done) return;
    }
    use();
}

// The rows a line's ink takes from its cell's top in the dc's font: the line's own and those
// of the font's tall letters and descenders, so that lines in boxes of one height share a
// baseline whatever letters they hold.
// `left` is where the line's own ink starts from its pen (0 for a line without ink).
struct InkRows {
    int top = 0, bottom = 0;
    int left = 0;
};
InkRows LineInkRows(platform::Dc dc, std::string_view text) {
    const Rect letters = platform::TextInkBox(dc, "dlfgjpqy");
    const Rect own = platform::TextInkBox(dc, text);
    if (own.Empty()) return InkRows{letters.top, letters.bottom, own.left};
    if (letters.Empty()) return InkRows{own.top, own.bottom, own.left};
    return InkRows{std::min(letters.top, own.top), std::max(letters.bottom, own.bottom), own.left};
}

// Where a line's cell starts in `r` so that its ink shows whole in `area`: where DrawTextIn
// puts it (the cell centred with kTextVCenter, else at the top) when the ink shows whole
// there; otherwise a cell taller than the box would cut the descenders or the tops of the
// letters, so the ink is centred in the area (with kTextVCenter) or the line lifted just
// enough (at the top).
int LineTop(platform::Dc dc, const InkRows& ink, const Rect& r, unsigned flags, const Rect& area) {
    const int cell = platform::GetTextMetrics(dc).height;
    const int top = (flags & platform::kTextVCenter) ? r.top + (r.Height() - cell) / 2 : r.top;
    if (top + ink.top >= area.top && top + ink.bottom <= area.bottom) return top;
    if (flags & platform::kTextVCenter) return area.top + (area.Height() - (ink.bottom - ink.top)) / 2 - ink.top;
    return std::max(area.top - ink.top, std::min(top, area.bottom - ink.bottom));
}

}  // namespace

// ---- Fonts -------------------------------------------------------------------------------

int SetFont(int id) {
    if (!fontSet.made) MakeFontSet();
    const int previous = drawState.fontId;
    if (id < 0 || id >= kFontCount || !fontSet.fonts[id] ||
        !platform::SelectObject(drawState.dc, fontSet.fonts[id])) {
        drawState.fontId = 0;
        return previous;
    }
    drawState.fontId = id;
    return previous;
}

int GetFont() { return drawState.fontId; }

int AddFontFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        platform::MessageBox(platform::Window{},
                             "Can't find font ressource. Please check font sub directory exist and is not empty.", "",
                             platform::BoxButtons::Ok);
        return 0;
    }
    if (platform::IsFontFileAdded(path)) platform::RemoveFontFile(path);
    const int added = platform::AddFontFile(path);
    if (added == 0)
        platform::MessageBox(platform::Window{}, "Can't add font ressource.", "", platform::BoxButtons::Ok);
    return added;
}

void ReleaseFonts() {
    GfxObject* f = fontSet.fonts;
    if (fontSet.ownSymbolStd) {
        if (!platform::RemoveFontFile(SymbolFilePath())) ShowMessage("Can't remove font ressource.", kSymbolFontPath);
        platform::DeleteObject(f[6]);
    } else if (fontSet.symbolFileAdded) {
        platform::RemoveFontFile(SymbolFilePath());
    }
    if (fontSet.ownSymbolSmall) platform::DeleteObject(f[7]);
    for (int i = 0; i < 6; ++i) platform::DeleteObject(f[i]);
    fontSet = FontSet{};
    symbolStdFont = GfxObject{};
    symbolSmallFont = GfxObject{};
    // The id named a font that is gone; the next set made starts from the plain font.
    drawState.fontId = 0;
}

// ---- Text --------------------------------------------------------------------------------

void DrawChars(const char* text, int count, int x, int y) {
    platform::TextOut(drawState.dc, x, y, Cut(text, count));
}

int CharsWidth(const char* text, int count) { return platform::TextExtent(drawState.dc, Cut(text, count)).width; }

int DrawCharsWithin(const char* text, int count, int x, int y, int room, int narrowerFont) {
    const int width = CharsWidth(text, count);
    if (width <= room) {
        DrawChars(text, count, x, y);
        return width;
    }
    const platform::GfxObject original = platform::CurrentObject(drawState.dc, platform::ObjectKind::Font);
    const int previousId = SetFont(narrowerFont);
    const int narrower = CharsWidth(text, count);
    DrawChars(text, count, x, y);
    platform::SelectObject(drawState.dc, original);
    drawState.fontId = previousId;
    return narrower;
}

void DrawLineFitting(platform::Dc dc, std::string_view text, const platform::Rect& r, unsigned flags) {
    const platform::Window w = platform::WindowOfDc(dc);
    DrawLineFitting(dc, text, r, flags, w ? platform::Intersect(r, platform::GetClientRect(w)) : r);
}

void DrawLineFitting(platform::Dc dc, std::string_view text, const platform::Rect& r, unsigned flags,
                     const platform::Rect& area) {
    // Measured as DrawTextIn shows it: "&&" one "&", "&x" the x.
    const std::string shown = platform::StripPrefixes(text);
    const auto fits = [&] {
        const InkRows ink = LineInkRows(dc, text);
        return platform::TextExtent(dc, shown).width <= r.Width() && ink.bottom - ink.top <= area.Height();
    };
    AtFittingSize(dc, fits, [&] {
        // Clipped to the cell, not to `r`: the ink is inside the area, which may reach past
        // `r` (a button's caption rectangle is lifted inside the button).
        const InkRows ink = LineInkRows(dc, text);
        const int top = LineTop(dc, ink, r, flags, area);
        // A first letter reaching left of its pen (a bold "J") moves in by what it reaches out.
        int left = r.left;
        if (!(flags & platform::kTextCenter)) left += std::max(0, area.left - (r.left + ink.left));
        platform::DrawTextIn(dc, text, Rect{left, top, r.right, top + platform::GetTextMetrics(dc).height},
                             (flags & ~platform::kTextVCenter) | platform::kTextSingleLine);
    });
}

namespace {

// The text broken at blanks into lines no wider than `width` in the dc's font, each line
// of the text ("\n") starting a new one. A word wider than the width is broken where the
// line is full: with `atSlashes`, after its last "/" that leaves the part within the width
// where it has one (an address), else after its last character that fits.
std::vector<std::string> WrapAtBlanks(platform::Dc dc, std::string_view text, int width, bool atSlashes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        std::size_t from = 0;
        do {
            // Word by word (with the blanks before it) while the line stays within the width.
            std::size_t fit = std::string_view::npos, next = from;
            while (next < paragraph.size()) {
                std::size_t word = next;
                while (word < paragraph.size() && paragraph[word] == ' ') ++word;
                while (word < paragraph.size() && paragraph[word] != ' ') ++word;
                if (fit != std::string_view::npos &&
                    platform::TextExtent(dc, paragraph.substr(from, word - from)).width > width)
                    break;
                fit = next = word;
            }
            if (fit == std::string_view::npos) fit = paragraph.size();
            const auto within = [&](std::size_t to) {
                return platform::TextExtent(dc, paragraph.substr(from, to - from)).width <= width;
            };
            if (!within(fit)) {
                std::size_t word = from;
                while (word < fit && paragraph[word] == ' ') ++word;
                std::size_t cut = 0;
                if (atSlashes)
                    for (std::size_t slash = fit - 1; slash > word + 1 && cut == 0; --slash)
                        if (paragraph[slash - 1] == '/' && within(slash)) cut = slash;
                // A part without such a "/" goes on the next line where this one is full: a
                // character at least, so that the text moves on.
                if (cut == 0) {
                    cut = word + 1;
                    while (cut < fit && within(cut + 1)) ++cut;
                }
                fit = cut;
            }
            std::string line(paragraph.substr(from, fit - from));
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(std::move(line));
            from = fit;
            while (from < paragraph.size() && paragraph[from] == ' ') ++from;
        } while (from < paragraph.size());
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// What marks a text drawn cut: the ellipsis.
constexpr char kCutMark[] = "\x85";

// The longest head of `line` that the cut mark, after it, keeps within `width`, with the mark.
std::string WithCutMark(platform::Dc dc, std::string_view line, int width) {
    std::string head(line);
    while (!head.empty() && platform::TextExtent(dc, head + kCutMark).width > width) head.pop_back();
    return head + kCutMark;
}

// The text as DrawTextIn draws it literally: each "&" doubled.
std::string Literal(std::string_view text) {
    std::string literal;
    for (const char c : text) literal += c == '&' ? std::string("&&") : std::string(1, c);
    return literal;
}

}  // namespace

void DrawTextOnRules(platform::Dc dc, std::string_view shown, const platform::Rect& r, int pitch) {
    const int rules = std::max(1, (r.Height() - 1) / std::max(pitch, 1));
    std::vector<std::string> lines;
    bool atSlashes = true;
    const auto fits = [&] {
        lines = WrapAtBlanks(dc, shown, r.Width(), atSlashes);
        if (static_cast<int>(lines.size()) > rules) return false;
        for (const std::string& line : lines)
            if (platform::TextExtent(dc, line).width > r.Width()) return false;
        // A pixel of ground over each rule, and the ink of a line below the rule above it.
        const InkRows ink = LineInkRows(dc, "");
        return ink.bottom - ink.top + 1 < pitch;
    };
    const auto draw = [&] {
        lines = WrapAtBlanks(dc, shown, r.Width(), atSlashes);
        // More lines than rules: those the rules hold, the last one saying that the text goes on.
        if (static_cast<int>(lines.size()) > rules) {
            lines.resize(static_cast<std::size_t>(rules));
            lines.back() = WithCutMark(dc, lines.back(), r.Width());
        }
        const InkRows ink = LineInkRows(dc, "");
        const int cell = platform::GetTextMetrics(dc).height;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const int top = r.top + static_cast<int>(k + 1) * pitch - 1 - ink.bottom;
            platform::DrawTextIn(dc, Literal(lines[k]), Rect{r.left, top, r.right, top + cell},
                                 platform::kTextSingleLine);
        }
    };
    // Lines broken after a "/" where they can be at some size; else lines filled to the width,
    // which hold the most.
    bool whole = false;
    AtFittingSize(dc, fits, [&] {
        whole = fits();
        if (whole) draw();
    });
    if (whole) return;
    atSlashes = false;
    AtFittingSize(dc, fits, draw);
}

void DrawFieldLine(platform::Dc dc, std::string_view text, const platform::Rect& r) {
    const std::string literal = Literal(text);
    const platform::Window w = platform::WindowOfDc(dc);
    const Rect area = w ? platform::Intersect(r, platform::GetClientRect(w)) : r;
    bool whole = false;
    const auto fits = [&] { return platform::TextExtent(dc, text).width <= r.Width(); };
    AtFittingSize(dc, fits, [&] { whole = fits(); });
    if (whole) {
        DrawLineFitting(dc, literal, r, 0, area);
        return;
    }
    // Too wide even at the smallest size: what fits, saying that the text goes on.
    AtFittingSize(dc, [] { return false; },
                  [&] { DrawLineFitting(dc, Literal(WithCutMark(dc, text, r.Width())), r, 0, area); });
}

void DrawCharsFitting(const char* text, int count, const Bounds& box) {
    std::string shown;
    for (const char c : Cut(text, count)) {
        shown += c;
        if (c == '&') shown += '&';
    }
    DrawLineFitting(drawState.dc, shown, platform::Rect{box.x, box.y, box.x + box.width, box.y + box.height}, 0);
}

int FittingTextWidth(platform::Dc dc, std::string_view text, int room) {
    int width = 0;
    AtFittingSize(dc, [&] { return platform::TextExtent(dc, text).width <= room; },
                  [&] { width = platform::TextExtent(dc, text).width; });
    return width;
}

int SetTextTransparent(int flag) {
    const int previous = textTransparent;
    textTransparent = flag;
    return previous;
}

void DrawString(const char* text, int length, int x, int y) {
    const int entry = drawState.fontId;
    if (entry == 0) SetFont(2);
    DrawStringNoFont(text, length, x, y);
    SetFont(entry);
}

void DrawStringNoFont(const char* text, int length, int x, int y) {
    const bool transparent = textTransparent != 0;
    if (transparent) platform::SetBackMode(drawState.dc, platform::BackMode::Transparent);
    DrawChars(text, length, x, y);
    if (transparent) platform::SetBackMode(drawState.dc, platform::BackMode::Opaque);
}

int DrawTextInBox(const char* text, int x, int y, int width, int height) {
    platform::SetBackMode(drawState.dc, platform::BackMode::Transparent);
    const int h = platform::DrawTextIn(drawState.dc, text ? text : "", platform::Rect{x, y, x + width, y + height},
                                       platform::kTextWordBreak);
    platform::SetBackMode(drawState.dc, platform::BackMode::Opaque);
    return h;
}

void DrawSymbolChar(char ch, int x, int y) {
    const int previous = SetFont(kSymbolStdFontId);
    const char one[2] = {ch, 0};
    DrawString(one, 1, x, y);
    SetFont(previous);
}

void DrawLabelRight(const char* text, int x, int y) {
    if (!text) return;
    const bool night = NightMode() != 0;
    const Color oldBack = SetBackColor(night ? GetBackColor() : Rgb(255, 255, 255));
    const Color oldText = SetTextColor(night ? GetForeColor() : 0);
    const int oldFont = SetFont(3);
    const int len = static_cast<int>(std::strlen(text));
    DrawStringNoFont(text, len, x - CharsWidth(text, len) / GetDpiFactor(), y);
    SetFont(oldFont);
    SetTextColor(oldText);
    SetBackColor(oldBack);
}

namespace {
int dpiFactorOverride = 0;
}  // namespace

void SetDpiFactorOverride(int factor) { dpiFactorOverride = factor > 0 ? factor : 0; }

int GetDpiFactor() {
    if (dpiFactorOverride > 0) return dpiFactorOverride;
    const int f = static_cast<int>(platform::ScreenDpi() * (1.0 / 48));
    return f > 0 ? f : 1;
}

// ---- Icon strips -------------------------------------------------------------------------

int SymbolIconHalf() {
    if (LoadSymbolStrip()) return symbolStrip.half;
    return UnitScale() ? 9 : 14;
}

Bounds SymbolIconInk(int n, int x, int y) {
    const int half = SymbolIconHalf();
    const Bounds cell{x - half, y - half, 2 * half, 2 * half};
    const DrawWindow* s = symbolStrip.strip;
    if (!s || !s->pixels || s->bytesPerPixel != 2 || n < 0 || (n + 1) * symbolStrip.cell > s->width) return cell;
    int left = symbolStrip.cell, top = symbolStrip.cell, right = -1, bottom = -1;
    for (int row = 0; row < symbolStrip.cell && row < s->height; ++row) {
        // Bottom-up rows; the strip's key colour (black) is left out when it is drawn.
        const auto* line = reinterpret_cast<const std::uint16_t*>(s->pixels + (s->height - 1 - row) * s->stride);
        for (int col = 0; col < symbolStrip.cell; ++col) {
            if ((line[n * symbolStrip.cell + col] & 0x7FFF) == 0) continue;
            left = std::min(left, col), right = std::max(right, col);
            top = std::min(top, row), bottom = std::max(bottom, row);
        }
    }
    if (right < 0) return Bounds{x, y, 0, 0};
    return Bounds{cell.x + left, cell.y + top, right - left + 1, bottom - top + 1};
}

int DrawSymbolIcon(int n, int, int x, int y) {
    if (!LoadSymbolStrip()) return 1;
    const Bounds cell{n * symbolStrip.cell, 0, symbolStrip.cell, symbolStrip.cell};
    CopyBitsTransparent(symbolStrip.strip, drawState.current, cell, x - symbolStrip.half, y - symbolStrip.half);
    return 1;
}

int LoadToolIcons(int style) {
    FreeStrip(toolStrip);
    const bool white = style == 2;
    toolStrip.strip = LoadBitmap16(white ? 4109 : 4110);
    if (!toolStrip.strip) return 1;
    // The strip's pixels were turned red at night; its key has to follow them, or no
    // pixel would ever match it.
    toolStrip.strip->transparentColour = NightColour(white ? Rgb(255, 255, 255) : 0);
    toolStrip.cell = kToolIcon;
    toolStrip.half = kToolIcon / 2;
    toolStrip.row = UnitScale() ? 1 : 2;
    return 1;
}

int DrawToolIcon(int n, int x, int y) {
    if (!toolStrip.strip) LoadToolIcons(preferences.word[pref::chartBackground]);
    if (!toolStrip.strip) return 1;
    const Bounds cell{n * kToolIcon, toolStrip.row * kToolIcon, kToolIcon, kToolIcon};
    CopyBitsTransparent(toolStrip.strip, drawState.current, cell, x - 10, y - 10);
    return 1;
}

void FreeSymbolStrips() {
    FreeStrip(symbolStrip);
    FreeStrip(toolStrip);
}

// ---- Drawing extras ----------------------------------------------------------------------

void ComputePhaseProfile(double phase, int left[], int right[], int n) {
    if (n <= 0 || !left || !right) return;
    if (phase < 0.01) {
        for (int i = 0; i < n; ++i) left[i] = right[i] = 0;
        return;
    }
    const double c = std::cos(kTwoPi * phase);
    const int p = static_cast<int>(phase * 100);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double w = std::cos(std::asin(t)) * n;
        const int a = static_cast<int>(w);
        const int b = static_cast<int>(w * c);
        if (p < 50) {
            left[i] = n + b;
            right[i] = n + a;
        } else {
            left[i] = n - a;
            right[i] = n - b;
        }
    }
}

void DrawDayBar(int x, int y, int width, int height, float mark, float start, float middle, float end) {
    const double s = screenScale.horizontal;
    const int ts = static_cast<int>(s);
    const int unit = width / 25;
    const int hour = unit + 1;
    const bool night = NightMode() != 0;

    DrawRectangle(Bounds{x - ts, y, width + 1, height}, 0);
    const Color caller = SetForeColor(GetBackColor());

    auto wrap = [](float& h) {
        while (h > 24) h -= 24;
        while (h < 0) h += 24;
    };
    wrap(start);
    wrap(middle);
    wrap(end);

    const int lower = y + height / 2;
    const int half = height / 2;
    SetForeColor(night ? Rgb(GetNightLevel(), 0, 0) : Rgb(255, 255, 180));
    DrawRectangle(Bounds{x, lower, 24 * unit + 24, half}, 0);

    const Color span = night ? Rgb(GetNightLevel() - 51, 0, 0) : Rgb(249, 210, 20);
    SetForeColor(span);
    auto fill = [&](double from, double to, int extra) {
        DrawRectangle(Bounds{x + static_cast<int>(hour * from), lower, static_cast<int>(hour * (to - from)) + extra,
                             half},
                      0);
    };
    if (end >= middle) {
        fill(middle, end, 0);
    } else {
        fill(middle, 24, 0);
        fill(0, end, 0);
    }
    if (middle >= start) {
        fill(start, middle, 1);
    } else {
        fill(0, middle, 1);
        fill(start, 24, 1);
    }

    SetForeColor(0);
    for (int i = 0; i <= 24; ++i) {
        const int tx = x - 1 + i * hour;
        const int top = (i % 6 == 0) ? lower : lower + static_cast<int>(2 * s);
        DrawLine(tx, top, tx, y + height - ts);
    }

    const Color oldText = night ? SetTextColor(span) : 0;
    DrawString("0h", 2, x, y - ts);
    DrawString("12h", 3, x + 12 * hour - static_cast<int>(3 * s), y - ts);
    DrawString("0h", 2, x + 24 * unit + 24 - static_cast<int>(5 * s), y - ts);
    if (night) SetTextColor(oldText);

    if (mark >= 0) {
        SetForeColor(Rgb(200, 0, 0));
        const int mx = x + static_cast<int>(hour * mark);
        DrawLine(mx, y, mx, y + height - 1);
    }
    SetForeColor(caller);
}

int DayBarReach(int width) {
    const int bar = 24 * (width / 25) + 24;
    // The label as DrawString draws it: in font 2 while font 0 is set.
    const int entry = drawState.fontId;
    if (entry == 0) SetFont(2);
    const int label = CharsWidth("0h", 2);
    SetFont(entry);
    return std::max(bar, bar - static_cast<int>(5 * screenScale.horizontal) + label);
}

// ---- Toolkit services --------------------------------------------------------------------

int IsKeyDown(int key) { return platform::AsyncKeyIsDown(key) ? 1 : 0; }
long PassThrough(long value) { return value; }
int DefaultKeyHook(int) { return 0; }
void HookControlPair(int, int) {}
void EmptyHookA() {}
void EmptyHookB() {}
void EmptyHookC() {}
void EmptyHookD() {}
void EmptyHookE() {}
void EmptyHookF(int) {}
