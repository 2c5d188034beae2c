// The shared form procedure: each message reaches its handler with its arguments decoded,
// the handler's answer is the message's result, and a missing handler answers 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/form_frame.h"
#include "tests/shell/forms_fixture.h"

namespace forms_test {
namespace {

using platform::LResult;
using platform::Window;

// Handler calls in the order they arrive; a function-local static shared by every test here, so
// Show clears it before each form opens.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void Seen(const std::string& s) { Calls().push_back(s); }
// Formats a point as "x,y"; Xy(-3, 41) gives "-3,41", the text the signed-coordinate check looks
// for.
std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// True once the shell has recorded an InitDialog call, so Prepare and MakeControls can report
// whether the shell's own setup ran before them.
bool ShellSetUpDone() {
    for (const ShellCallRecord& r : ShellCalls())
        if (r.call == ShellCall::InitDialog) return true;
    return false;
}

// The frame is given this variable's address as `.window`; MakeControls checks it already holds
// the form's window, and Show resets it so an earlier test's value cannot pass.
Window noted;

void Prepare(Window) { Seen(std::string("prepare, set up ") + (ShellSetUpDone() ? "yes" : "no")); }
void MakeControls(Window w) {
    Seen(std::string("make, set up ") + (ShellSetUpDone() ? "yes" : "no") + ", noted " +
         (noted == w ? "yes" : "no"));
    // Registers kTitle; Close and CloseCommand release it again, so a form that closes through
    // them leaves no control behind to be reported.
    InitTitle(w, kTitle, "Frame");
}
// Records the size it is handed and kFormA's redraw flag at that moment; the opening test expects
// the flag still 1 here and 0 after the paint.
int Layout(Window, int width, int height) {
    Seen("layout " + std::to_string(width) + "x" + std::to_string(height) + " redraw " +
         std::to_string(*FormRedrawFlag(kFormA)));
    return 1;
}
void Draw() { Seen("draw"); }
// Each handler answers a different number, 11 to 19, so the test can tell that the message's
// result came from this handler; the comma operator records first, then yields the number.
LResult Key(Window, int key) { return Seen("key " + std::to_string(key)), 11; }
LResult PenDown(Window, int x, int y) { return Seen("down " + Xy(x, y)), 12; }
LResult PenMove(Window, int x, int y) { return Seen("move " + Xy(x, y)), 13; }
LResult PenUp(Window, int x, int y) { return Seen("up " + Xy(x, y)), 14; }
LResult Timer(Window, platform::WParam id) { return Seen("timer " + std::to_string(id)), 15; }
LResult FieldTap(Window, int id) { return Seen("tap " + std::to_string(id)), 16; }
LResult Command(Window, int id, int row) { return Seen("command " + std::to_string(id) + " " + std::to_string(row)), 17; }
// Writes a height of 7 into the caller's struct; the bare form's test sets 9 and expects it
// unchanged, since no handler touches it there.
LResult Measure(Window, platform::MeasureItemInfo* info) {
    info->height = 7;
    return Seen("measure"), 18;
}
LResult DrawItem(Window, int list, const platform::DrawItemInfo*) { return Seen("item " + std::to_string(list)), 19; }
void Close(Window w) {
    Seen("close");
    ReleaseControl(w, kTitle);
}
void CloseCommand(Window w) {
    Seen("close command");
    ReleaseControl(w, kTitle);
}
void Destroy(Window) { Seen("destroy"); }

// Every handler set; closeResult 5 is what kMsgClose answers, after the close handler has run.
constexpr FormHandlers kFull = {
    .formId = static_cast<FormId>(kFormA),
    .prepare = &Prepare,
    .window = &noted,
    .makeControls = &MakeControls,
    .layout = &Layout,
    .draw = &Draw,
    .key = &Key,
    .penDown = &PenDown,
    .penMove = &PenMove,
    .penUp = &PenUp,
    .timer = &Timer,
    .fieldTap = &FieldTap,
    .command = &Command,
    .measureItem = &Measure,
    .drawItem = &DrawItem,
    .close = &Close,
    .closeCommand = &CloseCommand,
    .destroy = &Destroy,
    .closeResult = 5,
};
// Only what opening and painting need; every other message must answer 0 without a call.
constexpr FormHandlers kBare = {.formId = static_cast<FormId>(kFormA), .makeControls = &MakeControls, .draw = &Draw};
// Adds a close handler but no closeCommand one, so the close command has to fall back to Close.
constexpr FormHandlers kCloseOnly = {
    .formId = static_cast<FormId>(kFormA), .makeControls = &MakeControls, .draw = &Draw, .close = &Close};

// Adapters with the dialog procedure signature, so that each handler table can be installed for
// kFormA through SetFormDialogProc.
LResult FullForm(Window w, unsigned m, platform::WParam wp, platform::LParam lp) { return RunForm(kFull, w, m, wp, lp); }
LResult BareForm(Window w, unsigned m, platform::WParam wp, platform::LParam lp) { return RunForm(kBare, w, m, wp, lp); }
LResult CloseOnlyForm(Window w, unsigned m, platform::WParam wp, platform::LParam lp) {
    return RunForm(kCloseOnly, w, m, wp, lp);
}

class FormFrame : public FormsFixture {
protected:
    // Installs `proc` for kFormA, opens it and runs until idle so the first paint has finished
    // before the test inspects Calls().
    void Show(platform::DialogProc proc) {
        Calls().clear();
        noted = Window{};
        SetFormDialogProc(kFormA, proc);
        Open(kFormA);
        RunUntilIdle();
        ASSERT_TRUE(platform::IsWindow(formWindow));
    }
    // Sends on the loop's thread; the result starts at -1, so a send that never ran shows up as
    // neither a handler's number nor 0.
    LResult Send(unsigned message, platform::WParam wParam, platform::LParam lParam) {
        LResult result = -1;
        FormsFixture::Call([&] { result = platform::SendMessage(formWindow, message, wParam, lParam); });
        return result;
    }
    // Packs x into the low word and y into the high word as 16 bits each; At(-3, 41) stores 65533
    // low, so "move -3,41" shows that the frame decodes coordinates as signed.
    static platform::LParam At(int x, int y) {
        return static_cast<platform::LParam>(platform::MakeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
    }
};

// Prepare comes before the shell's setup and MakeControls after it, then layout with the client
// size, then one draw.
TEST_F(FormFrame, OpeningPreparesSetsUpMakesAndLaysOutForAFullPaint) {
    Show(&FullForm);
    const platform::Rect client = platform::GetClientRect(formWindow);
    const std::string layout = "layout " + std::to_string(client.Width()) + "x" + std::to_string(client.Height()) + " redraw ";
    ASSERT_GE(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0], "prepare, set up no");
    EXPECT_EQ(Calls()[1], "make, set up yes, noted yes");
    EXPECT_EQ(Calls()[2], layout + "1");
    EXPECT_EQ(Calls()[3], "draw");
    EXPECT_EQ(*FormRedrawFlag(kFormA), 0);
}

// MakeLong(kGo, 4) reaches Command as id 60211 and row 4; kMsgEraseBackground answers 1 without
// any handler being called.
TEST_F(FormFrame, EachMessageReachesItsHandlerWithItsArgumentsAndAnswersItsResult) {
    Show(&FullForm);
    Calls().clear();
    platform::MeasureItemInfo measure{};
    platform::DrawItemInfo item{};
    EXPECT_EQ(Send(platform::kMsgKeyDown, platform::kKeyPageDown, 0), 11);
    EXPECT_EQ(Send(platform::kMsgPenDown, 0, At(30, 40)), 12);
    EXPECT_EQ(Send(platform::kMsgPenMove, 0, At(-3, 41)), 13);
    EXPECT_EQ(Send(platform::kMsgPenUp, 0, At(32, 42)), 14);
    EXPECT_EQ(Send(platform::kMsgTimer, 3, 0), 15);
    EXPECT_EQ(Send(kMsgFieldTap, kField, 0), 16);
    EXPECT_EQ(Send(platform::kMsgCommand, platform::MakeLong(kGo, 4), 0), 17);
    EXPECT_EQ(Send(platform::kMsgMeasureItem, kOther, reinterpret_cast<platform::LParam>(&measure)), 18);
    EXPECT_EQ(measure.height, 7);
    EXPECT_EQ(Send(platform::kMsgDrawItem, kHold, reinterpret_cast<platform::LParam>(&item)), 19);
    EXPECT_EQ(Send(platform::kMsgClose, 0, 0), 5);
    EXPECT_EQ(Send(platform::kMsgEraseBackground, 0, 0), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"key " + std::to_string(platform::kKeyPageDown), "down 30,40",
                                                 "move -3,41", "up 32,42", "timer 3", "tap " + std::to_string(kField),
                                                 "command " + std::to_string(kGo) + " 4", "measure",
                                                 "item " + std::to_string(kHold), "close"}));
}

