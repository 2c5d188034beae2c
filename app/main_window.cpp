#include "app/main_window.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/composition.h"
#include "catalog/text_import.h"
#include "catalog/user_lists.h"
#include "planets/planets_services.h"
#include "platform/dialog.h"
#include "platform/gfx_context.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "shell/fonts.h"
#include "shell/form_dispatcher.h"
#include "shell/message_box.h"
#include "shell/night_mode_dialog.h"
#include "shell/power_thread.h"
#include "core/settings.h"
#include "app/startup_data.h"
#include "scope/mount_dispatcher.h"
#include "shell/commands.h"

namespace {

using platform::LParam;
using platform::LResult;
using platform::WParam;
using platform::Window;

// The band of the menu bar below the forms, in design pixels.
constexpr int kMenuBandHeight = 26;
constexpr int kDesignWidth = 240;
constexpr int kDesignHeight = 320;

constexpr int kStringTitle = 1;
constexpr int kStringClassName = 3;
constexpr int kAcceleratorTable = 3;

// Commands of the menus and the accelerator.
constexpr std::uint16_t kCmdQuitKey = 1;
constexpr std::uint16_t kCmdJupiter = 1009;
constexpr std::uint16_t kCmdSaturn = 1010;
constexpr std::uint16_t kCmdScopeControl = 1013;
constexpr std::uint16_t kCmdMars = 1027;
constexpr std::uint16_t kCmdImportMemo = 1033;
constexpr std::uint16_t kCmdExportMemo = 1034;
constexpr std::uint16_t kCmdQuit = 1035;
constexpr std::uint16_t kCmdNightMode = 1036;
constexpr std::uint16_t kCmdSetDateTime = 1037;

// The menu commands that do nothing but open a form.
struct MenuForm {
    std::uint16_t command;
    FormId form;
};
constexpr MenuForm kMenuForms[] = {
    {1001, FormId::PreferencePage1},    // Preferences
    {1002, FormId::Site},               // Location
    {1003, FormId::Chart},              // the sky chart
    {1004, FormId::NightTripper},       // NightTripper
    {1005, FormId::TwoStarAlignment},   // 2-StarAlignment
    {1006, FormId::NStarAlignment},     // N-StarAlignment
    {1007, FormId::ObjectInfo},         // ObjectInfo
    {1008, FormId::MoonAssistant},      // Moon
    {1011, FormId::Home},               // Wizard, the home form
    {1012, FormId::CheckListPage1},     // Checklist
    {1014, FormId::Finder},             // Finder
    {1017, FormId::PlanetAssistant},    // Planets
    {1019, FormId::PolarAssistant},     // PolarAlignment
    {1020, FormId::CcdAssistant},       // CCD
    {1022, FormId::Twilight},           // Twilight
    {1023, FormId::ObserverLog},        // ObserverLog
    {1024, FormId::DayNight},           // Day/Night
    {1025, FormId::DateTime},           // the date and time form
    {1026, FormId::CameraControl},      // Camera Control
    {1028, FormId::Orbit},              // Comets&&Asteroids
    {1029, FormId::Eclipse},            // Eclipses
    {1032, FormId::Satellites},         // Satellites
    {40015, FormId::Compass},           // CompassChart
};

ShellActivateInfo mainActivateInfo;
platform::InstanceClaim instanceClaim;
bool instanceClaimed = false;
// Whether this run takes the single-instance lock (headless runs do not).
bool instanceLockWanted = true;

// Set while the loop of RunVelkarion is over: a destruction after that (the loop ended
// for a quit posted from outside) must not leave a quit message for a later run.
bool loopEnded = false;
bool padsAskedToClose = false;

// Ctrl+Q, for when the accelerator resource is missing: without it the desktop window's
// close box could not end the program.
const platform::AcceleratorTable kQuitOnly{kAcceleratorTable, {{true, false, false, 'Q', kCmdQuitKey}}};

// Closes the shown form while everything it uses still exists, then destroys the main
// window. Forms are owned by the main window, so destroying it first would destroy the
// form without its close function.
void QuitProgram(Window w) {
    // A pad, picker or box still open (the quit came through it) is closed before its
    // form: the code waiting on it then runs with its form still there, and the window is
    // closed once every one of them has returned.
    // Asked once: a loop that is no dialog (a popup list over a picker) would take the
    // quit posted again and again without ever returning to the dialog; the second time
    // the window closes as it is.
    const std::vector<Window> open = platform::ModalStack();
    if (!open.empty() && !loopEnded && !padsAskedToClose) {
        padsAskedToClose = true;
        // Each is asked to close as its form's closing would ask it (one that lets go of
        // its controls then does), and ended if it does not.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            platform::SendMessage(*it, platform::kMsgClose, 0, 0);
            platform::EndDialog(*it, platform::kIdCancel);
        }
        platform::PostMessage(w, platform::kMsgCommand, kCmdQuit, 0);
        return;
    }
    RestoreMainLayout();
    platform::DestroyWindow(w);
}

