// A smoke test of the SDL backend: a real window (under a private Xvfb when there is no
// display, else SDL's offscreen driver), a frame presented, input translated. Skipped when
// no window can be made at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/messages.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_library.h"
#include "platform/surface.h"
#include "platform/window.h"

// After the program's headers, which use some of the names Xlib defines as macros.
#include "support/x_display.h"
#ifdef VELKARION_TEST_X11
#include <X11/keysym.h>
#endif

namespace platform {
namespace {

class SdlBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !x_display::StartXvfb()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    static void TearDownTestSuite() { x_display::StopXvfb(); }
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The display and session-bus libraries under SDL keep allocations for the life of
        // the process, which the leak checker would report; the plain build runs these tests.
        GTEST_SKIP() << "not under the address sanitizer";
#endif
    }
    void TearDown() override {
        sdl::Uninstall();
        ResetWindows();
    }
    // Opens the window at `scale`; SDL's reason when it cannot.
    static std::string OpenWindow(int scale, int bandHeight = 0) {
        sdl::Options options;
        options.scale = scale;
        options.bandHeight = bandHeight;
        std::string why;
        return sdl::Install(options, &why) ? std::string() : "no window could be opened: " + why;
    }
    static std::vector<InputEvent> Take() {
        std::vector<InputEvent> got;
        InputEvent e;
        while (CurrentBackend().pollInput(&e)) got.push_back(e);
        return got;
    }
    static void PushMouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = x;
            ev.button.y = y;
        }
        sdl::Sdl().SDL_PushEvent(&ev);
    }
    static void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = key;
        ev.key.repeat = repeat ? 1 : 0;
        sdl::Sdl().SDL_PushEvent(&ev);
    }
};

// A start instant sets the device clock, which runs on from there.
TEST_F(SdlBackend, AStartInstantSetsTheDeviceClock) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under the address sanitizer (see below)";
#endif
    sdl::Options options;
    options.scale = 1;
    options.start = LocalTime{2024, 5, 10, 22, 30, 0, 0, 0};
    std::string why;
    if (!sdl::Install(options, &why)) GTEST_SKIP() << "no window could be opened: " << why;
    const LocalTime now = GetLocalTime();
    EXPECT_EQ(std::make_tuple(now.year, now.month, now.day, now.hour, now.minute), std::make_tuple(2024, 5, 10, 22, 30));
    EXPECT_EQ(now.dayOfWeek, 5) << "a Friday";
    sdl::Uninstall();
    options.start.reset();
    if (!sdl::Install(options, &why)) GTEST_SKIP() << "no window could be opened: " << why;
    EXPECT_EQ(GetLocalTime().year, RealLocalTime().year) << "the machine's clock";
}

