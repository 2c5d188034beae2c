#include "platform/sdl_backend.h"

#include <cstring>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sdl_library.h"
#include "platform/shared_library.h"
#include "platform/text_fonts.h"
#include "platform/window.h"

namespace platform::sdl {
namespace {

struct State {
    bool installed = false;
    int scale = 1;
    SDL_Window* window = nullptr;
    // The frame last presented, in the screen's pixels: a present converts only what
    // differs from it, and a redraw shows it again.
    Surface shown;
    // The window's surface the frame was last put on; SDL makes a new one when the window
    // changes size, which then gets the whole frame.
    SDL_Surface* surface = nullptr;
    bool whole = true;        // the next present puts the whole frame
    int windowWidth = 0;      // the size last given to the window
    int windowHeight = 0;
    std::uint32_t wakeEvent = 0;
    bool woken = false;       // a wake event was taken since the last wait
    std::deque<InputEvent> pending;
    bool keys[kKeyCount] = {};
    bool penDown = false;
    Backend backend;
};

State& S() {
    static State s;
    return s;
}

int MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT: return kKeyLeft;
        case SDLK_RIGHT: return kKeyRight;
        case SDLK_UP: return kKeyUp;
        case SDLK_DOWN: return kKeyDown;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return kKeyReturn;
        case SDLK_PAGEUP: return kKeyPageUp;
        case SDLK_PAGEDOWN: return kKeyPageDown;
        case SDLK_HOME: return kKeyHome;
        case SDLK_END: return kKeyEnd;
        case SDLK_F1: return kKeyF1;
        case SDLK_F2: return kKeyF2;
        case SDLK_F3: return kKeyF3;
        case SDLK_F4: return kKeyF4;
        case SDLK_ESCAPE: return kKeyEscape;
        case SDLK_BACKSPACE: return kKeyBack;
        case SDLK_TAB: return kKeyTab;
        case SDLK_DELETE: return kKeyDelete;
        case SDLK_SPACE: return kKeySpace;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return kKeyShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return kKeyControl;
        case SDLK_LALT:
        case SDLK_RALT: return kKeyAlt;
        default: break;
    }
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int>('0' + (k - SDLK_0));
    return 0;
}

// Keys whose characters SDL does not send as text, as the program's edit fields expect
// them.
unsigned char ControlCharacter(int key) {
    switch (key) {
        case kKeyReturn: return '\r';
        case kKeyBack: return 8;
        case kKeyTab: return '\t';
        case kKeyEscape: return 27;
        default: return 0;
    }
}

// Where the frame lies in a window of another size (the user resized it): scaled to fit,
// its proportions kept, centred with black bars on two sides.
SDL_Rect FrameArea(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || (windowWidth == frameWidth && windowHeight == frameHeight))
        return SDL_Rect{0, 0, windowWidth, windowHeight};
    const long long across = static_cast<long long>(windowWidth) * frameHeight;
    const long long down = static_cast<long long>(windowHeight) * frameWidth;
    if (across == down) return SDL_Rect{0, 0, windowWidth, windowHeight};
    if (across < down) {
        const int h = static_cast<int>(static_cast<long long>(frameHeight) * windowWidth / frameWidth);
        return SDL_Rect{0, (windowHeight - h) / 2, windowWidth, h};
    }
    const int w = static_cast<int>(static_cast<long long>(frameWidth) * windowHeight / frameHeight);
    return SDL_Rect{(windowWidth - w) / 2, 0, w, windowHeight};
}

// A mouse position in the window as a point of the screen: the same unless the window was
// resized, when the frame is scaled into it.
Point ToScreen(int x, int y) {
    const State& s = S();
    int w = 0, h = 0;
    if (!s.window || !s.shown.Valid()) return Point{x, y};
    Sdl().SDL_GetWindowSize(s.window, &w, &h);
    if (w == s.shown.width && h == s.shown.height) return Point{x, y};
    const SDL_Rect area = FrameArea(w, h, s.shown.width, s.shown.height);
    if (area.w <= 0 || area.h <= 0) return Point{x, y};
    const auto scaled = [](int v, int from, int size, int frame) {
        const long long d = static_cast<long long>(v - from) * frame;
        return static_cast<int>(d >= 0 ? d / size : -((-d + size - 1) / size));
    };
    return Point{scaled(x, area.x, area.w, s.shown.width), scaled(y, area.y, area.h, s.shown.height)};
}

void Push(InputEvent e) {
    e.time = Sdl().SDL_GetTicks();
    S().pending.push_back(e);
}