// Whether a pen message of the main window happened on the bare window. The window keeps
// the pen from down to up, so the rest of a stroke that opened a form still comes here
// although the form now lies under the pen.
bool OnBareWindow(Window w, LParam lParam) {
    const platform::Point at = platform::ClientToScreen(w, platform::PointFromParam(lParam));
    return platform::WindowFromPoint(at) == w;
}

// A tap's down and up both reach the window before the form the down asked for exists.
bool FormSwitchQueued(Window w) {
    platform::Message m;
    return platform::PeekMessage(m, w, platform::kMsgCommand, platform::kMsgCommand, false) &&
           platform::LowWord(m.wParam) == kCmdShowForm;
}

void PaintMain(Window w) {
    platform::Rect update;
    const platform::Dc dc = platform::BeginPaint(w, &update);
    if (!dc) return;
    platform::FillRect(dc, platform::GetClientRect(w), GetBackBrush());
    platform::EndPaint(w, dc);
}

void ShutDown(Window w) {
    StopPowerNotify();
    FreeStartupData();
    ReleaseDrawTarget();
    FreeSavedScreen();
    ReleaseFonts();
    ShellFullScreen(w, kShellLeaveFullScreen);
    if (!loopEnded) platform::PostQuitMessage(0);
}

LResult MenuCommand(Window w, std::uint16_t command, WParam wParam, LParam lParam) {
    for (const MenuForm& entry : kMenuForms) {
        if (entry.command == command) {
            GotoForm(entry.form);
            return 0;
        }
    }
    switch (command) {
    case kCmdQuitKey:
    case kCmdQuit:
        QuitProgram(w);
        return 0;
    case kCmdJupiter:
        SelectJupiterAssistant();
        GotoForm(FormId::PlanetView);
        return 0;
    case kCmdSaturn:
        SelectSaturnAssistant();
        GotoForm(FormId::PlanetView);
        return 0;
    case kCmdMars:
        SelectMarsAssistant();
        GotoForm(FormId::PlanetView);
        return 0;
    case kCmdScopeControl:
        // The opener connects first: a mount that does not answer leaves the user here
        // with the failure, not in the form on the simulated mount.
        if (preferences.word[pref::scopeDrive] != 0) {
            OpenScopeControl(1);
        } else {
            ShowMessage("Please chose a Telescope Drive in Preference 1/6.", "");
        }
        return 0;
    case kCmdImportMemo:
        // The imported list opens in the list form.
        if (ImportUserObjects()) GotoForm(FormId::NightTripper);
        return 0;
    case kCmdExportMemo:
        ExportUserObjects();
        return 0;
    case kCmdNightMode:
        NightModeSettings();
        return 0;
    case kCmdSetDateTime:
        ShowMessageBox("VelkarionSetDateTime", "Not Done");
        return 0;
    case kCmdShowForm:
        ShowForm(static_cast<std::uint16_t>(lParam & 0xFFFF));
        return 0;
    case kCmdResume:
        return 0;
    default:
        return platform::DefWindowProc(w, platform::kMsgCommand, wParam, lParam);
    }
}

}  // namespace

