// A game window that lost the focus (its game in the background, nothing stepping) still shows its
// own picture when another window stops covering it: two real games on a virtual X screen with no
// window manager, one raised over the other while the other has the focus.
// GoogleTest first: Xlib's macros (None, Bool, Status) would rename names in its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "support/host_process.h"

namespace {

using namespace std::chrono_literals;

// Polls until ready() holds, for at most thirty seconds (the programs run in real time).
template <class Ready> bool await(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// An X server of its own on a free display, stopped with the object.
class VirtualScreen {
public:
    VirtualScreen() {
        m_folder.write("display", "");
        m_server.emplace("/bin/sh",
                         std::vector<std::string>{"-c", "exec Xvfb -displayfd 3 -screen 0 1000x1400x24 -nolisten tcp 3>" +
                                                            m_folder.file("display")},
                         m_folder.file("out"), m_folder.file("err"), std::vector<std::string>{});
        await([this] { return !m_folder.read("display").empty() || !m_server->running(); });
        std::string number = m_folder.read("display");
        if (!number.empty()) {
            m_name = ":" + number.substr(0, number.find('\n'));
            m_display = XOpenDisplay(m_name.c_str());
            // A window that goes away between two requests is an answer, not the end of the test.
            XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        }
    }
    ~VirtualScreen() {
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }
    Display* display() const { return m_display; }
    const std::string& name() const { return m_name; }

    // The top-level window of the program with this process id, 0 while it has none.
    Window windowOf(pid_t pid) const {
        Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (pidAtom != None && XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                Atom type = None;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* value = nullptr;
                if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                       &items, &after, &value) == Success &&
                    value && items == 1 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid)) {
                    found = children[i];
                }
                if (value) {
                    XFree(value);
                }
            }
            XFree(children);
        }
        return found;
    }

    // The colour of a pixel of a window as the X server holds it (what the screen shows there);
    // 0 while the window is not on the screen yet.
    unsigned long pixel(Window window, int x, int y) const {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable) {
            return 0;
        }
        XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0;
        }
        unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return value;
    }

private:
    hostproc::TempFolder m_folder;
    std::optional<hostproc::Background> m_server;
    std::string m_name;
    Display* m_display = nullptr;
};

// Blue dominates the title's sky; the play screen's top frame is a dark purple.
bool looksLikeTheTitlesSky(unsigned long rgb) {
    const int r = int(rgb >> 16) & 0xff, g = int(rgb >> 8) & 0xff, b = int(rgb) & 0xff;
    return b > 180 && g > 120 && r < 200;
}

TEST(WindowUncovered, AWindowInTheBackgroundShowsItsOwnPictureWhenRaised) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no Xvfb (Debian package xvfb)";
    }
    VirtualScreen screen;
    ASSERT_NE(screen.display(), nullptr) << "Xvfb did not start";
    hostproc::TempFolder folder;
    auto game = [&](const std::string& name, std::vector<std::string> args) {
        args.insert(args.begin(), {"--assets", MATCH3_ASSETS, "--save-dir", folder.file(name)});
        return std::make_unique<hostproc::Background>(
            MATCH3_BINARY, args, folder.file(name + ".out"), folder.file(name + ".err"),
            std::vector<std::string>{"DISPLAY=" + screen.name(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                     "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + folder.file(name + "-state"),
                                     "LSAN_OPTIONS=suppressions=" MATCH3_SOURCE_DIR "/tests/desktop/system_leaks.supp"});
    };
    auto title = game("title", {});
    Window titleWindow = 0;
    ASSERT_TRUE(await([&] { return (titleWindow = screen.windowOf(title->pid())) != 0; }));
    // The point looked at: the sky above the logo, inside the letterboxed picture.
    XWindowAttributes attributes{};
    ASSERT_TRUE(await([&] {
        return XGetWindowAttributes(screen.display(), titleWindow, &attributes) && attributes.map_state == IsViewable;
    }));
    const int x = attributes.width / 2, y = attributes.height / 8;
    ASSERT_TRUE(await([&] { return looksLikeTheTitlesSky(screen.pixel(titleWindow, x, y)); }));

    // A second game opens over it, in a level, and takes the focus: the title's game goes to the
    // background.
    auto level = game("level", {"--level", "1-1"});
    Window levelWindow = 0;
    ASSERT_TRUE(await([&] { return (levelWindow = screen.windowOf(level->pid())) != 0; }));
    ASSERT_TRUE(await([&] { return !looksLikeTheTitlesSky(screen.pixel(levelWindow, x, y)); }));
    XSetInputFocus(screen.display(), levelWindow, RevertToParent, CurrentTime);
    XSync(screen.display(), False);
    ASSERT_TRUE(await([&] {
        return folder.read("title-state/match3/match3.log").find("window: to the background") != std::string::npos;
    })) << folder.read("title-state/match3/match3.log");

    // Raised over the level without the focus, the title's window shows the title again.
    XRaiseWindow(screen.display(), titleWindow);
    XSync(screen.display(), False);
    EXPECT_TRUE(await([&] { return looksLikeTheTitlesSky(screen.pixel(titleWindow, x, y)); }))
        << std::hex << "the raised window shows " << screen.pixel(titleWindow, x, y);
    EXPECT_EQ(title->stop(), 0);
    EXPECT_EQ(level->stop(), 0);
}

} // namespace
