// Reports and their queue, questions, the text input and the busy indicator.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/controls.h"
#include "platform/headless.h"
#include "platform/message_box_window.h"
#include "shell/busy_indicator.h"
#include "shell/message_box.h"
#include "shell/text_input.h"
#include "tests/core/start_state.h"
#include "tests/shell/forms_fixture.h"
#include "tests/shell/night_palette.h"
#include "support/drawn_texts.h"

namespace forms_test {
namespace {

// The waiting texts as the program's start left them, read before any test runs: the
// report tests queue texts and may grow them.
struct TextsAtStart {
    int detailCapacity = 0, headingCapacity = 0;
};
TextsAtStart textsAtStart;
const bool textsAtStartRecorded = RecordAtStart(&textsAtStart, +[] {
    return TextsAtStart{messageDetailTexts.capacity, messageHeadingTexts.capacity};
});

TEST(MessageTexts, StartWithCapacity10) {
    EXPECT_EQ(textsAtStart.detailCapacity, 10);
    EXPECT_EQ(textsAtStart.headingCapacity, 10);
}

using platform::BoxButtons;
using platform::Window;

class Messages : public FormsFixture {
protected:
    // A presenter that raises reports while a box is open, as a timer or a paint would.
    void RaiseWhileOpen(std::map<std::string, std::vector<std::string>> raise) {
        platform::SetBoxPresenter([raise](Window, const std::string& text, const std::string&, BoxButtons) {
            auto it = raise.find(text);
            if (it != raise.end())
                for (const std::string& h : it->second) ShowMessage(h.c_str(), "d");
            return platform::kIdOk;
        });
    }
};

TEST_F(Messages, WaitingReportsAreShownInTheOrderTheyCame) {
    RaiseWhileOpen({{"A\n", {"B", "C", "D"}}, {"B\nd", {"E"}}});
    Call([] { ShowMessage("A", ""); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A\n", "B\nd", "C\nd", "D\nd", "E\nd"}));
    for (const platform::ShownBox& b : Boxes()) EXPECT_EQ(b.caption, "Information");
    EXPECT_EQ(messageQueue.busy, 0);
    EXPECT_EQ(messageHeadingTexts.count, 0);
}

TEST_F(Messages, AtMostFiveWaitAndQueuedTextsAreCut) {
    RaiseWhileOpen({{"A\n", {"1", "2", "3", "4", "5", "6", "7"}}});
    Call([] { ShowMessage("A", ""); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A\n", "1\nd", "2\nd", "3\nd", "4\nd", "5\nd"}));

    platform::ClearShownBoxes();
    const std::string longHeading(300, 'h');
    RaiseWhileOpen({{"A\n", {longHeading}}});
    Call([&] { ShowMessage(longHeading.c_str(), "x"); });
    Call([] { ShowMessage("A", ""); });
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[0], longHeading + "\nx") << "shown at once: whole";
    EXPECT_EQ(Texts()[2], std::string(255, 'h') + "\nd") << "queued: cut";
}

TEST_F(Messages, ReportsNeedNoWindow) {
    // Before the main window exists (a start-up failure) the report is still shown.
    Call([] {
        platform::DestroyWindow(mainWindow);
        EXPECT_EQ(ShowMessage("Can't Create window", ""), 0);
    });
    EXPECT_EQ(Texts(), std::vector<std::string>{"Can't Create window\n"});
}

TEST_F(Messages, AskYesNoIsOneOnlyForNo) {
    struct Case {
        int answer;
        int result;
    };
    for (const Case& c : {Case{platform::kIdYes, 0}, Case{platform::kIdNo, 1}, Case{platform::kIdCancel, 0}}) {
        Answer(c.answer);
        int result = -1;
        Call([&] { result = AskYesNo("Restore?", "last alignment"); });
        EXPECT_EQ(result, c.result) << c.answer;
    }
    EXPECT_EQ(Boxes().back().text, "Restore?\nlast alignment");
    EXPECT_EQ(Boxes().back().buttons, BoxButtons::YesNo);
}

TEST_F(Messages, TheDrawnBoxDisablesItsOwnerAndOnlyNoReadsAsNo) {
    platform::InstallMessageBoxWindow();
    Open(kFormA);
    const Window form = formWindow;
    int result = -1;
    Call([&] { result = AskYesNo("Delete?", ""); });
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    const Window box = platform::ModalStack()[0];
    EXPECT_FALSE(platform::IsWindowEnabled(form));
    TapWindow(platform::GetDialogItem(box, platform::kIdNo));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(platform::IsWindowEnabled(form));
    EXPECT_EQ(platform::GetFocus(), form);

    // Escape closes it without an answer: not No.
    Call([&] { result = AskYesNo("Delete?", ""); });
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    Key(platform::kKeyEscape);
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Boxes().back().answer, platform::kIdCancel);

    // A report: OK by Return.
    Call([&] { ShowMessage("Saved", "3 objects"); });
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    Key(platform::kKeyReturn);
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(Boxes().back().answer, platform::kIdOk);
}

class TextInput : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        Scripts()[kFormA].fields = {{kField, 0}};
        Scripts()[kFormA].release = {kTitle, kGo, kHold, kOther, kField};
        Open(kFormA);
    }
    Window Run(const char* label, int limit) {
        Call([=] { EditTextDialog(formWindow, kField, label, limit); });
        EXPECT_EQ(platform::ModalStack().size(), 1u);
        return platform::ModalStack().empty() ? Window{} : platform::ModalStack()[0];
    }
    static Window In(Window modal, int id) { return platform::GetDialogItem(modal, static_cast<std::uint16_t>(id)); }
};

TEST_F(TextInput, CancelKeepsTheTextAndOkKeepsLimitLessOneCharacters) {
    Window modal = Run("Name", 12);
    EXPECT_EQ(platform::GetWindowText(In(modal, kTextInputEdit)), "field text");
    EXPECT_EQ(platform::GetFocus(), In(modal, kTextInputEdit));
    Type("ABCDEF");
    TapWindow(In(modal, platform::kIdCancel));
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(platform::GetWindowText(Item(kField)), "field text");

    // The old text opens selected: typing replaces it.
    modal = Run("Name", 12);
    EXPECT_TRUE(platform::EditTextSelected(In(modal, kTextInputEdit)));
    Type("ABCDEFGHIJKLMN");
    TapWindow(In(modal, platform::kIdOk));
    EXPECT_EQ(platform::GetWindowText(Item(kField)), "ABCDEFGHIJK");

    // Moving or Backspace keeps it to be edited; Delete clears it.
    struct Case {
        int key;
        const char* typed;
        const char* result;
    } const cases[] = {
        {platform::kKeyEnd, "!", "ABCDEFGHIJK!"},
        {platform::kKeyHome, "<", "<ABCDEFGHIJK"},
        {platform::kKeyBack, "", "ABCDEFGHIJ"},
        {platform::kKeyDelete, "z", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Call([this] { platform::SetWindowText(Item(kField), "ABCDEFGHIJK"); });
        modal = Run("Name", 13);
        Key(c.key);
        Type(c.typed);
        TapWindow(In(modal, platform::kIdOk));
        EXPECT_EQ(platform::GetWindowText(Item(kField)), c.result);
    }
    EXPECT_EQ(Registry(), (std::vector<int>{kTitle, kGo, kHold, kOther, kField})) << "the form's registry is kept";
    EXPECT_EQ(GetActiveForm(), formWindow);
}

TEST_F(TextInput, TheLimitStaysWithinOneToFiveHundred) {
    Window modal = Run("", 0);
    Key(platform::kKeyReturn);  // OK
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(platform::GetWindowText(Item(kField)), "") << "limit 1: nothing kept";

    modal = Run("", 9000);
    Type(std::string(520, 'x'));
    Key(platform::kKeyReturn);
    EXPECT_EQ(platform::GetWindowText(Item(kField)), std::string(499, 'x'));
}

TEST_F(TextInput, WithoutALabelTheTextTakesTheWholeWidth) {
    Window modal = Run("", 20);
    EXPECT_FALSE(platform::IsWindowVisible(In(modal, kTextInputLabel)));
    const platform::Rect wide = platform::GetRectInParent(In(modal, kTextInputEdit));
    EXPECT_EQ(wide.left, 4);
    EXPECT_EQ(wide.Width(), 232);
    EXPECT_EQ(platform::GetWindowRect(modal), (platform::Rect{0, 113, 240, 297}));
    Key(platform::kKeyEscape);

    modal = Run("Name", 20);
    EXPECT_TRUE(platform::IsWindowVisible(In(modal, kTextInputLabel)));
    EXPECT_EQ(platform::GetWindowText(In(modal, kTextInputLabel)), "Name");
    EXPECT_EQ(platform::GetRectInParent(In(modal, kTextInputEdit)).left, 74);
    Key(platform::kKeyEscape);
}

TEST_F(Messages, BusyIndicatorPutsBackWhatItCovered) {
    Open(kFormA);
    const Window form = formWindow;
    const int steps = BusySteps();
    const int frame = busyIndicator.frame;
    Call([form] {
        const platform::Dc dc = platform::GetWindowDc(form);
        SetDrawTarget(form, dc);
        ShowBusy(1);
        ShowBusy(0);
        ShowBusy(1);
        EXPECT_TRUE(IsBusyShown());
        // Something else is drawn where the indicator is, then it goes away.
        platform::GfxObject brush = platform::MakeBrush(platform::Rgb(0, 255, 0));
        platform::FillRect(dc, platform::Rect{100, 140, 140, 180}, brush);
        platform::DeleteObject(brush);
        HideBusy();
        platform::ReleaseDc(form, dc);
    });
    EXPECT_EQ(BusySteps() - steps, 2);
    EXPECT_EQ(busyIndicator.frame, (frame + 2) % kBusyFrames);
    EXPECT_FALSE(IsBusyShown());
    EXPECT_NE(PixelOf(form, 120, 160), platform::PixelToColor(platform::ColorToPixel(platform::Rgb(0, 255, 0))));

    SetTrackingFlag(1);
    Call([] { ShowBusy(1); });
    EXPECT_TRUE(IsBusyShown());
    EXPECT_EQ(busyIndicator.savedRect, nullptr) << "the wait cursor instead";
    Call([] { HideBusy(); });
    EXPECT_FALSE(IsBusyShown());
    SetTrackingFlag(0);
}

// A long computation steps the indicator hundreds of times a second: each step draws the
// next frame, and the screen is presented with the first frame and then once a frame period.
TEST_F(Messages, BusyIndicatorIsPresentedByTimeNotByStep) {
    Open(kFormA);
    const Window form = formWindow;
    platform::Dc dc;
    std::vector<std::uint64_t> presented;
    int frame = 0;
    Call([&] {
        dc = platform::GetWindowDc(form);
        SetDrawTarget(form, dc);
        frame = busyIndicator.frame;
        const std::uint64_t start = platform::headless::FrameCount();
        ShowBusy(1);
        presented.push_back(platform::headless::FrameCount() - start);
        for (int i = 0; i < 5; ++i) ShowBusy(1);
        presented.push_back(platform::headless::FrameCount() - start);
    });
    Advance(kBusyFramePeriod);
    Call([&] {
        const std::uint64_t start = platform::headless::FrameCount();
        ShowBusy(1);
        presented.push_back(platform::headless::FrameCount() - start);
        frame = (busyIndicator.frame - frame + kBusyFrames) % kBusyFrames;
        HideBusy();
        platform::ReleaseDc(form, dc);
    });
    EXPECT_EQ(presented, (std::vector<std::uint64_t>{1, 1, 1})) << "the first step, none of the next five, one a period later";
    EXPECT_EQ(frame, 7) << "every step drew its frame";
}

// A wait that says what it waits for, at each scale, by day and at night: its box stands
// over the form and the controls under it (a button here) with its lines whole inside it,
// whatever the caller draws on; a tap on the box asks to end the wait; and when it goes, the
// screen is as it was.
class ScaledBusyText : public Messages, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    ScaledBusyText() { options.scale = std::get<0>(GetParam()); }
};

TEST_P(ScaledBusyText, ItsBoxStandsOverTheFormAndGoesWithoutATrace) {
    const int night = std::get<1>(GetParam());
    Call([night] { UseNightLevel(night); });
    Open(kFormA);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    const platform::Point middle{width / 2, height / 2};
    // The form's "Go" button under the middle of the screen, where the box stands.
    Call([&] {
        platform::MoveWindow(Item(kGo), platform::Rect{middle.x - 30, middle.y - 8, middle.x + 30, middle.y + 8}, true);
    });
    RunUntilIdle();
    const platform::Surface before = platform::headless::Frame();
    DrawnTexts texts;
    platform::Rect box;
    Call([&] {
        // A caller drawing on an offscreen of its own.
        DrawWindow* const own = CreateOffscreenDIB(20, 20, 16);
        DrawWindow* const previous = SetDrawWindow(own);
        ShowBusyText("Waiting for the mount...\nTap to cancel");
        ShowBusyText("Waiting for the mount...\nTap to cancel");
        EXPECT_EQ(GetCurrentDrawWindow(), own) << "the caller's target given back";
        SetDrawWindow(previous);
        DeleteOffscreen(own);
        box = platform::GetWindowRect(busyIndicator.box);
    });
    ASSERT_TRUE(box.Contains(middle));
    EXPECT_TRUE(platform::Intersect(box, platform::Rect{0, 0, width, height}) == box) << "inside the screen";
    for (const char* line : {"Waiting for the mount...", "Tap to cancel"}) {
        EXPECT_EQ(texts.Showing(line).size(), 1u) << line << " shows, over the button";
        EXPECT_EQ(texts.NotWholeInside(box, line), std::vector<std::string>{}) << line;
    }
    if (night) {
        EXPECT_EQ(PixelsOutsideNightPalette(platform::headless::Frame(), box), 0);
    }
    platform::headless::Schedule(platform::InputEvent{platform::InputKind::PenDown, middle});
    bool asked = false;
    Call([&] { asked = BusyCancelRequested(); });
    EXPECT_TRUE(asked) << "a tap on the box ends the wait";
    Call([] { HideBusy(); });
    EXPECT_EQ(busyIndicator.box, Window{});
    EXPECT_TRUE(platform::headless::Frame().bits == before.bits) << "the screen as it was";
    Call([] { UseNightLevel(0); });
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledBusyText,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(0, 1)));

// A wait the user may end: Escape or a tap while the indicator is up asks for the end;
// other keys do not, and nothing asks while no indicator is up.
TEST_F(Messages, EscapeOrATapWhileBusyAsksToEndTheWait) {
    Open(kFormA);
    const Window form = formWindow;
    platform::PostMessage(form, platform::kMsgKeyDown, platform::kKeyEscape, 0);
    EXPECT_FALSE(BusyCancelRequested()) << "no indicator up";
    Call([] { ShowBusy(1); });
    platform::PostMessage(form, platform::kMsgKeyDown, platform::kKeyEscape, 0);
    EXPECT_TRUE(BusyCancelRequested());
    EXPECT_FALSE(BusyCancelRequested()) << "asked once";
    platform::PostMessage(form, platform::kMsgKeyDown, platform::kKeyUp, 0);
    EXPECT_FALSE(BusyCancelRequested());
    platform::PostMessage(form, platform::kMsgPenDown, 0, 0);
    EXPECT_TRUE(BusyCancelRequested());
    Call([] { HideBusy(); });
}

}  // namespace
}  // namespace forms_test
