// Another X client that suspends the X server's screen saver for as long as it is
// connected (XScreenSaverSuspend), as a video player or an SDL program does.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;

namespace e2e {

class SaverSuspender {
public:
    // Connects to `display_name` and suspends the screen saver; nullptr and a reason when
    // it cannot.
    static std::unique_ptr<SaverSuspender> start(const std::string& display_name, std::string& error);
    // Disconnects, which lifts the suspension.
    ~SaverSuspender();
    SaverSuspender(const SaverSuspender&) = delete;
    SaverSuspender& operator=(const SaverSuspender&) = delete;

private:
    explicit SaverSuspender(_XDisplay* display) : m_display(display) {}
    _XDisplay* m_display;
};

}  // namespace e2e
