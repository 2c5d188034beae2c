/*
 * Lists the stored files of one of five kinds and lets the user load, save, delete or import them
 * by name. `Fill` rescans the kind's folder into the sorted `files` vector and the list control.
 * `TapRow` copies the chosen row into the name field, and Load, Save, Delete and Import then act
 * on that row or on the typed name, with Save, Delete and Import calling `Fill` again. The kind,
 * the chosen row, the file names, the form's window and the "filled once" flag are file-level
 * state kept between openings. `RunForm` drives the steps in order: `Prepare` records the window,
 * `MakeControls` builds the controls, `DrawListManager` fills the list once per opening, and
 * `Release` forgets the window and the flag.
 */
#include "objects/list_manager_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "catalog/byte_order.h"
#include "catalog/databases.h"
#include "catalog/object_selection.h"
#include "catalog/selection_list.h"
#include "catalog/text_import.h"
#include "catalog/user_file_names.h"
#include "catalog/user_lists.h"
#include "core/observing_time.h"
#include "core/report.h"
#include "objects/objects_services.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/fields.h"
#include "shell/form_dispatcher.h"
#include "shell/form_frame.h"
#include "shell/list_views.h"
#include "shell/popup_lists.h"
#include "shell/text_input.h"
#include "shell/utilities.h"

NameList listManagerFiles;
NameList listManagerFiles2;

using platform::LParam;
using platform::LResult;
using platform::Window;
using platform::WParam;
using namespace list_manager;
namespace fs = std::filesystem;

