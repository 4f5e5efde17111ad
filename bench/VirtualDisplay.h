#pragma once

#include <sys/types.h>

#include <string>

struct xcb_connection_t;

namespace bench {

// An X server of the benchmark's own (Xvfb), without a window manager, and a
// connection to it that hears every top-level window being mapped.
class VirtualDisplay {
public:
    // Throws std::runtime_error when Xvfb is missing or does not start.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }

    // Waits up to `timeoutMs` for the next events and takes them all: true
    // when among them an ordinary top-level window (not a dialog, not a popup)
    // of the process `pid` was mapped.
    bool mappedWindowOf(pid_t pid, int timeoutMs);

private:
    unsigned atom(const char* name);
    bool isMainWindowOf(unsigned window, pid_t pid);

    pid_t m_server = -1;
    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
    unsigned m_pidAtom = 0, m_typeAtom = 0, m_normalAtom = 0;
};

}  // namespace bench
