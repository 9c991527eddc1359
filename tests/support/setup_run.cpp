/*
 * Finds dialogs and their controls in the running program and aims scripted input at them. Lookups
 * go by title through find_top to the window manager, and give empty results when there is no run.
 * click_item puts such a lookup inside input_when_reached, so that it happens when the script
 * arrives and not when the test queues it.
 */
#include "tests/support/setup_run.h"

#include <gtest/gtest.h>

#include <cctype>

#include "host/accounting.h"
#include "host/user/window_manager.h"

namespace test {

using host::InputEvent;
using host::InputKind;

HWND find_top(Scenario& s, const std::string& title) {
    if (!s.runtime()) return 0;
    host::WindowManager& wm = s.runtime()->windows();
    for (HWND t : wm.top_level()) {
        if (wm.get(t)->text == title) return t;
    }
    return 0;
}

host::Rect window_rect(Scenario& s, HWND hwnd) {
    host::Window* w = s.runtime() ? s.runtime()->windows().get(hwnd) : nullptr;
    return w ? w->rect : host::Rect{};
}

host::Rect item_rect(Scenario& s, const std::string& dialog_title, int id) {
    HWND dlg = find_top(s, dialog_title);
    return dlg ? window_rect(s, GetDlgItem(dlg, id)) : host::Rect{};
}

std::string item_text(Scenario& s, const std::string& dialog_title, int id) {
    // Zero-filled, so a missing dialog gives "". At most 127 characters fit before the terminator.
    char buffer[128] = {};
    if (HWND dlg = find_top(s, dialog_title)) GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
}

std::string box_text(Scenario& s, HWND box) {
    host::Window* w = s.runtime() ? s.runtime()->windows().get(box) : nullptr;
    if (!w) return "";
    for (HWND c : w->children) {
        host::Window* child = s.runtime()->windows().get(c);
        // A static without text, such as one that holds an icon, is passed over.
        if (child->cls && child->cls->name == "STATIC" && !child->text.empty()) return child->text;
    }
    return "";
}

void input_when_reached(Scenario& s, std::function<std::vector<InputEvent>()> make) {
    host::InputScript& script = s.script();
    // `make` is copied because it runs long after this function returns; whatever it refers to
    // must live until then.
    script.call([&script, make] {
        std::vector<InputEvent> events = make();
        // The call's own step is already taken off the script, so the head is what comes next.
        std::deque<host::InputScript::Step>& steps = script.steps();
        // Each step goes in at the head, so the events are taken last to first: up, down, move
        // leaves the script reading move, down, up.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            host::InputScript::Step step;
            step.at = 0;
            step.event = *it;
            steps.push_front(std::move(step));
        }
    });
}

void click_item(Scenario& s, const std::string& dialog_title, int id, int dx) {
    input_when_reached(s, [&s, dialog_title, id, dx]() -> std::vector<InputEvent> {
        host::Rect r = item_rect(s, dialog_title, id);
        // A missing control fails the test but adds no input, and the rest of the script goes on.
        if (r.empty()) {
            ADD_FAILURE() << "no control " << id << " in \"" << dialog_title << "\" to click";
            return {};
        }
        // For a control from 100 to 180, dx = -1 gives x = 140 and dx = 5 gives 105.
        int x = dx < 0 ? (r.left + r.right) / 2 : r.left + dx;
        int y = (r.top + r.bottom) / 2;
        InputEvent move{.kind = InputKind::MouseMove, .x = x, .y = y};
        InputEvent down{.kind = InputKind::ButtonDown, .x = x, .y = y};
        InputEvent up{.kind = InputKind::ButtonUp, .x = x, .y = y};
        return {move, down, up};
    });
}

void alt_key(Scenario& s, char letter) {
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // Virtual-key codes of letters are their capitals' ASCII codes, so 'p' is sent as key 0x50
    // with character 'p'.
    s.script().key_down(VK_MENU).key(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter))), lower);
    // A moment after, so that the next step happens with what the letter opened or closed
    // already on the screen.
    s.script().key_up(VK_MENU).wait(10);
}

std::string left_over(const Scenario& s) {
    const host::Accounting& a = s.at_program_end();
    std::string out;
    // Counts of zero are left out: two windows and one timer give "2 windows, 1 timers".
    auto add = [&](const char* what, int n) {
        if (n) out += std::string(out.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add("windows", a.windows);
    add("DCs", a.device_contexts);
    add("GDI objects", a.gdi_objects);
    add("procedure instances", a.proc_instances);
    add("timers", a.timers);
    return out;
}

}  // namespace test
