/*
 * Runs a one-window menu program inside a Scenario and finds its bar and pop-ups on the screen.
 * run_menu_window clears the shared record and gives the scenario the module and entry point;
 * during the run the entry point creates the window, stores its handles in the record and pumps
 * messages. The window procedure adds commands to the same record, which tests reach through
 * menu_window(). The functions that locate things ask the live runtime, so their answers hold only
 * while the program runs.
 */
#include "tests/support/menu_window.h"

#include "host/runtime.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_tracking.h"
#include "host/user/window_manager.h"
#include "tests/support/setup_run.h"
#include "tests/support/test_module.h"

namespace test {

namespace {

MenuWindow g_window;
// Style and place wait here for MenuTestMain, whose fixed WinMain signature has no room for them.
DWORD g_style = 0;
host::Rect g_place;

LRESULT CALLBACK MenuTestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_window.on_message) {
        // Any answer, even 0, ends the handling here: a WM_COMMAND answered by on_message is not
        // recorded, and a WM_DESTROY answered by it posts no quit message.
        if (std::optional<LRESULT> answer = g_window.on_message(hwnd, msg, wParam, lParam)) return *answer;
    }
    switch (msg) {
    case WM_COMMAND:
        g_window.commands.push_back(wParam);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so 0xF012 is recorded
        // as 0xF010 (SC_MOVE). The break lets DefWindowProc still carry the command out.
        g_window.sys_commands.push_back(static_cast<UINT>(wParam & 0xFFF0));
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The flat list holds a tree: the items after an MF_POPUP entry are its own, up to the one with
// MF_END, which closes that level. "&Help" carries MF_END as the last item of the bar, and
// "&About..." carries it as the last of its pop-up. An item added at the end of a level must take
// the flag over.
const MENUITEMTEMPLATE16 menu_items[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, idm_open, "&Open...\tCtrl+O"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_GRAYED, idm_print, "&Print Topic"},
    {MF_STRING | MF_END, idm_exit, "E&xit"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING | MF_CHECKED, idm_toolbar, "&Toolbar"},
    {MF_STRING, idm_status, "&Status Bar"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_GRAYED | MF_END, idm_zoom, "&Zoom"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, idm_about, "&About..."},
};
const MENUTEMPLATE16 menu_template = {menu_items, static_cast<int>(sizeof menu_items / sizeof menu_items[0])};
const RESOURCE16 resources[] = {{RT_MENU, "MENUTEST", &menu_template}, {nullptr, nullptr, nullptr}};
// Scenario keeps only a pointer to the definition, so the module has to outlive the run.
const TestModule module({TEST_EXPORT(MenuTestProc)}, resources, "menutest");

int PASCAL MenuTestMain(HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuTestProc;
    wc.hInstance = hinst;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszMenuName = "MenuTest";
    wc.lpszClassName = "MenuTest";
    // Exit codes 1 and 2 tell a failed set-up from a normal end, which gives the 0 passed to
    // PostQuitMessage.
    if (!RegisterClass(&wc)) return 1;
    g_window.hwnd = CreateWindow("MenuTest", "Menu Test", g_style, g_place.left, g_place.top, g_place.width(),
                                 g_place.height(), 0, 0, hinst, 0);
    if (!g_window.hwnd) return 2;
    // The handles are filled in only after CreateWindow returns, so on_message sees them as 0 for
    // messages sent during creation. The positions 0, 1 and 2 follow the order of the bar in
    // menu_items.
    g_window.bar = GetMenu(g_window.hwnd);
    g_window.file = GetSubMenu(g_window.bar, 0);
    g_window.view = GetSubMenu(g_window.bar, 1);
    g_window.help = GetSubMenu(g_window.bar, 2);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

MenuWindow& menu_window() { return g_window; }

void run_menu_window(Scenario& s, DWORD style, const host::Rect& place) {
    // This drops the old on_message too, which is why a test sets its own afterwards.
    g_window = {};
    g_style = style;
    g_place = place;
    s.set_module(module.definition());
    s.set_entry(MenuTestMain);
}

// Gives an empty rectangle when there is no run, no window or no such item.
host::Rect bar_item(Scenario& s, size_t index) {
    host::Runtime* rt = s.runtime();
    host::Window* w = rt ? rt->windows().get(g_window.hwnd) : nullptr;
    if (!w) return {};
    std::vector<host::Rect> items = host::menu_bar_items(*rt, *w);
    return index < items.size() ? items[index] : host::Rect{};
}

std::vector<HWND> open_popups(Scenario& s) {
    std::vector<HWND> out;
    host::WindowManager& wm = s.runtime()->windows();
    for (HWND t : wm.top_level()) {
        host::Window* w = wm.get(t);
        // "#32768" is the class name Windows gives its pop-up menus.
        if (w && w->visible() && w->cls && w->cls->name == "#32768") out.push_back(t);
    }
    return out;
}

host::Point popup_item(Scenario& s, HWND popup, size_t index) {
    std::vector<host::Rect> items = host::popup_item_rects(*s.runtime(), popup);
    if (index >= items.size()) {
        ADD_FAILURE() << "no item " << index << " in the pop-up";
        return {};
    }
    // For an item with left 100, top 40 and bottom 58 this gives (120, 49).
    return {items[index].left + 20, (items[index].top + items[index].bottom) / 2};
}

std::vector<host::InputEvent> click_events(host::Point p, int times) {
    using host::InputKind;
    // One move comes first, to put the pointer in place; times = 2 then gives five events in all.
    std::vector<host::InputEvent> out{{.kind = InputKind::MouseMove, .x = p.x, .y = p.y}};
    for (int i = 0; i < times; ++i) {
        out.push_back({.kind = InputKind::ButtonDown, .x = p.x, .y = p.y});
        out.push_back({.kind = InputKind::ButtonUp, .x = p.x, .y = p.y});
    }
    return out;
}

void click_when_reached(Scenario& s, std::function<host::Point()> where, int times) {
    // The wait below is queued at once, yet comes after the click, because the click's events go
    // to the head of the script when it gets here.
    input_when_reached(s, [where, times] { return click_events(where(), times); });
    s.script().wait(10);
}

void alt_with(Scenario& s, uint8_t vk, char ch) { s.script().key_down(VK_MENU).key(vk, ch).key_up(VK_MENU).wait(10); }

}  // namespace test
