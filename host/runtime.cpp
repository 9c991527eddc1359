#include "host/runtime.h"

#include <algorithm>
#include <vector>

#include "host/farptr.h"
#include "host/gdi/gdi.h"
#include "host/kernel/diag.h"
#include "host/kernel/instance_lock.h"
#include "host/kernel/procinst.h"
#include "host/kernel/program.h"
#include "host/kernel/windir.h"
#include "host/user/controls/controls.h"
#include "host/user/dialog.h"
#include "host/user/queue.h"
#include "host/user/menu_tracking.h"
#include "host/user/timers.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

Runtime* g_current = nullptr;

// The instance handles handed to WinMain. A second copy is told only that another one
// runs; its data cannot be reached from here, so the value is a token.
constexpr HINSTANCE this_instance = 0x0F01;
constexpr HINSTANCE other_instance = 0x0F05;

// More rectangles than this are merged into their bounding box before a present.
constexpr size_t max_dirty_rects = 16;

}  // namespace

Runtime* current_runtime() { return g_current; }

Runtime::Runtime(Display& display, Presentation presentation, Size desktop)
    : m_display(display),
      m_presentation(presentation),
      m_desktop(desktop),
      m_module(*linked_program().lpModule),
      m_resources(linked_program().lpModule->lpResources),
      m_entry(linked_program().lpfnWinMain) {
    m_far_pointers = std::make_unique<FarPointers>();
    m_proc_instances = std::make_unique<ProcInstances>(m_counts);
    m_windows = std::make_unique<WindowManager>(*this);
    m_queue = std::make_unique<MessageQueue>(*this);
    m_timers = std::make_unique<TimerList>(m_counts);
    m_gdi = std::make_unique<Gdi>(*this, m_counts);
    register_control_classes(*m_windows);
    register_dialog_class(*m_windows);
    register_menu_class(*m_windows);
    m_windows->set_focus_observer([this](HWND focus) { on_focus_changed(*this, focus); });
    g_current = this;
    set_running_module(&m_module);
    set_current_gdi(m_gdi.get());
    set_running_proc_instances(m_proc_instances.get());
    set_running_task_state(&m_task);
}

Runtime::~Runtime() {
    // Windows the program left behind go now, while the runtime can still deliver their
    // last messages.
    std::vector<HWND> tops = m_windows->top_level();
    for (HWND t : tops) m_windows->destroy(t);
    if (g_current == this) {
        g_current = nullptr;
        set_running_module(nullptr);
        set_current_gdi(nullptr);
        set_running_proc_instances(nullptr);
        set_running_task_state(nullptr);
    }
}

void Runtime::set_program(const PROGRAM16& program) {
    set_module(*program.lpModule);
    m_entry = program.lpfnWinMain;
}

int Runtime::run_program(const std::string& tail) {
    if (!m_entry) {
        report("there is no program to run");
        return 1;
    }
    // The lock is what keeps a second copy out. One that cannot be taken (a Windows directory
    // the user may not write) would let any number of copies run, so the start is refused.
    std::string error;
    InstanceLock lock;
    const std::filesystem::path lock_file = InstanceLock::file(windows_directory());
    if (!ensure_windows_directory(error)) {
        report("not started: the instance lock " + lock_file.string() + " cannot be made: " + error);
        return 1;
    }
    // A program in another program's window is one of several that may draw at once (a
    // framework's preview beside its full screen): it takes no instance lock.
    const bool in_window = m_presentation == Presentation::InWindow;
    const bool other_running = !in_window && !lock.acquire(windows_directory(), error);
    if (other_running && !error.empty()) {
        report("not started: the instance lock cannot be taken: " + error);
        return 1;
    }
    m_instance = this_instance;
    std::vector<char> command_tail(tail.begin(), tail.end());
    command_tail.push_back('\0');
    int code = m_entry(m_instance, other_running ? other_instance : 0, command_tail.data(), SW_SHOWNORMAL);
    // A program refuses to run beside itself by ending at once when told of another copy;
    // the reason, which the program does not give, is said here.
    if (other_running && code != 0) report("ended: another instance is running and holds " + lock_file.string());
    // The program's counts: what the host's own windows hold is not the program's.
    Accounting host = m_windows->held_by_host_windows();
    m_at_program_end = m_counts;
    m_at_program_end.windows -= host.windows;
    m_at_program_end.timers -= host.timers;
    m_at_program_end.gdi_objects -= host.gdi_objects;
    lock.release();
    end_program_task();
    run_host_windows();
    // A program that asked for the screen and could not have it has failed, whatever it
    // answers (a setup dialog that could not be made returns as if cancelled).
    // So has one whose display went away under it.
    return m_open_state == OpenState::Failed || (display_open() && m_display.lost()) ? 1 : code;
}