TEST_F(SdlBackend, ShowsFramesAndTranslatesInput) {
    if (const std::string why = OpenWindow(1); !why.empty()) GTEST_SKIP() << why;
    EXPECT_TRUE(sdl::Installed());
    EXPECT_EQ(ScreenWidth(), 240);

    WindowSpec desc;
    desc.rect = Rect{0, 0, 240, 320};
    Window w = CreateWindow(desc);
    Dc dc = GetWindowDc(w);
    GfxObject red = MakeBrush(Rgb(255, 0, 0));
    FillRect(dc, Rect{0, 0, 240, 320}, red);
    DeleteObject(red);
    ReleaseDc(w, dc);
    PresentScreen();
    Take();

    PushMouse(SDL_MOUSEMOTION, 5, 5);          // the pen is up: no move
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    PushMouse(SDL_MOUSEMOTION, 12, 22);
    PushMouse(SDL_MOUSEBUTTONUP, 12, 23);
    PushKey(SDL_KEYDOWN, SDLK_UP);
    PushKey(SDL_KEYDOWN, SDLK_RETURN);
    PushKey(SDL_KEYUP, SDLK_UP);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl::Sdl().SDL_PushEvent(&quit);

    const std::vector<InputEvent> got = Take();
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0].kind, InputKind::PenDown);
    EXPECT_EQ(got[0].point, (Point{10, 20}));
    EXPECT_EQ(got[1].kind, InputKind::PenMove);
    EXPECT_EQ(got[1].point, (Point{12, 22}));
    EXPECT_EQ(got[2].kind, InputKind::PenUp);
    EXPECT_EQ(got[3].kind, InputKind::KeyDown);
    EXPECT_EQ(got[3].key, kKeyUp);
    EXPECT_EQ(got[4].key, kKeyReturn);
    EXPECT_EQ(got[5].kind, InputKind::Char);
    EXPECT_EQ(got[5].character, '\r');
    EXPECT_EQ(got[6].kind, InputKind::KeyUp);
    EXPECT_EQ(got[7].kind, InputKind::Close);
    EXPECT_TRUE(CurrentBackend().keyIsDown(kKeyReturn));
    EXPECT_FALSE(CurrentBackend().keyIsDown(kKeyUp));

    // A wake from another thread ends a wait that has no limit.
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CurrentBackend().wake();
    });
    CurrentBackend().waitInput(-1);
    waker.join();

    // So does a wake given before the wait, while the loop was looking at its queue: the
    // wait takes it off SDL's queue first, and must not then sleep over it.
    // (The window's own events from the server are let go by first.)
    // A wait that slept over the wake would last its whole minute; one that took it ends at
    // once, seconds under that however loaded the machine.
    for (int i = 0; i < 5; ++i) CurrentBackend().waitInput(100);
    CurrentBackend().wake();
    const auto start = std::chrono::steady_clock::now();
    CurrentBackend().waitInput(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// A cursor key pressed for 100 ms, as a person presses it, is one step of a held-key loop:
// the wait for a second step lasts until the release. Held past the desktop's auto-repeat
// delay, SDL sends the key again marked as a repeat, and each wait ends there; repeats that
// piled up during a long step make one step.
TEST_F(SdlBackend, AKeyPressIsOneStepAndTheDesktopsRepeatsAreMore) {
    if (const std::string why = OpenWindow(1); !why.empty()) GTEST_SKIP() << why;
    // The person lets go a while after the press and says so just before: a wait that
    // ended before that did not wait for the release (however late a loaded machine runs
    // either thread).
    std::atomic<bool> letGo{false};
    const auto releaseAfter = [&letGo](int ms) {
        letGo = false;
        return std::thread([ms, &letGo] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            letGo = true;
            PushKey(SDL_KEYUP, SDLK_RIGHT);
        });
    };

    PushKey(SDL_KEYDOWN, SDLK_RIGHT);
    std::thread person = releaseAfter(100);
    EXPECT_FALSE(WaitKeyRepeat(kKeyRight));
    EXPECT_TRUE(letGo) << "waited for the release";
    person.join();

    PushKey(SDL_KEYDOWN, SDLK_RIGHT);
    for (int k = 0; k < 3; ++k) PushKey(SDL_KEYDOWN, SDLK_RIGHT, true);
    person = releaseAfter(100);
    EXPECT_TRUE(WaitKeyRepeat(kKeyRight));
    EXPECT_FALSE(WaitKeyRepeat(kKeyRight));
    person.join();

    // The repeats are told apart from the presses.
    PushKey(SDL_KEYDOWN, SDLK_LEFT);
    PushKey(SDL_KEYDOWN, SDLK_LEFT, true);
    const std::vector<InputEvent> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].repeat);
    EXPECT_TRUE(got[1].repeat);
}

#ifdef VELKARION_TEST_X11

using x_display::DisplayedWindow;

