#pragma once
// The shared font set with the symbol font from the program's own font file, the text
// drawing built on it, the two icon strips (object symbols and tool icons), the lit
// profile of a disc for a phase, the 24-hour bar, and a few small toolkit services.
// Everything draws on the current draw target in the colour scheme's colours.
#include <string>
#include <string_view>

#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/types.h"
#include "shell/draw_targets.h"

// Font ids: 0 to 5 plain and bold in three sizes, 6 and 7 the symbol font.
constexpr int kFontCount = 8;
constexpr int kSymbolStdFontId = 6;
constexpr int kSymbolSmallFontId = 7;

struct FontSet {
    platform::GfxObject fonts[kFontCount];
    bool made = false;
    bool symbolFileAdded = false;
    bool ownSymbolStd = false;     // font 6 is a font of its own, not font 0
    bool ownSymbolSmall = false;   // font 7 is a font of its own, not font 2
};
extern FontSet fontSet;
extern platform::GfxObject symbolStdFont;
extern platform::GfxObject symbolSmallFont;

// 1 at start: the string functions draw with a transparent background while it is set.
extern int textTransparent;

// The program path of the symbol font file.
constexpr const char* kSymbolFontPath = "font\\symbol.ttf";

// ---- Fonts -------------------------------------------------------------------------------

// Makes the font set on first use, then selects font `id` into the draw target. An id
// above 7 or a failed selection selects nothing and makes the current id 0. Returns the
// id that was current before.
int SetFont(int id);
int GetFont();
// Registers a font file for the run (replacing an earlier registration of it); returns
// the number of fonts added, 0 after telling the user what went wrong.
int AddFontFile(const std::string& path);
// Deletes the font set and removes the symbol font file's registration.
void ReleaseFonts();

// ---- Text (program text, at most 255 characters are drawn) -------------------------------

void DrawChars(const char* text, int count, int x, int y);
int CharsWidth(const char* text, int count);
// Draws the text in the current font when it is at most `room` wide, else in the narrower
// font `narrowerFont`, the current font given back after; returns the width drawn.
int DrawCharsWithin(const char* text, int count, int x, int y, int room, int narrowerFont);
int SetTextTransparent(int flag);
// With font 2 when the current id is 0, transparent while textTransparent is set.
void DrawString(const char* text, int length, int x, int y);
void DrawStringNoFont(const char* text, int length, int x, int y);
// Word-wrapped into the box on a transparent background; returns the text's height.
int DrawTextInBox(const char* text, int x, int y, int width, int height);
void DrawSymbolChar(char ch, int x, int y);
// In font 3 on the label colours, ending half its width (at 96 dpi) left of x.
void DrawLabelRight(const char* text, int x, int y);
// Logical pixels per inch / 48: 2 at 96 dpi, 4 at 192 dpi.
int GetDpiFactor();

// One line of text in `r` of `dc`, as DrawTextIn draws it (its "&" prefixes, kTextCenter
// or kTextVCenter), in the dc's font where it fits, else a size smaller (4/5 of the
// height), else smaller still (2/3): a caption or a field's value that would be cut shows
// whole where it can. It fits when it is no wider than `r` and its ink no taller than
// `area` (`r` within the dc's window where none is given), and its ink shows whole in
// `area`: a cell taller than the box is moved so that no descender or letter top is cut.
// FittingTextWidth gives the width a plain text then takes.
void DrawLineFitting(platform::Dc dc, std::string_view text, const platform::Rect& r, unsigned flags);
void DrawLineFitting(platform::Dc dc, std::string_view text, const platform::Rect& r, unsigned flags,
                     const platform::Rect& area);
int FittingTextWidth(platform::Dc dc, std::string_view text, int room);
// A field's text (drawn as it is, "&" included) word-wrapped at blanks in `r` of `dc`,
// written as on ruled paper: its k-th line stands on the rule k x `pitch` below r's top, its
// descenders a pixel above it. In the dc's font where its lines fit on the rules inside `r`,
// else a size smaller, else smaller still; a word wider than a line (an address) is broken
// after a "/" or, where the text would not fit so, where each line is full. Lines the rules
// cannot hold even then are left out and the last line drawn ends in an ellipsis.
void DrawTextOnRules(platform::Dc dc, std::string_view text, const platform::Rect& r, int pitch);
// A field's one line, drawn as it is ("&" included) at the top of `r`, smaller where it is
// too wide (as DrawLineFitting); too wide even at the smallest size, what fits of it,
// ending in an ellipsis.
void DrawFieldLine(platform::Dc dc, std::string_view text, const platform::Rect& r);
// The text as it stands ("&" included) on the draw target, from the top left of `box`, in
// the current font or smaller to fit its width.
void DrawCharsFitting(const char* text, int count, const Bounds& box);

// ---- Icon strips -------------------------------------------------------------------------

struct IconStrip {
    DrawWindow* strip = nullptr;
    int cell = 0;
    int half = 0;
    int row = 0;
};
extern IconStrip symbolStrip;
extern IconStrip toolStrip;

// Object symbol n centred on (x, y).
int DrawSymbolIcon(int n, int mode, int x, int y);
// Half the side of an object symbol at the screen's scale (the strip is loaded first).
int SymbolIconHalf();
// Where object symbol n centred on (x, y) puts its pixels (its cell where the strip gives
// no pixels to look at): what labels beside it keep clear of.
Bounds SymbolIconInk(int n, int x, int y);
// Style 2: the strip for a white chart background (key white); otherwise key black.
int LoadToolIcons(int style);
// Tool icon n centred on (x, y).
int DrawToolIcon(int n, int x, int y);
void FreeSymbolStrips();

// ---- Drawing extras ----------------------------------------------------------------------

// For a disc of radius n: per row from the centre line outward, the left and right x of
// the lit part in a box 2n wide, for a phase as a fraction of the lunation.
void ComputePhaseProfile(double phase, int left[], int right[], int n);
// The 24-hour bar: the span from start to middle and on to end (hours, wrapping past 24),
// hour ticks, labels and an optional mark (mark < 0: none).
void DrawDayBar(int x, int y, int width, int height, float mark, float start, float middle, float end);
// How far right of its x the bar of `width` reaches, its last "0h" included: each of its 24
// hours is a pixel wider than a 25th of the width, so the bar runs past the width it is given.
int DayBarReach(int width);

// ---- Toolkit services --------------------------------------------------------------------

int IsKeyDown(int key);
long PassThrough(long value);
int DefaultKeyHook(int keyEvent);
void HookControlPair(int firstId, int secondId);
void EmptyHookA();
void EmptyHookB();
void EmptyHookC();
void EmptyHookD();
void EmptyHookE();
void EmptyHookF(int value);
