// The program as a user starts it: the CPU and time from the start to the first screen,
// headless (written as a picture) and in its desktop window (seen on the display), beside
// the floor of a start that draws nothing, the peak memory of the desktop window at scale
// 2 and 3, and the CPU of a cursor-key scroll of the sky chart in the window (the
// offscreen redraws of the chart are timed in chart_form_bench.cpp). The window figures
// use $DISPLAY, or a private Xvfb started here when no display is set.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// Before the X headers, whose macros (None, ...) would break the toolkit's names.
#include "bench_files.h"

#ifdef VELKARION_BENCH_X11
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

#include "catalog/databases.h"
#include "catalog/element_lines.h"
#include "catalog/record_file.h"
#include "catalog/settings_file.h"
#include "catalog/star_tables.h"
#include "core/settings.h"
#include "platform/paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The settings of a user who saved a site; `more` changes others before they are written.
void WriteSiteSettings(const fs::path& home, const std::function<void()>& more = {}) {
    platform::SetHomeRoot(home);
    platform::PrepareHomeFolder();
    SetDefaultSettings();
    SetSiteName("Site");
    SetSiteLatitude(47.5f);
    SetSiteLongitude(-8.25f);  // west positive: 8.25 degrees east
    SetSiteZone(60);
    if (more) more();
    WriteSettingsFile();
    SetDefaultSettings();
    platform::SetHomeRoot({});
}

// A private runtime folder, so that another copy running on this machine does not stop
// the one started here, and two user folders: one of a user who saved a site (the start
// shows the home form), one never used (the first start shows the site form). Removed
// when the benchmarks end.
struct Scratch {
    Scratch()
        : folder(fs::temp_directory_path() / ("vk-bench-program-" + std::to_string(::getpid()))),
          siteHome(folder / "home-site"),
          newHome(folder / "home-new") {
        fs::create_directories(folder / "runtime");
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        fs::create_directories(newHome);
        WriteSiteSettings(siteHome);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path folder;
    const fs::path siteHome;
    const fs::path newHome;
};

const Scratch& Folders() {
    static const Scratch scratch;
    return scratch;
}

struct Finished {
    bool started = false;
    bool sawScreen = true;     // the watch saw what it waited for
    double seconds = 0.0;      // to the end, or to what the watch saw
    double cpuSeconds = 0.0;   // user and system time of the child
    long peakKilobytes = 0;
};

// Watches a running child; gives whether it saw what it waited for and sets *seen to when.
using Watch = std::function<bool(pid_t, Clock::time_point* seen)>;

// Runs the program with the arguments in the user folder `home`, with the environment's
// variables changed by `variables` ("NAME=value"). With a watch, the child is killed once
// the watch returns. Gives the wall time, the CPU time and the peak resident memory.
Finished RunProgram(const std::vector<std::string>& arguments, const fs::path& home,
                    const std::vector<std::string>& variables = {}, const Watch& watch = {}) {
    std::vector<std::string> settings = {"XDG_RUNTIME_DIR=" + (Folders().folder / "runtime").string(),
                                         "VELKARION_HOME=" + home.string()};
    settings.insert(settings.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& v : settings) envp.push_back(v.data());
    for (char** e = environ; *e; ++e) {
        const char* equals = std::strchr(*e, '=');
        const std::size_t length = equals ? static_cast<std::size_t>(equals - *e) + 1 : std::strlen(*e);
        const bool replaced = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& v) { return v.compare(0, length, *e, length) == 0; });
        if (!replaced) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    std::vector<char*> argv;
    std::string program = VELKARION_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Finished result;
    const auto start = Clock::now();
    auto end = start;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    if (watch) {
        result.sawScreen = watch(pid, &end);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return result;
    if (!watch) end = Clock::now();
    result.started = true;
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.peakKilobytes = usage.ru_maxrss;
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return result;
}

// The window figures start the program's clock at one instant, so that each run shows the
// same sky (the chart's centre and what it holds follow the clock) and the same eclipses.
constexpr const char* kWindowInstant = "2024-05-10 22:30";

// The arguments of a window start at that scale and instant.
std::vector<std::string> WindowArguments(int scale) {
    return {"--scale", std::to_string(scale), "--at", kWindowInstant};
}

// The mean CPU of the program started with --help: loaded, linked and ended at once, with
// nothing drawn or read. Measured once per run of the benchmarks.
double FloorCpuMs() {
    static const double floor = [] {
        constexpr int kRuns = 20;
        RunProgram({"--help"}, Folders().siteHome);
        double cpu = 0.0;
        for (int i = 0; i < kRuns; ++i) cpu += RunProgram({"--help"}, Folders().siteHome).cpuSeconds;
        return cpu * 1000.0 / kRuns;
    }();
    return floor;
}

// Runs the program at every iteration, timing its wall clock, and prints its mean CPU and
// the floor's beside the label.
void TimeProgramRuns(benchmark::State& state, const std::vector<std::string>& arguments, const fs::path& home,
                     const char* label, const std::vector<std::string>& variables = {}, const Watch& watch = {}) {
    const double floor = FloorCpuMs();
    double cpu = 0.0;
    for (auto _ : state) {
        const Finished run = RunProgram(arguments, home, variables, watch);
        if (!run.started || !run.sawScreen) {
            state.SkipWithError(run.started ? "no first screen in the window (the program ended, or took over 10 s)"
                                            : "the program did not run");
            return;
        }
        cpu += run.cpuSeconds;
        state.SetIterationTime(run.seconds);
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["floor_cpu_ms"] = floor;
    state.SetLabel(label);
}

// ---- A display for the window figures ------------------------------------------------

bool OnPath(const char* tool) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= folders.size()) {
        std::size_t colon = folders.find(':', at);
        if (colon == std::string::npos) colon = folders.size();
        const std::string candidate = folders.substr(at, colon - at) + "/" + tool;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        at = colon + 1;
    }
    return false;
}

