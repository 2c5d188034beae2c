// The control registry, the title bar and the owner-drawn buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "support/drawn_texts.h"
#include "tests/core/start_state.h"
#include "tests/shell/forms_fixture.h"

namespace forms_test {
namespace {

// The registry as the program's start left it, read before any test runs: the form tests
// register controls and may grow it.
struct RegistryAtStart {
    // Checks titles, buttons and the control registry on forms opened through FormsFixture. Tests
    // drive headless pen events and timer advances, then read back what the form recorded: counts
    // of logged lines, the registry's ordered list of ids, window rectangles, pixels and drawn
    // texts. Titles and buttons keep per-window state in the window's user data, which the tests
    // cast to TitleState or ButtonState to inspect. A modal dialog is built from a layout text
    // registered at run time and handled by ModalWithTitle. ScaledControls repeats the layout and
    // text checks at screen scales 1, 2 and 3.
    int capacity = 0, count = 0;
};
RegistryAtStart registryAtStart;
// The call runs while namespace-scope objects are initialised, before the test runner starts. The
// unary plus turns the captureless lambda into a plain function pointer.
const bool registryAtStartRecorded = RecordAtStart(&registryAtStart, +[] {
    return RegistryAtStart{controlRegistry.capacity, controlRegistry.count};
});

// Reads the snapshot, not controlRegistry itself, so the result does not depend on which form
// tests ran before it.
TEST(ControlRegistry, StartsEmptyWithCapacity10) {
    EXPECT_EQ(registryAtStart.capacity, 10);
    EXPECT_EQ(registryAtStart.count, 0);
}

using platform::Point;
using platform::Window;

class Controls : public FormsFixture {
protected:
    // A fixed screen point the tests lift the pen at after pressing a title, off the control that
    // was pressed.
    static Point Outside() { return Point{200, 250}; }
    // Five pixels past the bottom-right corner of the window's rectangle, just off the control.
    // For a window with right 70 and bottom 60 it gives 75,65.
    static Point Edge(Window w) {
        const platform::Rect r = platform::GetWindowRect(w);
        return Point{r.right + 5, r.bottom + 5};
    }
};

// Dragging from the title to a point off it still logs one command, because the command goes out
// at pen down and not at lift. A plain tap then brings the count to two.
TEST_F(Controls, TitleTapPostsIdOkAtPenDownWhereverThePenIsLifted) {
    Open(kFormA);
    Drag(Middle(Item(kTitle)), Outside());
    EXPECT_EQ(Count("cmd 60201 1"), 1);
    TapWindow(Item(kTitle));
    EXPECT_EQ(Count("cmd 60201 1"), 2);
}

// The tab's width is the text's extent in a bold copy of the form's font plus 12, at the parent's
// top-left, 24 high. For a 30-pixel text that is 0,0 to 42,24. The second form checks that a
// 63-character title is kept whole in TitleState.
TEST_F(Controls, TitleTabIsAsWideAsItsTextAndKeepsSixtyThreeCharacters) {
    const std::string longTitle(63, 'W');
    Scripts()[kFormA].title = "Form";
    Open(kFormA);
    const Window title = Item(kTitle);
    // The title's state is reached through its window's user data.
    const auto* st = reinterpret_cast<const TitleState*>(platform::GetUserData(title));
    ASSERT_NE(st, nullptr);
    int expected = 0;
    Call([&] {
        // The expected width is measured the same way the tab is: a bold copy selected into the
        // form's device context.
        const platform::Dc dc = platform::GetWindowDc(formWindow);
        const platform::GfxObject bold = MakeBoldCopy(dc);
        platform::SelectObject(dc, bold);
        expected = platform::TextExtent(dc, "Form").width + 12;
        platform::ReleaseDc(formWindow, dc);
        platform::DeleteObject(bold);
    });
    EXPECT_EQ(platform::GetRectInParent(title), (platform::Rect{0, 0, expected, 24}));

    // longTitle lives to the end of the test, so the pointer stored in the script stays valid
    // while form B opens.
    Scripts()[kFormB].title = longTitle.c_str();
    Open(kFormB);
    st = reinterpret_cast<const TitleState*>(platform::GetUserData(Item(kTitle)));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(std::string(st->title), longTitle);
}

// Resource number of the modal; it matches the dialog line in RegisterModalLayout's layout text.
constexpr int kModal = 60205;
// On init, this dialog procedure sets up the title and the Go button. On the OK command it
// releases both controls from the registry before ending the dialog with result 1, which leaves
// the registry as it was before the dialog opened. It returns 1 for the messages it handles and 0
// for the rest.
platform::LResult ModalWithTitle(Window dlg, unsigned m, platform::WParam wp, platform::LParam) {
    if (m == platform::kMsgInitDialog) {
        InitTitleNoClose(dlg, kTitle, "Modal");
        InitButton(dlg, kGo, -1, 0, 0);
        return 1;
    }
    if (m == platform::kMsgCommand && platform::LowWord(wp) == platform::kIdOk) {
        ReleaseControl(dlg, kTitle);
        ReleaseControl(dlg, kGo);
        platform::EndDialog(dlg, 1);
        return 1;
    }
    return 0;
}

// A dialog band with a title and a Go button, for ShowDialogResource(kModal, ...).
bool RegisterModalLayout() {
    platform::DialogLayout layout;
    std::string error;
    // Each button line gives an id, a text and x, y, width and height. The text-less first button
    // is the item the title takes over.
    if (!platform::ParseDialogLayout(R"(dialog 60205
rect 0 100 240 120
button 8001 "" 0 0 60 24
button 60211 "Go" 10 40 60 20
)",
                                     &layout, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    platform::RegisterDialogLayout(layout);
    return true;
}

// Opening a modal from a form must not replace formWindow, and the modal's two controls add two
// registry entries. A drag off its title closes it with the procedure's result 1 and puts back the
// registry, the active form and the focus.
TEST_F(Controls, ModalDialogTitleClosesItAndLeavesTheFormAsItWas) {
    ASSERT_TRUE(RegisterModalLayout());
    Open(kFormA);
    const Window form = formWindow;
    const std::vector<int> before = Registry();
    int result = 0;
    Call([&] { result = ShowDialogResource(kModal, &ModalWithTitle); });
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    const Window modal = platform::ModalStack()[0];
    EXPECT_EQ(formWindow, form) << "a modal title is not a form";
    EXPECT_EQ(Registry().size(), before.size() + 2);

    Drag(Middle(platform::GetDialogItem(modal, kTitle)), Outside());
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_EQ(result, 1);
    // Same ids in the same order, which relies on ModalWithTitle releasing both controls before
    // EndDialog.
    EXPECT_EQ(Registry(), before);
    EXPECT_EQ(GetActiveForm(), form);
    EXPECT_EQ(platform::GetFocus(), form);
}

TEST_F(Controls, TextButtonCornersShowTheParentsBackground) {
    // On a form: the scheme's background.
    Open(kFormA);
    // Each colour goes through ColorToPixel and back, so it compares at the depth the window
    // stores its pixels in.
    const platform::Color highlight = platform::PixelToColor(platform::ColorToPixel(GetHighlightColor()));
    // The corner pixel lies outside the rounded edge and must show the form's back colour.
    EXPECT_EQ(PixelOf(Item(kGo), 0, 0), platform::PixelToColor(platform::ColorToPixel(GetBackColor())));
    EXPECT_EQ(PixelOf(Item(kGo), 2, 10), highlight);  // the middle of the left edge

    // On a dialog the system erases: the button face.
    ASSERT_TRUE(RegisterModalLayout());
    Call([&] { ShowDialogResource(kModal, &ModalWithTitle); });
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    const Window go = platform::GetDialogItem(platform::ModalStack()[0], kGo);
    // Runs pending work so the dialog's button has been painted before its pixels are read.
    RunUntilIdle();
    const platform::Rect rc = platform::GetClientRect(go);
    const platform::Color face = platform::PixelToColor(platform::ColorToPixel(platform::SystemColor(platform::kColorButtonFace)));
    for (const Point corner : {Point{0, 0}, Point{rc.right - 1, 0}, Point{0, rc.bottom - 1}, Point{rc.right - 1, rc.bottom - 1}})
        EXPECT_EQ(PixelOf(go, corner.x, corner.y), face) << corner.x << "," << corner.y;
    EXPECT_EQ(PixelOf(go, 2, 10), highlight);
    // Tapping the title closes the modal, so the test ends with no modal open.
    TapWindow(platform::GetDialogItem(platform::ModalStack()[0], kTitle));
}

// Pen down presses the button and records it in lastPressedButton. Moving off clears pressed, and
// a lift off the button sends nothing and clears lastPressedButton. Moving back on before the lift
// restores the press, so that lift sends exactly one command.
TEST_F(Controls, AButtonSendsOnlyWhenThePenIsLiftedOnIt) {
    Open(kFormA);
    const Window go = Item(kGo);
    platform::headless::PenDown(Middle(go));
    EXPECT_EQ(lastPressedButton, go);
    EXPECT_EQ(reinterpret_cast<const ButtonState*>(platform::GetUserData(go))->pressed, 1);
    platform::headless::PenMove(Edge(go));
    EXPECT_EQ(reinterpret_cast<const ButtonState*>(platform::GetUserData(go))->pressed, 0);
    platform::headless::PenUp(Edge(go));
    EXPECT_EQ(Count("cmd 60201 60211"), 0);
    EXPECT_EQ(lastPressedButton, Window{});

    platform::headless::PenDown(Middle(go));
    platform::headless::PenMove(Edge(go));
    platform::headless::PenMove(Middle(go));
    platform::headless::PenUp(Middle(go));
    EXPECT_EQ(Count("cmd 60201 60211"), 1);
}

// One command goes out at pen down, and repeats start 400 ms later and then follow every 100 ms.
// At 350 ms the count is still 1, at 450 it is 2, and at 750 it is 5 after the repeats at 500, 600
// and 700. The lift adds one more, making 6.
TEST_F(Controls, AutoRepeatIsPacedWhileHeldAndSendsOnceMoreOnLift) {
    Scripts()[kFormA].autoRepeat = {kHold};
    Open(kFormA);
    const Point hold = Middle(Item(kHold));
    platform::headless::PenDown(hold);
    EXPECT_EQ(Count("cmd 60201 60212"), 1) << "at pen down";
    Advance(350);
    EXPECT_EQ(Count("cmd 60201 60212"), 1) << "nothing before 400 ms";
    Advance(100);
    EXPECT_EQ(Count("cmd 60201 60212"), 2);
    Advance(300);
    EXPECT_EQ(Count("cmd 60201 60212"), 5) << "then every 100 ms";
    platform::headless::PenUp(hold);
    EXPECT_EQ(Count("cmd 60201 60212"), 6);

    Log().clear();
    // A 1000 ms tap logs 8 lines: one at down, one at lift, so six repeats fall inside the hold.
    Tap(hold, 1000);
    EXPECT_EQ(Count("cmd 60201 60212"), 8);
}

// The third command switches to form B. No further command is logged for the old form, and the
// button on form B under the pen, never pressed there, sends nothing on the lift. formWindow must
// still name a live window.
TEST_F(Controls, AutoRepeatSurvivesACommandThatSwitchesForms) {
    int sent = 0;
    Scripts()[kFormA].autoRepeat = {kHold};
    Scripts()[kFormA].onCommand = [&](Window, int cmd) {
        if (cmd == kHold && ++sent == 3) GotoForm(FormIdOf(kFormB));
    };
    Open(kFormA);
    const Point hold = Middle(Item(kHold));
    Tap(hold, 1000);
    EXPECT_EQ(Count("cmd 60201 60212"), 3);
    EXPECT_EQ(Count("closed 60201"), 1);
    EXPECT_EQ(Count("init 60202"), 1);
    // The new form's button under the pen never saw it go down: lifting is no click.
    EXPECT_EQ(Count("cmd 60202 60212"), 0);
    EXPECT_TRUE(platform::IsWindow(formWindow));
}

// The registry keeps ids in order and allows duplicates. Releasing removes one entry of that id,
// and the kTitle case shows the last entry moving into the freed slot: {kTitle, kGo, kHold,
// kOther, 4242} becomes {4242, kGo, kHold, kOther}. Releasing an id that was never registered
// changes nothing, and so does releasing a registered id that has no window on the form.
TEST_F(Controls, ReleaseControlRemovesOneEntryOfAnIdThatIsThere) {
    Open(kFormA);
    Call([] {
        const Window form = formWindow;
        RegisterControl(kGo);
        ASSERT_EQ(Registry(), (std::vector<int>{kTitle, kGo, kHold, kOther, kGo}));
        ReleaseControl(form, kGo);
        EXPECT_EQ(Registry(), (std::vector<int>{kTitle, kGo, kHold, kOther}));
        ReleaseControl(form, kField);  // on the form, never registered
        EXPECT_EQ(Registry(), (std::vector<int>{kTitle, kGo, kHold, kOther}));
        RegisterControl(4242);  // registered, not on the form
        ReleaseControl(form, 4242);
        EXPECT_EQ(Registry(), (std::vector<int>{kTitle, kGo, kHold, kOther, 4242}));
        ReleaseControl(form, kTitle);
        EXPECT_EQ(Registry(), (std::vector<int>{4242, kGo, kHold, kOther}));
    });
}

// SetButtonIcon resizes the button to its bitmap's size and keeps the top-left corner, so Go at
// 10,40 becomes 168 by 63 with bitmap 4109. An unknown button id or bitmap each records one text
// naming the call and what was not found, and the button stays as it was.
TEST_F(Controls, BitmapButtonsTakeTheirBitmapsSizeAndReportWhatIsMissing) {
    Open(kFormA);
    Call([] {
        const Window form = formWindow;
        SetButtonIcon(form, kGo, 4109, 1, 0x7FFF);
        const platform::Rect r = platform::GetRectInParent(Item(kGo));
        EXPECT_EQ(r, (platform::Rect{10, 40, 10 + 168, 40 + 63}));
        SetButtonIcon(form, 4242, 4109, 0, 0);
        SetButtonIcon(form, kOther, 7777, 0, 0);
    });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"SetButtonIcon\nCan't find 4242\n",
                                                 "SetButtonIcon\nCan't find bitmap 7777 for button 60213\n"}));
}

