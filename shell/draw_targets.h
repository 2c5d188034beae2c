#pragma once
// The core of the drawing layer: the screen scale that maps the 240 x 320 design onto the
// display, the layout helpers that move controls when a form is resized, the draw target
// every drawing function uses, offscreen bitmaps (compatible ones, and 16-bit
// device-independent ones with a pixel pointer), the saved screen forms repaint from, the
// screen double buffer, bitmap resources and picture files loaded into offscreens, and the
// blits between them.
#include <cstdint>
#include <memory>
#include <string>

#include "core/checked_math.h"
#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/types.h"
#include "shell/draw_state.h"

struct ScaleFactors {
    double horizontal = 1.0;
    double vertical = 1.0;
};
// Logical pixels per inch of the screen divided by 96.
extern ScaleFactors screenScale;
// A length of the 240 x 320 design in screen pixels, across and down: truncated toward
// zero, 0 for a length that is not a number.
inline int Sx(double n) { return ToIntChecked(n * screenScale.horizontal, 0); }
inline int Sy(double n) { return ToIntChecked(n * screenScale.vertical, 0); }

// {x, y, width, height}, the rectangle record of the drawing functions.
struct Bounds {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Whether two rectangles share a pixel, and whether a disc of radius r about (cx, cy) reaches
// into a rectangle: the tests by which a drawing keeps clear of a block of text.
bool BoundsOverlap(const Bounds& a, const Bounds& b);
bool DiscMeetsBounds(int cx, int cy, int r, const Bounds& b);

// The saved copy of the current form's client area, and the screen double buffer.
extern DrawWindow* offscreenSaved;
extern DrawWindow* screenBuffer;

// Draws the form's title underline into a cleared double buffer; set by the title bar
// toolkit (null: no underline).
extern void (*titleUnderline)(platform::Window form, platform::Dc dc);

// Draw mode of the blits: kDrawTransparent skips the source's transparent colour, any
// other value copies.
constexpr int kDrawTransparent = 4;

// ---- Scale and layout ------------------------------------------------------------------

void InitScreenScale();
void GetScreenSize(int* width, int* height);
// Records the new size of a form and gives its difference from the scaled design size;
// true when either is non-zero.
bool GetResizeDelta(platform::Window formWindow, int width, int height, int* dx, int* dy);
// Moves control controlId of the dialog by (dx, dy) and grows it by (dw, dh) (0 keeps
// that side), repainting it. Nothing happens when the control is missing.
void MoveObject(platform::Window dialog, int controlId, int dx, int dy, int dw, int dh);
// The control's window rectangle in screen coordinates; untouched when it is missing.
void GetObjectBounds(platform::Window dialog, int controlId, Bounds* bounds);
void RectToBounds(const platform::Rect& rect, Bounds* bounds);

// ---- Draw target -----------------------------------------------------------------------

// Makes a window and its device context the current target (once per paint). The
// drawing colour and pen of the previous target are dropped and the font id returns to 0.
void SetDrawTarget(platform::Window window, platform::Dc dc);
void ReleaseDrawTarget();
// Switches to an existing record (an offscreen) and returns the one it replaces.
DrawWindow* SetDrawWindow(DrawWindow* record);
DrawWindow* GetDrawWindow();
DrawWindow* GetCurrentDrawWindow();
platform::Dc GetDrawDC();

// ---- Offscreens ------------------------------------------------------------------------

DrawWindow* CreateOffscreen(int width, int height);
DrawWindow* CreateOffscreenDIB(int width, int height, int bitsPerPixel);
// An offscreen drawing into a 16-bit bitmap object, which it owns from now on (deleted with
// it, or at once when no record can be made).
DrawWindow* OffscreenOwning(platform::GfxObject bitmap);
platform::GfxObject CreateDibBitmap(int width, int height, int bitsPerPixel, std::uint8_t** pixels);
void DeleteOffscreen(DrawWindow* record);
// An offscreen that is deleted when its holder lets it go or takes another.
struct OffscreenDeleter {
    void operator()(DrawWindow* record) const { DeleteOffscreen(record); }
};
using OffscreenPtr = std::unique_ptr<DrawWindow, OffscreenDeleter>;
// Bitmap resource into a new 16-bit offscreen, turned red in night mode; null when the
// resource is missing.
DrawWindow* LoadBitmapOffscreen(int resourceId, int bitsPerPixel);
DrawWindow* LoadBitmap16(int resourceId);
// The same picture decoded once per run and kept: the caller blits from it and neither
// changes nor frees it. It stays valid until the picture cache is emptied (the colour
// scheme changes). Null when the resource is missing.
const DrawWindow* CachedBitmap(int resourceId);
// The cached picture stretched to width x height (made once, then kept the same way).
const DrawWindow* CachedBitmapAt(int resourceId, int width, int height);
void ClearPictureCache();
// Counts the emptyings of the picture cache: a holder of a cached picture found under an
// older count holds a freed one.
std::uint64_t PictureCacheGeneration();
// A picture file (program path, as "img\ngc\ngc1.jpg") into a new 16-bit offscreen,
// turned red in night mode. A missing file shows "Can't find" with the path, a file that
// cannot be shown (damaged, too large) "Can't load picture" with the path and why; both
// give null.
DrawWindow* LoadImageFile(const char* relativePath, int bitsPerPixel);
// The same without a message, for a caller that tells the failure in its own words: null,
// and `problem` set to the full path and why ("<path>: not found").
DrawWindow* ReadImageFile(const char* relativePath, int bitsPerPixel, std::string* problem);

// ---- Blits -----------------------------------------------------------------------------

void CopyBits(DrawWindow* source, DrawWindow* destination, const Bounds& rect, int x, int y, int mode);
// A magnified copy about the rectangle's centre; zoom <= 0 draws nothing.
void StretchBits(DrawWindow* source, DrawWindow* destination, const Bounds& rect, int x, int y, int mode,
                 float zoom);
void CopyBitsTransparent(DrawWindow* source, DrawWindow* destination, const Bounds& rect, int x, int y);
// A new offscreen with the picture flipped; releases the given record. On failure the
// given record comes back unchanged.
DrawWindow* MirrorOffscreen(DrawWindow* record, int flipX, int flipY);
DrawWindow* SaveRect(const Bounds& rect);
void RestoreRect(DrawWindow* record, int x, int y);
int DrawBitmapTransparent(int resourceId, int x, int y);
// The bitmap resource at (x, y) scaled by the screen scale; 0 when it is missing.
int DrawBitmap(int resourceId, int x, int y);
int DrawBitmapScaled(int resourceId, int x, int y, double factor);
int DrawBitmapMasked(int resourceId, int x, int y);
// The same centred on (x, y); returns where it was drawn (no width or height when the
// bitmap is missing).
Bounds DrawBitmapMaskedCentred(int resourceId, int x, int y);
// The picture shrunk (never enlarged) to fit the box, centred in it; 0 when it cannot be
// loaded.
int DrawImageFileFit(const char* relativePath, int x, int y, int width, int height);

// ---- Saved screen and double buffer ----------------------------------------------------

void SaveScreen();
void RestoreScreen(int bottomBand);
void FreeSavedScreen();
void BeginOffscreenDraw(bool clear);
void EndOffscreenDraw();
DrawWindow* GetScreenBuffer();
void FreeScreenBuffer();
