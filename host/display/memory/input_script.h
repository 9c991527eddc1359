// A script of input for the memory display: events at points of virtual time, and checks
// to run when the program has reached a moment. Built step by step:
//   script.wait(1100).call([&] { ... }).move_by(40, 0);
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "host/display/display.h"

namespace host {

class InputScript {
public:
    struct Step {
        uint64_t at = 0;
        bool is_call = false;
        bool window_gone = false;  // the display's window is destroyed; `event` is its Quit
        InputEvent event;
        std::function<void()> call;
    };

    // Moves the script's time forward; later steps happen after the wait.
    InputScript& wait(uint64_t ms);
    // Sets the script's time to an absolute moment (never backwards).
    InputScript& at(uint64_t ms);
    uint64_t time() const { return m_time; }

    InputScript& move_to(int x, int y);
    InputScript& move_by(int dx, int dy);
    InputScript& button_down(MouseButton b);
    InputScript& button_up(MouseButton b);
    InputScript& click(MouseButton b = MouseButton::Left);
    InputScript& key_down(uint8_t vk, char ch = 0);
    InputScript& key_up(uint8_t vk);
    // A key pressed and released; `ch` is the character it types, if any.
    InputScript& key(uint8_t vk, char ch = 0);
    // Each character typed with its key (letters, digits, space and basic punctuation).
    InputScript& type(const std::string& text);
    InputScript& focus_lost();
    InputScript& focus_gained();
    // The display lost what the framebuffer showed, and the screen is to be painted again.
    InputScript& screen_lost();
    // The window the display draws into changes its size to `width` x `height`.
    InputScript& resize(int width, int height);
    // The window the display draws into is destroyed.
    InputScript& window_gone();
    InputScript& quit();
    // Runs `fn` when the program next waits at or after this moment.
    InputScript& call(std::function<void()> fn);

    // Where the cursor is when the program starts; later moves go on from there.
    InputScript& start_cursor_at(int x, int y) {
        m_x = x;
        m_y = y;
        m_start = {x, y};
        return *this;
    }
    Point start_cursor() const { return m_start; }

    std::deque<Step>& steps() { return m_steps; }

private:
    InputScript& push(InputEvent ev);
    InputScript& push_button(InputKind kind, MouseButton b);

    std::deque<Step> m_steps;
    uint64_t m_time = 0;
    int m_x = 0;
    int m_y = 0;
    Point m_start;
};

}  // namespace host
