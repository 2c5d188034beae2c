// The whole program in a real window (SDL2 on a private Xvfb), driven with clicks and keys
// as a user drives it: after each step the window shows, pixel for pixel, the screen the
// program composed, and nothing a step leaves on the screen outlives it. Skipped where no
// X server can be started.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "catalog/settings_file.h"
#include "chart/chart_form.h"
#include "chart/scope_cursor.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/list_view.h"
#include "platform/menu_bar.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_library.h"
#include "platform/serial_backend.h"
#include "platform/surface.h"
#include "platform/system_colors.h"
#include "platform/window.h"
#include "scope/scope_control_form.h"
#include "scope/serial_equipment.h"
#include "scope/serial_port.h"
#include "shell/form_dispatcher.h"
#include "shell/form_window.h"
#include "sky/engine/chart_popups.h"
#include "sky/engine/chart_settings.h"
#include "sky/engine/chart_state.h"
#include "chart_popup_table.h"
#include "fixture_program.h"
// After the program's headers, which use some of the names Xlib defines as macros.
#include "support/x_display.h"
#ifdef VELKARION_TEST_X11
#include <X11/keysym.h>
#endif

#ifdef VELKARION_TEST_X11

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program's main menu bar, shown in the band under the screen.
constexpr int kProgramMenuBar = 102;

class WindowFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("SDL_VIDEODRIVER")) haveServer = x_display::StartXvfb();
    }
    static void TearDownTestSuite() { x_display::StopXvfb(); }

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The display libraries under SDL keep allocations for the life of the process.
        GTEST_SKIP() << "not under the address sanitizer";
