/*
 * Runs the frame shared by the seven preference pages. RunPage builds a handler set for one
 * PageSpec and passes the message to RunForm, with `running` set to that page while the message is
 * handled. Each control maker records its id in `made`, so ClosePage releases exactly the page's
 * controls, and ShowFieldText records each shown text, so ReadEditedNumber can tell which fields
 * the user changed. PreferenceCommand routes the tabs, Ok, Next and Prev through the pages'
 * applies, and also handles the info texts, the drive choice and the synchronisation buttons. The
 * pages share one slot in the form history.
 */
#include "settings/preference_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "core/number_text.h"
#include "core/report.h"
#include "core/settings.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "scope/serial_port.h"
#include "settings/preference_pages_internal.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/form_paint_step.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/scratch_text.h"
#include "shell/text_input.h"

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;

// Null when no page is on screen; a tab then opens its page without applying anything.
void (*currentPageApply)() = nullptr;

namespace prefpage {
namespace {

// Set by PreparePage. ClosePage empties it only when it closes this same window, so closing an old
// page cannot erase the new page's window.
Window pageWindow;
// The controls the page on screen made, which its close releases.
std::vector<int> made;
// What the page's refresh wrote into its fields.
std::map<int, std::string> shownTexts;
// A synchronisation step is running (its message box lets the timer tick meanwhile).
bool inSyncStep = false;

// These are in tab order: tab id minus kFirstTab gives the index, so tab 1361 opens page 3.
constexpr FormId kPageForms[7] = {FormId::PreferencePage1, FormId::PreferencePage2, FormId::PreferencePage3,
                                  FormId::PreferencePage4, FormId::PreferencePage5, FormId::PreferencePage6,
                                  FormId::PreferencePage7};

bool IsPageForm(int formId) {
    return std::find(std::begin(kPageForms), std::end(kPageForms), FormIdOf(formId)) != std::end(kPageForms);
}

// The pages count as one place in the form history: moving between them replaces the
// page recorded, so that Ok goes back to the form the pages were opened from.
void RecordInHistory(int formId) {
    // The newest slot is checked. With history ending in a chart followed by page 1, Next replaces
    // page 1 with page 2, so Ok returns to the chart.
    if (IsPageForm(formHistory.slots[kFormHistorySize - 1])) {
        ReplaceNewestFormHistory(formId);
        return;
    }
    PushFormHistory(formId);
}

void ClosePage(const PageSpec& page, Window w) {
    // Page 7/7's timer is killed here, so that no tick reaches a page that is gone.
    if (page.formId == FormNumber(FormId::PreferencePage7)) platform::KillTimer(w, kSyncTimer);
    *FormRedrawFlag(page.formId) = 1;
    for (int id : made) ReleaseControl(w, id);
    // Both lists are emptied, so the next page starts with nothing to release and no shown texts
    // to compare against.
    made.clear();
    shownTexts.clear();
    currentPageApply = nullptr;
    if (pageWindow == w) pageWindow = Window{};
}

void Remember(int id) {
    // Duplicates are dropped, so a control made twice is released once.
    if (std::find(made.begin(), made.end(), id) == made.end()) made.push_back(id);
}

void EditField(const PageSpec& page, Window w, int id) {
    // Only the fields listed in the page's edits open the editor; a tap on any other id does
    // nothing. The editor is given the field's character count plus one.
    for (int i = 0; i < page.editCount; ++i) {
        const FieldEdit& f = page.edits[i];
        if (f.id != id) continue;
        SaveScreen();
        EditTextDialog(w, id, f.title, f.characters + 1);
        return;
    }
}

// The pages in order, with their apply.
struct PageNav {
    int formId;
    int (*apply)();
};
// The index is the page's 0-based position, which PageButton.page refers to.
constexpr PageNav kPages[7] = {
    {FormNumber(FormId::PreferencePage1), &ApplyPreferencePage1},
    {FormNumber(FormId::PreferencePage2), &ApplyPreferencePage2},
    {FormNumber(FormId::PreferencePage3), &ApplyPreferencePage3},
    {FormNumber(FormId::PreferencePage4), &ApplyPreferencePage4},
    {FormNumber(FormId::PreferencePage5), &ApplyPreferencePage5},
    {FormNumber(FormId::PreferencePage6), &ApplyPreferencePage6},
    {FormNumber(FormId::PreferencePage7), &ApplyPreferencePage7},
};

// Ok, Next and Prev: the page they stand on (0-based) and where they go (0: back).
struct PageButton {
    int id;
    int page;
    FormId target;  // FormId{}: back
};
// Page 1/7 has no Prev, page 6/7 has no Next, and page 7/7 has only Ok and Prev.
constexpr PageButton kPageButtons[] = {
    {kOk1, 0, FormId{}},
    {kNext1, 0, FormId::PreferencePage2},
    {kOk2, 1, FormId{}},
    {kNext2, 1, FormId::PreferencePage3},
    {kPrev2, 1, FormId::PreferencePage1},
    {kOk3, 2, FormId{}},
    {kNext3, 2, FormId::PreferencePage4},
    {kPrev3, 2, FormId::PreferencePage2},
    {kOk4, 3, FormId{}},
    {kNext4, 3, FormId::PreferencePage5},
    {kPrev4, 3, FormId::PreferencePage3},
    {kOk5, 4, FormId{}},
    {kNext5, 4, FormId::PreferencePage6},
    {kPrev5, 4, FormId::PreferencePage4},
    {kOk6, 5, FormId{}},
    {kPrev6, 5, FormId::PreferencePage5},
    {kOk7, 6, FormId{}},
    {kPrev7, 6, FormId::PreferencePage6},
};

struct InfoText {
    int id;
    const char* heading;
    const char* detail;
};
constexpr InfoText kInfoTexts[] = {
    {kInfoDrive,
     "\x95 Select your drive from the list or tap None if yours is not present.\n\x95 Encoders require binary input "
     "pulses and negative value for a reverse setting!",
     "\x95 If applicable set Scope Port, GPS Port,and Camera Port."},
    {kInfoComputation,
     "\x95 A star's position will be corrected for refraction and/or Earth effects of aberration, precession & "
     "nutation.",
     "\x95 Use Polar for polar aligned scopes and 2-Star for all others.\n\x95 Horizon is used to compute rise and "
     "set."},
    {kInfoUser,
     "\x95 These items are used, along with the Sun's and Moon's brightness, to compute your naked eye visual "
     "magnitude limit.",
     "\x95 It is a NightTripper selection criteria."},
    {kInfoScope, "\x95 Scope Diameter (in mm) and F-Ratio are used to compute an object's visibility indicator.",
     "\x95 Mount Type is used for the 2- and N-StarAlignment tools."},
    {kInfoOther, "\x95 The number selected is the set of objects to be displayed on the RorAdudo.",
     "\x95 Time mode allows you to manually enter a date and time.\n\x95 Night Mode will darken and redden the "
     "display to preserve night vision."},
    {kInfoChart, "\x95 Set Rendering to Precision to get more accurate star and object positions.",
     "\x95 Select your eyepiece to display its field of view within Roradudo."},
    {kInfoZoom, "Set Star and Object magnitude limit for each Zoom Level.", ""},
    {kInfoFormats, "\x95 Set the format for RA and Dec.", "\x95 Set the unit of display of the distances."},
    {kInfoConstants, "\x95 Jupiter's Great Red Spot (GRS) longitude is used to compute its transit time.",
     "\x95 DeltaT (difference between \"Terrestrial Time\" TT, and \"Universal Time\" UT) is used to compute "
     "Topocentric positions."},
};

// Ok, Next and Prev of each page, for the layout.
struct BottomButtons {
    int formId;
    int ok;
    int moved[2];  // the Next and Prev buttons: they keep to the right edge
};
// A zero entry is skipped, so page 7/7 moves only its tabs.
constexpr BottomButtons kBottomButtons[] = {
    {FormNumber(FormId::PreferencePage1), kOk1, {kNext1, 0}},
    {FormNumber(FormId::PreferencePage2), kOk2, {kNext2, kPrev2}},
    {FormNumber(FormId::PreferencePage3), kOk3, {kNext3, kPrev3}},
    {FormNumber(FormId::PreferencePage4), kOk4, {kNext4, kPrev4}},
    {FormNumber(FormId::PreferencePage5), kOk5, {kNext5, kPrev5}},
    {FormNumber(FormId::PreferencePage6), kOk6, {kPrev6, 0}},
    {FormNumber(FormId::PreferencePage7), 0, {0, 0}},
};

void StopSync() {
    // The timer is killed only while page 7/7 is the current form and its window still exists.
    if (GetCurrentFormId() == FormNumber(FormId::PreferencePage7) && platform::IsWindow(pageWindow))
        platform::KillTimer(pageWindow, kSyncTimer);
}

}  // namespace

// ---- Shared with the page files ------------------------------------------------------------

Window PageWindow() { return pageWindow; }

void MakeButton(Window w, int id) {
    Remember(id);
    InitButton(w, id, -1, 0, 0);
}

void MakeInfoButton(Window w, int id) {
    Remember(id);
    // The help picture is shared by many forms; until it is drawn, the button shows its text.
    InitButton(w, id, platform::FindBitmapEntry(kInfoBitmap) ? kInfoBitmap : -1, 0, 0);
}

void MakeLabel(Window w, int id) {
    Remember(id);
    InitLabel(w, id);
}

void MakeField(Window w, int id) {
    Remember(id);
    InitField(w, id, 0);
}

// Only the trigger goes into `made`; the list's texts are appended starting from the last one.
void MakePopup(Window w, int trigger, int list, const char* const* texts, int count, int visible) {
    Remember(trigger);
    for (int i = count - 1; i >= 0; --i) AppendListItem(w, list, texts[i]);
    InitPopupList(w, trigger, list, -1, visible, -1);
}

void MakeOwnerPopup(Window w, int trigger, int list, int rows, int visible) {
    Remember(trigger);
    // The rows have no texts; the page's drawItem paints them through DrawRow.
    FillList(FindListView(w, list), nullptr, rows);
    InitPopupList(w, trigger, list, rows, visible, -1);
}

void ShowTabs() {
    for (int id = kFirstTab; id <= kLastTab; ++id) ShowObject(pageWindow, id);
}

void ShowIds(std::initializer_list<int> ids) {
    for (int id : ids) ShowObject(pageWindow, id);
}

// No selection reads as row 0.
int ListRow(int list) { return std::max(0, GetListSelection(list)); }

void ShowFieldText(int id, const std::string& text) {
    shownTexts[id] = text;
    SetField(id, text.c_str());
}

// Reads at most 255 characters. A field the refresh never filled counts as edited. If "12.5" was
// shown and left alone, the result is false; if the user typed "13", it is true.
bool FieldEdited(int id, std::string* text) {
    char buffer[256] = {};
    GetField(id, buffer, sizeof buffer);
    *text = buffer;
    const auto it = shownTexts.find(id);
    return it == shownTexts.end() || it->second != *text;
}

// An untouched field gives Untouched, so the stored value is kept as it is rather than re-read
// from its text. The negated range test also refuses NaN. With a range of 0 to 100, "150" is
// refused and named to the user, while "42" is taken.
Typed ReadEditedNumber(int field, const char* name, const char* expected, double low, double high, double* value) {
    std::string text;
    if (!FieldEdited(field, &text)) return Typed::Untouched;
    if (!ReadTypedNumber(text, value) || !(*value >= low && *value <= high)) {
        RefuseField(name, expected, text);
        return Typed::Refused;
    }
    return Typed::Taken;
}

namespace {

// The page whose message is being handled: the frame's handlers act on it. Messages nest
// (a command closes the page inside its own handler), so each call restores the one before.
const PageSpec* running = nullptr;

// Runs before the controls are made, so the makers fill empty lists for this window.
void PreparePage(Window w) {
    pageWindow = w;
    made.clear();
    shownTexts.clear();
}

void MakePage(Window w) {
    const PageSpec& page = *running;
    Remember(page.titleId);
    InitTitle(w, page.titleId, page.title);
    // All seven tabs go on every page, then the page's Ok, Next and Prev where their ids are
    // non-zero, then page.build adds the page's own controls.
    for (int id = kFirstTab; id <= kLastTab; ++id) MakeButton(w, id);
    for (int id : {page.ok, page.next, page.prev})
        if (id) MakeButton(w, id);
    page.build(w);
}

int LayoutPage(Window w, int width, int height) { return LayoutPreferencePage(w, running->formId, width, height); }

void DrawRunningPage() {
    // The history is updated before refresh, which sets currentPageApply for this page.
    RecordInHistory(running->formId);
    running->refresh();
}

void CloseRunningPage(Window w) { ClosePage(*running, w); }

LResult TapField(Window w, int id) {
    EditField(*running, w, id);
    return 1;
}

LResult MeasureRow(Window, platform::MeasureItemInfo* info) {
    // The result is 0 when the page has no rowHeight or it gives a height of 0 or less; info is
    // then left unchanged.
    if (!info || !running->rowHeight) return 0;
    const int height = running->rowHeight(info->controlId);
    if (height <= 0) return 0;
    info->height = height;
    return 1;
}

LResult DrawRow(Window w, int, const platform::DrawItemInfo* info) {
    if (!info || !running->drawItem) return 0;
    running->drawItem(w, info);
    return 1;
}

LResult SyncTimer(Window w, WParam timerId) {
    // A step's message box lets the timer tick again. The flag turns such a tick away, so steps
    // never nest.
    if (running->formId != FormNumber(FormId::PreferencePage7) || timerId != kSyncTimer || inSyncStep) return 0;
    inSyncStep = true;
    DrawOnForm(w, [] { PictureSyncStep(); });
    inSyncStep = false;
    return 1;
}

LResult PageCommand(Window w, int id, int list) {
    const PageSpec& page = *running;
    // The title bar or the OK key: the page's Ok.
    if (id == 1) {
        // The sync timer stops before page 7/7's Ok runs its apply.
        if (page.formId == FormNumber(FormId::PreferencePage7)) platform::KillTimer(w, kSyncTimer);
        DrawOnForm(w, [&] { PreferenceCommand(page.ok); });
        return 1;
    }
    // The page's own handler gets the command first; when it returns 0, the shared
    // PreferenceCommand runs it.
    if (page.local && page.local(w, id, list)) return 1;
    DrawOnForm(w, [id] { PreferenceCommand(id); });
    return 1;
}

}  // namespace

LResult RunPage(const PageSpec& page, Window w, unsigned message, WParam wParam, LParam lParam) {
    const FormHandlers handlers = {
        .formId = static_cast<FormId>(page.formId),
        .prepare = &PreparePage,
        .makeControls = &MakePage,
        .layout = &LayoutPage,
        .draw = &DrawRunningPage,
        .bottomBar = 1,
        .timer = &SyncTimer,
        .fieldTap = &TapField,
        .command = &PageCommand,
        .measureItem = &MeasureRow,
        .drawItem = &DrawRow,
        .close = &CloseRunningPage,
    };
    // Messages nest, since a command can close the page inside its own handler, so the previous
    // page is restored after each call.
    const PageSpec* const before = running;
    running = &page;
    const LResult result = RunForm(handlers, w, message, wParam, lParam);
    running = before;
    return result;
}

}  // namespace prefpage