// The keys as the X server delivers them: a press let go after 100 ms is one step of a
// held-key loop; a key held past the auto-repeat delay comes again as a press while it is
// down (the server's repeat, which SDL marks as such), and each wait ends there.
TEST_F(SdlBackend, TheServersKeyRepeatsAreTheHeldKeysSteps) {
    if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "no X display";
    if (const std::string why = OpenWindow(1); !why.empty()) GTEST_SKIP() << why;
    const DisplayedWindow window("Velkarion");
    ASSERT_TRUE(window.Found());

    // The server hands a sent key to the program's connection when it gets to it: on a busy
    // machine that can be after the wait has begun, which would then see no key down.
    const auto seenDown = [] {
        for (int i = 0; i < 400 && !AsyncKeyIsDown(kKeyRight); ++i) {
            HasPendingWork();
            if (!AsyncKeyIsDown(kKeyRight)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return AsyncKeyIsDown(kKeyRight);
    };

    // The person lets go a while after the press and says so just before: a wait that
    // ended before that did not wait for the release.
    window.Key(true, XK_Right);
    ASSERT_TRUE(seenDown());
    std::atomic<bool> letGo{false};
    std::thread person([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        letGo = true;
        window.Key(false, XK_Right);
    });
    EXPECT_FALSE(WaitKeyRepeat(kKeyRight));
    EXPECT_TRUE(letGo) << "waited for the release";
    person.join();

    window.Key(true, XK_Right);
    window.Key(true, XK_Right);
    ASSERT_TRUE(seenDown());
    // The server hands its events over in the order they were sent, the repeat before the
    // release, however late a loaded machine gets to them: the wait ends with the repeat
    // (true) whenever the release comes, and the next wait with the release. The release
    // comes after the first wait ended, or a while later should that wait not end.
    std::mutex m;
    std::condition_variable cv;
    bool waited = false;
    person = std::thread([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return waited; });
        window.Key(false, XK_Right);
    });
    EXPECT_TRUE(WaitKeyRepeat(kKeyRight)) << "ended by the repeat";
    {
        std::lock_guard<std::mutex> lock(m);
        waited = true;
    }
    cv.notify_one();
    EXPECT_FALSE(WaitKeyRepeat(kKeyRight));
    person.join();
}

std::uint32_t Rgb888Of(std::uint16_t pixel) {
    const Color c = PixelToColor(pixel);
    return static_cast<std::uint32_t>(RedOf(c)) << 16 | static_cast<std::uint32_t>(GreenOf(c)) << 8 |
           static_cast<std::uint32_t>(BlueOf(c));
}

