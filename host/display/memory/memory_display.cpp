#include "host/display/memory/memory_display.h"

#include <cstdio>
#include <cstdlib>

#include "host/display/memory/png.h"

namespace host {

MemoryDisplay::MemoryDisplay(Size screen, InputScript& script, int scale)
    : m_size(screen), m_scale(scale < 1 ? 1 : scale), m_script(script) {
    if (const char* dir = std::getenv("WIN16_MEMORY_FRAMES"); dir && *dir) m_frames_dir = dir;
}

bool MemoryDisplay::open(Presentation presentation, Size desktop, std::string& error) {
    if (!m_fail_reason.empty()) {
        error = m_fail_reason;
        return false;
    }
    m_presentation = presentation;
    if (presentation == Presentation::Windowed) m_size = desktop;
    m_cursor = m_script.start_cursor();
    m_pixels.assign(pixel_count(m_size.width, m_size.height), 0);
    m_open = true;
    m_open_count++;
    return true;
}

Surface MemoryDisplay::surface() {
    if (!m_open) return {};
    return Surface{m_pixels.data(), m_size.width, m_size.height, m_size.width};
}

void MemoryDisplay::present(std::span<const Rect> changed) {
    Rect screen{0, 0, m_size.width, m_size.height};
    PresentRecord record{m_clock.now_ms(), {}};
    for (const Rect& r : changed) {
        Rect c = r.intersect(screen);
        if (!c.empty()) record.rects.push_back(c);
    }
    if (record.rects.empty()) return;
    m_presents.push_back(std::move(record));
    if (!m_frames_dir.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.png", m_frame_number++);
        write_png(m_frames_dir + name, surface());
    }
    if (m_on_present) m_on_present();
}

void MemoryDisplay::exhausted() {
    uint64_t now = m_clock.now_ms();
    if (m_on_exhausted) {
        m_on_exhausted(now);
        return;
    }
    std::fprintf(stderr,
                 "memory display: the program is waiting for input at %llu ms, but its script has run out "
                 "(end the script with input that makes the program quit)\n",
                 static_cast<unsigned long long>(now));
    std::fflush(stderr);
    std::_Exit(3);
}

std::optional<InputEvent> MemoryDisplay::wait_event(std::optional<uint64_t> deadline) {
    auto& steps = m_script.steps();
    for (;;) {
        uint64_t now = m_clock.now_ms();
        if (steps.empty()) {
            if (deadline && *deadline <= now) return std::nullopt;  // only a look at what has arrived
            exhausted();
            // The handler chose to let the run go on: the program is asked to end, so the
            // test still sees how it closes.
            return InputEvent{InputKind::Quit};
        }
        InputScript::Step& step = steps.front();
        if (step.at > now) {
            // Input that arrives at a timer's deadline comes first.
            if (deadline && *deadline < step.at) {
                m_clock.advance_to(*deadline);
                return std::nullopt;
            }
            m_clock.advance_to(step.at);
        }
        // A check runs only when the program waits: a look at what has arrived (a deadline
        // already reached) would otherwise run it before the input just handed out has been
        // dealt with.
        if (step.is_call && deadline && *deadline <= now) return std::nullopt;
        InputScript::Step current = std::move(step);
        steps.pop_front();
        if (current.is_call) {
            current.call();
            // The program looks at its queue again, so what the call posted or ended is seen.
            return std::nullopt;
        }
        const InputEvent& ev = current.event;
        if (current.window_gone) m_lost = true;
        if (ev.kind == InputKind::ScreenResized) {
            // A new framebuffer of the new size, black, as a real display makes one.
            m_size = {ev.x, ev.y};
            m_pixels.assign(pixel_count(m_size.width, m_size.height), 0);
        }
        if (ev.kind == InputKind::MouseMove || ev.kind == InputKind::ButtonDown || ev.kind == InputKind::ButtonUp)
            m_cursor = {ev.x, ev.y};
        return ev;
    }
}

}  // namespace host