// A frame as the backend gets it: the screen, and the rows shown below it (the menu band)
// when they come apart from it.
struct Frame {
    const Surface& top;
    const Surface* below = nullptr;

    int Width() const { return top.width; }
    int Height() const { return top.height + (below ? below->height : 0); }
    const std::uint16_t* Row(int y) const { return y < top.height ? top.Row(y) : below->Row(y - top.height); }
};

void ShowFrame(const Frame& frame);

// The window shows the last frame again (it was uncovered).
void Redraw() {
    State& s = S();
    s.whole = true;
    if (s.shown.Valid()) ShowFrame(Frame{s.shown});
}

void Translate(const SDL_Event& ev) {
    State& s = S();
    InputEvent e;
    switch (ev.type) {
        case SDL_QUIT:
            e.kind = InputKind::Close;
            Push(e);
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                e.kind = InputKind::Close;
                Push(e);
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                Redraw();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT || s.penDown) break;
            s.penDown = true;
            s.keys[kKeyPen] = true;
            Sdl().SDL_CaptureMouse(SDL_TRUE);
            e.kind = InputKind::PenDown;
            e.point = ToScreen(ev.button.x, ev.button.y);
            Push(e);
            break;
        case SDL_MOUSEMOTION:
            if (!s.penDown) break;
            e.kind = InputKind::PenMove;
            e.point = ToScreen(ev.motion.x, ev.motion.y);
            Push(e);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || !s.penDown) break;
            s.penDown = false;
            s.keys[kKeyPen] = false;
            Sdl().SDL_CaptureMouse(SDL_FALSE);
            e.kind = InputKind::PenUp;
            e.point = ToScreen(ev.button.x, ev.button.y);
            Push(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int key = MapKey(ev.key.keysym.sym);
            if (key == 0) break;
            const bool down = ev.type == SDL_KEYDOWN;
            s.keys[key] = down;
            e.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
            e.key = key;
            e.repeat = down && ev.key.repeat != 0;
            Push(e);
            if (down && ControlCharacter(key)) {
                InputEvent c;
                c.kind = InputKind::Char;
                c.character = ControlCharacter(key);
                Push(c);
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (char ch : Utf8ToProgramText(ev.text.text)) {
                InputEvent c;
                c.kind = InputKind::Char;
                c.character = static_cast<unsigned char>(ch);
                Push(c);
            }
            break;
        default:
            // A message or task posted from another thread: the loop looks at its queue
            // before it waits again.
            if (s.wakeEvent && ev.type == s.wakeEvent) s.woken = true;
            break;
    }
}

void Drain() {
    SDL_Event ev;
    while (Sdl().SDL_PollEvent(&ev)) Translate(ev);
}

bool Poll(InputEvent* out) {
    State& s = S();
    if (s.pending.empty()) Drain();
    if (s.pending.empty()) return false;
    *out = s.pending.front();
    s.pending.pop_front();
    return true;
}

void Wait(int timeoutMs) {
    State& s = S();
    Drain();
    // A wake drained here came after the loop last looked at its queue: waiting now would
    // leave what was posted there until the next input or timer.
    const bool woken = s.woken;
    s.woken = false;
    if (!s.pending.empty() || woken || timeoutMs == 0) return;
    SDL_Event ev;
    const int got = timeoutMs < 0 ? Sdl().SDL_WaitEvent(&ev) : Sdl().SDL_WaitEventTimeout(&ev, timeoutMs);
    if (got) Translate(ev);
    s.woken = false;
}

void Wake() {
    const std::uint32_t type = S().wakeEvent;
    if (!type) return;
    SDL_Event ev{};
    ev.type = type;
    Sdl().SDL_PushEvent(&ev);
}

// One pixel: each channel's five bits and its top three again below them, worked out in
// 16-bit lanes.
inline std::uint32_t Rgb888(std::uint16_t p) {
    const auto red = static_cast<std::uint16_t>(((p >> 7) & 0xF8) | ((p >> 12) & 7));
    const auto green = static_cast<std::uint16_t>(((p >> 2) & 0xF8) | ((p >> 7) & 7));
    const auto blue = static_cast<std::uint16_t>(((p << 3) & 0xF8) | ((p >> 2) & 7));
    return static_cast<std::uint16_t>(blue | green << 8) | static_cast<std::uint32_t>(red) << 16;
}

// Eight pixels in 16-bit vector lanes, about two instructions a pixel. A channel widened
// as PixelToColor widens it, c << 3 | c >> 2, is c * 33 >> 2 (the two parts do not
// overlap); green and blue then make one lane and red another, and the two lanes of each
// pixel side by side are its 8-8-8 word.
using EightPixels = std::uint16_t __attribute__((vector_size(16)));
using TwoWords = std::uint64_t __attribute__((vector_size(16)));