#endif
        if (!haveServer) GTEST_SKIP() << "no X server";
        char pattern[] = "/tmp/vkwindow-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        platform::SetHomeRoot(home);
        ASSERT_TRUE(platform::LoadResources());
        platform::ResetSystemColors();
        platform::ClearShownBoxes();
        preferences = {};
        observerLocation = {};
        fixture_program::InstallFixtureData(home);
        fixture_program::StoreSiteOfAnEarlierStart();
    }
    void TearDown() override {
        if (program.joinable()) Quit();
        if (home.empty()) return;
        fixture_program::LeaveFixtureData();
        platform::SetHomeRoot({});
        platform::ClearResources();
        platform::ResetSystemColors();
        ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        fs::remove_all(home, ec);
        preferences = {};
        observerLocation = {};
    }

    // The program on its own thread, in its window, as `velkarion` without --headless runs
    // it (the clock starts at the fixture's evening); true once its home form is shown.
    bool Launch() {
        std::promise<bool> opened;
        std::future<bool> ready = opened.get_future();
        program = std::thread([this, &opened] {
            platform::sdl::Options options;
            options.scale = 1;
            options.bandHeight = platform::menubar::kBandDesignHeight;
            options.start = platform::LocalTime{2026, 12, 10, 21, 0, 0, 0, 4};
            std::string why;
            if (!platform::sdl::Install(options, &why)) {
                opened.set_value(false);
                return;
            }
            platform::menubar::Install(kProgramMenuBar, [] { return mainWindow; });
            opened.set_value(true);
            RunOptions run;
            run.instanceLock = false;
            exitCode = RunVelkarion(run);
            platform::menubar::Uninstall();
            platform::sdl::Uninstall();
            platform::ResetWindows();
        });
        if (!ready.get()) {
            program.join();
            return false;
        }
        window = std::make_unique<x_display::DisplayedWindow>("Velkarion");
        for (int i = 0; i < 200 && !window->Found(); ++i) {
            std::this_thread::sleep_for(10ms);
            window = std::make_unique<x_display::DisplayedWindow>("Velkarion");
        }
        Settle();
        screenWidth = OnLoop([] { return platform::ScreenWidth(); });
        screenHeight = OnLoop([] { return platform::ScreenHeight(); });
        return window->Found() && OnLoop([] { return GetCurrentFormId(); }) == FormNumber(FormId::Home);
    }
    void Quit() {
        OnLoop([] { platform::PostQuitMessage(0); });
        program.join();
        window.reset();
    }

    // Runs `fn` on the program's thread, between two of its messages.
    template <typename Fn>
    auto OnLoop(Fn fn) -> decltype(fn()) {
        using Result = decltype(fn());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(fn));
        std::future<Result> done = task->get_future();
        platform::PostTask([task] { (*task)(); });
        if (done.wait_for(20s) != std::future_status::ready) {
            ADD_FAILURE() << "the program's loop does not answer";
            std::abort();
        }
        return done.get();
    }
    // Until the program has nothing left to do but wait (its timers aside), and has shown
    // the screen: its loop presents the screen before it waits.
    // While the chart follows a mount whose reads outlast the timer's period, the timer is
    // always due: `settleFor` then bounds the looks.
    void Settle() {
        const auto end = std::chrono::steady_clock::now() + settleFor;
        for (int i = 0; i < 200 && std::chrono::steady_clock::now() < end &&
                        OnLoop([] { return platform::HasPendingWork(); });
             ++i) {
        }
        OnLoop([] {});
    }
    // Lets `ms` of the program's time pass, its timers firing.
    void Wait(std::chrono::milliseconds ms) {
        std::this_thread::sleep_for(ms);
        Settle();
    }

    static void Push(SDL_Event ev) { platform::sdl::Sdl().SDL_PushEvent(&ev); }
    // A click of the left button at a pixel of the window.
    void Click(int x, int y) {
        ClickUnsettled(x, y);
        Settle();
    }
    // The same without waiting for the program to take it.
    void ClickUnsettled(int x, int y) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        Push(ev);
        ev.type = SDL_MOUSEBUTTONUP;
        Push(ev);
        platform::WakeLoop();
    }
    void ClickMiddle(platform::Window w) {
        const platform::Rect r = OnLoop([w] { return platform::GetWindowRect(w); });
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static platform::Window Item(int id) {
        return platform::GetDialogItem(formWindow, static_cast<std::uint16_t>(id));
    }
    // A row of a popup list picked with clicks: its trigger, then the row, which the list
    // shows whole when it opens (the chart's lists are short enough). Unless `settle`, the
    // test does not look into the program after the row's click: each look has the loop
    // show the screen.
    void Pick(int trigger, int list, int row, bool settle = true) {
        ClickMiddle(OnLoop([trigger] { return Item(trigger); }));
        const platform::Window l = OnLoop([list] { return Item(list); });
        ASSERT_TRUE(OnLoop([l] { return platform::IsWindowVisible(l); })) << "the list opened";
        const platform::Rect cell = OnLoop([l, row] {
            platform::Rect c;
            platform::SendMessage(l, platform::kMsgListGetItemRect, static_cast<platform::WParam>(row),
                                  reinterpret_cast<platform::LParam>(&c));
            return c;
        });
        const platform::Rect r = OnLoop([l] { return platform::GetWindowRect(l); });
        ASSERT_GE(cell.top, 0) << "the row shows";
        const int x = r.left + cell.left + std::min(cell.Width() / 3, 40), y = r.top + (cell.top + cell.bottom) / 2;
        if (settle) {
            Click(x, y);
        } else {
            ClickUnsettled(x, y);
        }
    }
    // A hardware key pressed and let go `holdMs` later, as the keyboard sends it.
    void Key(KeySym key, std::chrono::milliseconds hold = 100ms) {
        window->Key(true, key);
        std::this_thread::sleep_for(hold);
        window->Key(false, key);
        Settle();
        std::this_thread::sleep_for(50ms);
        Settle();
    }

    // The screen as the program composed it last, in the display's 8-8-8 colours.
    std::vector<std::uint32_t> Composed() {
        return OnLoop([] {
            platform::Surface s;
            platform::ComposeScreen(s);
            std::vector<std::uint32_t> out(static_cast<std::size_t>(s.width) * s.height);
            for (int y = 0; y < s.height; ++y)
                platform::sdl::RowToRgb888(s.Row(y), s.width, out.data() + static_cast<std::size_t>(y) * s.width);
            return out;
        });
    }
    // The screen part of what the window shows.
    std::vector<std::uint32_t> Shown() {
        int width = 0, height = 0;
        std::vector<std::uint32_t> all = window->Pixels(&width, &height);
        const int screenWidth = OnLoop([] { return platform::ScreenWidth(); });
        const int screenHeight = OnLoop([] { return platform::ScreenHeight(); });
        EXPECT_EQ(width, screenWidth);
        all.resize(static_cast<std::size_t>(screenWidth) * screenHeight);
        return all;
    }
    // The pixels that differ, with the box around them, for the failure's message.
    static std::string Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                                   int width) {
        if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        int count = 0, left = width, top = 1 << 30, right = -1, bottom = -1;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            ++count;
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (count == 0) return {};
        char text[160];
        std::snprintf(text, sizeof text, "%d pixels differ, within x %d..%d, y %d..%d", count, left, right, top, bottom);
        return text;
    }
    // The window shows, pixel for pixel, the screen the program composed, with no further
    // input: the server puts up what the program sent as it gets to it.
    void ExpectShownIsComposed(const std::string& step) {
        SCOPED_TRACE(step);
        const int width = OnLoop([] { return platform::ScreenWidth(); });
        std::string differences;
        std::vector<std::uint32_t> composed, shown;
        for (int i = 0; i < 50; ++i) {
            // The composition first: looking into the program has it show the screen.
            composed = Composed();
            shown = Shown();
            differences = Differences(shown, composed, width);
            if (differences.empty()) break;
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(differences, "") << "the window against the composed screen";
    }
    // After `ms` in which the test did not look into the program, the window shows the
    // screen the program composed: the program showed it of itself.
    void ExpectShownAfter(std::chrono::milliseconds ms, const std::string& step) {
        SCOPED_TRACE(step);
        const int width = screenWidth, height = screenHeight;
        std::this_thread::sleep_for(ms);
        int w = 0, h = 0;
        std::vector<std::uint32_t> shown = window->Pixels(&w, &h);
        ASSERT_EQ(w, width);
        shown.resize(static_cast<std::size_t>(width) * height);
        EXPECT_EQ(Differences(shown, Composed(), width), "") << "the window against the composed screen";
    }
    // The rows of the title band (21 design pixels) of what the window shows.
    std::vector<std::uint32_t> TitleBand() {
        std::vector<std::uint32_t> shown = Shown();
        const int width = OnLoop([] { return platform::ScreenWidth(); });
        shown.resize(static_cast<std::size_t>(width) * 21 * OnLoop([] { return platform::ScreenScale(); }));
        return shown;
    }

    // Whether `done` comes true on the program's thread within a few seconds: a click or a
    // key reaches the program's queue from the display in its own time.
    template <typename Fn>
    bool Eventually(Fn done) {
        for (int i = 0; i < 100; ++i) {
            if (OnLoop(done)) return true;
            Wait(40ms);
        }
        return OnLoop(done);
    }
    // The chart opened and its first picture drawn: that picture sets the popups, the zoom
    // and the chart type it keeps, and a click that came before it was lost now and then
    // on a loaded machine (the chart menu's list never opened).
    void OpenChart() {
        const int draws = OnLoop([] { return chartForm.drawRuns; });
        OnLoop([] { GotoForm(FormId::Chart); });
        ASSERT_TRUE(Eventually([draws] { return chartForm.drawRuns > draws; })) << "the chart drew";
        Settle();
    }
    // The LX200 driver on the first port of the list, as an earlier start saved them.
    static void ChooseLx200OnTheFirstPort() {
        ASSERT_EQ(ReadSettingsFile(), SettingsRead::Read);
        preferences.word[pref::scopeDrive] = 5;
        preferences.word[pref::scopePort] = 1;
        ASSERT_TRUE(WriteSettingsFile());
        preferences = {};
        observerLocation = {};
    }
    // A ScopeControl form closed by an earlier test leaves the chart following the mount:
    // not for the length of a test.
    struct NotFollowing {
        int saved = ScopeTracking();
        NotFollowing() { SetScopeTracking(0); }
        ~NotFollowing() { SetScopeTracking(saved); }
    };

    std::chrono::milliseconds settleFor = 20s;
    int screenWidth = 0, screenHeight = 0;
    static inline bool haveServer = false;
    fs::path home;
    std::thread program;
    int exitCode = -1;
    std::unique_ptr<x_display::DisplayedWindow> window;
    fixture_program::SavedFormStates saved;
};