bool ChildEnded(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Whether a display number is held on this machine by any sign it shows: a server's lock
// file, its socket file, or its abstract socket (/proc/net/unix), which a server in another
// mount namespace holds out of sight of the files and which clients try first.
bool DisplayHeld(int number) {
    const std::string n = std::to_string(number);
    std::error_code ec;
    if (fs::exists("/tmp/.X" + n + "-lock", ec) || fs::exists("/tmp/.X11-unix/X" + n, ec)) return true;
    std::ifstream sockets("/proc/net/unix");
    const std::string abstract = "@/tmp/.X11-unix/X" + n;
    for (std::string line; std::getline(sockets, line);)
        if (line.size() >= abstract.size() && line.compare(line.size() - abstract.size(), abstract.size(), abstract) == 0)
            return true;
    return false;
}

// The process that holds a display's lock file, or 0.
pid_t DisplayLockHolder(int number) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = 0;
    return lock >> pid ? static_cast<pid_t>(pid) : 0;
}

// The X display the window figures use: $DISPLAY, else a private Xvfb started at first use
// and stopped when the benchmarks end. Its display is one no server holds (see
// DisplayHeld), taken from a range far from the usual low numbers and spread by the
// process id, so that runs side by side on a shared machine seldom meet; the server must
// then hold its lock file, or the next free number is tried. Its name is empty, with the
// reason, when there is none.
class XDisplay {
public:
    XDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        if (!OnPath("Xvfb")) {
            why_ = "no DISPLAY and no Xvfb to start one (install xvfb)";
            return;
        }
        constexpr int kFirst = 200, kSpread = 600, kTries = 8;
        int number = kFirst + static_cast<int>(::getpid() % kSpread);
        for (int tries = 0; tries < kTries; ++tries, ++number) {
            while (DisplayHeld(number)) ++number;
            if (Start(number)) {
                name_ = ":" + std::to_string(number);
                return;
            }
        }
        if (why_.empty()) why_ = "Xvfb found no free display";
    }
    ~XDisplay() { Stop(); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Why() const { return why_; }

private:
    // Starts Xvfb on that display; true once it holds the display's lock and listens on its
    // socket (a client connecting then waits until the server takes it). Given the number,
    // Xvfb takes the lock first and ends at once when another server holds it; it ends too
    // when it cannot listen on every socket of the number.
    bool Start(int number) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string display = ":" + std::to_string(number);
        std::vector<std::string> args = {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-br",
                                         "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            server_ = 0;
            why_ = "Xvfb could not be started";
            return false;
        }
        const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && !ChildEnded(server_)) {
            std::error_code ec;
            if (DisplayLockHolder(number) == server_ && fs::exists(socket, ec)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why_ = "Xvfb did not start on a free display";
        Stop();
        return false;
    }
    void Stop() {
        if (server_ <= 0) return;
        ::kill(server_, SIGTERM);
        int status = 0;
        ::waitpid(server_, &status, 0);
        server_ = 0;
    }

    std::string name_;
    std::string why_;
    pid_t server_ = 0;
};