namespace {

// Everything that differs between kinds: the popup row text, the folder handed to
// `ResolveInFolder`, the extension that filters the folder, the text put into the name field, the
// form Load goes to, and the two texts the Info button shows.
struct KindInfo {
    const char* popupText;
    const char* folder;
    const char* extension;
    const char* defaultName;
    FormId loadForm;
    const char* help;
    const char* helpDetail;
};

// Indexed by `listManagerMode`. `ListManagerCommand` takes the kind popup's selected row directly
// as this index. Four kinds share the "usercatalogs" folder, so only their extensions keep their
// files apart.
const KindInfo kKinds[5] = {
    {"Lists", "userlists", ".lst", "<New list name>", FormId::NightTripper,
     "\x95 ill the name of your current list then press Save button to keep it.\n\x95 To remove an old list use Del "
     "button.",
     "\x95 To Reuse a previous one, select it then press Load button."},
    {"User Catalogs", "usercatalogs", ".ppc", "user_object", FormId::NightTripper,
     "\x95 To import your own custom text based catalog:\n- Upload the catalog (objects.txt for example) at the url "
     "indicated in preference 7/7 download data,\n- Type the catalog Name without .txt (i.e objects),\n- Then press the "
     "@ button.",
     ""},
    {"User Locations", "usercatalogs", ".loc", "location_list", FormId::LocationList,
     "\x95 To import your own text based location list:\n- Upload the file (locations.txt for example) at the url "
     "indicated in preference 7/7 download data,\n- Type the file Name without .txt (i.e locations),\n- Then press the "
     "@ button.",
     ""},
    {"User Eyepieces", "usercatalogs", ".eyp", "eyepiece_list", FormId::PreferencePage3,
     "\x95 To import your own eyepieces list:\n- Upload the file (eyepieces.txt for example) at the url indicated in "
     "preference 7/7 download data,\n- Type the file Name without .txt (i.e eyepieces),\n- Then press the @ button.",
     ""},
    {"User Logs", "usercatalogs", ".txt", "log_list", FormId::ObserverLog,
     "\x95 To import your own logs:\n- Upload the file (logs.txt for example) at the url indicated in preference 7/7 "
     "download data,\n- Type the file Name without .txt (i.e logs),\n- Then press the @ button.",
     ""},
};

// These persist across openings of the form. A row of -1 means no row is chosen; `RowChosen`
// checks the row against `files` before any step uses it.
int listManagerMode = kListsKind;
int listManagerRow = -1;
std::vector<std::string> files;
Window managerWindow;
bool formPrepared = false;

// The clamp makes a mode outside 0..4 read the nearest entry instead of running past the array.
const KindInfo& Kind() { return kKinds[std::clamp(listManagerMode, 0, 4)]; }

fs::path KindFile(const std::string& name) { return platform::ResolveInFolder(Kind().folder, name); }

bool FormShown() { return platform::IsWindow(managerWindow); }

// Does nothing while the form has no window, so the steps can also run through
// `ListManagerCommand` without one.
void ShowIf(int id, bool show) {
    if (!FormShown()) return;
    if (show) ShowObject(managerWindow, id);
    else HideObject(managerWindow, id);
}

// Reads at most `characters` characters plus the terminator, capped by the 80-byte buffer: 35 asks
// for 36 bytes and 64 for 65. Without a window the result is an empty string.
std::string FieldText(int id, int characters) {
    char text[80] = {};
    if (FormShown()) GetField(id, text, std::min<int>(characters + 1, sizeof text));
    return text;
}

// The time is zero-padded: hour 9 and minute 5 give "09:05".
void ShowDateTime(int day, int month, int year, int hour, int minute) {
    char text[40];
    FormatDate(text, day, month, year);
    SetField(kDate, text);
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    SetField(kTime, text);
}

// The files of the kind, sorted by name, into the list; the kind's controls shown.
void Fill() {
    const KindInfo& kind = Kind();
    const fs::path folder = platform::ResolveInFolder(kind.folder, "");
    std::error_code ec;
    // Creating the folder first lets a kind's first scan find an empty folder instead of failing.
    platform::MakeFolders(folder);
    files.clear();
    // Errors are caught through `ec` and end the scan quietly; `files` then holds whatever was
    // read before the error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Skips anything that is not a regular file and any name shorter than the extension.
        if (!it->is_regular_file(ec) || name.size() < std::strlen(kind.extension)) continue;
        // The suffix test is case-sensitive, so "a.LST" is not listed among ".lst" files.
        if (name.compare(name.size() - std::strlen(kind.extension), std::string::npos, kind.extension) != 0) continue;
        files.push_back(name);
    }
    // A plain byte-wise sort, so upper-case names come before lower-case ones.
    std::sort(files.begin(), files.end());
    // The scan runs even without a window, so `ListManagerFiles` reflects the folder; only the
    // control updates need the form.
    if (!FormShown()) return;
    const bool lists = listManagerMode == kListsKind;
    // Every refill puts the kind's default text back into the name field.
    SetField(kName, kind.defaultName);
    if (lists) {
        const SelectionCriteria& c = selectionCriteria;
        ShowDateTime(c.day, c.month, c.year, c.hour, c.minute);
    } else {
        SetField(kHelpLine, "\x95 Type the file name without .txt, then press @.");
    }
    // The date and time controls and the Save button belong to observing lists only; the Import
    // button and help line belong to the other kinds.
    for (int id : {kDate, kTime, kSave, kDateLabel, kDateLabel + 1}) ShowIf(id, lists);
    for (int id : {kImport, kHelpLine}) ShowIf(id, !lists);
    ShowIf(kDelete, true);

    // These pointers point into `files` and stay valid only until `files` next changes.
    std::vector<const char*> texts;
    for (const auto& f : files) texts.push_back(f.c_str());
    FillList(platform::GetDialogItem(managerWindow, kFiles), texts.data(), static_cast<int>(texts.size()));
    // Pulls the row back onto the last file when the list has shrunk. For example, row 5 with 3
    // files becomes 2, and with no files the row becomes -1 (no selection).
    listManagerRow = std::min(listManagerRow, static_cast<int>(files.size()) - 1);
    SetListSelection(kFiles, listManagerRow);
}

bool RowChosen() { return listManagerRow >= 0 && listManagerRow < static_cast<int>(files.size()); }

