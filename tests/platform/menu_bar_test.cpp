/*
 * Runs the menu bar on a headless display at scales 1 and 2. SetUp installs menu 700 with Target
 * as its command receiver and opens a full-screen window that uses the same procedure. Each test
 * then taps, drags or presses keys at the rectangles the bar reports. Target records command ids
 * and pen messages in two globals that SetUp clears, so a test can see what reached the window
 * under the bar. Frames read back from the headless surface put the band's rows below the screen's
 * rows, and tests check them against menu colours or against a frame composed from scratch.
 */
#include "platform/menu_bar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/gfx_objects.h"
#include "platform/message_box_window.h"
#include "platform/resources.h"
#include "platform/system_colors.h"
#include "platform/window.h"
#include "support/headless_fixture.h"

using platform::Point;
using platform::Rect;
using platform::Window;

namespace {

// Popups are indexed in order. Popup 0 (string 20) holds Wizard at 0, a separator at 1 and Quit at
// 2. Popup 1 (string 21) holds command 21 at 0 and command 22 at 1. The tests pass these indices
// to ItemRect and HighlightedItem.
constexpr const char* kMenus = R"(
menu 700
popup 20
item 11 "Wizard"
separator
item 12 "Quit"
popup 21
item 21 "Comets&&Asteroids"
item 22 "Moon"
)";

std::vector<unsigned> commands;
std::vector<unsigned> penMessages;

// Keeps the low word of each command's wParam and every message in the pen range, then hands all
// messages on to DefWindowProc.
platform::LResult Target(Window w, unsigned message, platform::WParam wParam, platform::LParam lParam) {
    if (message == platform::kMsgCommand) commands.push_back(platform::LowWord(wParam));
    if (message >= platform::kMsgPenFirst && message <= platform::kMsgPenLast) penMessages.push_back(message);
    return platform::DefWindowProc(w, message, wParam, lParam);
}

// Set by SetUp on the UI thread and reset to an empty Window in TearDown.
Window target;
Window Target() { return target; }

// Integer midpoint: Rect{0,0,10,5} gives (5,2).
Point Centre(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class MenuBarTest : public HeadlessFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // The scale goes into options before the base SetUp runs, so the fixture starts at that
        // scale.
        options.scale = GetParam();
        HeadlessFixture::SetUp();
        platform::ClearResources();
        std::vector<std::string> problems;
        ASSERT_TRUE(platform::ParseMenus(kMenus, &problems));
        ASSERT_TRUE(platform::ParseStrings("20 \"Tools\"\n21 \"Assistants\"\n", &problems));
        commands.clear();
        penMessages.clear();
        // The bar is installed before Start and before the window exists; the window is created
        // afterwards through Call.
        ASSERT_TRUE(platform::menubar::Install(700, &Target));
        Start();
        Call([] {
            platform::WindowSpec desc;
            // The window covers the whole screen, so any tap the bar does not take lands on it and
            // shows up in penMessages.
            desc.rect = Rect{0, 0, platform::ScreenWidth(), platform::ScreenHeight()};
            desc.proc = &Target;
            target = platform::CreateWindow(desc);
        });
    }
    void TearDown() override {
        Stop();
        platform::menubar::Uninstall();
        HeadlessFixture::TearDown();
        platform::ClearResources();
        target = Window{};
    }
    int S() const { return GetParam(); }
    void ShowTheFramesComposedAfresh();
};

TEST_P(MenuBarTest, TheBandLiesBelowTheScreen) {
    RunUntilIdle();
    const platform::Surface& frame = platform::headless::Frame();
    EXPECT_EQ(frame.width, platform::ScreenWidth());
    // The band adds 26 rows per scale step below the screen: 26 rows at scale 1, 52 at scale 2.
    EXPECT_EQ(frame.height, platform::ScreenHeight() + 26 * S());
    EXPECT_EQ(platform::menubar::BandHeight(), 26 * S());
    const std::uint16_t face = platform::ColorToPixel(platform::SystemColor(platform::kColorMenu));
    const std::uint16_t ink = platform::ColorToPixel(platform::SystemColor(platform::kColorMenuText));
    // Both titles are written in the band, side by side.
    for (int popup = 0; popup < 2; ++popup) {
        const Rect r = platform::menubar::TitleRect(popup);
        EXPECT_GE(r.top, platform::ScreenHeight());
        int inked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) inked += frame.Row(y)[x] == ink;
        // The threshold grows with the scale, since the glyphs grow with it.
        EXPECT_GT(inked, 10 * S()) << popup;
    }
    EXPECT_LE(platform::menubar::TitleRect(0).right, platform::menubar::TitleRect(1).left);
    // The bottom-right pixel lies in the band, away from both titles, so it must be the menu face
    // colour.
    EXPECT_EQ(frame.Row(frame.height - 1)[frame.width - 1], face);
}

