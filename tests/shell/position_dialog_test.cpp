/*
 * Tests the position input dialog from the caller's side. The fixture opens a form and fills
 * caller buffers. `Run` starts `PositionInput` through `Call` and hands back the dialog on top of
 * the modal stack. Each test then drives the dialog's buttons, type popup and text pad by taps and
 * keys. It checks what reached the caller: the result, the type, and the texts written back into
 * the shared `CallerTexts`, which `Set` resets before each run.
 */
#include "shell/position_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/list_view.h"
#include "shell/forms_fixture.h"
#include "shell/list_views.h"
#include "shell/text_input.h"

using namespace forms_test;
using platform::Point;
using platform::Rect;
using platform::Window;

namespace {

// What the chart hands in: buffers that hold the longest text it passes.
struct CallerTexts {
    // Each buffer holds the longest text passed in plus its terminator; the bytes after the copied
    // text keep `Set`'s '#' fill, so a write past the dialog's output length shows.
    char name[kPositionTextIn + 1];
    char first[kPositionTextIn + 1];
    char second[kPositionTextIn + 1];
    // The odd starting values -5 and -9 reveal whether the dialog wrote `type` and `result`; after
    // Cancel `type` must still read -5.
    int type = -5;
    int result = -9;
    bool returned = false;
};

class PositionDialogTest : public FormsFixture {
protected:
    void SetUp() override {
        FormsFixture::SetUp();
        Open(kFormA);
        ASSERT_TRUE(platform::IsWindow(formWindow));
        Set("M42", "05:35:17", "-05:23:28");
    }

    void Set(const char* name, const char* first, const char* second) {
        // The '#' fill comes before `strcpy` so every byte past the terminator stays '#'. The
        // long-text test checks this: "-5" leaves `second[15]` as '#'.
        std::memset(texts.name, '#', sizeof texts.name);
        std::memset(texts.first, '#', sizeof texts.first);
        std::memset(texts.second, '#', sizeof texts.second);
        std::strcpy(texts.name, name);
        std::strcpy(texts.first, first);
        std::strcpy(texts.second, second);
        // Resetting these lets a loop run the dialog again and see only that run's outcome.
        texts.type = -5;
        texts.result = -9;
        texts.returned = false;
    }

    // Opens the dialog; it stays open until one of its buttons ends it.
    Window Run(int mode) {
        // `PositionInput` stays modal until a button ends it, so `returned` stays false while the
        // dialog is open and turns true only when the call comes back.
        Call([this, mode] {
            texts.result = PositionInput(formWindow, mode, texts.name, texts.first, texts.second, &texts.type);
            texts.returned = true;
        });
        const auto stack = platform::ModalStack();
        // An empty `Window` lets a test's `ASSERT_TRUE(dialog)` catch a dialog that never opened
        // or has already ended.
        return stack.empty() ? Window{} : stack.back();
    }
    static Window In(Window dialog, int id) { return platform::GetDialogItem(dialog, static_cast<std::uint16_t>(id)); }
    static std::string TextOf(Window dialog, int id) { return platform::GetWindowText(In(dialog, id)); }