const XDisplay& WindowDisplay() {
    static const XDisplay display;
    return display;
}

#ifdef VELKARION_BENCH_X11

// A window unmapped or resized between two looks makes XGetImage fail; that look then
// counts as nothing seen.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// Eight rows spread over the window's height: enough to tell a drawn screen from an empty
// window and to see a change, at little cost to the X server. `whole` takes every row, for
// a change that may be small (a chart scrolled at a deep zoom moves little but the
// position under its centre).
std::vector<unsigned long> LookAt(::Display* d, ::Window w, int width, int height, bool whole = false) {
    std::vector<unsigned long> pixels;
    if (whole) {
        XImage* all = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                                ZPixmap);
        if (!all) return {};
        pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(all, x, y));
        XDestroyImage(all);
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * 8);
    for (int k = 1; k <= 8; ++k) {
        XImage* row = XGetImage(d, w, 0, height * k / 9, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
        if (!row) return {};
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(row, x, 0));
        XDestroyImage(row);
    }
    return pixels;
}

bool OneColour(const std::vector<unsigned long>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [&](unsigned long p) { return p == pixels.front(); });
}

// The viewable window of the program `pid` (its _NET_WM_PID), among the top-level windows
// and their children (a window manager's frame holds the program's window), or 0.
::Window ProgramWindow(::Display* d, ::Window parent, pid_t pid, Atom pidAtom, int depth) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &value) == Success && value) {
            XWindowAttributes a;
            if (format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid &&
                XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(value);
        }
        if (!found && depth > 1) found = ProgramWindow(d, children[i], pid, pidAtom, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// Watches the display for the program's window and speaks to it as its user would. A
// screen counts as settled once it has changed from the one before, is drawn (not one
// colour) and has stayed the same for a while; the time seen is the first look that
// showed that picture. It looks every 3 ms: looking every millisecond kept the X server
// busy enough to add some 3 ms to the program's own CPU (20 ms with the server on another
// core).
class WindowWatch {
public:
    using Pixels = std::vector<unsigned long>;

    explicit WindowWatch(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        if (!display_) return;
        XSetErrorHandler(&IgnoreXError);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    }
    ~WindowWatch() {
        if (display_) XCloseDisplay(display_);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool Open() const { return display_ != nullptr; }

    // Waits up to `timeout` for a settled screen other than `before` (empty: any drawn one),
    // quiet for `quiet`; gives it in *now. `whole` looks at every row (see LookAt).
    bool WaitSettled(pid_t pid, const Pixels& before, Clock::duration quiet, Clock::duration timeout,
                     Clock::time_point* seen, Pixels* now = nullptr, bool whole = false) {
        using namespace std::chrono_literals;
        const auto deadline = Clock::now() + timeout;
        if (pid != pid_) {
            pid_ = pid;
            window_ = 0;
        }
        Pixels last;
        Clock::time_point since{};
        for (; Clock::now() < deadline && !ChildEnded(pid); std::this_thread::sleep_for(3ms)) {
            if (!window_) window_ = ProgramWindow(display_, DefaultRootWindow(display_), pid, pidAtom_, 2);
            // The first frame may resize the window (the menu band below the screen).
            XWindowAttributes a;
            if (!window_ || !XGetWindowAttributes(display_, window_, &a)) continue;
            Pixels pixels = LookAt(display_, window_, a.width, a.height, whole);
            const auto at = Clock::now();
            if (pixels != last) {
                last = std::move(pixels);
                since = at;
            } else if (!last.empty() && last != before && !OneColour(last) && at - since >= quiet) {
                *seen = since;
                if (now) *now = std::move(last);
                return true;
            }
        }
        return false;
    }

    // A stylus tap at (x, y) of the window. The button events take the place of the last
    // pointer motion, so the pointer moves there first.
    void Tap(int x, int y) {
        Send(MotionNotify, PointerMotionMask, [&](XEvent& e) {
            e.xmotion.x = x;
            e.xmotion.y = y;
        });
        Send(ButtonPress, ButtonPressMask, [&](XEvent& e) {
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
        });
        Send(ButtonRelease, ButtonReleaseMask, [&](XEvent& e) {
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
            e.xbutton.state = Button1Mask;
        });
        XFlush(display_);
    }

    // The keyboard's focus to the window, as a click on it gives it.
    void Focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XFlush(display_);
    }

    // A key pressed and let go at once.
    void Key(KeySym key) {
        const auto code = [&](XEvent& e) { e.xkey.keycode = XKeysymToKeycode(display_, key); };
        Send(KeyPress, KeyPressMask, code);
        Send(KeyRelease, KeyReleaseMask, code);
        XFlush(display_);
    }

private:
    // An input event to the program's window, as the server would deliver it (the button
    // and key events share the fields set here).
    void Send(int type, long mask, const std::function<void(XEvent&)>& fill) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = display_;
        e.xkey.window = window_;
        e.xkey.root = DefaultRootWindow(display_);
        e.xkey.same_screen = True;
        fill(e);
        XSendEvent(display_, window_, True, mask, &e);
    }

    ::Display* display_;
    Atom pidAtom_ = 0;
    pid_t pid_ = 0;
    ::Window window_ = 0;  // the program pid_'s
};

// The first screen: drawn, and the same picture for 10 ms, so that a screen still being
// built is not taken for the first one.
bool WaitFirstScreen(WindowWatch& watch, pid_t pid, Clock::time_point* seen) {
    using namespace std::chrono_literals;
    return watch.WaitSettled(pid, {}, 10ms, 10s, seen);
}

// The CPU the process has used so far, all its threads, in seconds: the scheduler's
// nanosecond counts, fine enough to time a single scroll.
double ProcessCpuSeconds(pid_t pid) {
    unsigned long long ns = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long run = 0;
        if (in >> run) ns += run;
    }
    return static_cast<double>(ns) * 1e-9;
}

