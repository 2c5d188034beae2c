#pragma once
// The busy indicator of long computations, behind ShowBusy and HideBusy ("core/report.h"):
// each step starts it and moves it on one frame (a small animation in the middle of the screen, over a saved copy of
// what it covers), HideBusy puts the screen back. A wait given a text (ShowBusyText) shows it
// beside the animation in a framed box, a window of its own over the form shown and its
// controls, so that the screen says what the program waits for. While the satellites form
// is open the indicator is the wait cursor instead (SetTrackingFlag(1)).
#include <cstdint>
#include <string>

#include "core/report.h"
#include "platform/types.h"
#include "shell/draw_targets.h"

struct BusyIndicator {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int savedCursor = 0;        // 1 while the wait cursor replaces the normal one
    int active = 0;
    DrawWindow* savedRect = nullptr;
    int mode = 0;               // 1: the wait cursor instead of the animation
    int frame = 0;              // 0..9, kept between uses
    std::uint32_t shownAt = 0;  // tick count of the last frame presented
    std::string text;           // said beside the animation while it is up ("" for none)
    platform::Window box;       // the box of a wait with a text, a child of the form shown
};
extern BusyIndicator busyIndicator;

constexpr int kBusyFirstFrame = 6081;  // bitmaps 6081 to 6090
constexpr int kBusyFrames = 10;

// Milliseconds between two presented frames of the animation.
constexpr std::uint32_t kBusyFramePeriod = 100;

// ShowBusy: a 0 flag does nothing. Every step draws the next frame; the screen is
// presented with the first and then at most once a kBusyFramePeriod, a whole frame of the
// screen for a small animation (a long computation steps it hundreds of times a second).
void StepBusyIndicator(int flag);
// ShowBusyText: a step of the indicator with `text` (lines apart at '\n') in its box; a text
// other than the one shown makes the box again. The box is drawn whatever the caller draws
// on, and when it goes the form is painted again where it stood.
void StepBusyIndicatorWithText(const char* text);
// HideBusy: removes the indicator (the flag is not used).
void RemoveBusyIndicator(int flag);
void SetTrackingFlag(int flag);
// BusyCancelRequested: an Escape or a tap that came while the indicator is up (the input
// of that time is taken: nothing else can use it while the program waits), or the
// window's close box (left for the program's loop, which then ends the program).
bool BusyCancelAsked();
