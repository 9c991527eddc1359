/*
 * Builds a list of timed input events and callbacks through chained calls. Each step is stamped
 * with a running script time that appending does not advance, so steps added without a wait
 * between them share one moment. The last scripted cursor position is kept too, and button events
 * take their coordinates from it.
 */
#include "host/display/memory/input_script.h"

#include <cctype>

#include "host/win16.h"

namespace host {

InputScript& InputScript::wait(uint64_t ms) {
    m_time += ms;
    return *this;
}

// A time already passed is ignored: with the script at 500, at(200) leaves it there and at(800)
// moves it to 800.
InputScript& InputScript::at(uint64_t ms) {
    if (ms > m_time) m_time = ms;
    return *this;
}

InputScript& InputScript::push(InputEvent ev) {
    Step s;
    s.at = m_time;
    s.event = ev;
    m_steps.push_back(std::move(s));
    return *this;
}

InputScript& InputScript::move_to(int x, int y) {
    m_x = x;
    m_y = y;
    InputEvent ev;
    ev.kind = InputKind::MouseMove;
    ev.x = x;
    ev.y = y;
    return push(ev);
}

// Relative to the last scripted position: after move_to(10, 20), move_by(5, -5) goes to (15, 15).
InputScript& InputScript::move_by(int dx, int dy) { return move_to(m_x + dx, m_y + dy); }

InputScript& InputScript::push_button(InputKind kind, MouseButton b) {
    InputEvent ev;
    ev.kind = kind;
    ev.button = b;
    ev.x = m_x;
    ev.y = m_y;
    return push(ev);
}

InputScript& InputScript::button_down(MouseButton b) { return push_button(InputKind::ButtonDown, b); }

InputScript& InputScript::button_up(MouseButton b) { return push_button(InputKind::ButtonUp, b); }

InputScript& InputScript::click(MouseButton b) { return button_down(b).button_up(b); }

InputScript& InputScript::key_down(uint8_t vk, char ch) {
    InputEvent ev;
    ev.kind = InputKind::KeyDown;
    ev.vk = vk;
    ev.ch = ch;
    return push(ev);
}

InputScript& InputScript::key_up(uint8_t vk) {
    InputEvent ev;
    ev.kind = InputKind::KeyUp;
    ev.vk = vk;
    return push(ev);
}

InputScript& InputScript::key(uint8_t vk, char ch) { return key_down(vk, ch).key_up(vk); }

InputScript& InputScript::type(const std::string& text) {
    for (char c : text) {
        // The character functions are undefined for negative values, which a plain char above 127
        // may have.
        unsigned char u = static_cast<unsigned char>(c);
        bool shifted = std::isupper(u) != 0;
        // Letters and digits have their uppercase ASCII code as virtual key, so 'a' and 'A' both
        // give 0x41 and differ in the shift and the character. Punctuation gets 0xFF and is told
        // apart by its character alone.
        uint8_t vk = std::isalnum(u) ? static_cast<uint8_t>(std::toupper(u)) : (c == ' ' ? VK_SPACE : 0xFF);
        if (shifted) key_down(VK_SHIFT);
        key(vk, c);
        if (shifted) key_up(VK_SHIFT);
    }
    return *this;
}

InputScript& InputScript::focus_lost() {
    InputEvent ev;
    ev.kind = InputKind::FocusLost;
    return push(ev);
}

InputScript& InputScript::focus_gained() {
    InputEvent ev;
    ev.kind = InputKind::FocusGained;
    return push(ev);
}

InputScript& InputScript::screen_lost() {
    InputEvent ev;
    ev.kind = InputKind::ScreenLost;
    return push(ev);
}

InputScript& InputScript::resize(int width, int height) {
    InputEvent ev;
    ev.kind = InputKind::ScreenResized;
    ev.x = width;
    ev.y = height;
    return push(ev);
}

InputScript& InputScript::window_gone() {
    quit();
    // Marks the Quit step just appended, so quit() has to run first.
    m_steps.back().window_gone = true;
    return *this;
}

InputScript& InputScript::quit() {
    InputEvent ev;
    ev.kind = InputKind::Quit;
    return push(ev);
}

InputScript& InputScript::call(std::function<void()> fn) {
    Step s;
    s.at = m_time;
    // Tells this step from an input event, as its event is left unfilled.
    s.is_call = true;
    s.call = std::move(fn);
    m_steps.push_back(std::move(s));
    return *this;
}

}  // namespace host
