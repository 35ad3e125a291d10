// The preview of the real VentrixPrintDravik on an X server of the test's own: the job stays
// pending while the preview window is open; the window closed from outside, as the
// measurement program closes it when it exits, ends the program cleanly and the job is
// taken. In the laboratory's locale and in C.UTF-8.

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/ProgramLocales.h"
#include "tests/support/UniqueNames.h"
#include "tests/support/XvfbServer.h"

extern char** environ;

using namespace testsupport;

namespace {

constexpr auto kBound = std::chrono::seconds(60);  // generous: reaching it is a failure
const char* const kPreviewTitle = "Предварительный просмотр отчета программы VentrixDravik";

std::string printProgram() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VentrixPrintDravik";
}

// The program on the display in the locale, with nothing else choosing where its windows go.
pid_t startOn(const std::string& display, const std::string& argument, const std::string& locale) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("QT_QPA_PLATFORM=") ||
            v.starts_with("LSAN_OPTIONS=") || v.starts_with("LC_ALL=") || v.starts_with("LANG="))
            continue;
        env.emplace_back(v);
    }
    env.push_back("LC_ALL=" + locale);
    env.push_back("LANG=" + locale);
    env.push_back("DISPLAY=" + display);
    // Under the leak checker, the session bus of the X platform is not ours.
    env.push_back("LSAN_OPTIONS=suppressions=" VENTRIX_LSAN_SYSTEM_SUPPRESSIONS);
    std::vector<std::string> args = {printProgram(), argument};
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}
int waitBounded(pid_t pid) { return testsupport::waitBounded(pid, kBound); }

// The display's top-level windows as a window manager would see them.
class XDisplay {
public:
    explicit XDisplay(const std::string& name) : d_(XOpenDisplay(name.c_str())) {}
    ~XDisplay() {
        if (d_) XCloseDisplay(d_);
    }
    explicit operator bool() const { return d_ != nullptr; }

    // The shown top-level window titled `title`, once there is one (within the bound).
    std::optional<Window> waitForWindow(const std::string& title) {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (std::chrono::steady_clock::now() < deadline) {
            if (const std::optional<Window> w = find(title)) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    bool has(Window w, const char* state) {
        for (const Atom a : atoms(w, "_NET_WM_STATE", XA_ATOM))
            if (a == XInternAtom(d_, state, False)) return true;
        return false;
    }

    // WM_DELETE_WINDOW, what a close request from outside comes as without a window manager.
    void askToClose(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, w, False, NoEventMask, &e);
        XFlush(d_);
    }

private:
    std::optional<Window> find(const std::string& title) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &count)) return std::nullopt;
        std::optional<Window> found;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d_, children[i], &a) && a.map_state == IsViewable &&
                text(children[i], "_NET_WM_NAME") == title)
                found = children[i];
        }
        if (children) XFree(children);
        return found;
    }

    std::string text(Window w, const char* property) {
        std::string out;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, w, XInternAtom(d_, property, False), 0, 1024, False,
                               XInternAtom(d_, "UTF8_STRING", False), &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            out.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        return out;
    }

    std::vector<Atom> atoms(Window w, const char* property, Atom kind) {
        std::vector<Atom> out;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, w, XInternAtom(d_, property, False), 0, 64, False, kind, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            const auto* list = reinterpret_cast<const Atom*>(data);
            out.assign(list, list + items);
            XFree(data);
        }
        return out;
    }

    Display* d_;
};

class PreviewProgram : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(PreviewProgram, ThePreviewClosedFromOutsideEndsTheProgramAndOnlyThenTheJobIsTaken) {
    const std::string missing = missingProgramLocale();
    ASSERT_TRUE(missing.empty()) << missing;
    XvfbServer xvfb;
    XDisplay display(xvfb.display());
    ASSERT_TRUE(display);

    JobPublisher publisher(uniqueMainHandle());
    exchange::INFORM_PRINT_PROTOCOL header = makeJobHeader(0);  // a preview
    header.PrintTitleRTF = 0;
    const std::vector<std::uint8_t> protocol = protocolBytes(header, reportStreamBytes(makeCalcJobReport(30)));
    exchange::INFORM_PRINTER_DATA printer = makePrinterData();
    printer.PrinterIndex = exchange::kNoPrinterIndex;
    const auto record = printer.toRecord();
    const std::vector<std::uint8_t> printerBytes(record.bytes.begin(), record.bytes.end());
    ASSERT_TRUE(publisher.publish(&printerBytes, &protocol));

    const pid_t pid = startOn(xvfb.display(), std::to_string(publisher.handle()), GetParam());
    ASSERT_GT(pid, 0);
    const std::optional<Window> window = display.waitForWindow(kPreviewTitle);
    if (!window) {
        ::kill(pid, SIGKILL);
        waitBounded(pid);
        FAIL() << "no preview window showed";
    }
    EXPECT_TRUE(display.has(*window, "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_TRUE(display.has(*window, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    EXPECT_TRUE(display.has(*window, "_NET_WM_STATE_MODAL"));
    // While the preview is open the job is pending.
    EXPECT_EQ(publisher.shared().ProtocolReady, 1);
    EXPECT_EQ(publisher.shared().PrinterDataReady, 1);

    display.askToClose(*window);
    EXPECT_EQ(waitBounded(pid), 0);
    EXPECT_EQ(publisher.shared().ProtocolReady, 0);
    EXPECT_EQ(publisher.shared().PrinterDataReady, 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, PreviewProgram, ::testing::ValuesIn(kProgramLocales),
                         [](const ::testing::TestParamInfo<const char*>& locale) {
                             return localeTestName(locale.param);
                         });
