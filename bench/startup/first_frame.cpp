// Times a program from its start to its first painted frame, watched from outside on the X
// screen, then closes it as a window manager would and reports its peak memory.
//
// first_frame [--core N] [--timeout-ms T] [--settle-ms S] [--size WxH] --probe X,Y,R,G,B ...
//             -- command [arguments]
//
// The command is started on core N (when given). Its first top-level window to be mapped is
// watched: the frame counts as painted once every probe pixel (client coordinates) shows its
// colour. With --size, the window is the one W wide and at least H high, and the client area the
// probes are measured in is its lowest H rows: a menu bar may stand above it. Then the tool waits S
// ms, sends WM_DELETE_WINDOW and waits for the command to end. One line is printed: first_frame_ms,
// hwm_kb (VmHWM when the frame appeared), maxrss_kb (peak resident set over the whole run, from
// wait4) and the exit status.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

struct probe {
    int x, y;
    int r, g, b;
};

struct options {
    int core = -1;
    int timeout_ms = 20000;
    int settle_ms = 300;
    int width = 0, height = 0;  // 0: any size
    std::vector<probe> probes;
    std::vector<char*> command;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "first_frame: %s\nusage: first_frame [--core N] [--timeout-ms T] [--settle-ms S] "
                 "[--size WxH] --probe X,Y,R,G,B ... -- command [arguments]\n",
                 why);
    std::exit(2);
}

options parse(int argc, char** argv) {
    options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--") {
            ++i;
            break;
        } else if (a == "--core") {
            o.core = std::atoi(value());
        } else if (a == "--timeout-ms") {
            o.timeout_ms = std::atoi(value());
        } else if (a == "--settle-ms") {
            o.settle_ms = std::atoi(value());
        } else if (a == "--size") {
            if (std::sscanf(value(), "%dx%d", &o.width, &o.height) != 2) usage("bad --size");
        } else if (a == "--probe") {
            probe p{};
            if (std::sscanf(value(), "%d,%d,%d,%d,%d", &p.x, &p.y, &p.r, &p.g, &p.b) != 5)
                usage("bad --probe, expected X,Y,R,G,B");
            o.probes.push_back(p);
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    for (; i < argc; ++i) o.command.push_back(argv[i]);
    if (o.command.empty()) usage("no command");
    if (o.probes.empty()) usage("no --probe");
    o.command.push_back(nullptr);
    return o;
}

long vm_hwm_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    const unsigned long v = (pixel >> shift) & mask;
    return int(v * 255 / mask);
}

bool shows_probes(Display* dpy, Window window, const options& o) {
    const std::vector<probe>& probes = o.probes;
    const Window root = DefaultRootWindow(dpy);
    int ox = 0, oy = 0;
    Window child;
    if (!XTranslateCoordinates(dpy, window, root, 0, 0, &ox, &oy, &child)) return false;
    XWindowAttributes a;
    if (o.height && XGetWindowAttributes(dpy, window, &a)) oy += a.height - o.height;
    const Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    const int sw = DisplayWidth(dpy, DefaultScreen(dpy));
    const int sh = DisplayHeight(dpy, DefaultScreen(dpy));
    for (const probe& p : probes) {
        const int x = ox + p.x, y = oy + p.y;
        if (x < 0 || y < 0 || x >= sw || y >= sh) return false;
        XImage* image = XGetImage(dpy, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const int r = channel(pixel, visual->red_mask);
        const int g = channel(pixel, visual->green_mask);
        const int b = channel(pixel, visual->blue_mask);
        if (std::abs(r - p.r) > 2 || std::abs(g - p.g) > 2 || std::abs(b - p.b) > 2) return false;
    }
    return true;
}

bool watched_window(Display* dpy, Window w, const options& o) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return false;
    if (a.c_class != InputOutput || a.override_redirect) return false;
    if (o.width && (a.width != o.width || a.height < o.height)) return false;
    return true;
}

int x_error_ignored(Display*, XErrorEvent*) { return 0; }  // a window may vanish mid-query

bool ended(pid_t pid, int* status, rusage* usage) {
    return wait4(pid, status, WNOHANG, usage) == pid;
}

}  // namespace

int main(int argc, char** argv) {
    const options o = parse(argc, argv);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "first_frame: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(x_error_ignored);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const auto start = clock_type::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        if (o.core >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(o.core, &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
        }
        execvp(o.command[0], o.command.data());
        std::perror("execvp");
        _exit(127);
    }

    const auto deadline = start + std::chrono::milliseconds(o.timeout_ms);
    int status = 0;
    rusage usage{};
    bool child_ended = false;
    Window window = 0;
    double frame_ms = -1;
    long hwm_kb = -1;
    while (clock_type::now() < deadline) {
        if (ended(pid, &status, &usage)) {
            child_ended = true;
            break;
        }
        while (!window && XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                watched_window(dpy, event.xmap.window, o))
                window = event.xmap.window;
        }
        if (window && shows_probes(dpy, window, o)) {
            frame_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
            hwm_kb = vm_hwm_kb(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

    if (frame_ms >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(o.settle_ms));
        // What a window manager sends when the user clicks the close box.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, window, False, NoEventMask, &close);
        XFlush(dpy);
        const auto close_deadline = clock_type::now() + std::chrono::milliseconds(o.timeout_ms);
        while (!child_ended && clock_type::now() < close_deadline) {
            child_ended = ended(pid, &status, &usage);
            if (!child_ended) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (!child_ended) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        std::fprintf(stderr, "first_frame: %s; killed %d\n",
                     frame_ms < 0 ? "no first frame before the timeout"
                                  : "the program did not end after the close",
                     int(pid));
        std::printf("first_frame_ms=%.2f hwm_kb=%ld maxrss_kb=%ld exit=killed\n", frame_ms, hwm_kb,
                    usage.ru_maxrss);
        XCloseDisplay(dpy);
        return 1;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("first_frame_ms=%.2f hwm_kb=%ld maxrss_kb=%ld exit=%d\n", frame_ms, hwm_kb,
                usage.ru_maxrss, code);
    XCloseDisplay(dpy);
    return frame_ms >= 0 && code == 0 ? 0 : 1;
}
