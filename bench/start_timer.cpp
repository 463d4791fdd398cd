// start_timer: starts a program and times it until its first window is mapped, and
// until the first picture is drawn into that window.
// Usage: start_timer <program> [arguments]    (on the display in $DISPLAY)
// Prints "<milliseconds> <VmRSS kB> <VmHWM kB> <CPU milliseconds>" as the map is
// seen, then the same four once the window is first drawn into, on one line (the
// CPU time is the program's main thread's, which is less moved by other load on the
// machine than the time on the clock), then ends the program. Listening on the root
// window before the start means no map can be missed; the drawing is watched from
// the map on (X Damage), and a program draws only once the server has told it that
// its window is shown, which comes after the map.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

namespace {

constexpr std::chrono::seconds kPatience{60};

long statusField(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

double mainThreadCpuMs(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = -1e6;
    schedstat >> nanoseconds;
    return nanoseconds / 1e6;
}

void printFigures(pid_t pid, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("%.1f %ld %ld %.1f", elapsed.count(), statusField(pid, "VmRSS"),
                statusField(pid, "VmHWM"), mainThreadCpuMs(pid));
}

// Prints the figures once a window is mapped and once it is first drawn into;
// otherwise says what went wrong.
const char* waitForPicture(xcb_connection_t* connection, pid_t pid,
                           std::chrono::steady_clock::time_point start) {
    const std::uint8_t damaged =
        xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    xcb_window_t window = XCB_NONE;
    pollfd display{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() - start < kPatience) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
                window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                printFigures(pid, start);
                xcb_damage_create(connection, xcb_generate_id(connection), window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection);
            } else if (type == damaged && window != XCB_NONE &&
                       reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == window) {
                std::free(event);
                std::printf(" ");
                printFigures(pid, start);
                std::printf("\n");
                return nullptr;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) return "the display went away";
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return "the program ended without a picture";
        poll(&display, 1, 50);  // a wake-up now and then notices a program that ended
    }
    return "no picture within a minute";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: start_timer <program> [arguments]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "start_timer: cannot open the display\n");
        return 1;
    }
    xcb_damage_query_version_reply_t* damage = xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr);
    if (!damage) {
        std::fprintf(stderr, "start_timer: the display has no Damage extension\n");
        return 1;
    }
    std::free(damage);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the selection is in force before the program starts.
    if (xcb_generic_error_t* error = xcb_request_check(
            connection,
            xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "start_timer: cannot watch the root window (%d)\n", error->error_code);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("start_timer: cannot start the program");
        return 1;
    }
    const char* failure = waitForPicture(connection, pid, start);
    int status = 0;
    if (failure) std::fprintf(stderr, "start_timer: %s\n", failure);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    xcb_disconnect(connection);
    return failure ? 1 : 0;
}