// A row of an observing list shows the list's own name, date and time.
void ShowListHeader(const std::string& file) {
    const fs::path path = KindFile(file);
    FileHandle f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        ShowMessage("Can't open file.", path.string().c_str());
        return;
    }
    // The header holds a 40-character list name starting at byte 4, then little-endian 32-bit
    // year, month, day, hour and minute at bytes 44, 48, 52, 56 and 60. `ShowDateTime` takes them
    // in day, month, year order.
    std::uint8_t header[kUserListHeaderSize];
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header) {
        ShowMessage("Can't read header.", path.string().c_str());
        return;
    }
    char name[41];
    le::Text(header, 4, 40, name);
    SetField(kName, name);
    ShowDateTime(le::I32(header, 52), le::I32(header, 48), le::I32(header, 44), le::I32(header, 56), le::I32(header, 60));
}

void TapRow() {
    // The list's own selection becomes the chosen row, including -1 when nothing is selected.
    listManagerRow = GetListSelection(kFiles);
    if (!RowChosen()) return;
    const std::string& file = files[static_cast<std::size_t>(listManagerRow)];
    if (listManagerMode == kListsKind) {
        ShowListHeader(file);
        return;
    }
    // Drops the last four characters (the dot and a three-letter extension): "objects.ppc" shows
    // as "objects". Names of four characters or fewer are shown whole.
    SetField(kName, (file.size() > 4 ? file.substr(0, file.size() - 4) : file).c_str());
}

void Load() {
    if (!RowChosen()) return;
    const std::string& file = files[static_cast<std::size_t>(listManagerRow)];
    // A list that did not load (damaged, or a file of another kind) keeps the user here
    // with its message rather than opening a form on the old contents.
    if (LoadUserList(file.c_str(), listManagerMode) == 0 && listManagerMode != kLogsKind) return;
    DropFormHistory();
    // After loading a user catalog, the object selection is rerun on the user catalog so that the
    // observing list opens on its objects.
    if (listManagerMode == kUserCatalogsKind) RunObjectSelection(CurrentObserver(), 0, kCatalogUser, 0);
    GotoForm(Kind().loadForm);
}

void Save() {
    // Saving is refused while the list's index holds no objects.
    if (selectionList.indexCount < 1) {
        ShowMessage("Please select at least one object", "");
        return;
    }
    // The hint the field shows ("<New list name>") is not a name.
    std::string typed = FieldText(kName, 35);
    if (typed == Kind().defaultName && typed.starts_with('<')) typed.clear();
    // `SafeFileName` gets the fallback "list" and the 35-character limit used by the name field.
    const std::string name = SafeFileName(typed, "list", 35);
    SaveUserList(name.c_str());
    // Refills so the new file appears in the list.
    Fill();
}

void Delete() {
    if (!RowChosen()) return;
    std::error_code ec;
    const fs::path path = KindFile(files[static_cast<std::size_t>(listManagerRow)]);
    // `remove` returns false without an error code when the file is already gone; the message is
    // shown only for a real error. The list is refilled either way.
    if (!fs::remove(path, ec) && ec) ShowMessage("Can't delete file.", (path.string() + "\n" + ec.message()).c_str());
    Fill();
}

void Import() {
    // For observing lists the import fills the selection, and the observing list opens only when
    // it succeeds.
    if (listManagerMode == kListsKind) {
        if (ImportUserObjects()) GotoForm(FormId::NightTripper);
        return;
    }
    // The typed name (up to 64 characters) names the file to fetch; the `default` case covers
    // observer logs.
    const std::string name = FieldText(kName, 64);
    switch (listManagerMode) {
    case kUserCatalogsKind: DownloadUserCatalog(1, name.c_str()); break;
    case kLocationsKind: DownloadLocations(1, name.c_str()); break;
    case kEyepiecesKind: DownloadEyepieces(1, name.c_str()); break;
    default: DownloadObserverLogs(1, name.c_str()); break;
    }
    Fill();
}

void DrawListManager() {
    PushFormHistory(FormId::ListManager);
    // History is pushed on every draw, but the list is filled only once per opening; `Prepare` and
    // `Release` clear the flag so the next opening refills it.
    if (formPrepared) return;
    formPrepared = true;
    Fill();
}