    CallerTexts texts;
};

TEST_F(PositionDialogTest, LabelsFollowTheModeAndTheTextsAreShown) {
    struct Case {
        int mode;
        const char* first;
        const char* second;
    };
    // Mode 0 labels the fields Az and Alt; mode 1 labels them RA and Dec.
    for (const Case& c : {Case{0, "Az", "Alt"}, Case{1, "RA", "Dec"}}) {
        const Window dialog = Run(c.mode);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(TextOf(dialog, kPositionFirstLabel), c.first);
        EXPECT_EQ(TextOf(dialog, kPositionSecondLabel), c.second);
        EXPECT_EQ(TextOf(dialog, kPositionName), "M42");
        EXPECT_EQ(TextOf(dialog, kPositionSecond), "-05:23:28");
        EXPECT_EQ(platform::GetWindowRect(dialog), (Rect{0, 0, 240, 120}));
        TapWindow(In(dialog, kPositionCancel));
        // Cancel ends the call, so each pass of the loop opens a fresh dialog.
        EXPECT_TRUE(texts.returned);
    }
}

TEST_F(PositionDialogTest, OkWithoutThePopupGivesTypeNone) {
    // The registry is snapshotted before the run so the test can show Ok leaves it unchanged.
    const std::vector<int> registry = Registry();
    const Window dialog = Run(1);
    TapWindow(In(dialog, kPositionOk));
    ASSERT_TRUE(texts.returned);
    EXPECT_EQ(texts.result, 1);
    EXPECT_EQ(texts.type, kPositionTypeNone);
    EXPECT_STREQ(texts.first, "05:35:17");
    EXPECT_EQ(Registry(), registry);
    EXPECT_EQ(GetActiveForm(), formWindow);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PositionDialogTest, PickingStarGivesSevenAndShowsIt) {
    const Window dialog = Run(1);
    const Window trigger = In(dialog, kPositionTypeTrigger);
    const Window list = In(dialog, kPositionTypeList);
    TapWindow(trigger);
    ASSERT_TRUE(platform::IsWindowVisible(list));
    ASSERT_EQ(GetListCount(list), 8);
    // The list is cut to the dialog's height: the last rows come into view by its scroll bar.
    const Rect r = platform::GetWindowRect(list);
    EXPECT_LE(r.bottom, platform::GetWindowRect(dialog).bottom);
    const int h = platform::ListRowHeight(list);
    auto top = [&] { return static_cast<int>(platform::SendMessage(list, platform::kMsgListGetTopIndex, 0, 0)); };
    // `page` is the number of whole rows shown; for example, a 100-high list with 20-high rows
    // shows 5. The loop taps the lower end of the scroll bar until Star's index falls below top
    // plus page, giving up after eight taps.
    const int page = r.Height() / h;
    for (int i = 0; i < 8 && top() + page <= kPositionTypeStar; ++i)
        Tap(Point{r.right - platform::ListScrollBarWidth() / 2, r.bottom - 2});
    ASSERT_GT(top() + page, kPositionTypeStar);
    // Star's row lies (Star minus top index) rows below the list's top; adding half a row taps its
    // middle.
    Tap(Point{r.left + 10, r.top + (kPositionTypeStar - top()) * h + h / 2});
    EXPECT_FALSE(platform::IsWindowVisible(list));
    // The pick is recorded as soon as the row is tapped, before the dialog returns.
    EXPECT_EQ(positionInput.type, kPositionTypeStar);
    std::string shown;
    // The selection mark gives the index of the row the list now shows as chosen, and its text is
    // read back.
    platform::SendMessage(list, platform::kMsgListGetItemText, static_cast<platform::WParam>(ListSelectionMark(list)),
                          reinterpret_cast<platform::LParam>(&shown));
    EXPECT_EQ(shown, "Star");

    TapWindow(In(dialog, kPositionTitle));  // the title closes as Ok does
    ASSERT_TRUE(texts.returned);
    EXPECT_EQ(texts.result, 1);
    EXPECT_EQ(texts.type, kPositionTypeStar);
}

// A field is edited as every field is: a tap opens the text pad on it with its text
// selected, what is typed replaces it, and the pad's OK puts it in the field. Cancel then
// leaves the caller's texts alone.
TEST_F(PositionDialogTest, AFieldTapOpensThePadWhoseTypingReplacesTheTextAndCancelKeepsTheCallers) {
    const Window dialog = Run(1);
    TapWindow(In(dialog, kPositionName));
    const auto stack = platform::ModalStack();
    // Two entries: the dialog and the pad opened above it.
    ASSERT_EQ(stack.size(), 2u);
    const Window pad = stack.back();
    EXPECT_EQ(TextOf(pad, kTextInputLabel), "Name:");
    Type("XYZ");
    EXPECT_EQ(TextOf(pad, kTextInputEdit), "XYZ");
    TapWindow(In(pad, platform::kIdOk));
    // The pad's OK closes only the pad, leaving the dialog on the stack.
    ASSERT_EQ(platform::ModalStack().size(), 1u);
    EXPECT_EQ(TextOf(dialog, kPositionName), "XYZ");
    // The arrows keep the text to be edited.
    TapWindow(In(dialog, kPositionFirst));
    EXPECT_EQ(TextOf(platform::ModalStack().back(), kTextInputLabel), "RA:");
    // End moves the caret past the selected text, so typing appends: "05:35:17" plus "9" gives
    // "05:35:179".
    Key(platform::kKeyEnd);
    Type("9");
    TapWindow(In(platform::ModalStack().back(), platform::kIdOk));
    EXPECT_EQ(TextOf(dialog, kPositionFirst), "05:35:179");
    TapWindow(In(dialog, kPositionCancel));
    ASSERT_TRUE(texts.returned);
    EXPECT_EQ(texts.result, 0);
    EXPECT_STREQ(texts.name, "M42");
    EXPECT_STREQ(texts.first, "05:35:17");
    // Cancel writes neither the texts nor the type, so the type keeps `Set`'s -5.
    EXPECT_EQ(texts.type, -5);
    EXPECT_TRUE(Boxes().empty());
}

// Ok refuses a coordinate it cannot read with one message naming the field, the first of
// the two that does not read; the dialog stays open with the texts as typed, and Ok takes
// them once they read. In both modes.
TEST_F(PositionDialogTest, OkRefusesACoordinateItCannotReadNamingTheField) {
    struct Case {
        int mode;
        const char* first;
        const char* second;
        const char* message;  // "" when Ok takes them
    };
    const Case cases[] = {
        {1, "12h75m00", "-05:23:28",
         "Invalid RA\nType the right ascension from 00h00m00 to 23h59m59 in RA, as 13h42m11, not \"12h75m00\"."},
        {1, "05:35:17", "", "Invalid Dec\nType the declination from -90\xB0 to +90\xB0 in Dec, as -05\xB0" "23'28."},
        {1, "abc", "95", "Invalid RA"},
        {0, "360", "45", "Invalid Az"},
        {0, "180", "-91", "Invalid Alt"},
        {0, "180", "-90", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        Set("M42", c.first, c.second);
        const Window dialog = Run(c.mode);
        // Clearing first makes `Boxes()` count only messages shown by this Ok.
        platform::ClearShownBoxes();
        TapWindow(In(dialog, kPositionOk));
        // An empty message marks the case Ok accepts.
        if (c.message[0] == 0) {
            EXPECT_TRUE(Boxes().empty());
            ASSERT_TRUE(texts.returned);
            EXPECT_EQ(texts.result, 1);
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u);
        // `rfind(message, 0) == 0` is a prefix test, so short expectations such as "Invalid RA"
        // check only the message's first line.
        EXPECT_EQ(Boxes()[0].text.rfind(c.message, 0), 0u) << Boxes()[0].text;
        EXPECT_FALSE(texts.returned);
        EXPECT_EQ(TextOf(dialog, kPositionFirst), c.first);
        EXPECT_EQ(TextOf(dialog, kPositionSecond), c.second);
        TapWindow(In(dialog, kPositionCancel));
        ASSERT_TRUE(texts.returned);
        EXPECT_EQ(texts.result, 0);
        // Cancel adds no box of its own.
        EXPECT_EQ(Boxes().size(), 1u);
    }
}

TEST_F(PositionDialogTest, TheDialogEndsWithItsFormAsCancelled) {
    const Window dialog = Run(1);
    ASSERT_TRUE(dialog);
    platform::ClearShownBoxes();
    // Restoring the main layout closes the form under the dialog, which then returns 0 as if
    // cancelled.
    Call([] { RestoreMainLayout(); });
    EXPECT_TRUE(platform::ModalStack().empty());
    EXPECT_TRUE(texts.returned);
    EXPECT_EQ(texts.result, 0);
    EXPECT_STREQ(texts.name, "M42");
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Registry().empty());
}

TEST_F(PositionDialogTest, LongTextsComeInWholeAndGoBackCutToFourteen) {
    // The name is 25 characters and the first coordinate 21, both longer than the fourteen that go
    // back.
    Set("ABCDEFGHIJKLMNOPQRSTUVWXY", "05h35m17.123456789012", "-5");
    const Window dialog = Run(1);
    EXPECT_EQ(TextOf(dialog, kPositionName), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(TextOf(dialog, kPositionFirst), "05h35m17.123456789012");
    TapWindow(In(dialog, kPositionOk));
    ASSERT_TRUE(texts.returned);
    // Only fourteen characters return, so "ABCDEFGHIJKLMN" ends where the terminator lands at
    // index 14.
    EXPECT_STREQ(texts.name, "ABCDEFGHIJKLMN");
    EXPECT_STREQ(texts.first, "05h35m17.12345");
    EXPECT_STREQ(texts.second, "-5");
    // Nothing is written past the fourteen characters and their end.
    EXPECT_EQ(texts.name[kPositionTextOut + 1], 'P');
    EXPECT_EQ(texts.second[kPositionTextOut + 1], '#');
}

}  // namespace