std::string ProgramInstanceName() {
    std::string className = platform::LoadString(kStringClassName);
    std::string title = platform::LoadString(kStringTitle);
    if (className.empty()) className = "POCKETPC";
    if (title.empty()) title = "Velkarion";
    return className + "-" + title;
}

bool ClaimProgramInstance() {
    if (instanceClaimed) return true;
    instanceClaimed = platform::ClaimSingleInstance(instanceClaim, ProgramInstanceName(), platform::HomeRoot());
    if (!instanceClaim.problem.empty()) std::fprintf(stderr, "velkarion: %s\n", instanceClaim.problem.c_str());
    return instanceClaimed;
}

bool ProgramInstanceLockRefused() { return instanceClaim.lockRefused; }

int InitInstance(bool show) {
    ComposeProgram();
    if (instanceLockWanted && !ClaimProgramInstance()) return 0;

    InitScreenScale();
    const int width = static_cast<int>(kDesignWidth * screenScale.horizontal);
    const int height = static_cast<int>(kDesignHeight * screenScale.vertical);
    platform::WindowSpec window;
    window.text = platform::LoadString(kStringTitle);
    window.rect = platform::Rect{0, 0, width, height};
    window.proc = MainWndProc;
    const Window w = platform::CreateWindow(window);
    if (!w) {
        ShowMessage("Can't Create window", "");
        return 0;
    }
    SetMainWindow(w);
    platform::ListenForFrontRequests(instanceClaim, w);

    // Room for the menu bar below the forms (the window layer keeps it on the screen).
    platform::Rect r = platform::GetWindowRect(w);
    r.bottom += static_cast<int>(kMenuBandHeight * screenScale.horizontal);
    platform::MoveWindow(w, r, true);
    ShellFullScreen(w, kShellFullScreen);
    platform::ShowWindow(w, show);

    AllocStartupData();
    RestoreMainLayout();
    platform::PostMessage(w, platform::kMsgCommand, kCmdShowForm, FormNumber(FormId::Home));
    SetCurrentFormId(FormNumber(FormId::Home));
    return 1;
}

LResult MainWndProc(Window w, unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
    case platform::kMsgCreate:
        mainActivateInfo = ShellActivateInfo{};
        StartPowerNotify(w);
        return 0;
    case platform::kMsgPaint:
        PaintMain(w);
        return 0;
    case platform::kMsgActivate:
        ShellHandleActivate(w, message, wParam, lParam, &mainActivateInfo);
        return platform::DefWindowProc(w, message, wParam, lParam);
    case platform::kMsgSettingChange:
        ShellHandleSettingChange(w, message, wParam, lParam, &mainActivateInfo);
        return 0;
    case platform::kMsgPenMove:
    case platform::kMsgPenDown:
    case platform::kMsgPenUp:
        // The stylus on the bare window (no form shown) brings the home form back, once.
        if (OnBareWindow(w, lParam) && !FormSwitchQueued(w)) GotoForm(FormId::Home);
        return 0;
    case platform::kMsgCommand:
        return MenuCommand(w, platform::LowWord(wParam), wParam, lParam);
    case platform::kMsgDestroy:
        ShutDown(w);
        return 0;
    default:
        return platform::DefWindowProc(w, message, wParam, lParam);
    }
}

int RunVelkarion(const RunOptions& options) {
    loopEnded = false;
    padsAskedToClose = false;
    instanceLockWanted = options.instanceLock;
    int code = 0;
    if (InitInstance(options.show)) {
        const platform::AcceleratorTable* table = platform::FindAccelerators(kAcceleratorTable);
        platform::SetMainAccelerators(mainWindow, table ? table : &kQuitOnly);
        code = platform::RunMessageLoop();
        loopEnded = true;
        // A quit posted from outside ends the loop with the window still there: end the
        // run the orderly way all the same, so the thread is joined and the list saved.
        if (platform::IsWindow(mainWindow)) QuitProgram(mainWindow);
        platform::SetMainAccelerators(Window{}, nullptr);
    }
    SetMainWindow(Window{});
    platform::ReleaseInstance(instanceClaim);
    instanceClaimed = false;
    return code;
}
