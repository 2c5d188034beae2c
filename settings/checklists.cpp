/*
 * Runs the three checklist pages from one table of page descriptions and one set of handlers,
 * built per page index by templates and dispatched by RunForm. Prepare records each page's window
 * in pageWindows, and ReleasePage clears it. The draw step copies checklistState into the page's
 * check boxes and shows its rows. The marks go back into checklistState only in StorePage, which
 * PageCommand calls just before GotoForm. Page 3 also carries its five label texts, read from
 * preferences.checklistLabels and stored through SetChecklistLabel.
 */
#include "settings/checklists.h"

#include <cstring>

#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/draw_targets.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/text_input.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace checklist;

std::int32_t checklistState[kCheckCount];

namespace {

// One page's navigation and rows. Its check boxes run firstCheck..lastCheck inclusive, and each
// one's mark sits at checklistState[id - kFirstCheck]; page 1's 2210..2220 use slots 0..10.
struct Page {
    int formId;
    const char* title;
    int firstCheck, lastCheck;
    int leftButton, rightButton;  // rightButton 0: none
    FormId leftForm, rightForm;   // FormId{}: none
    int okButton;                 // what the OK key stands for
    int alwaysShown[2];           // the row at the sixth place: label or field, check box
    int tallRows[3][2];           // the rows shown on screens over 260 (x scale) high
};

// Page 3 has no right button, and its last tall row {0, 0} is skipped because ShowPage shows only
// nonzero ids. The OK key leads home from page 1 (its left button), forward from page 2 and back
// from page 3.
constexpr Page kPages[3] = {
    {FormNumber(FormId::CheckListPage1), "CheckList 1/3", 2210, 2220, kPage1Ok, kPage1Next, FormId::Home,
     FormId::CheckListPage2, kPage1Ok, {147, 2217}, {{148, 2218}, {149, 2219}, {150, 2220}}},
    {FormNumber(FormId::CheckListPage2), "CheckList 2/3", 2221, 2231, kPage2Prev, kPage2Next,
     FormId::CheckListPage1, FormId::CheckListPage3, kPage2Next, {147, 2228},
     {{148, 2229}, {149, 2230}, {150, 2231}}},
    {FormNumber(FormId::CheckListPage3), "CheckList 3/3", 2232, 2241, kPage3Prev, 0,
     FormId::CheckListPage2, FormId{}, kPage3Prev, {2244, 2239}, {{2245, 2240}, {2246, 2241}, {0, 0}}},
};

// Set by Prepare and reset by ReleasePage; an empty entry makes ShowPage and StorePage skip the
// check boxes.
Window pageWindows[3];

int ScreenHeightLimit() { return Sy(260); }

void ShowPage(int n) {
    const Page& p = kPages[n];
    const Window w = pageWindows[n];
    // Page 3's fields are filled even when no window is recorded; only the check boxes need the
    // window.
    if (n == 2)
        for (int i = 0; i < kLabelCount; ++i) SetField(kFirstLabelField + i, preferences.checklistLabels[i]);
    if (platform::IsWindow(w))
        for (int id = p.firstCheck; id <= p.lastCheck; ++id) SetCheck(w, id, checklistState[id - kFirstCheck]);
    int width = 0, height = 0;
    GetScreenSize(&width, &height);
    if (!platform::IsWindow(w)) return;
    // The rows past the sixth show only on screens taller than Sy(260).
    if (height > ScreenHeightLimit())
        for (const auto& row : p.tallRows)
            for (int id : row)
                if (id) ShowObject(w, id);
    for (int id : p.alwaysShown) ShowObject(w, id);
    ShowObject(w, p.leftButton);
    if (p.rightButton) ShowObject(w, p.rightButton);
}

void ShowPage1() { ShowPage(0); }
void ShowPage2() { ShowPage(1); }
void ShowPage3() { ShowPage(2); }
// Indexed by page, so kPageHandlers<N> takes its draw function from here.
constexpr FormDrawFunction kShowPage[3] = {&ShowPage1, &ShowPage2, &ShowPage3};

// The page's marks (and on page 3 its texts) are kept before another page opens.
void StorePage(int n) {
    const Page& p = kPages[n];
    const Window w = pageWindows[n];
    if (platform::IsWindow(w))
        for (int id = p.firstCheck; id <= p.lastCheck; ++id) checklistState[id - kFirstCheck] = GetCheck(w, id) ? 1 : 0;
    if (n != 2) return;
    for (int i = 0; i < kLabelCount; ++i) {
        char text[30] = {};
        GetField(kFirstLabelField + i, text, 30);
        SetChecklistLabel(i, text);
    }
}

// Returns 1 only when the page changes. Info shows its message and returns 0.
int PageCommand(int n, int id) {
    const Page& p = kPages[n];
    if (id == kInfo) {
        ShowMessage("Use this Checklist to remind you to bring everything you will need for your NightTripping.", "");
        return 0;
    }
    FormId next{};
    if (id == p.leftButton) next = p.leftForm;
    else if (p.rightButton && id == p.rightButton) next = p.rightForm;
    // An id that is neither navigation button returns 0 and stores nothing.
    if (next == FormId{}) return 0;
    // Storing must come before GotoForm so this visit's marks and texts survive the change of
    // page.
    StorePage(n);
    GotoForm(next);
    return 1;
}

void LayoutPage(int n, Window dialog, int width, int height) {
    const Page& p = kPages[n];
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return;
    // The left button moves only down, the right button moves right and down, and Info moves only
    // right.
    MoveObject(dialog, p.leftButton, 0, dy, 0, 0);
    if (p.rightButton) MoveObject(dialog, p.rightButton, dx, dy, 0, 0);
    MoveObject(dialog, kInfo, dx, 0, 0, 0);
}

void ReleasePage(int n, Window dialog) {
    *FormRedrawFlag(kPages[n].formId) = 1;
    for (int id : {kTitle, kInfo, kHeading1, kHeading2}) ReleaseControl(dialog, id);
    if (n == 2)
        for (int i = 0; i < kLabelCount; ++i) ReleaseControl(dialog, kFirstLabelField + i);
    // Clears the entry only when it still holds this dialog.
    if (pageWindows[n] == dialog) pageWindows[n] = Window{};
}

template <int N>
void Prepare(Window w) {
    pageWindows[N] = w;
}

template <int N>
void MakeControls(Window w) {
    InitTitle(w, kTitle, kPages[N].title);
    InitButton(w, kInfo, 5076, 0, 0);
    InitLabel(w, kHeading1);
    InitLabel(w, kHeading2);
    if (N == 2)
        for (int i = 0; i < kLabelCount; ++i) InitField(w, kFirstLabelField + i, 0);
}

template <int N>
int Layout(Window w, int width, int height) {
    LayoutPage(N, w, width, height);
    return 1;
}

template <int N>
LResult FieldTap(Window w, int id) {
    // Taps on any other field are reported as handled but do nothing.
    if (N != 2 || id < kFirstLabelField || id >= kFirstLabelField + kLabelCount) return 1;
    SaveScreen();
    EditTextDialog(w, id, "Label:", 26);
    return 1;
}

template <int N>
void Release(Window w) {
    ReleasePage(N, w);
}

template <int N>
LResult Command(Window, int id, int) {
    const Page& p = kPages[N];
    // Id 1 (the OK key) acts as the page's okButton.
    if (id == 1) {
        PageCommand(N, p.okButton);
        return 1;
    }
    // The rightButton test keeps page 3, whose right button is 0, from matching id 0.
    if (id == kInfo || id == p.leftButton || (p.rightButton && id == p.rightButton)) {
        PageCommand(N, id);
        return 1;
    }
    return 0;
}

template <int N>
constexpr FormHandlers kPageHandlers = {
    .formId = static_cast<FormId>(kPages[N].formId),
    .prepare = &Prepare<N>,
    .makeControls = &MakeControls<N>,
    .layout = &Layout<N>,
    .draw = kShowPage[N],
    .bottomBar = 1,
    .fieldTap = &FieldTap<N>,
    .command = &Command<N>,
    .close = &Release<N>,
};

}  // namespace

int Checklist1Command(int id) { return PageCommand(0, id); }
int Checklist2Command(int id) { return PageCommand(1, id); }
int Checklist3Command(int id) { return PageCommand(2, id); }

LResult CheckListPage1(Window w, unsigned m, WParam wp, LParam lp) { return RunForm(kPageHandlers<0>, w, m, wp, lp); }
LResult CheckListPage2(Window w, unsigned m, WParam wp, LParam lp) { return RunForm(kPageHandlers<1>, w, m, wp, lp); }
LResult CheckListPage3(Window w, unsigned m, WParam wp, LParam lp) { return RunForm(kPageHandlers<2>, w, m, wp, lp); }
