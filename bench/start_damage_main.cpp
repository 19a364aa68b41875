// Times a program's start as a reader sees it: from just before it is
// started to the first drawing the X server reports (DAMAGE extension) on a
// window of that program, with the CPU time (user + system, all its threads)
// it had spent by then. Prints "WALL_MS CPU_MS SETTLED_CPU_MS" and ends the
// program; the last is its CPU time once it has run SETTLE_MS more (2000 by
// default), which shows work a program starts at once and finishes later.
//
//   qkn_start_damage [--settle SETTLE_MS] PROGRAM [ARGUMENTS...]
//
// Spoken straight over xcb: the damage requests are two, and no client
// library for the extension is needed for them.
#include "StartTiming.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

xcb_extension_t DamageExtension = {"DAMAGE", 0};
constexpr std::uint8_t DamageQueryVersion = 0;
constexpr std::uint8_t DamageCreate = 1;
constexpr std::uint8_t ReportNonEmpty = 3;
constexpr int TimeoutMs = 30000;

struct TConnection {
    xcb_connection_t* Link;
    ~TConnection() { xcb_disconnect(Link); }
};

void SendDamage(xcb_connection_t* link, std::uint8_t opcode, const void* body, std::size_t size) {
    iovec parts[3];
    parts[2].iov_base = const_cast<void*>(body);
    parts[2].iov_len = size;
    const xcb_protocol_request_t request{1, &DamageExtension, opcode, 1};
    xcb_send_request(link, 0, parts + 2, &request);
}

// The server answers DamageCreate only from a client that told its version.
bool StartDamage(xcb_connection_t* link) {
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(link, &DamageExtension);
    if (!damage || !damage->present)
        return false;
    struct {
        std::uint8_t Major, Minor;
        std::uint16_t Length;
        std::uint32_t Version[2];
    } query{damage->major_opcode, DamageQueryVersion, 3, {1, 1}};
    SendDamage(link, DamageQueryVersion, &query, sizeof query);
    return true;
}

void WatchWindow(xcb_connection_t* link, xcb_window_t window) {
    struct {
        std::uint8_t Major, Minor;
        std::uint16_t Length;
        std::uint32_t Damage, Drawable;
        std::uint8_t Level, Pad[3];
    } create{xcb_get_extension_data(link, &DamageExtension)->major_opcode,
             DamageCreate,
             4,
             xcb_generate_id(link),
             window,
             ReportNonEmpty,
             {}};
    SendDamage(link, DamageCreate, &create, sizeof create);
    xcb_flush(link);
}

xcb_atom_t Atom(xcb_connection_t* link, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(link, xcb_intern_atom(link, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// The process a window says it belongs to; 0 when it says nothing.
pid_t WindowPid(xcb_connection_t* link, xcb_window_t window, xcb_atom_t pidAtom) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            link, xcb_get_property(link, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply.get())));
}

double ProcessCpuMs(pid_t pid) {
    clockid_t clock{};
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

pid_t Spawn(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

// The window's drawing, reported as the damage event of the watched window.
struct TWatch {
    xcb_connection_t* Link;
    std::uint8_t DamageEvent;
    xcb_atom_t PidAtom;
    pid_t Child;

    // True once the child's window has been drawn on.
    bool Handle(xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            WatchWindow(Link, reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
            return false;
        }
        if (type != DamageEvent)
            return false;
        // Damage's notify: code, level, sequence, then the drawable.
        const auto drawable = reinterpret_cast<const std::uint32_t*>(event)[1];
        return WindowPid(Link, drawable, PidAtom) == Child;
    }
};

} // namespace

int main(int argc, char** argv) {
    int settleMs = 2000;
    if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
        settleMs = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: qkn_start_damage [--settle MS] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    int screenNumber = 0;
    TConnection connection{xcb_connect(nullptr, &screenNumber)};
    xcb_connection_t* link = connection.Link;
    if (xcb_connection_has_error(link) || !StartDamage(link)) {
        std::fprintf(stderr, "qkn_start_damage: no X display with the DAMAGE extension\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(link));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(link, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    TWatch watch{
        link,
        static_cast<std::uint8_t>(xcb_get_extension_data(link, &DamageExtension)->first_event),
        Atom(link, "_NET_WM_PID"), 0};
    // Watching before the program starts: its first window cannot be missed.
    std::free(xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr));

    const long long start = MonotonicNanoseconds();
    watch.Child = Spawn(argv + 1);
    double wallMs = -1, cpuMs = -1;
    pollfd wait{xcb_get_file_descriptor(link), POLLIN, 0};
    while (wallMs < 0 && (MonotonicNanoseconds() - start) / 1000000 < TimeoutMs) {
        xcb_generic_event_t* event = xcb_poll_for_event(link);
        if (!event) {
            if (xcb_connection_has_error(link) || waitpid(watch.Child, nullptr, WNOHANG) != 0)
                break;
            poll(&wait, 1, 100);
            continue;
        }
        if (watch.Handle(event)) {
            wallMs = (MonotonicNanoseconds() - start) / 1e6;
            cpuMs = ProcessCpuMs(watch.Child);
        }
        std::free(event);
    }
    double settledMs = -1;
    if (wallMs >= 0) {
        usleep(static_cast<useconds_t>(settleMs) * 1000);
        settledMs = ProcessCpuMs(watch.Child);
    }
    kill(watch.Child, SIGKILL);
    waitpid(watch.Child, nullptr, 0);
    if (wallMs < 0) {
        std::fprintf(stderr, "qkn_start_damage: %s drew nothing\n", argv[1]);
        return 1;
    }
    std::printf("%.2f %.2f %.2f\n", wallMs, cpuMs, settledMs);
    return 0;
}