// The chart in the Sky Map and the Horizon View: a cursor key shifts the picture while it
// is held (the window gets each step) and the chart is drawn again after it; the title's
// buttons above the chart stay as they were drawn.
TEST_F(WindowFrames, ACursorKeyLeavesTheTitleButtonsOfTheSkyMapAndHorizonViewAsTheyAre) {
    ASSERT_TRUE(Launch());
    ASSERT_NO_FATAL_FAILURE(OpenChart());
    ASSERT_EQ(OnLoop([] { return GetCurrentFormId(); }), FormNumber(FormId::Chart));
    const int width = OnLoop([] { return platform::ScreenWidth(); });
    for (int mode : {kChartModeSkyMap, kChartModeHorizon}) {
        SCOPED_TRACE(mode);
        Pick(chartctl::kMenuTrigger, chartctl::kMenuList, 5 + mode);
        ASSERT_EQ(OnLoop([] { return ChartMode(); }), mode);
        ExpectShownIsComposed("the chart type chosen");
        const std::vector<std::uint32_t> title = TitleBand();
        for (KeySym key : {XK_Right, XK_Left, XK_Up, XK_Down}) {
            const std::string step = "after the key " + std::to_string(key);
            Key(key, 150ms);
            ExpectShownIsComposed(step);
            EXPECT_EQ(Differences(TitleBand(), title, width), "") << step;
        }
    }
}