void Runtime::end_program_task() {
    // As when a Windows task ends: its windows and timers go with it, and its quit message
    // is not left for whoever takes messages next.
    m_windows->destroy_program_windows();
    m_timers->kill_all(0);
    m_queue->discard_quit();
}

void Runtime::run_host_windows() {
    while (m_windows->has_host_windows()) {
        MSG msg{};
        if (!m_queue->get(msg, 0, 0, 0, true, true) || msg.message == WM_QUIT) return;
        m_queue->translate(msg);
        DispatchMessage(&msg);
    }
}

Display* Runtime::display() {
    if (m_open_state == OpenState::NotTried) {
        std::string error;
        if (m_display.open(m_presentation, m_desktop, error)) {
            m_open_state = OpenState::Open;
            if (!m_cursor) m_display.set_cursor_visible(false);
            Size s = m_screen = m_display.screen_size();
            // The display opens black; a desktop of another colour is painted now.
            if (m_windows->desktop_color() != 0) m_gdi->fill_screen({0, 0, s.width, s.height}, m_windows->desktop_color());
        } else {
            m_open_state = OpenState::Failed;
            report(error.empty() ? "no display could be opened" : error);
        }
    }
    return m_open_state == OpenState::Open ? &m_display : nullptr;
}

void Runtime::screen_resized() {
    if (!display_open()) return;
    const Size from = m_screen;
    const Size to = m_screen = m_display.screen_size();
    m_gdi->fill_screen({0, 0, to.width, to.height}, m_windows->desktop_color());
    m_windows->screen_resized(from, to);
}

int Runtime::scale() {
    Display* d = display();
    return d ? std::max(1, d->scale()) : 1;
}

Surface Runtime::surface() {
    Display* d = display();
    return d ? d->surface() : Surface{};
}

Size Runtime::screen_size() {
    Display* d = display();
    return d ? d->screen_size() : Size{};
}

void Runtime::set_desktop_held(bool held) {
    m_desktop_held = held;
    // In another program's window the desktop is that program's to hold, and to lock.
    if (held && m_presentation == Presentation::InWindow && !m_told_not_held) {
        m_told_not_held = true;
        report("drawing in another program's window, which keeps the session locked itself: this program's own "
               "password lock is not asked for");
    }
    if (m_open_state != OpenState::Failed) m_display.set_input_grab(held);
}

void Runtime::mark_dirty(const Rect& r) {
    for (Rect& d : m_dirty) {
        Rect u = d.unite(r);
        // Merge when the union wastes nothing: bands stacked on one another become one.
        if (u.area() <= d.area() + r.area() - d.intersect(r).area()) {
            d = u;
            return;
        }
    }
    if (m_dirty.size() >= max_dirty_rects) {
        Rect all = r;
        for (const Rect& d : m_dirty) all = all.unite(d);
        m_dirty.assign(1, all);
        return;
    }
    m_dirty.push_back(r);
}

void Runtime::present_dirty() {
    if (m_dirty.empty() || m_open_state != OpenState::Open) return;
    m_display.present(m_dirty);
    m_dirty.clear();
}

HCURSOR Runtime::set_cursor(HCURSOR cursor) {
    HCURSOR old = m_cursor;
    m_cursor = cursor;
    if (display_open() && (old == 0) != (cursor == 0)) m_display.set_cursor_visible(cursor != 0);
    return old;
}

LRESULT Runtime::call_window_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    if (m_hook) m_hook(hwnd, msg, wParam, lParam);
    return proc(hwnd, msg, wParam, lParam);
}

}  // namespace host
