#pragma once
// A private X server for the tests that open a real window, and the window as the server
// has it: its pixels read back and keys sent to it as the keyboard sends them. Only where
// the X11 headers were found (VELKARION_TEST_X11).
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef VELKARION_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace x_display {

inline pid_t xvfb = 0;

// Starts a private Xvfb; true when it is ready. Xvfb picks a free display number itself and
// writes it to a pipe once it accepts connections (-displayfd), so test processes starting
// side by side never share, or kill, each other's server.
inline bool StartXvfb() {
    if (xvfb > 0) return true;
    if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The server goes with the test program however it ends (a crash, an exit from an
        // X error): a server left behind holds the program's output open, and the test
        // runner waits on it for ever.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const std::string fd = std::to_string(fds[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x800x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    // Up to 10 s for the server to come up, however loaded the machine.
    while (poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }
    xvfb = pid;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

inline void StopXvfb() {
    if (xvfb <= 0) return;
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    xvfb = 0;
}

#ifdef VELKARION_TEST_X11

// The program's window as the X server has it, found by its title.
class DisplayedWindow {
public:
    explicit DisplayedWindow(const char* title) : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count && !window_; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                if (std::string(name) == title) window_ = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    ~DisplayedWindow() {
        if (display_) XCloseDisplay(display_);
    }
    DisplayedWindow(const DisplayedWindow&) = delete;
    DisplayedWindow& operator=(const DisplayedWindow&) = delete;

    bool Found() const { return window_ != 0; }
    // What it shows, as 8-8-8 colours (red in bits 16-23) row by row.
    std::vector<std::uint32_t> Pixels(int* width, int* height) const {
        std::vector<std::uint32_t> pixels;
        XWindowAttributes a;
        if (!window_ || !XGetWindowAttributes(display_, window_, &a)) return pixels;
        // A window not wholly on the screen cannot be read: an error, not the end of the run.
        const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        XSync(display_, False);
        XSetErrorHandler(previous);
        if (!image) return pixels;
        *width = a.width;
        *height = a.height;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return pixels;
    }
    // A key event of the keyboard at the window, as the server delivers it (with the
    // keyboard's focus given to the window first, as a click gives it).
    void Key(bool press, KeySym key) const {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XEvent e{};
        e.xkey.type = press ? KeyPress : KeyRelease;
        e.xkey.display = display_;
        e.xkey.window = window_;
        e.xkey.root = DefaultRootWindow(display_);
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(display_, key);
        XSendEvent(display_, window_, True, press ? KeyPressMask : KeyReleaseMask, &e);
        XSync(display_, False);
    }
    // As the user's dragging of its frame resizes it; moved to the screen's corner, so that
    // all of it stays on the screen.
    void Resize(int width, int height) const {
        XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
    }

private:
    ::Display* display_;
    ::Window window_ = 0;
};

#endif

}  // namespace x_display