// While the chart follows a mount at rest (an LX200 on a pseudo-terminal, read four times a
// second), what the user picks is drawn at once and a closed popup leaves nothing behind:
// "Get Scope RA&Dec" from the scope popup, then a zoom from the zoom popup.
TEST_F(WindowFrames, WhileTheChartFollowsAMountAClosedPopupLeavesNothingAndAZoomIsDrawnAtOnce) {
    MountDoubleState rest;
    rest.ra = rest.targetRa = 22.0;
    rest.dec = rest.targetDec = 30.0;
    rest.degreeMark = '*';
    const NotFollowing notFollowing;
    MountDouble mount(MountDialect::Lx200, rest);
    SerialBench bench({mount.SlavePath()});
    // The line's pauses taken as the program takes them with a real mount: a read of the
    // position lasts about as long as the follow timer's period.
    platform::SetSerialBackend(&platform::TermiosSerialBackend());
    fixture_program::StoreSiteOfAnEarlierStart();
    ChooseLx200OnTheFirstPort();

    ASSERT_TRUE(Launch());
    ASSERT_NO_FATAL_FAILURE(OpenChart());
    settleFor = 1000ms;
    Pick(chartctl::kScopeTrigger, chartctl::kScopeList, scope_popup::kFollowMount);
    ASSERT_EQ(OnLoop([] { return ScopeTracking(); }), 1);
    ExpectShownAfter(1000ms, "following the mount");
    Pick(chartctl::kScopeTrigger, chartctl::kScopeList, scope_popup::kGetScopePosition, false);
    ExpectShownAfter(1500ms, "Get Scope RA&Dec");
    EXPECT_FALSE(OnLoop([] { return platform::IsWindowVisible(Item(chartctl::kScopeList)); }));
    Pick(chartctl::kZoomTrigger, chartctl::kZoomList, 10, false);
    ExpectShownAfter(1500ms, "the zoom of 2.5 degrees");
    EXPECT_EQ(OnLoop([] { return chartZoom; }), 10);
    OnLoop([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
    Settle();
}

// While the chart follows a mount, the follow draws the chart anew around the mount when it
// leaves the view. Each chart popup then opened and closed without a choice (Escape, a click
// outside it, a click on its trigger, in turn) leaves the window showing the chart as it was
// just before the popup opened.
TEST_F(WindowFrames, AChartPopupClosedWithoutAChoiceLeavesTheChartTheFollowDrew) {
    using namespace chartctl;
    const NotFollowing notFollowing;
    MountDoubleState rest;
    rest.ra = rest.targetRa = 22.0;
    rest.dec = rest.targetDec = 30.0;
    rest.degreeMark = '*';
    MountDouble mount(MountDialect::Lx200, rest);
    SerialBench bench({mount.SlavePath()});
    ChooseLx200OnTheFirstPort();

    ASSERT_TRUE(Launch());
    // The chart's first picture sets the zoom it keeps: a zoom picked before it is lost.
    ASSERT_NO_FATAL_FAILURE(OpenChart());
    // A field of 40 degrees: a mount moved by 30 degrees has left it.
    Pick(kZoomTrigger, kZoomList, 6);
    ASSERT_TRUE(Eventually([] { return chartZoom == 6; }));
    Pick(kScopeTrigger, kScopeList, scope_popup::kFollowMount);
    ASSERT_TRUE(Eventually([] { return ScopeTracking() == 1; }));
    // The follow has read the mount at rest and drawn it: a mount moved before that read
    // was first seen where it went, inside a chart an earlier test left centred there, and
    // no drawing anew ever came.
    ASSERT_TRUE(Eventually([dec = rest.dec] { return chartScope.cursorShown != 0 && chartScope.dec == dec; }))
        << "the follow read the mount at rest";

    // The chart below its title band, as the window shows it.
    const platform::Rect area = OnLoop([] {
        const platform::Rect form = platform::GetWindowRect(formWindow);
        const Bounds& r = chartState.chartRect;
        return platform::Rect{form.left + r.x, form.top + r.y, form.left + r.x + r.width, form.top + r.y + r.height};
    });
    const auto chartShown = [this, &area] {
        const std::vector<std::uint32_t> all = Shown();
        std::vector<std::uint32_t> out;
        for (int y = area.top; y < area.bottom && y < screenHeight; ++y)
            for (int x = area.left; x < area.right && x < screenWidth; ++x)
                out.push_back(all[static_cast<std::size_t>(y) * screenWidth + x]);
        return out;
    };
    using chart_popups::Close;
    int turn = 0;
    for (const chart_popups::Popup& popup : chart_popups::kAll) {
        const Close close = chart_popups::kCloses[turn++ % 3];
        SCOPED_TRACE(chart_popups::Closed(popup, close));
        // Counted before the mount moves: a follow read between the move and the count
        // (a loaded machine) would draw the chart anew unseen.
        const int recentres = OnLoop([] { return chartScope.recentres; });
        rest.dec = rest.targetDec = turn % 2 ? 60.0 : 30.0;
        mount.SetState(rest);
        ASSERT_TRUE(Eventually([recentres] { return chartScope.recentres > recentres; }))
            << "the follow drew the chart around the mount";
        // The read after the new drawing puts the scope cursor in it.
        ASSERT_TRUE(Eventually([] { return chartScope.cursorShown != 0; }));
        ExpectShownIsComposed("the follow's chart");
        const std::vector<std::uint32_t> before = chartShown();

        const platform::Window trigger = OnLoop([&popup] { return Item(popup.trigger); });
        const platform::Window list = OnLoop([&popup] { return Item(popup.list); });
        ClickMiddle(trigger);
        ASSERT_TRUE(Eventually([list] { return platform::IsWindowVisible(list); })) << "the list opened";
        Wait(500ms);
        if (close == Close::Escape) {
            Key(XK_Escape);
        } else if (close == Close::TapOutside) {
            const platform::Rect open = OnLoop([list] { return platform::GetWindowRect(list); });
            const platform::Point outside{area.left + area.Width() / 8, area.top + area.Height() * 3 / 4};
            ASSERT_FALSE(open.Contains(outside));
            Click(outside.x, outside.y);
        } else {
            ClickMiddle(trigger);
        }
        EXPECT_TRUE(Eventually([list] { return !platform::IsWindowVisible(list); })) << "the list closed";
        ExpectShownIsComposed("the list closed");
        EXPECT_EQ(Differences(chartShown(), before, area.Width()), "");
    }
    OnLoop([] { ChartScopePopupCommand(scope_popup::kFollowMount); });
    Settle();
}

// Every chart type and sky view in a window, driven with real clicks on each toolbar button,
// popup row and menu row, and with the keys: after each step the window shows, pixel for
// pixel, the screen the program composed (no stale rows, frames or missing pixels). The
// dialogs a button opens are shown and closed with Escape; the forms it opens are shown and
// left for the chart again, which is then drawn anew in the same type.
TEST_F(WindowFrames, EveryChartTypeShowsWhatTheProgramComposedAfterEachClickAndKey) {
    using namespace chartctl;
    ASSERT_TRUE(Launch());
    ASSERT_NO_FATAL_FAILURE(OpenChart());
    ASSERT_EQ(OnLoop([] { return GetCurrentFormId(); }), FormNumber(FormId::Chart));

    // What a step leaves on the screen besides the chart.
    enum class Then { Chart, Dialog, Form };
    struct Step {
        const char* what;
        std::function<void()> act;
        Then then = Then::Chart;
    };
    const auto click = [this](int id) {
        return [this, id] {
            const platform::Window w = OnLoop([id] { return Item(id); });
            ASSERT_TRUE(OnLoop([w] { return platform::IsWindowVisible(w); })) << "the button shows";
            ClickMiddle(w);
        };
    };
    const auto pick = [this](int trigger, int list, int row) {
        return [this, trigger, list, row] {
            Pick(trigger, list, row);
            EXPECT_FALSE(OnLoop([list] { return platform::IsWindowVisible(Item(list)); })) << "the list closed";
        };
    };
    // A key moves the chart under the title: the title's buttons stay as they were drawn
    // (the object popup's label left of them names the object the key brought in).
    const auto key = [this](KeySym k) {
        return [this, k] {
            const int left = OnLoop([] { return platform::GetWindowRect(Item(kObjectsTrigger)).left; });
            const auto buttons = [this, left] {
                std::vector<std::uint32_t> band = TitleBand();
                const int width = screenWidth;
                for (std::size_t i = 0; i < band.size(); ++i)
                    if (static_cast<int>(i % width) >= left) band[i] = 0;
                return band;
            };
            const std::vector<std::uint32_t> before = buttons();
            Key(k, 150ms);
            EXPECT_EQ(Differences(buttons(), before, screenWidth), "") << "the title's buttons";
        };
    };
    const std::vector<Step> steps = {
        {"zoom 60 degrees", pick(kZoomTrigger, kZoomList, 4)},
        {"names on", click(kNames)},
        {"names off", click(kNames)},
        {"drilldown on", click(kDrilldown)},
        {"drilldown off", click(kDrilldown)},
        {"grid hidden", click(kHideGrid)},
        {"grid shown", click(kHideGrid)},
        {"telrad on", click(kTelrad)},
        {"telrad off", click(kTelrad)},
        {"distance on", click(kDistance)},
        {"distance off", click(kDistance)},
        {"re-centre", click(kRecentre)},
        {"toolbar hidden", click(kToolbar)},
        {"toolbar shown", click(kToolbar)},
        {"filter Star", pick(kFilterTrigger, kFilterList, 1)},
        {"filter All", pick(kFilterTrigger, kFilterList, 0)},
        {"object row 1", pick(kObjectsTrigger, kObjectsList, 1)},
        {"view row 1", pick(kViewTrigger, kViewList, 1)},
        {"view row 0", pick(kViewTrigger, kViewList, 0)},
        {"direction S", pick(kDirectionTrigger, kDirectionList, 4)},
        {"direction E", pick(kDirectionTrigger, kDirectionList, 2)},
        {"zoom 10 degrees", pick(kZoomTrigger, kZoomList, 8)},
        {"key right", key(XK_Right)},
        {"key left", key(XK_Left)},
        {"key up", key(XK_Up)},
        {"key down", key(XK_Down)},
        {"key page up", key(XK_Prior)},
        {"key page down", key(XK_Next)},
        {"a tap in the sky", [this] { Click(100, 160); }},
        {"zoom 90 degrees", pick(kZoomTrigger, kZoomList, 3)},
        {"equatorial place input", click(kInputEquatorial), Then::Dialog},
        {"horizontal place input", click(kInputHorizontal), Then::Dialog},
        {"date and time", click(kDateTime), Then::Dialog},
        {"display settings", click(kDisplaySettings), Then::Form},
        {"object information", click(kInformation), Then::Form},
        {"finder", click(kCentreRequest), Then::Form},
        {"observer log", click(kObserverLog), Then::Form},
        {"menu: General Settings", pick(kMenuTrigger, kMenuList, 2), Then::Form},
        {"menu: Zoom Settings", pick(kMenuTrigger, kMenuList, 3), Then::Form},
    };
    for (int mode : {kChartModeWholeSky, kChartModeVisibleSky, kChartModeEquatorialSky, kChartModeSkyMap,
                     kChartModeHorizon}) {
        SCOPED_TRACE("chart type " + std::to_string(mode));
        Pick(kMenuTrigger, kMenuList, 5 + mode);
        ASSERT_EQ(OnLoop([] { return ChartMode(); }), mode);
        ExpectShownIsComposed("the chart type chosen");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            if (HasFatalFailure()) return;
            ExpectShownIsComposed(step.what);
            const auto modal = [this] { return OnLoop([] { return platform::ModalStack().size(); }); };
            if (step.then == Then::Dialog) {
                EXPECT_EQ(modal(), 1u) << "the dialog is open";
                Key(XK_Escape);
                EXPECT_EQ(modal(), 0u) << "the dialog closed";
                ExpectShownIsComposed("the dialog closed");
            } else if (step.then == Then::Form) {
                EXPECT_NE(OnLoop([] { return GetCurrentFormId(); }), FormNumber(FormId::Chart));
                OnLoop([] { GotoForm(FormId::Chart); });
                Settle();
                ExpectShownIsComposed("back on the chart");
            }
            ASSERT_EQ(OnLoop([] { return GetCurrentFormId(); }), FormNumber(FormId::Chart));
            ASSERT_EQ(OnLoop([] { return ChartMode(); }), mode);
        }
    }
}

}  // namespace

#endif
