// The running host: one screen on one display, the window manager, the message queue, the
// timers and GDI, and the program's state that Windows keeps per task: its far pointers,
// procedure instances, cursor and the counts of what it holds. Everything runs on the
// program's one thread; the win16.h functions reach the runtime through current_runtime(),
// the one process-wide pointer, and pass it on from there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/accounting.h"
#include "host/display/display.h"
#include "host/gdi/screen.h"
#include "host/geometry.h"
#include "host/kernel/module.h"
#include "host/kernel/task_state.h"
#include "host/win16.h"

namespace host {

class WindowManager;
class MessageQueue;
class TimerList;
class Gdi;
class FarPointers;
class ProcInstances;

// The one cursor shape the host has, as LoadCursor gives it.
constexpr HCURSOR arrow_cursor = 0x7F00;

// Called for every message a window procedure receives, sent or dispatched, before the
// procedure runs: the tests' message spy.
using MessageHook = std::function<void(HWND, UINT, WPARAM, LPARAM)>;

// The runtime is the screen GDI draws on (host/gdi/screen.h).
class Runtime final : public GdiScreen {
public:
    // The display is opened on first need, with `presentation`; Windowed shows a desktop of
    // `desktop` pixels.
    Runtime(Display& display, Presentation presentation, Size desktop = {640, 480});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs the program: takes the single-instance lock in the Windows directory, calls
    // WinMain with the command tail, and gives its result as the exit code. When WinMain
    // returns, the program's task ends at once: the lock is released, the program's
    // windows and window-less timers go, and a quit it left in the queue is dropped. If
    // host-owned windows are open (WindowManager::adopt_host_window), their messages are
    // delivered until the last of them is closed, and only then does this return.
    int run_program(const std::string& tail);

    // Runs this program: its module (as set_module gives it) and its entry point. A runtime
    // starts with the program the executable registered (RegisterProgram), if it holds one.
    void set_program(const PROGRAM16& program);

    // The program's entry point, which a test may replace with its own.
    using ProgramEntry = WINMAINPROC;
    void set_entry(ProgramEntry entry) { m_entry = entry; }

    // The display, opened on first use; nullptr when it cannot be opened (reported once).
    Display* display();
    bool display_open() const { return m_open_state == OpenState::Open; }
    Size screen_size();
    // The display's screen has taken a new size: the new framebuffer gets the desktop's
    // colour, and the windows follow (WindowManager::screen_resized).
    void screen_resized();
    // The display's scale (Display::scale), 1 when it cannot be opened.
    int scale() override;
    // The display's framebuffer, opening it on first need; no pixels when it cannot be.
    Surface surface() override;
    // The screen's size if the display is open, without opening it.
    Size open_screen_size() const { return display_open() ? m_display.screen_size() : Size{}; }
    Clock& clock() { return m_display.clock(); }
    // True when the host's screen is the real screen, with no desktop of our own to show.
    bool desktop_is_screen() const { return m_presentation != Presentation::Windowed; }

    WindowManager& windows() { return *m_windows; }
    MessageQueue& queue() { return *m_queue; }
    TimerList& timers() { return *m_timers; }
    Gdi& gdi() { return *m_gdi; }
    FarPointers& far_pointers() { return *m_far_pointers; }
    ProcInstances& proc_instances() { return *m_proc_instances; }

    // What the program holds now, and what it held when its WinMain returned, before the
    // runtime destroyed what it left and leaving out what host-owned windows hold (the
    // tests' leak checks read the latter).
    Accounting& accounting() { return m_counts; }
    const Accounting& at_program_end() const { return m_at_program_end; }

    // SetCursor: the cursor this runtime shows (0: hidden); gives the one before. The
    // display is told whenever it changes between hidden and shown, and when it opens.
    HCURSOR set_cursor(HCURSOR cursor);

    // Holds the desktop's input and the top of its screen for the program, or gives them back
    // (Display::set_input_grab); asked for before the display opens, it holds from the start.
    void set_desktop_held(bool held);
    bool desktop_held() const { return m_desktop_held; }

    // Records a changed part of the screen; the display shows it before the loop blocks.
    void mark_dirty(const Rect& r) override;
    void present_dirty();

    void set_message_hook(MessageHook hook) { m_hook = std::move(hook); }
    // The one place a window procedure is called from.
    LRESULT call_window_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance() const { return m_instance; }

    // The module the runtime runs: the program's unless a test declares its own, with the
    // exports its procedures are handed over as. Its name names the Windows directory, the
    // lock and the window.
    const Module& module() const { return m_module; }
    void set_module(const MODULEDEF16& definition) {
        m_module = Module(definition);
        m_resources = definition.lpResources;
    }

    // What one part of the host keeps for this runtime's program alone (the help engine's
    // session, say; host/kernel/task_state.h): made empty on first use and gone with the
    // runtime, after its windows, whose last messages may still need it. A runtime made
    // later never sees it, even one made at the same address.
    template <class T>
    T& local() {
        return m_task.get<T>();
    }

    // The module's resource directory (the module's own unless a test gives another).
    const RESOURCE16* resources() const { return m_resources; }
    void set_resources(const RESOURCE16* resources) { m_resources = resources; }

private:
    void end_program_task();
    void run_host_windows();

    enum class OpenState { NotTried, Open, Failed };

    Display& m_display;
    Presentation m_presentation;
    Size m_screen;  // the screen's size as the windows were last laid out for it
    bool m_told_not_held = false;
    Size m_desktop;
    OpenState m_open_state = OpenState::NotTried;
    Accounting m_counts;
    Accounting m_at_program_end;
    TaskState m_task;
    HCURSOR m_cursor = arrow_cursor;
    std::unique_ptr<FarPointers> m_far_pointers;
    std::unique_ptr<ProcInstances> m_proc_instances;
    bool m_desktop_held = false;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<MessageQueue> m_queue;
    std::unique_ptr<TimerList> m_timers;
    std::unique_ptr<Gdi> m_gdi;
    std::vector<Rect> m_dirty;
    MessageHook m_hook;
    HINSTANCE m_instance = 0;
    Module m_module;
    const RESOURCE16* m_resources;
    ProgramEntry m_entry;
};

// The runtime the program is running on, or nullptr outside a run.
Runtime* current_runtime();

}  // namespace host
