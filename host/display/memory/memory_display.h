// The memory display, for tests: a framebuffer in ordinary memory, a virtual clock and a
// script of input. Waiting jumps the clock to the next scripted step or timer deadline, so
// a test runs hours of animation exactly and in moments. Pixels, presents and the cursor
// can be read back. A program still waiting after its script has run out fails the test
// with a clear message instead of hanging.
//
// With WIN16_MEMORY_FRAMES set to a folder, every present is also written there as a
// numbered PNG: a cheap window into a headless run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/display/display.h"
#include "host/display/memory/input_script.h"

namespace host {

class MemoryDisplay final : public Display {
public:
    struct PresentRecord {
        uint64_t at;
        std::vector<Rect> rects;
    };

    // `scale` is the factor the display reports (Display::scale), as a high-DPI desktop would.
    MemoryDisplay(Size screen, InputScript& script, int scale = 1);

    bool open(Presentation presentation, Size desktop, std::string& error) override;
    Size screen_size() const override { return m_size; }
    int scale() const override { return m_scale; }
    Surface surface() override;
    void present(std::span<const Rect> changed) override;
    std::optional<InputEvent> wait_event(std::optional<uint64_t> deadline_ms) override;
    Point cursor_pos() const override { return m_cursor; }
    void set_cursor_visible(bool visible) override { m_cursor_visible = visible; }
    void set_input_grab(bool grab) override { m_grab = grab; }
    // Silent: the bell is only recorded, at the time it rang.
    void bell() override { m_bells.push_back(m_clock.now_ms()); }
    Clock& clock() override { return m_clock; }
    bool lost() const override { return m_lost; }

    // Makes open() fail, as a machine without a display does.
    void fail_open(std::string reason) { m_fail_reason = std::move(reason); }
    int open_count() const { return m_open_count; }
    Presentation presentation() const { return m_presentation; }
    bool cursor_visible() const { return m_cursor_visible; }
    bool input_grabbed() const { return m_grab; }
    uint32_t pixel(int x, int y) const { return m_pixels[pixel_offset(x, y, m_size.width)]; }
    const std::vector<uint32_t>& pixels() const { return m_pixels; }
    const std::vector<PresentRecord>& presents() const { return m_presents; }
    const std::vector<uint64_t>& bells() const { return m_bells; }
    // Called after every present, with the display's state as the program left it.
    void on_present(std::function<void()> fn) { m_on_present = std::move(fn); }
    // Called instead of failing the process when the program waits after the script ran
    // out; the program then gets the desktop's quit request.
    void on_script_exhausted(std::function<void(uint64_t now)> fn) { m_on_exhausted = std::move(fn); }
    uint64_t now() const { return m_clock.time(); }

private:
    void exhausted();

    Size m_size;
    int m_scale = 1;
    InputScript& m_script;
    VirtualClock m_clock;
    std::vector<uint32_t> m_pixels;
    Point m_cursor;
    bool m_cursor_visible = true;
    bool m_grab = false;
    bool m_open = false;
    bool m_lost = false;
    int m_open_count = 0;
    Presentation m_presentation = Presentation::FullScreen;
    std::string m_fail_reason;
    std::vector<PresentRecord> m_presents;
    std::vector<uint64_t> m_bells;
    std::function<void()> m_on_present;
    std::function<void(uint64_t)> m_on_exhausted;
    std::string m_frames_dir;
    int m_frame_number = 0;
};

}  // namespace host