// At each scale: a title too long for its tab pushes a control of the title band to its
// right, the control's right edge kept, and leaves a control under the band where it was;
// and a field, a label and a text button show a text too wide for them whole, smaller.
class ScaledControls : public FormsFixture, public ::testing::WithParamInterface<int> {
protected:
    // The constructor runs before SetUp, so the fixture's scale is set before anything is opened.
    ScaledControls() { options.scale = GetParam(); }
};

// Form C's layout text is edited to put Other at 62,2, 60 by 18, inside the title band, and is
// then registered again. The longer title makes its tab end between Other's left and right edges,
// 62 and 122 times the scale. Other must then start at or after the tab's right edge while keeping
// right 122*s and top 2*s. Go, below the band, stays at left 10*s.
TEST_P(ScaledControls, ALongTitlePushesTheBandsControlsRight) {
    // Form C with "Other" beside the title, in its band.
    std::string layout = FormLayoutText(kFormC);
    const std::string other = "button 60213 \"Other\" 150 40 60 20";
    // The line being replaced must appear verbatim in form C's layout text.
    layout.replace(layout.find(other), other.size(), "button 60213 \"Other\" 62 2 60 18");
    platform::DialogLayout parsed;
    std::string error;
    ASSERT_TRUE(platform::ParseDialogLayout(layout, &parsed, &error)) << error;
    platform::RegisterDialogLayout(parsed);
    Scripts()[kFormC].title = "Title wider";
    Open(kFormC);
    const int s = GetParam();
    const platform::Rect title = platform::GetRectInParent(Item(kTitle));
    const platform::Rect moved = platform::GetRectInParent(Item(kOther));
    ASSERT_GT(title.right, 62 * s);
    ASSERT_LT(title.right, 122 * s);
    EXPECT_GE(moved.left, title.right);
    EXPECT_EQ(moved.right, 122 * s);
    EXPECT_EQ(moved.top, 2 * s);
    EXPECT_EQ(platform::GetRectInParent(Item(kGo)).left, 10 * s);
}