inline EightPixels LoadEight(const std::uint16_t* from) {
    EightPixels p;
    std::memcpy(&p, from, sizeof p);
    return p;
}

inline void EightToRgb888(EightPixels p, std::uint32_t* to) {
    const EightPixels blue = ((p & 0x1F) * 33) >> 2;
    const EightPixels green = (((p >> 5) & 0x1F) * 33) >> 2;
    const EightPixels red = (((p >> 10) & 0x1F) * 33) >> 2;
    const EightPixels low = (green << 8) | blue;
#if defined(__clang__)
    const EightPixels first = __builtin_shufflevector(low, red, 0, 8, 1, 9, 2, 10, 3, 11);
    const EightPixels second = __builtin_shufflevector(low, red, 4, 12, 5, 13, 6, 14, 7, 15);
#else
    const EightPixels first = __builtin_shuffle(low, red, EightPixels{0, 8, 1, 9, 2, 10, 3, 11});
    const EightPixels second = __builtin_shuffle(low, red, EightPixels{4, 12, 5, 13, 6, 14, 7, 15});
#endif
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + 4, &second, sizeof second);
}

inline bool Zero(EightPixels p) {
    const TwoWords d = reinterpret_cast<TwoWords>(p);
    return (d[0] | d[1]) == 0;
}

// The pixels of a screen row that differ from the row shown, sixteen at a time, onto the
// window's row, and into the row shown; false when nothing differs. A chart step changes
// most rows but under half of their pixels, in runs: a run of sixteen unchanged pixels is
// passed over, any other is put down whole (deciding eight by eight costs more in missed
// branches than it saves).
bool PutChangedPixels(const std::uint16_t* row, std::uint16_t* shown, int width, std::uint32_t* out) {
    bool changed = false;
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const EightPixels a = LoadEight(row + x), b = LoadEight(row + x + 8);
        if (Zero((a ^ LoadEight(shown + x)) | (b ^ LoadEight(shown + x + 8)))) continue;
        EightToRgb888(a, out + x);
        EightToRgb888(b, out + x + 8);
        std::memcpy(shown + x, &a, sizeof a);
        std::memcpy(shown + x + 8, &b, sizeof b);
        changed = true;
    }
    for (; x < width; ++x) {
        if (row[x] == shown[x]) continue;
        out[x] = Rgb888(row[x]);
        shown[x] = row[x];
        changed = true;
    }
    return changed;
}

// The window at the frame's size on a 24-bit display, the usual case: the pixels that
// changed go straight onto the window's surface, and only the rows that hold them go to
// the display.
void PutOnWindowSurface(const Frame& frame, SDL_Surface* out, bool whole) {
    State& s = S();
    const int width = frame.Width();
    const bool again = &frame.top == &s.shown;
    std::vector<SDL_Rect> rows;
    auto* pixels = static_cast<std::uint8_t*>(out->pixels);
    for (int y = 0; y < frame.Height(); ++y) {
        auto* target = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * out->pitch);
        bool changed = true;
        if (whole) {
            RowToRgb888(frame.Row(y), width, target);
            if (!again) std::memcpy(s.shown.Row(y), frame.Row(y), static_cast<std::size_t>(width) * 2);
        } else {
            changed = PutChangedPixels(frame.Row(y), s.shown.Row(y), width, target);
        }
        if (!changed) continue;
        if (!rows.empty() && rows.back().y + rows.back().h == y) {
            ++rows.back().h;
        } else {
            rows.push_back(SDL_Rect{0, y, width, 1});
        }
    }
    if (!rows.empty()) Sdl().SDL_UpdateWindowSurfaceRects(s.window, rows.data(), static_cast<int>(rows.size()));
}

// Any other window (resized by the user, or a display of another depth): the frame in
// 8-8-8 is scaled into it by SDL, which converts to the display's pixels; the bars
// around it are black.
void PutScaled(const Frame& frame, SDL_Surface* out) {
    State& s = S();
    const int width = frame.Width(), height = frame.Height();
    if (&frame.top != &s.shown)
        for (int y = 0; y < height; ++y)
            std::memcpy(s.shown.Row(y), frame.Row(y), static_cast<std::size_t>(width) * 2);
    SDL_Surface* wide = Sdl().SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!wide) return;
    for (int y = 0; y < height; ++y)
        RowToRgb888(s.shown.Row(y), width,
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(wide->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * wide->pitch));
    SDL_Rect area = FrameArea(out->w, out->h, width, height);
    Sdl().SDL_FillRect(out, nullptr, Sdl().SDL_MapRGB(out->format, 0, 0, 0));
    Sdl().SDL_UpperBlitScaled(wide, nullptr, out, &area);
    Sdl().SDL_FreeSurface(wide);
    Sdl().SDL_UpdateWindowSurface(s.window);
}