TEST_P(MenuBarTest, TapTitleThenItemPostsItsCommand) {
    Tap(Centre(platform::menubar::TitleRect(1)));
    ASSERT_EQ(platform::menubar::OpenPopup(), 1);
    // The drop-down stands over the screen.
    const Rect item = platform::menubar::ItemRect(1);
    // The item ends at or above the screen's last row, so the drop-down lies on the screen and not
    // in the band.
    EXPECT_LT(item.bottom, platform::ScreenHeight() + 1);
    Tap(Centre(item));
    EXPECT_EQ(platform::menubar::OpenPopup(), -1);
    EXPECT_EQ(commands, std::vector<unsigned>{22});
    // The window under the drop-down never saw the stylus.
    EXPECT_TRUE(penMessages.empty());
}

// While a modal dialog runs the menu is as a disabled window's: it opens nothing and
// chooses nothing, and a drop-down open when the dialog came closes unchosen.
TEST_P(MenuBarTest, AModalDialogMakesTheMenuInert) {
    Tap(Centre(platform::menubar::TitleRect(1)));
    ASSERT_EQ(platform::menubar::OpenPopup(), 1);
    const Rect item = platform::menubar::ItemRect(1);
    // The variable is static so the capture-less lambdas handed to Call and PostTask can write it.
    static int answer;
    answer = 0;
    Call([] {
        // The box is posted as a task and not run inside Call; the test expects it on the modal
        // stack as soon as Call returns.
        platform::PostTask([] { answer = platform::PresentMessageBox(target, "Wait", "Box", platform::BoxButtons::Ok); });
    });
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    // With the box up, this tap on the open drop-down's item must close it without posting command
    // 22.
    Tap(Centre(item));
    EXPECT_EQ(platform::menubar::OpenPopup(), -1);
    Tap(Centre(platform::menubar::TitleRect(0)));
    EXPECT_EQ(platform::menubar::OpenPopup(), -1);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(penMessages.empty());
    ASSERT_EQ(platform::ModalStack().size(), 1u) << "the box is still waiting";

    // Tapping OK ends the box; its return value lands in answer.
    TapWindow(platform::GetDialogItem(platform::ModalStack().back(), platform::kIdOk));
    ASSERT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(answer, platform::kIdOk);
    // The box answered, the menu works again.
    Tap(Centre(platform::menubar::TitleRect(1)));
    Tap(Centre(platform::menubar::ItemRect(1)));
    EXPECT_EQ(commands, std::vector<unsigned>{22});
}

TEST_P(MenuBarTest, TapOutsideClosesWithoutEffect) {
    Tap(Centre(platform::menubar::TitleRect(0)));
    ASSERT_EQ(platform::menubar::OpenPopup(), 0);
    // A point near the screen's top-right corner, taken as outside the open drop-down. The first
    // tap only closes the menu.
    Tap(Point{platform::ScreenWidth() - 5, 5});
    EXPECT_EQ(platform::menubar::OpenPopup(), -1);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(penMessages.empty());
    // Closed, the screen is the windows' again.
    Tap(Point{platform::ScreenWidth() - 5, 5});
    EXPECT_FALSE(penMessages.empty());
}

TEST_P(MenuBarTest, DragFromTitleOntoItemChoosesIt) {
    const Point from = Centre(platform::menubar::TitleRect(0));
    // PenDown alone opens the popup. The choice is made when the pen is lifted over the item
    // highlighted by the move.
    platform::headless::PenDown(from);
    ASSERT_EQ(platform::menubar::OpenPopup(), 0);
    const Point to = Centre(platform::menubar::ItemRect(2));
    platform::headless::PenMove(to);
    EXPECT_EQ(platform::menubar::HighlightedItem(), 2);
    platform::headless::PenUp(to);
    EXPECT_EQ(commands, std::vector<unsigned>{12});
}

TEST_P(MenuBarTest, SeparatorsAreNotChosen) {
    Tap(Centre(platform::menubar::TitleRect(0)));
    Tap(Centre(platform::menubar::ItemRect(1)));  // the separator: closes, nothing chosen
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(platform::menubar::OpenPopup(), -1);
}

TEST_P(MenuBarTest, KeysWorkTheOpenMenu) {
    Tap(Centre(platform::menubar::TitleRect(0)));
    // The test expects the highlight on index 2 after two Downs, so the separator at index 1 is
    // never highlighted.
    Key(platform::kKeyDown);
    Key(platform::kKeyDown);  // over the separator onto Quit
    EXPECT_EQ(platform::menubar::HighlightedItem(), 2);
    // Right moves to popup 1. The Down and Return that follow choose its item 0, command 21.
    Key(platform::kKeyRight);
    EXPECT_EQ(platform::menubar::OpenPopup(), 1);
    Key(platform::kKeyDown);
    Key(platform::kKeyReturn);
    EXPECT_EQ(commands, std::vector<unsigned>{21});
    Tap(Centre(platform::menubar::TitleRect(0)));
    Key(platform::kKeyEscape);
    EXPECT_EQ(platform::menubar::OpenPopup(), -1);
    // Escape closes the menu without choosing, so only the earlier command is recorded.
    EXPECT_EQ(commands.size(), 1u);
}