// The close command answers 1, runs closeCommand rather than close, and the form is destroyed.
TEST_F(FormFrame, TheCloseCommandUsesItsOwnHandlerThenClosesTheForm) {
    Show(&FullForm);
    Calls().clear();
    EXPECT_EQ(Send(platform::kMsgCommand, kCmdCloseForm, 0), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"close command", "destroy"}));
    EXPECT_FALSE(platform::IsWindow(formWindow));
}

TEST_F(FormFrame, WithoutACloseCommandHandlerTheCloseHandlerServesTheCommand) {
    Show(&CloseOnlyForm);
    Calls().clear();
    EXPECT_EQ(Send(platform::kMsgCommand, kCmdCloseForm, 0), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"close"}));
    EXPECT_FALSE(platform::IsWindow(formWindow));
}

// Without a close handler nothing releases kTitle, so the close command still closes the form but
// leaves the title to be reported.
TEST_F(FormFrame, MissingHandlersAnswerZeroAndDoNothing) {
    Show(&BareForm);
    Calls().clear();
    platform::MeasureItemInfo measure{};
    measure.height = 9;
    platform::DrawItemInfo item{};
    EXPECT_EQ(Send(platform::kMsgKeyDown, platform::kKeyPageDown, 0), 0);
    EXPECT_EQ(Send(platform::kMsgPenDown, 0, At(30, 40)), 0);
    EXPECT_EQ(Send(platform::kMsgPenMove, 0, At(31, 41)), 0);
    EXPECT_EQ(Send(platform::kMsgPenUp, 0, At(32, 42)), 0);
    EXPECT_EQ(Send(platform::kMsgTimer, 3, 0), 0);
    EXPECT_EQ(Send(kMsgFieldTap, kField, 0), 0);
    EXPECT_EQ(Send(platform::kMsgCommand, kGo, 0), 0);
    EXPECT_EQ(Send(platform::kMsgMeasureItem, kOther, reinterpret_cast<platform::LParam>(&measure)), 0);
    EXPECT_EQ(measure.height, 9);
    EXPECT_EQ(Send(platform::kMsgDrawItem, kHold, reinterpret_cast<platform::LParam>(&item)), 0);
    EXPECT_EQ(Send(platform::kMsgClose, 0, 0), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(platform::IsWindow(formWindow));
    // The close command still closes the form (the title it made is reported as left over).
    EXPECT_EQ(Send(platform::kMsgCommand, kCmdCloseForm, 0), 1);
    EXPECT_FALSE(platform::IsWindow(formWindow));
}

}  // namespace
}  // namespace forms_test