void ShowFrame(const Frame& frame) {
    State& s = S();
    SDL_Surface* out = Sdl().SDL_GetWindowSurface(s.window);
    if (!out) return;
    if (out != s.surface) {
        s.surface = out;
        s.whole = true;
    }
    const int width = frame.Width(), height = frame.Height();
    if (s.shown.width != width || s.shown.height != height) {
        s.shown = MakeSurface(width, height);
        s.whole = true;
    }
    const bool direct = out->format->format == SDL_PIXELFORMAT_RGB888 && out->w == width && out->h == height &&
                        !SDL_MUSTLOCK(out);
    if (direct) {
        PutOnWindowSurface(frame, out, s.whole);
    } else {
        PutScaled(frame, out);
    }
    s.whole = false;
}

void Show(const Frame& frame) {
    State& s = S();
    if (!s.window || !frame.top.Valid()) return;
    const int width = frame.Width(), height = frame.Height();
    // Only a frame of another size resizes the window: SDL remakes the window's surface and
    // asks for a redraw even when the size is the same.
    if (width != s.windowWidth || height != s.windowHeight) {
        Sdl().SDL_SetWindowSize(s.window, width, height);
        s.windowWidth = width;
        s.windowHeight = height;
        s.whole = true;
    }
    ShowFrame(frame);
}

void Present(const Surface& screen) { Show(Frame{screen}); }

void PresentOver(const Surface& screen, const Surface& below) {
    if (below.width != screen.width || !below.Valid()) {
        Present(screen);
        return;
    }
    Show(Frame{screen, &below});
}

std::uint32_t Ticks() { return Sdl().SDL_GetTicks(); }

// The device clock a start instant sets: that local time at the tick of the install,
// running on with the ticks.
std::optional<LocalTime> clockStart;
std::uint32_t clockStartTick = 0;
LocalTime StartedLocalTime() { return AddMilliseconds(*clockStart, static_cast<std::int64_t>(Ticks() - clockStartTick)); }

bool KeyDown(int key) {
    if (key < 0 || key >= kKeyCount) return false;
    return S().keys[key];
}

void Raise() {
    if (S().window) Sdl().SDL_RaiseWindow(S().window);
}

bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// SDL's video. Without a display SDL falls back to a driver that shows nothing, which
// would leave the user an invisible program: unless the environment asked for such a
// driver, the drivers of real displays are tried alone, so that SDL says why they failed.
bool OpenVideo(std::string* why) {
    constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (Sdl().SDL_InitSubSystem(kSystems) != 0) {
        *why = Sdl().SDL_GetError();
        return false;
    }
    const char* asked = Sdl().SDL_getenv("SDL_VIDEODRIVER");
    if (!ShowsNothing(Sdl().SDL_GetCurrentVideoDriver()) || (asked && *asked)) return true;
    Sdl().SDL_QuitSubSystem(kSystems);
    std::string real;
    for (int i = 0; i < Sdl().SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = Sdl().SDL_GetVideoDriver(i);
        if (!driver || ShowsNothing(driver)) continue;
        if (!real.empty()) real += ',';
        real += driver;
    }
    if (real.empty()) {
        *why = "SDL has no video driver for a display";
        return false;
    }
    Sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, real.c_str());
    const bool opened = Sdl().SDL_InitSubSystem(kSystems) == 0;
    if (!opened) *why = Sdl().SDL_GetError();
    Sdl().SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return opened;
}