TEST_P(MenuBarTest, OpenDropDownIsDrawnOverTheScreen) {
    RunUntilIdle();
    // A copy, because Frame is read again after each change. open and closed are references, read
    // before anything else changes the frame.
    const platform::Surface before = platform::headless::Frame();
    Tap(Centre(platform::menubar::TitleRect(1)));
    RunUntilIdle();
    const platform::Surface& open = platform::headless::Frame();
    const Rect item = platform::menubar::ItemRect(0);
    const std::uint16_t ink = platform::ColorToPixel(platform::SystemColor(platform::kColorMenuText));
    int inked = 0;
    for (int y = item.top; y < item.bottom; ++y)
        for (int x = item.left; x < item.right; ++x) inked += open.Row(y)[x] == ink;
    EXPECT_GT(inked, 20 * S());
    Key(platform::kKeyEscape);
    RunUntilIdle();
    const platform::Surface& closed = platform::headless::Frame();
    // Closing must restore every pixel of the earlier frame, band included.
    EXPECT_EQ(closed.bits, before.bits);
}

// A backend that takes the screen and the band apart (as the window's does), putting them
// together for the headless one under it.
struct TwoPartBackend {
    // The backend in force before Install. PresentOver hands each joined frame to it.
    static inline const platform::Backend* under = nullptr;
    static inline platform::Backend backend;
    // Stacks the screen's rows and then the band's rows into one surface and presents it. Each row
    // copies screen.width pixels, band rows included.
    static void PresentOver(const platform::Surface& screen, const platform::Surface& below) {
        platform::Surface frame = platform::MakeSurface(screen.width, screen.height + below.height);
        for (int y = 0; y < frame.height; ++y) {
            const std::uint16_t* from = y < screen.height ? screen.Row(y) : below.Row(y - screen.height);
            std::copy(from, from + frame.width, frame.Row(y));
        }
        under->present(frame);
    }
    // Puts it under the menu bar.
    static void Install() {
        // The bar is taken down before the backend swap and installed again after it, here and in
        // Uninstall, so it is always installed with the backend then in force.
        platform::menubar::Uninstall();
        under = &platform::CurrentBackend();
        backend = *under;
        backend.presentOver = &PresentOver;
        platform::SetBackend(&backend);
        platform::menubar::Install(700, &Target);
    }
    static void Uninstall() {
        platform::menubar::Uninstall();
        platform::SetBackend(under);
        platform::menubar::Install(700, &Target);
    }
};

// Each frame shown is the one composed afresh from the screen, band and all, whether the
// screen changed alone (the band kept from the frame before), a title or an item was lit,
// or the menu's colours changed; also when the backend takes the screen and the band apart.
TEST_P(MenuBarTest, EachFrameShownIsTheFrameComposedAfresh) {
    // The same sequence of changes runs first with the headless backend alone, then with
    // TwoPartBackend over it.
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "screen and band apart" : "one frame");
        if (apart) Call([] { TwoPartBackend::Install(); });
        ShowTheFramesComposedAfresh();
        if (apart) Call([] { TwoPartBackend::Uninstall(); });
    }
}

void MenuBarTest::ShowTheFramesComposedAfresh() {
    // After the loop goes idle, composes the screen and then the full frame on the UI thread, and
    // requires the shown frame to match bit for bit.
    const auto expectFresh = [this](const char* when) {
        RunUntilIdle();
        platform::Surface fresh;
        Call([&] {
            platform::Surface screen;
            platform::ComposeScreen(screen);
            platform::menubar::ComposeFrame(screen, &fresh);
        });
        EXPECT_EQ(platform::headless::Frame().bits, fresh.bits) << when;
    };
    expectFresh("first");
    // Paints a 50-pixel square into the window and marks the screen changed, so only the screen
    // part of the frame is new.
    const auto paint = [this](platform::Color colour) {
        Call([colour] {
            const platform::Dc dc = platform::GetWindowDc(target);
            const platform::GfxObject brush = platform::MakeBrush(colour);
            platform::FillRect(dc, Rect{10, 10, 60, 60}, brush);
            platform::DeleteObject(brush);
            platform::ReleaseDc(target, dc);
            platform::MarkScreenChanged();
        });
    };
    paint(platform::Rgb(200, 40, 40));
    expectFresh("the screen changed");
    Tap(Centre(platform::menubar::TitleRect(1)));
    expectFresh("a title open");
    Key(platform::kKeyDown);
    expectFresh("an item lit");
    paint(platform::Rgb(40, 200, 40));
    expectFresh("the screen changed under the drop-down");
    Key(platform::kKeyEscape);
    expectFresh("closed");
    const int menu[] = {platform::kColorMenu, platform::kColorMenuText};
    const platform::Color red[] = {platform::Rgb(128, 0, 0), platform::Rgb(255, 0, 0)};
    // Two entries: the menu face and the menu text both become shades of red.
    Call([&] { platform::SetSystemColors(2, menu, red); });
    expectFresh("night colours");
    Call([] { platform::ResetSystemColors(); });
    expectFresh("day colours");
}

// Every test runs at scale 1 and at scale 2, and the pixel sizes checked scale with S().
INSTANTIATE_TEST_SUITE_P(Scales, MenuBarTest, ::testing::Values(1, 2));

}  // namespace
