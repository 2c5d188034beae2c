#pragma once
// The record of a drawing target and the current drawing state: the target, its device
// context and the pen and brush of the drawing colour. Kept apart from the targets' own
// management so that the colour scheme, which selects its pens into the current context,
// sits below the drawing targets that paint in its colours.
#include <cstdint>

#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/types.h"

// A drawing target: a window with its device context, or an offscreen bitmap in its own
// memory context.
struct DrawWindow {
    platform::Window window;
    platform::Dc dc;
    platform::GfxObject previousBitmap;   // restored into dc before release
    platform::GfxObject bitmap;           // null for a window target
    std::int32_t originX = 0;             // top-left of the valid area (double buffer)
    std::int32_t originY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    platform::Color transparentColour = 0;   // key when this is the source of a transparent blit
    std::uint8_t* pixels = nullptr;          // 16-bit 5-5-5, rows bottom-up; null unless device-independent
    std::int16_t bitsPerPixel = 0;
    std::int16_t stride = 0;                 // bytes per row
    std::int16_t bytesPerPixel = 0;
};

struct DrawState {
    DrawWindow* current = nullptr;
    DrawWindow* redirectedFrom = nullptr;   // what BeginOffscreenDraw replaced
    platform::Rect clientRect;              // of the current target window
    int formId = 0;                         // the current form (kept by the form dispatcher)
    platform::Window formWindow;
    platform::Window window;                // copies of the current record's window and dc
    platform::Dc dc;
    platform::GfxObject pen;                // made by SetForeColor
    platform::GfxObject brush;
    int fontId = 0;
};
extern DrawState drawState;