// The largest scale up to `wanted` whose window fits the usable area of the display.
int FittingScale(int wanted, int designWidth, int designHeight) {
    SDL_Rect usable;
    if (Sdl().SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return wanted;
    int scale = wanted;
    while (scale > 1 && (designWidth * scale > usable.w || designHeight * scale > usable.h)) --scale;
    return scale;
}

// SDL wakes a wait on its X display by sending its window an event from a second connection
// to the server. The server takes the two connections in either order: a wake sent just
// before the window is destroyed can reach it after, and Xlib's default answer to that
// error, read when SDL closes the second connection, ends the program with an X error
// (exit status 1) as it closes. That one error is passed over; every other goes on to the
// handler before. It is set before SDL opens the display, because SDL keeps the handler it
// finds there and puts it back before closing its connections.
struct XErrorHead {  // the leading fields of Xlib's error event, as its interface lays them out
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using XErrorHandler = int (*)(void*, XErrorHead*);
using SetXErrorHandler = XErrorHandler (*)(XErrorHandler);

XErrorHandler xHandlerBefore = nullptr;

int PassOverStaleWake(void* display, XErrorHead* error) {
    constexpr unsigned char kBadWindow = 3, kSendEvent = 25;
    if (error->errorCode == kBadWindow && error->requestCode == kSendEvent) return 0;
    return xHandlerBefore ? xHandlerBefore(display, error) : 0;
}

void PassOverStaleWakes() {
    static const bool done = [] {
        std::string why;
        void* x11 = OpenSharedLibrary("libX11.so.6", &why);
        const auto set = x11 ? reinterpret_cast<SetXErrorHandler>(
                                   FindSharedFunction(x11, "libX11.so.6", "XSetErrorHandler", &why))
                             : nullptr;
        if (set) xHandlerBefore = set(&PassOverStaleWake);
        return true;
    }();
    (void)done;
}

}  // namespace

bool Install(const Options& options, std::string* why) {
    State& s = S();
    if (s.installed) return true;
    std::string reason;
    if (!LoadLibrary(&reason)) {
        if (why) *why = reason;
        return false;
    }
    PassOverStaleWakes();
    if (!OpenVideo(&reason)) {
        if (why) *why = reason;
        return false;
    }
    int scale = options.scale < 1 ? 1 : options.scale;
    if (options.width == 0 && options.height == 0) scale = FittingScale(scale, 240, 320 + options.bandHeight);
    SetScreenGeometry(scale, options.width, options.height);
    // Made at the size of the first frame, the band below the screen included: a window
    // resized at its first frame is drawn twice over.
    const int w = ScreenWidth(), h = ScreenHeight() + options.bandHeight * scale;
    // Frames go onto the window's own surface. SDL would otherwise check, when it first
    // makes that surface, for a graphics driver to draw it with, which loads the system's
    // whole graphics driver stack (a hundred megabytes for a 480 x 640 picture).
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s.window = Sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!s.window || !Sdl().SDL_GetWindowSurface(s.window)) {
        if (why) *why = Sdl().SDL_GetError();
        if (s.window) Sdl().SDL_DestroyWindow(s.window);
        s.window = nullptr;
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    s.windowWidth = w;
    s.windowHeight = h;
    s.shown = Surface{};
    s.surface = nullptr;
    s.whole = true;
    s.wakeEvent = Sdl().SDL_RegisterEvents(1);
    if (s.wakeEvent == static_cast<std::uint32_t>(-1)) s.wakeEvent = 0;
    Sdl().SDL_StartTextInput();
    s.pending.clear();
    for (bool& k : s.keys) k = false;
    s.penDown = false;

    s.backend = Backend{};
    s.backend.pollInput = &Poll;
    s.backend.waitInput = &Wait;
    s.backend.wake = &Wake;
    s.backend.present = &Present;
    s.backend.presentOver = &PresentOver;
    s.backend.tickCount = &Ticks;
    clockStart = options.start;
    clockStartTick = Ticks();
    s.backend.localTime = clockStart ? &StartedLocalTime : &RealLocalTime;
    s.backend.keyIsDown = &KeyDown;
    s.backend.raise = &Raise;
    s.installed = true;
    s.scale = scale;
    SetBackend(&s.backend);
    // Everything is shown once the loop first presents.
    MarkScreenChanged();
    return true;
}

void Uninstall() {
    State& s = S();
    if (!s.installed) return;
    SetBackend(nullptr);
    Sdl().SDL_StopTextInput();
    if (s.window) Sdl().SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.surface = nullptr;
    s.shown = Surface{};
    s.windowWidth = s.windowHeight = 0;
    s.pending.clear();
    s.installed = false;
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With nothing else of SDL in use, shut it down whole: that also releases its
    // session-bus connection.
    if (Sdl().SDL_WasInit(SDL_INIT_EVERYTHING) == 0) Sdl().SDL_Quit();
}

bool Installed() { return S().installed; }

// A frame is a third of a million pixels: eight at a time.
void RowToRgb888(const std::uint16_t* row, int width, std::uint32_t* out) {
    int x = 0;
    for (; x + 8 <= width; x += 8) EightToRgb888(LoadEight(row + x), out + x);
    for (; x < width; ++x) out[x] = Rgb888(row[x]);
}

int Scale() { return S().scale; }

}  // namespace platform::sdl