// Presents `frame`, or its rows from `split` on below the rest when `split` is set, and
// compares every pixel the display shows with the frame scaled by `zoom` into the window
// at (left, top); outside it the window is black.
void ExpectShown(const DisplayedWindow& window, const Surface& frame, int zoom = 1, int left = 0, int split = 0) {
    if (split > 0) {
        Surface top = MakeSurface(frame.width, split), below = MakeSurface(frame.width, frame.height - split);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(y < split ? top.Row(y) : below.Row(y - split), frame.Row(y), frame.width * 2u);
        CurrentBackend().presentOver(top, below);
    } else {
        CurrentBackend().present(frame);
    }
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = window.Pixels(&width, &height);
    ASSERT_FALSE(shown.empty()) << "the window cannot be read from the display";
    EXPECT_EQ(height, frame.height * zoom);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fx = (x - left) / zoom, fy = y / zoom;
            const bool inside = x >= left && fx < frame.width && fy < frame.height;
            const std::uint32_t want = inside ? Rgb888Of(frame.Row(fy)[fx]) : 0;
            const std::uint32_t got = shown[static_cast<std::size_t>(y) * width + x];
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << got << " for " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The frames reach the display pixel for pixel as PixelToColor gives them: a whole first
// frame, then frames of which only some pixels changed (eight together, one alone at a
// row's end, whole rows), one that changed nothing, frames given as a screen with a band
// below it, and, once the user has resized the window to twice the height and wider
// still, the frame scaled into it between black bars, where the mouse positions map back
// onto the screen's pixels.
TEST_F(SdlBackend, TheDisplayShowsEveryPixelOfEachFrame) {
    if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "no X display to read back";
    if (const std::string why = OpenWindow(1); !why.empty()) GTEST_SKIP() << why;
    const DisplayedWindow window("Velkarion");
    ASSERT_TRUE(window.Found());
    Surface frame = MakeSurface(240, 320);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : frame.bits) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    ExpectShown(window, frame);
    frame.Row(7)[8] ^= 0x7FFF;
    frame.Row(7)[239] ^= 0x0421;
    frame.Row(300)[100] ^= 1;
    frame.Row(319)[0] = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < 240; ++x) frame.Row(y)[x] = static_cast<std::uint16_t>(x * 137 + y);
    ExpectShown(window, frame);
    ExpectShown(window, frame);
    ExpectShown(window, frame, 1, 0, 300);
    frame.Row(310)[5] ^= 0x2222;
    frame.Row(299)[200] ^= 0x1111;
    ExpectShown(window, frame, 1, 0, 300);
    frame.Row(301)[6] ^= 0x3333;
    ExpectShown(window, frame);

    window.Resize(600, 640);
    // SDL learns of the new size as it takes the window's events.
    for (int k = 0; k < 20; ++k) {
        Take();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    frame.Row(0)[0] ^= 0x1234;
    ExpectShown(window, frame, 2, 60);
    frame.Row(319)[239] ^= 0x1234;
    ExpectShown(window, frame, 2, 60, 300);
    PushMouse(SDL_MOUSEBUTTONDOWN, 60 + 2 * 50 + 1, 2 * 100 + 1);
    PushMouse(SDL_MOUSEBUTTONUP, 60 + 2 * 50, 2 * 100);
    const std::vector<InputEvent> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].point, (Point{50, 100}));
    EXPECT_EQ(got[1].point, (Point{50, 100}));
}

#endif

// Every screen pixel (the unused top bit either way) reaches a 24-bit display as the
// colour PixelToColor gives it.
TEST(SdlFrames, RowsReachA24BitDisplayInTheColoursPixelToColorGives) {
    std::vector<std::uint16_t> row(65536);
    for (std::size_t p = 0; p < row.size(); ++p) row[p] = static_cast<std::uint16_t>(p);
    std::vector<std::uint32_t> out(row.size());
    sdl::RowToRgb888(row.data(), static_cast<int>(row.size()), out.data());
    for (std::size_t p = 0; p < row.size(); ++p) {
        const Color c = PixelToColor(row[p]);
        const auto channel = [](int v) { return static_cast<std::uint32_t>(v); };
        ASSERT_EQ(out[p], channel(RedOf(c)) << 16 | channel(GreenOf(c)) << 8 | channel(BlueOf(c))) << p;
    }
}

// A window (screen and menu band) larger than the display's usable area comes at the
// largest scale that fits: Xvfb's 640 x 800 and the offscreen driver's 1024 x 768 both take
// scale 2 when 8 is asked for.
TEST_F(SdlBackend, AScaleTooLargeForTheDisplayIsLoweredToOneThatFits) {
    if (const std::string why = OpenWindow(8, 26); !why.empty()) GTEST_SKIP() << why;
    SDL_Rect usable;
    ASSERT_EQ(sdl::Sdl().SDL_GetDisplayUsableBounds(0, &usable), 0);
    int fits = 8;
    while (fits > 1 && (240 * fits > usable.w || 346 * fits > usable.h)) --fits;
    EXPECT_EQ(sdl::Scale(), fits);
    EXPECT_LT(sdl::Scale(), 8);
    EXPECT_EQ(ScreenWidth(), 240 * sdl::Scale());
    EXPECT_EQ(ScreenHeight(), 320 * sdl::Scale());
    sdl::Uninstall();

    // A scale that fits is kept.
    ASSERT_EQ(OpenWindow(1, 26), "");
    EXPECT_EQ(sdl::Scale(), 1);
}

}  // namespace
}  // namespace platform
