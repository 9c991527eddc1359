// Where the idle time comes from: the display server's own idle signal, X11's or the
// Wayland compositor's. The service waits on the source's descriptor with everything else
// and lets it say when the desktop went idle and when input came back.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host::idle {

enum class IdleEvent {
    Idle,    // the delay has passed without input, or someone asked for the saver now
    Active,  // input came after an Idle
};

class IdleSource {
public:
    virtual ~IdleSource() = default;
    // The descriptor to wait on for reading.
    virtual int fd() const = 0;
    // Sends what is queued before the service waits; false when the connection is lost.
    virtual bool flush() = 0;
    // Reads what arrived; false when the connection is lost.
    virtual bool dispatch(std::vector<IdleEvent>& events) = 0;
    // How many seconds without input make the desktop idle; 0 when no saver is to start,
    // which gives the display server back the settings it had before.
    virtual void set_timeout(int seconds) = 0;
    // What it listens to, for the verbose lines.
    virtual std::string describe() const = 0;
};

// The X server's screen-saver extension on $DISPLAY; nullptr with the reason in `error`.
std::unique_ptr<IdleSource> open_x11_idle(std::string& error);
// The compositor's idle protocol on $WAYLAND_DISPLAY; nullptr with the reason in `error`.
std::unique_ptr<IdleSource> open_wayland_idle(std::string& error);

}  // namespace host::idle
