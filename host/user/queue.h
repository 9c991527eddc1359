// The message queue of the one task, taken in the Windows order: posted messages first,
// then input, then the quit message, then the mouse move made when windows appear, then
// WM_PAINT, and WM_TIMER last. Paint, timer and the synthetic move are made on demand, only
// when nothing else is waiting. When the queue is empty the loop blocks in the display
// until the next input or timer deadline: it never polls.
#pragma once

#include <cstdint>
#include <deque>

#include "host/display/display.h"
#include "host/win16.h"

namespace host {

class Runtime;

class MessageQueue {
public:
    explicit MessageQueue(Runtime& runtime);

    // GetMessage and PeekMessage: the next message for `hwnd` (0: any window of the task)
    // in the range lo..hi (0..0: any); the quit message ignores the window
    // filter but not the range, so a loop that drops queued input never drops it.
    bool get(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove, bool wait);
    bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void post_quit(int code);
    // Drops a quit message not yet taken (the task that posted it has ended).
    void discard_quit() { m_quit = false; }
    // Blocks until something is waiting (WaitMessage).
    void wait_for_message();
    // TranslateMessage: a key that types a character posts WM_CHAR (WM_SYSCHAR with Alt).
    bool translate(const MSG& msg);

    void request_synthetic_move() { m_synthetic_move = true; }
    // Drops what is queued for a window being destroyed.
    void forget_window(HWND hwnd);

    // The key as of the input messages taken so far (GetKeyState), not as of the latest
    // event: a Shift released after Tab was typed still counts while the Tab is handled.
    bool key_down_for_message(uint8_t vk) const { return (m_message_keys[vk] & 0x80) != 0; }

private:
    struct InputMessage {
        MSG msg;
        char ch;
    };

    void pump();
    void block(HWND hwnd, UINT lo, UINT hi);
    void handle_input(const InputEvent& ev);
    void queue_mouse(const InputEvent& ev);
    void queue_key(const InputEvent& ev);
    bool take_posted(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove);
    bool still_deliverable(MSG& m) const;
    bool take_input(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove);
    bool take_synthetic_move(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove);
    bool take_paint(MSG& out, HWND hwnd, UINT lo, UINT hi);
    bool find_paint(HWND w, HWND filter, MSG& out);
    // Settles where a mouse message goes (WM_NCHITTEST) and lets that window set the cursor
    // (WM_SETCURSOR); false when no window takes it.
    bool route_mouse_message(MSG& msg);
    // Turns a mouse message outside the client area into its WM_NC* form.
    void to_nonclient(MSG& msg, int hit);
    // Whether `msg` is the second press of a double click after `last`: the same message on
    // the same window, soon enough and near enough.
    bool second_press(const MSG& last, const MSG& msg) const;
    void client_double_click(MSG& msg);
    WPARAM mouse_key_state() const;
    MSG make_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const;
    POINT cursor_point() const;

    Runtime& m_runtime;
    std::deque<MSG> m_posted;
    std::deque<InputMessage> m_input;
    bool m_quit = false;
    int m_quit_code = 0;
    bool m_synthetic_move = false;
    MSG m_last_nc_press{};  // for telling a double click on the frame
    MSG m_last_client_press{};  // and one in a client area
    bool key_down(uint8_t vk) const { return (m_keys[vk] & 0x80) != 0; }

    uint8_t m_keys[256] = {};          // as the events arrive
    uint8_t m_message_keys[256] = {};  // as the messages are taken
    uint8_t m_last_vk = 0;
    char m_last_char = 0;
};

}  // namespace host
