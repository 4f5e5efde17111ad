/*
 * Starts a private Xvfb server, waits until it reports its display number through a pipe, and
 * connects to it with xcb, listening for windows being mapped on the root. mappedWindowOf then
 * tells a caller whether a given process mapped its main window, using the _NET_WM_PID and
 * window-type atoms interned at construction. The destructor closes the connection and then stops
 * and reaps the server, so one instance owns one server for its lifetime.
 */
#include "VirtualDisplay.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

// Used as the poll timeout for each wait on the pipe, not as a total over all of them.
constexpr int kServerStartMs = 10000;

}  // namespace

VirtualDisplay::VirtualDisplay()
{
    // Xvfb writes the number of the display it took to this pipe once it is
    // ready for clients.
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                          "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only the write end, whose number goes to -displayfd; its stderr goes to
    // /dev/null.
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the write end closed here, read sees the end of the pipe once the server exits without
    // writing.
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        throw std::runtime_error("Xvfb cannot be started (Debian package xvfb)");
    }
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // Reads until a newline arrives, a poll times out, or the pipe ends.
    while (number.find('\n') == std::string::npos && poll(&wait, 1, kServerStartMs) > 0) {
        char buffer[32];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, std::size_t(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        // The server is killed and reaped so that a failed start leaves no process behind.
        kill(m_server, SIGKILL);
        waitpid(m_server, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    // A reply of "1\n" gives the display name ":1".
    m_name = ":" + number.substr(0, number.find('\n'));

    m_connection = xcb_connect(m_name.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot connect to Xvfb on " + m_name);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    // Substructure notifications on the root report MapNotify for every top-level window that
    // clients map.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    m_pidAtom = atom("_NET_WM_PID");
    m_typeAtom = atom("_NET_WM_WINDOW_TYPE");
    m_normalAtom = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_flush(m_connection);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
}

unsigned VirtualDisplay::atom(const char* name)
{
    // Returns 0 when the server gives no reply.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

// The program's windows are told apart by the process that made them and by
// their type: the small progress window and the login are dialogs.
bool VirtualDisplay::isMainWindowOf(unsigned window, pid_t pid)
{
    const auto property = [&](unsigned name, unsigned type) {
        return std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
            xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 8), nullptr),
            &std::free);
    };
    const auto owner = property(m_pidAtom, XCB_ATOM_CARDINAL);
    // A window without a PID of at least four bytes, or with another process's PID, is not the
    // program's.
    if (!owner || xcb_get_property_value_length(owner.get()) < 4
        || *static_cast<const uint32_t*>(xcb_get_property_value(owner.get())) != uint32_t(pid))
        return false;
    const auto type = property(m_typeAtom, XCB_ATOM_ATOM);
    if (!type || xcb_get_property_value_length(type.get()) < 4)
        return true;  // a window without a type is an ordinary one
    // Only the first listed type is compared with the normal type.
    return *static_cast<const uint32_t*>(xcb_get_property_value(type.get())) == m_normalAtom;
}

bool VirtualDisplay::mappedWindowOf(pid_t pid, int timeoutMs)
{
    pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    // Waits only until the first data arrives or the timeout passes; the loop then drains every
    // event already queued, so a false result may simply mean nothing arrived in time.
    poll(&wait, 1, timeoutMs);
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The mask clears the high bit that marks events sent by another client.
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Override-redirect windows are ignored.
            if (!map->override_redirect && isMainWindowOf(map->window, pid))
                mapped = true;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("the connection to Xvfb broke");
    return mapped;
}

}  // namespace bench