// Each of the three controls gets a text wider than itself. MeasureControlText confirms the text
// needs more room than the control has. The drawn texts must show it exactly once, and no drawn
// piece starting with its first five characters may cross the control's window rectangle, so the
// text was made smaller rather than cut.
TEST_P(ScaledControls, FieldsLabelsAndButtonsShowALongTextWhole) {
    Scripts()[kFormA].fields = {{kShortField, 0}};
    Scripts()[kFormA].labels = {kLabel};
    Scripts()[kFormA].release = {kTitle, kGo, kHold, kOther, kShortField, kLabel};
    Open(kFormA);
    DrawnTexts texts;
    Call([] {
        // A third or so wider than the controls.
        SetField(kShortField, "177'50x69'40 177'50x69'40 177'50x69'40");
        SetField(kLabel, "A label of the words");
        platform::SetWindowText(Item(kGo), "Wide button");
        platform::InvalidateRect(Item(kGo), nullptr, true);
    });
    RunUntilIdle();
    for (const int id : {kShortField, kLabel, kGo}) {
        TextRoom room;
        Call([&] { room = MeasureControlText(Item(id)); });
        EXPECT_GT(room.needed, room.room) << id << ": the text is wider than the control in its font";
        const platform::Rect box = platform::GetWindowRect(Item(id));
        // An empty list means every drawn piece starting with those five characters lies wholly
        // inside the box.
        EXPECT_EQ(texts.NotWholeInside(box, platform::GetWindowText(Item(id)).substr(0, 5)), std::vector<std::string>{})
            << id;
        EXPECT_EQ(texts.Showing(platform::GetWindowText(Item(id))).size(), 1u) << id;
    }
}

// Every ScaledControls test runs once at each of the scales 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledControls, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace forms_test