using namespace prefpage;

void PreferenceCommand(int id) {
    if (id >= kFirstTab && id <= kLastTab) {
        // The apply's result is not checked, so the tab opens even when a typed value was refused.
        if (currentPageApply) currentPageApply();
        GotoForm(kPageForms[id - kFirstTab]);
        return;
    }
    for (const PageButton& b : kPageButtons) {
        if (b.id != id) continue;
        // A refused value keeps the page on screen, with the value named, for the user to mend.
        if (!kPages[b.page].apply()) return;
        if (b.target != FormId{}) GotoForm(b.target);
        else GoBackForm();
        return;
    }
    for (const InfoText& t : kInfoTexts) {
        if (t.id != id) continue;
        ShowMessage(t.heading, t.detail);
        return;
    }
    switch (id) {
    case kDriveList:
        ChooseScopeDrive();
        return;
    case kSync:
        StartPictureSync();
        return;
    case kStop:
        // The synchronisation ends itself this way too, so the page's timer stops here.
        StopSync();
        StopPictureSync();
        return;
    case kClear:
        ClearPictureSync();
        return;
    default:
        return;
    }
}

int LayoutPreferencePage(Window dialog, int formId, int width, int height) {
    int dx = 0, dy = 0;
    if (!GetResizeDelta(dialog, width, height, &dx, &dy)) return 0;
    // On pages 4/7 and 5/7, a client height of at most 260 scale units sets dy to -20 units. At
    // scale 1 and height 240, the tabs and buttons move up by 20.
    if ((formId == FormNumber(FormId::PreferencePage4) || formId == FormNumber(FormId::PreferencePage5)) &&
        height <= static_cast<int>(260 * screenScale.vertical))
        dy = -static_cast<int>(20 * screenScale.vertical);
    // The tabs move only vertically; Next and Prev also keep to the right edge.
    for (int id = kFirstTab; id <= kLastTab; ++id) MoveObject(dialog, id, 0, dy, 0, 0);
    for (const BottomButtons& b : kBottomButtons) {
        if (b.formId != formId) continue;
        if (b.ok) MoveObject(dialog, b.ok, 0, dy, 0, 0);
        for (int id : b.moved)
            if (id) MoveObject(dialog, id, dx, dy, 0, 0);
    }
    return 1;
}

void DrawPortListItem(int row, Bounds rect) {
    // Nothing is drawn while the shared text buffer is null.
    if (!txtBuffer) return;
    GetComPortName(row, txtBuffer, kTxtBufferSize);
    DrawStringNoFont(txtBuffer, static_cast<int>(std::strlen(txtBuffer)), rect.x + static_cast<int>(2 * screenScale.horizontal),
                     rect.y);
}