#endif

// ---- The figures -----------------------------------------------------------------------

// A headless start in the user folder `home` to its first screen, written as a picture.
// One run comes before the timed ones: the folder gets the copies a first run makes, and
// the files read are in the system's cache, as at any start but the first after booting.
void TimeHeadlessStart(benchmark::State& state, const fs::path& home, const char* label) {
    const std::string shot = (Folders().folder / "first.png").string();
    const std::vector<std::string> arguments = {"--headless", "--wait", "0", "--screenshot", shot};
    RunProgram(arguments, home);
    TimeProgramRuns(state, arguments, home, label);
}

// A user who saved a site: the start shows the home form.
void BM_StartToFirstScreen(benchmark::State& state) {
    TimeHeadlessStart(state, Folders().siteHome, "home form; wall target 50 ms, CPU target 35 ms");
}
BENCHMARK(BM_StartToFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The very first start: no settings yet, so the site form and its hint are shown.
void BM_FirstStartToFirstScreen(benchmark::State& state) {
    TimeHeadlessStart(state, Folders().newHome, "site form; CPU target 35 ms");
}
BENCHMARK(BM_FirstStartToFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The floor under the start on its own row, with its wall time.
void BM_StartFloor(benchmark::State& state) {
    TimeProgramRuns(state, {"--help"}, Folders().siteHome, "the program with --help: what any start costs");
}
BENCHMARK(BM_StartFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The desktop window at scale 2 to its first screen on the display (the home form). The
// CPU is the program's alone: the X server's share is not counted.
void BM_StartToFirstScreenWindow(benchmark::State& state) {
#ifdef VELKARION_BENCH_X11
    if (WindowDisplay().Name().empty()) {
        state.SkipWithError(WindowDisplay().Why().c_str());
        return;
    }
    WindowWatch watch(WindowDisplay().Name());
    if (!watch.Open()) {
        state.SkipWithError(("cannot open display " + WindowDisplay().Name()).c_str());
        return;
    }
    const std::vector<std::string> variables = {"DISPLAY=" + WindowDisplay().Name()};
    const Watch firstScreen = [&](pid_t pid, Clock::time_point* seen) { return WaitFirstScreen(watch, pid, seen); };
    // The first window start on a display pays for the server's first use of its fonts
    // and keyboard maps; it is not timed.
    RunProgram(WindowArguments(2), Folders().siteHome, variables, firstScreen);
    TimeProgramRuns(state, WindowArguments(2), Folders().siteHome, "home form in the window; CPU target 60 ms",
                    variables, firstScreen);
#else
    state.SkipWithError("built without the X11 headers (libx11-dev): the window cannot be watched");
#endif
}
BENCHMARK(BM_StartToFirstScreenWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

bool HasCatalogs(const fs::path& data) {
    std::error_code ec;
    return fs::exists(data / kDefaultStarsFile, ec) && fs::exists(data / "velkarion_obj_1k.ppc", ec);
}

bool HasMapPictures(const fs::path& resources) {
    std::error_code ec;
    return fs::exists(resources / "bitmaps" / "generated" / "6015.png", ec);
}


// The install root the program runs from with what `make data` makes (the catalogs and the
// world map pictures): its own folder when they lie beside it, else a folder of links to
// its files with those of the build tree (build/data, build/resources) where it has them.
fs::path InstallWithMadeFiles() {
    const fs::path own = fs::path(VELKARION_PROGRAM).parent_path();
    if (HasCatalogs(own / "data") && HasMapPictures(own / "resources")) return own;
    std::error_code ec;
    const fs::path built = fs::absolute("build", ec);
    const fs::path linked = Folders().folder / "install";
    if (!fs::exists(linked, ec)) {
        fs::create_directories(linked, ec);
        for (const auto& entry : fs::directory_iterator(own, ec)) {
            const fs::path name = entry.path().filename();
            fs::path target = entry.path();
            if (name == "data" && !HasCatalogs(target) && HasCatalogs(built / "data")) target = built / "data";
            if (name == "resources" && !HasMapPictures(target) && HasMapPictures(built / "resources"))
                target = built / "resources";
            fs::create_symlink(target, linked / name, ec);
        }
        if (!fs::exists(linked / "data", ec) && HasCatalogs(built / "data"))
            fs::create_directory_symlink(built / "data", linked / "data", ec);
    }
    return linked;
}

// The user's element file of `sets` three-line sets of distinct catalogue numbers (the
// ISS's elements renumbered, their checksums made again), some 152 bytes a set: 99,999 sets
// come to 15 MB, under the 16 MB the program reads.
void WriteElementFile(const fs::path& file, int sets) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    char line1[] = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
    char line2[] = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
    for (int i = 0; i < sets; ++i) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05d", i % 100000);
        std::memcpy(line1 + 2, digits, 5);
        std::memcpy(line2 + 2, digits, 5);
        line1[68] = static_cast<char>('0' + ElementLineChecksum(line1));
        line2[68] = static_cast<char>('0' + ElementLineChecksum(line2));
        out << "SAT " << digits << '\n' << line1 << '\n' << line2 << '\n';
    }
}

// The sets of the user's copy of the satellite database in `home`; -1 while there is none.
int SatelliteSets(const fs::path& home) {
    RecordFileImage image;
    if (!ReadRecordFileImage(home / "usercatalogs" / "data" / kSatelliteFile, image)) return -1;
    return static_cast<int>(image.Count());
}

// The window opened and shown for two seconds; the peak of the whole process, with the
// catalogs `make data` makes. With an element file of range(1) sets in the user folder,
// which the start merges into the satellite database (the 65,534 it holds), the window is
// shown until the database has them, and a second more.
void BM_WindowPeakMemory(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const int sets = static_cast<int>(state.range(1));
    if (WindowDisplay().Name().empty()) {
        state.SkipWithError(WindowDisplay().Why().c_str());
        return;
    }
    const fs::path install = InstallWithMadeFiles();
    if (sets > 0 && !HasCatalogs(install / "data")) {
        state.SkipWithError("the default catalogs are not built (make data)");
        return;
    }
    const int held = std::min(sets, 65534);
    long peak = 0;
    int merged = 0;
    int run = 0;
    for (auto _ : state) {
        fs::path home = Folders().siteHome;
        if (sets > 0) {
            home = Folders().folder / ("home-elements-" + std::to_string(scale) + "-" + std::to_string(run++));
            WriteSiteSettings(home);
            WriteElementFile(home / "import" / "satellites.txt", sets);
        }
        const Watch shown = [&](pid_t pid, Clock::time_point* seen) {
            const auto deadline = Clock::now() + std::chrono::seconds(20);
            if (sets > 0)
                while (SatelliteSets(home) < held && Clock::now() < deadline && !ChildEnded(pid))
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::seconds(sets > 0 ? 1 : 2));
            *seen = Clock::now();
            return true;
        };
        const Finished ran = RunProgram(WindowArguments(scale), home,
                                        {"DISPLAY=" + WindowDisplay().Name(), "VELKARION_INSTALL=" + install.string()},
                                        shown);
        if (!ran.started) {
            state.SkipWithError("the program did not run");
            return;
        }
        if (sets > 0) merged = SatelliteSets(home);
        peak = std::max(peak, ran.peakKilobytes);
        state.SetIterationTime(ran.seconds);
    }
    if (sets > 0 && merged != held) {
        state.SkipWithError(("the start merged " + std::to_string(merged) + " sets, not " + std::to_string(held)).c_str());
        return;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    if (sets > 0) state.counters["sets_merged"] = merged;
    state.SetLabel(sets > 0 ? "the start merging an element file of " + std::to_string(sets) + " sets; target 64 MB"
                            : std::string("target 64 MB"));
}
BENCHMARK(BM_WindowPeakMemory)
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({2, 99999})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

// ---- A chart scroll in the window --------------------------------------------------------

namespace {

#ifdef VELKARION_BENCH_X11

// The scale the window benchmarks run the program at.
constexpr int kScale = 2;

// What a window benchmark's driver of the program reports: why it stopped before timing
// anything (null once it has looped over the state) and the CPU of each timed iteration.
struct WindowRun {
    const char* failure = "the program did not run";
    std::vector<double> cpu;
};

// Runs the program in the window at kScale from the user folder `home` and the install
// root `install`, once for the whole benchmark, and once its home form is drawn and quiet
// and the window has the keyboard's focus, hands it to `drive` with a watch of the display
// and that screen. False, the benchmark skipped with the reason, when there is no display
// or the driver stopped before it timed anything.
bool DriveProgramWindow(
    benchmark::State& state, const fs::path& home, const fs::path& install,
    const std::function<bool(WindowWatch&, pid_t, Clock::time_point*, WindowWatch::Pixels&, WindowRun&)>& drive,
    WindowRun& run) {
    using namespace std::chrono_literals;
    if (WindowDisplay().Name().empty()) {
        state.SkipWithError(WindowDisplay().Why().c_str());
        return false;
    }
    WindowWatch watch(WindowDisplay().Name());
    if (!watch.Open()) {
        state.SkipWithError(("cannot open display " + WindowDisplay().Name()).c_str());
        return false;
    }
    RunProgram(WindowArguments(kScale), home,
               {"DISPLAY=" + WindowDisplay().Name(), "VELKARION_INSTALL=" + install.string()},
               [&](pid_t pid, Clock::time_point* seen) {
                   WindowWatch::Pixels screen;
                   if (!watch.WaitSettled(pid, {}, 10ms, 10s, seen, &screen, true)) {
                       run.failure = "no home form in the window";
                       return false;
                   }
                   watch.Focus();
                   return drive(watch, pid, seen, screen, run);
               });
    if (run.failure) {
        // A failure inside the loop has skipped the benchmark already.
        if (!state.error_occurred()) state.SkipWithError(run.failure);
        return false;
    }
    return true;
}

// One timed iteration: `act` (a key, a tap) and the screen it leaves, quiet for `quiet`: its
// CPU goes to run.cpu, its wall time to the state. False, the benchmark skipped with
// `failure`, when the screen did not change.
bool TimeStep(benchmark::State& state, WindowWatch& watch, pid_t pid, WindowWatch::Pixels& screen,
              Clock::duration quiet, const std::function<void()>& act, const char* failure, WindowRun& run) {
    using namespace std::chrono_literals;
    const double before = ProcessCpuSeconds(pid);
    const auto start = Clock::now();
    act();
    Clock::time_point shown;
    if (!watch.WaitSettled(pid, screen, quiet, 5s, &shown, &screen, true)) {
        run.failure = failure;
        state.SkipWithError(failure);
        return false;
    }
    // Read after the screen stayed quiet, in which the program idles.
    run.cpu.push_back(ProcessCpuSeconds(pid) - before);
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    return true;
}

// The median of `values` (on a shared machine a few iterations wait for a core and pay for
// another program's caches, which a mean takes in); 0 for none.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

#endif

// One cursor-key scroll of the sky chart in the window at scale 2: the program's CPU from
// the key to the settled screen (the scroll step and the redraw after it), in the chart
// type a new user gets, at the zoom level and star level given (Hipparcos 110K, the
// default, or Tycho 390K). The program is started once, with a saved site, that zoom and
// star level and its clock at kWindowInstant, and its chart opened from the home form; the
// keys go right and left in turn. cpu_ms is the median scroll, cpu_mean_ms the
// mean. Also shown: the CPU the program takes each second while the chart stands still,
// of which each scroll's figure holds the 10 ms it waits for the screen to settle.
void BM_ChartScrollWindow(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
#ifdef VELKARION_BENCH_X11
    using namespace std::chrono_literals;
    const fs::path install = InstallWithMadeFiles();
    if (!HasCatalogs(install / "data")) {
        state.SkipWithError("the default catalogs are not built (make data)");
        return;
    }
    if (!fs::exists(install / "data" / kStellarLevelFiles[level])) {
        state.SkipWithError((std::string(kStellarLevelFiles[level]) + " is not built (make data)").c_str());
        return;
    }
    const fs::path home = Folders().folder / ("home-chart-" + std::to_string(zoom) + "-" + std::to_string(level));
    WriteSiteSettings(home, [&] {
        preferences.word[pref::chartZoom] = zoom;
        preferences.word[pref::stellarCatalogChoice] = level;
    });
    double idlePerSecond = 0.0;
    const auto scrolls = [&](WindowWatch& watch, pid_t pid, Clock::time_point* seen, WindowWatch::Pixels& screen,
                             WindowRun& run) {
        watch.Tap(19 * kScale, 45 * kScale);  // the Sky icon
        // The chart's first opening searches the catalogs and draws: open once quiet for a
        // while. A search that fills the list says so in a box over the chart; a cursor key
        // moves the chart but not the box, which Return closes.
        if (!watch.WaitSettled(pid, screen, 500ms, 30s, seen, &screen, true)) {
            run.failure = "the chart did not open";
            return false;
        }
        watch.Key(XK_Right);
        if (!watch.WaitSettled(pid, screen, 100ms, 2s, seen, &screen, true)) {
            watch.Key(XK_Return);
            if (!watch.WaitSettled(pid, screen, 500ms, 10s, seen, &screen, true)) {
                run.failure = "the chart did not show";
                return false;
            }
        }
        const double idleFrom = ProcessCpuSeconds(pid);
        std::this_thread::sleep_for(1s);
        idlePerSecond = ProcessCpuSeconds(pid) - idleFrom;
        run.failure = nullptr;
        bool right = true;
        for (auto _ : state) {
            const auto key = [&] { watch.Key(right ? XK_Right : XK_Left); };
            if (!TimeStep(state, watch, pid, screen, 10ms, key, "the chart did not scroll", run)) break;
            right = !right;
        }
        *seen = Clock::now();
        return true;
    };
    WindowRun run;
    if (!DriveProgramWindow(state, home, install, scrolls, run)) return;
    double total = 0.0;
    for (double c : run.cpu) total += c;
    state.counters["cpu_ms"] = Median(run.cpu) * 1000.0;
    state.counters["cpu_mean_ms"] = run.cpu.empty() ? 0.0 : total * 1000.0 / static_cast<double>(run.cpu.size());
    state.counters["idle_cpu_ms_per_s"] = idlePerSecond * 1000.0;
    state.SetLabel(std::string(level == kStarLevelTycho390k ? "Tycho 390K" : "Hipparcos 110K (the default)") +
                   (zoom == 2 ? ", 120 degree field" : ", 5 degree field") + ", CPU target 2 ms (median)");
#else
    (void)zoom;
    (void)level;
    state.SkipWithError("built without the X11 headers (libx11-dev): the window cannot be driven");
#endif
}
BENCHMARK(BM_ChartScrollWindow)
    ->Args({2, kStarLevelHip110k})
    ->Args({9, kStarLevelHip110k})
    ->Args({2, kStarLevelTycho390k})
    ->Args({9, kStarLevelTycho390k})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// ---- The eclipse Map page in the window ---------------------------------------------------

#ifdef VELKARION_BENCH_X11

// Where the eclipse assistant's controls are, in design pixels of its layout (2700.dlg)
// and of the home form, times the scale.
struct DesignPoint {
    int x, y;
};
constexpr DesignPoint kHomeEclipseIcon{19, 290};
constexpr DesignPoint kYearButton{226, 309};
constexpr DesignPoint kListPageButton{51, 309};
constexpr DesignPoint kMapButton{99, 309};
// The centre of row k of the eclipse list (rows of 18 from y 24).
DesignPoint ListRow(int k) { return DesignPoint{120, 24 + 18 * k + 9}; }

#endif

// The Map page opened on a solar eclipse newly selected, in the window at scale 2: the
// program's CPU from the tap on the Map button to the settled screen (the track computed
// with its progress lines and busy indicator, the map drawn with the track, every frame
// presented), the median of the openings after the first; the first opening of the run,
// which reads the map's pictures (their raw pixels, made by `make data`, else the pictures
// decoded), is shown beside it: its CPU (first_cpu_ms) and its time to the settled screen
// (first_ms), beside the openings' time. The eclipses are those of 2024 (the clock's year); the
// first solar one of its list is taken, and another row is selected between two openings
// so that each computes its track anew.
void BM_OpenEclipseMapPageWindow(benchmark::State& state) {
#ifdef VELKARION_BENCH_X11
    using namespace std::chrono_literals;
    const fs::path install = InstallWithMadeFiles();
    if (!HasMapPictures(install / "resources")) {
        state.SkipWithError("the world map pictures are not made (make data)");
        return;
    }
    double firstCpu = 0.0, firstWall = 0.0;
    const auto openings = [&](WindowWatch& watch, pid_t pid, Clock::time_point* seen, WindowWatch::Pixels& screen,
                              WindowRun& run) {
        const auto tap = [&](DesignPoint p) { watch.Tap(p.x * kScale, p.y * kScale); };
        // A tap and the screen it leaves, quiet for `quiet`; false when nothing changed.
        const auto tapped = [&](DesignPoint p, Clock::duration quiet) {
            tap(p);
            return watch.WaitSettled(pid, screen, quiet, 3s, seen, &screen, true);
        };
        if (!tapped(kHomeEclipseIcon, 300ms) || !tapped(kYearButton, 300ms)) {
            run.failure = "the eclipse list did not come up";
            return false;
        }
        // The Map button shows for solar eclipses only: a row whose Map tap changes nothing
        // is a lunar one.
        int row = -1;
        for (int k = 0; k < 6 && row < 0; ++k) {
            tapped(ListRow(k), 300ms);
            const double before = ProcessCpuSeconds(pid);
            const auto start = Clock::now();
            if (tapped(kMapButton, 300ms)) {
                row = k;
                firstCpu = ProcessCpuSeconds(pid) - before;
                firstWall = std::chrono::duration<double>(*seen - start).count();
            }
        }
        if (row < 0) {
            run.failure = "no solar eclipse among the first rows of the list";
            return false;
        }
        run.failure = nullptr;
        for (auto _ : state) {
            tapped(kListPageButton, 100ms);
            tapped(ListRow(row == 0 ? 1 : row - 1), 100ms);
            tapped(ListRow(row), 100ms);
            if (!TimeStep(state, watch, pid, screen, 100ms, [&] { tap(kMapButton); }, "the Map page did not open", run))
                break;
        }
        *seen = Clock::now();
        return true;
    };
    WindowRun run;
    if (!DriveProgramWindow(state, Folders().siteHome, install, openings, run)) return;
    state.counters["cpu_ms"] = Median(run.cpu) * 1000.0;
    state.counters["first_cpu_ms"] = firstCpu * 1000.0;
    state.counters["first_ms"] = firstWall * 1000.0;
    state.SetLabel(std::string("median opening, target 100 ms; the first of the run ") +
                   (HasRawMapPixels(install / "resources")
                        ? "reads the map's raw pixels, target within 20 ms of the median"
                        : "decodes the map: its raw pixels are not made (make data)"));
#else
    state.SkipWithError("built without the X11 headers (libx11-dev): the window cannot be driven");
#endif
}
BENCHMARK(BM_OpenEclipseMapPageWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