void MakeControls(Window w) {
    InitTitle(w, kTitle, "ListManager");
    InitButton(w, kInfo, -1, 0, 0);
    for (int id : {kBack, kLoad, kSave, kDelete, kImport}) InitButton(w, id, -1, 0, 0);
    // The popup's first selection is the current mode.
    for (int k = 4; k >= 0; --k) AppendListItem(w, kKindList, kKinds[k].popupText);
    InitPopupList(w, kKindPopup, kKindList, -1, 0, listManagerMode);
    InitList(w, kFiles, -1, -1, 1);
    for (int id : {kName, kDate, kTime}) InitField(w, id, 0);
    for (int id = kNameLabel; id <= kHelpLine; ++id) InitLabel(w, id);
}

void Release(Window w) {
    *FormRedrawFlag(FormId::ListManager) = 1;
    for (int id : {kTitle, kInfo, kKindPopup, kFiles, kName, kDate, kTime, kBack, kLoad, kSave, kDelete, kImport})
        ReleaseControl(w, id);
    for (int id = kNameLabel; id <= kHelpLine; ++id) ReleaseControl(w, id);
    // The window is forgotten only if it is this form's own, so a release of another window leaves
    // the shown form alone.
    if (managerWindow == w) managerWindow = Window{};
    formPrepared = false;
}

}  // namespace

void SetListManagerMode(int kind) { listManagerMode = std::clamp(kind, 0, 4); }
int GetListManagerMode() { return listManagerMode; }
const std::vector<std::string>& ListManagerFiles() { return files; }

// Returns 1 for an id it handled and 0 otherwise. A kind row outside 0..4 is ignored but still
// counts as handled. Id 1 is treated like Back.
int ListManagerCommand(int id) {
    switch (id) {
    case kFiles: TapRow(); return 1;
    case kLoad: Load(); return 1;
    case kSave: Save(); return 1;
    case kDelete: Delete(); return 1;
    case kImport: Import(); return 1;
    case kInfo: ShowMessage(Kind().help, Kind().helpDetail); return 1;
    case kKindList: {
        const int row = GetListSelection(kKindList);
        if (row < 0 || row > 4) return 1;
        listManagerMode = row;
        SetPopupList(kKindPopup, kKindList, row);
        Fill();
        return 1;
    }
    case 1:
    case kBack: GoBackForm(); return 1;
    default: return 0;
    }
}

namespace {

void Prepare(Window w) {
    managerWindow = w;
    formPrepared = false;
    SetListChartFlag(0);
    const SelectionCriteria& c = selectionCriteria;
    // Without a search date the criteria take the device clock's date and time, so the date fields
    // of observing lists have something to show.
    if (c.year == 0) {
        const Instant now = DeviceClockInstant(CurrentObserver());
        SetCriteriaDate(now.year, now.month, now.day, now.hour, now.minute);
    }
}

LResult FieldTap(Window w, int id) {
    if (id == kName) {
        SaveScreen();
        // The editor's limits, 35 characters for list names and 64 for other kinds plus the
        // terminator, match what Save and Import read back.
        EditTextDialog(w, kName, "Name:", (listManagerMode == kListsKind ? 35 : 64) + 1);
    }
    return 1;
}

LResult Command(Window, int id, int list) {
    // A popup's command carries its list's id in `list`, which reaches the `kKindList` case.
    if (id == kKindPopup) return ListManagerCommand(list);
    return ListManagerCommand(id);
}

constexpr FormHandlers kListManagerHandlers = {
    .formId = FormId::ListManager,
    .prepare = &Prepare,
    .makeControls = &MakeControls,
    .draw = &DrawListManager,
    .bottomBar = 1,
    .fieldTap = &FieldTap,
    .command = &Command,
    .close = &Release,
};

}  // namespace

// Every window message goes through `RunForm`, with this form's handler table.
LResult ListManager(Window w, unsigned message, WParam wParam, LParam lParam) {
    return RunForm(kListManagerHandlers, w, message, wParam, lParam);
}
