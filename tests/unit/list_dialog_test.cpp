// A list box and drop-down combo boxes in a dialog made from a template, driven by keys and
// the mouse on the memory display: what the dialog hears (the notifications of what the user
// did, in order), where the selection ends, and that the dialog manager leaves the keys the
// controls take (Enter and Esc belong to an open list). The dropped list is a popup above
// the dialog that never takes the activation and closes when the dialog loses it. Golden
// images of the controls, closed and dropped, at scale factors 1 and 2.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::MouseButton;
using host::Rect;

// These ids name the controls in the template and come back as wParam in WM_COMMAND, which is how
// note() knows who sent a code.
constexpr int id_list = 30;
constexpr int id_combo = 31;
constexpr int id_greyed = 32;

// The order is the tab order: the list box comes first and starts with the focus, so one Tab gives
// LBN_KILLFOCUS and then CBN_SETFOCUS. A combo box's height here takes in its dropped list, so the
// 84 units are mostly list and not field.
const DLGITEMTEMPLATE16 items[] = {
    {id_list, "LISTBOX", "", 4, 4, 60, 44, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {id_combo, "COMBOBOX", "", 70, 4, 64, 84, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {id_greyed, "COMBOBOX", "", 70, 22, 64, 40, CBS_DROPDOWNLIST | WS_DISABLED | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {IDOK, "BUTTON", "OK", 70, 56, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {IDCANCEL, "BUTTON", "Cancel", 104, 56, 32, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
// The last number is the count of entries in items and must be changed along with that array.
const DLGTEMPLATE16 dialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN, 0, 0, 140, 74, "Lists",
                              8, "MS Sans Serif", items, 5};
// "LISTS" is the name DialogBox is called with, and the zero entry ends the table.
const RESOURCE16 resources[] = {{RT_DIALOG, "LISTS", &dialog}, {0, 0, 0}};

// Added out of order so that LBS_SORT has work to do. The tests' indices are the sorted ones:
// Cherry is added first but is item 3. Two names start with A, which the repeated-letter case
// needs.
const char* const fruit[] = {"Cherry", "apple", "Banana", "date", "Elder", "fig", "grape", "Apricot"};
// Sorted: apple, Apricot, Banana, Cherry, date, Elder, fig, grape.
const char* const savers[] = {"(None)", "Marquee", "Mystify", "Starfield"};

// Where the dialog procedure logs, as it is given no pointer of its own. It points into the
// Outcome of the current run() and is null otherwise, in which case nothing is logged; golden()
// relies on that.
std::vector<std::string>* g_notes = nullptr;

// Turns a notification into a readable name. The id has to be looked at first because the same
// number means different things: code 4 is SETFOCUS from the list box but KILLFOCUS from the combo
// box. A code past the end of its table, or one from the disabled combo box, comes out as numbers
// such as "32:3", so an unexpected notification still shows up in a failed comparison.
std::string note(WPARAM id, WORD code) {
    static const char* const list_codes[] = {"", "SELCHANGE", "DBLCLK", "SELCANCEL", "SETFOCUS", "KILLFOCUS"};
    static const char* const combo_codes[] = {"", "SELCHANGE", "DBLCLK", "SETFOCUS", "KILLFOCUS", "EDITCHANGE",
                                              "EDITUPDATE", "DROPDOWN", "CLOSEUP", "SELENDOK", "SELENDCANCEL"};
    if (id == IDOK || id == IDCANCEL) return id == IDOK ? "IDOK" : "IDCANCEL";
    if (id == id_list && code < 6) return std::string("LBN_") + list_codes[code];
    if (id == id_combo && code < 11) return std::string("CBN_") + combo_codes[code];
    return std::to_string(id) + ":" + std::to_string(code);
}

// Fills the controls when the dialog starts and afterwards only logs. Since it never calls
// EndDialog, Enter and Esc can be seen as IDOK and IDCANCEL while the dialog stays up to be
// questioned.
BOOL CALLBACK ListsProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* f : fruit) SendDlgItemMessage(hDlg, id_list, LB_ADDSTRING, 0, FARPTR(f));
        for (int c : {id_combo, id_greyed}) {
            for (const char* s : savers) SendDlgItemMessage(hDlg, c, CB_ADDSTRING, 0, FARPTR(s));
            // The working combo box starts at "(None)" and the disabled one at "Mystify". The
            // closed-combo cases count their steps from that 0.
            SendDlgItemMessage(hDlg, c, CB_SETCURSEL, c == id_combo ? 0 : 2, 0);
        }
        // TRUE lets the dialog manager give the focus to the first tab stop, the list box.
        return TRUE;
    // In 16-bit Windows the id is the whole of wParam and the notification code is the high word
    // of lParam.
    case WM_COMMAND:
        // The buttons are noted, not obeyed: each case ends the dialog itself.
        if (g_notes) g_notes->push_back(note(wParam, HIWORD(lParam)));
        return TRUE;
    default:
        return FALSE;
    }
}

// Carries the dialog procedure and the template to the runtime. Each run() and golden() sets its
// definition on a fresh runtime before calling DialogBox.
const test::TestModule module({TEST_EXPORT(ListsProc)}, resources);

Rect window_rect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right, r.bottom};
}

// Where things are on the screen, measured once from the dialog itself.
struct Layout {
    // The tests aim the mouse with these rectangles, so they have to be in screen coordinates.
    Rect list;   // the list box's client area
    Rect combo;  // the combo box's field
    Rect dropped;  // its list, when open
    Rect greyed;  // the disabled combo box's field
    int item = 0;  // a list item's height
    int combo_item = 0;
    int page = 0;  // the list box's whole items
};

// What the dialog looked like at the end of a script. The selections start at -99 because -1 is a
// real answer, "nothing selected"; a -99 in a failure means the closing step never ran.
struct Outcome {
    std::vector<std::string> notes;
    int list_sel = -99, list_top = -99, combo_sel = -99;
    std::string combo_text;
    bool dropped = false;
    HWND focus = 0, dlg = 0, active = 0, combo = 0;
    bool popup_shown = false;      // a dropped list is on the screen
    bool popup_on_top = false;     // it is the topmost window
    bool popup_clear_of_dialog = false;  // it reaches below the dialog's bottom edge
};

// Finds the open list by its owner and class among the top-level windows, since it is not a child
// of the dialog. A hidden list is passed over, so 0 means that none is on the screen.
HWND dropped_popup(host::Runtime& rt, HWND dlg) {
    for (HWND t : rt.windows().top_level()) {
        host::Window* w = rt.windows().get(t);
        if (w && w->owner == dlg && w->cls && w->cls->name == "ComboLBox" && w->visible()) return t;
    }
    return 0;
}

// Runs the dialog: `act` scripts the input from t = 100 (after the log is cleared), and
// `look`, if given, runs at the end with the dialog still up.
Outcome run(const std::function<void(InputScript&)>& act, const std::function<void(HWND)>& look = nullptr,
            Layout* layout = nullptr) {
    // Each run has its own script, display and runtime, so no selection, focus or capture carries
    // over to the next case. The scripted calls run while DialogBox is pumping messages further
    // down, which is why they can capture these locals by reference.
    InputScript script;
    host::MemoryDisplay display({640, 480}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(module.definition());
    Outcome out;
    g_notes = &out.notes;
    // Throws away what was logged while the dialog was opening, so the notes hold only what the
    // case itself caused.
    script.at(50).call([&] { out.notes.clear(); });
    script.at(100);
    act(script);
    // Placed 50 after the last step of `act`, however long that was, so the input has been handled
    // before the state is read. It has to be read here, since the windows are gone once DialogBox
    // returns.
    script.wait(50).call([&] {
        HWND dlg = GetActiveWindow();
        // Comes before the readings below, so what `look` does to the controls shows in the
        // Outcome.
        if (look) look(dlg);
        out.dlg = dlg;
        out.active = runtime.windows().active();
        out.focus = GetFocus();
        out.combo = GetDlgItem(dlg, id_combo);
        out.list_sel = static_cast<int>(SendDlgItemMessage(dlg, id_list, LB_GETCURSEL, 0, 0));
        out.list_top = static_cast<int>(SendDlgItemMessage(dlg, id_list, LB_GETTOPINDEX, 0, 0));
        out.combo_sel = static_cast<int>(SendDlgItemMessage(dlg, id_combo, CB_GETCURSEL, 0, 0));
        out.dropped = SendDlgItemMessage(dlg, id_combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        char text[40] = {};
        GetDlgItemText(dlg, id_combo, text, sizeof text);
        out.combo_text = text;
        if (HWND popup = dropped_popup(runtime, dlg)) {
            out.popup_shown = true;
            // The front of the top-level list is the topmost window.
            out.popup_on_top = runtime.windows().top_level().front() == popup;
            out.popup_clear_of_dialog = window_rect(popup).bottom > window_rect(dlg).bottom;
        }
        if (layout) {
            HWND list = GetDlgItem(dlg, id_list);
            host::Window* lw = runtime.windows().get(list);
            // The list box is measured by its client area because its rows are counted from there;
            // the combo boxes are measured by their whole windows.
            layout->list = lw->client;
            layout->combo = window_rect(GetDlgItem(dlg, id_combo));
            layout->greyed = window_rect(GetDlgItem(dlg, id_greyed));
            layout->item = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
            layout->combo_item = static_cast<int>(SendDlgItemMessage(dlg, id_combo, CB_GETITEMHEIGHT, 0, 0));
            // Whole rows only, as the division drops a part row: a height of 69 with 16-pixel
            // items would give 4.
            layout->page = lw->client.height() / layout->item;
            RECT r{};
            SendDlgItemMessage(dlg, id_combo, CB_GETDROPPEDCONTROLRECT, 0, FARPTR(&r));
            // The rectangle that comes back takes in the field as well, so its top is replaced by
            // the field's bottom edge to leave just the list.
            layout->dropped = {r.left, layout->combo.bottom, r.right, r.bottom};
        }
        // Logging stops before the dialog is ended. Otherwise a list still open, or the focus
        // going away, could add notes that the case did not cause.
        g_notes = nullptr;
        EndDialog(dlg, 1);
        // Gives the modal loop a message to fetch, so that it comes round and notices that the
        // dialog was ended from a script call.
        PostMessage(dlg, WM_NULL, 0, 0);
    });
    // The 1 is the value passed to EndDialog above; any other result means that the dialog did not
    // open or did not end that way.
    EXPECT_EQ(DialogBox(0, "LISTS", 0, ListsProc), 1);
    // Cleared again in case the closing step never ran, as the pointer would otherwise outlive the
    // Outcome it points into.
    g_notes = nullptr;
    return out;
}

// Measures once, by running the dialog with no input, and keeps the result. Tests must call it
// before their first run(): the cases use it while their script is being built, when g_notes is
// already set, and a measuring run started there would leave g_notes null and the case's log
// empty.
const Layout& layout() {
    static const Layout measured = [] {
        Layout l;
        run([](InputScript&) {}, nullptr, &l);
        return l;
    }();
    return measured;
}

// The middle of a list-box item shown `row` rows from the top, and of a dropped item.
int list_x() { return layout().list.left + 20; }
// Aims at the middle of the row, so rounding cannot land on a neighbour: row 2 of 16-pixel items
// is 32 + 8 = 40 below the top.
int list_y(int row) { return layout().list.top + row * layout().item + layout().item / 2; }
int drop_x() { return layout().dropped.left + 20; }
// The dropped rectangle is the outside of the popup and not its client area, so 1 is added to step
// over the border.
int drop_y(int row) { return layout().dropped.top + 1 + row * layout().combo_item + layout().combo_item / 2; }
int field_x() { return layout().combo.left + 10; }
int field_y() { return (layout().combo.top + layout().combo.bottom) / 2; }

using Notes = std::vector<std::string>;

// One scripted case. `act` is a function and not a ready script, because run() builds a new script
// each time.
struct Row {
    const char* name;
    std::function<void(InputScript&)> act;
    Notes notes;
    int sel;  // the list box's or the combo box's selection afterwards
};

// Runs each row in a dialog of its own; `combo` says which control `sel` is about. A row must also
// leave the dropped list closed, so cases that end with it open are run separately. Rows are
// numbered from 1 in the messages.
void check(const Row* rows, size_t count, bool combo) {
    for (size_t i = 0; i < count; ++i) {
        const Row& r = rows[i];
        Outcome o = run(r.act);
        const std::string where = "row " + std::to_string(i + 1) + ": " + r.name;
        EXPECT_EQ(o.notes, r.notes) << where;
        EXPECT_EQ(combo ? o.combo_sel : o.list_sel, r.sel) << where;
        EXPECT_FALSE(o.dropped) << where << ": the list is closed";
        EXPECT_FALSE(o.popup_shown) << where << ": and gone from the screen";
    }
}

void tab(InputScript& s) { s.key(VK_TAB); }
// The Alt key has to be held around the other key for the combo box to see Alt+Down or Alt+Up.
void alt(InputScript& s, uint8_t vk) { s.key_down(VK_MENU).key(vk).key_up(VK_MENU); }

TEST(ListBoxInADialog, Keys) {
    layout();  // measured before any case's own run
    const Notes one{"LBN_SELCHANGE"};
    // Nothing is selected at first, so -1 means a key left the selection alone. A key that changes
    // nothing sends nothing, so the number of notes counts the real moves. The three A's go to
    // apple (0), Apricot (1) and round to apple (0). Page Up has to move three times from item 7,
    // which fits a page of four rows and steps of three: 7, 4, 1, 0. Another page size can alter
    // that count.
    const Row rows[] = {
        {"Down selects the first item", [](InputScript& s) { s.key(VK_DOWN); }, one, 0},
        {"Up from none selects the first too", [](InputScript& s) { s.key(VK_UP); }, one, 0},
        {"Up at the top changes nothing", [](InputScript& s) { s.key(VK_DOWN).key(VK_UP); }, one, 0},
        {"End", [](InputScript& s) { s.key(VK_DOWN).key(VK_END); }, {"LBN_SELCHANGE", "LBN_SELCHANGE"}, 7},
        {"Home", [](InputScript& s) { s.key(VK_END).key(VK_HOME); }, {"LBN_SELCHANGE", "LBN_SELCHANGE"}, 0},
        {"Right and Left as Down and Up", [](InputScript& s) { s.key(VK_RIGHT).key(VK_RIGHT).key(VK_LEFT); },
         {"LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE"}, 0},
        {"Page Down moves a page less one", [](InputScript& s) { s.key(VK_DOWN).key(VK_NEXT); },
         {"LBN_SELCHANGE", "LBN_SELCHANGE"}, layout().page - 1},
        {"Page Up stops at the top", [](InputScript& s) { s.key(VK_END).key(VK_PRIOR).key(VK_PRIOR).key(VK_PRIOR); },
         {"LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE"}, 0},
        {"a letter selects the first item with it", [](InputScript& s) { s.key('C', 'c'); }, one, 3},
        {"the same letter again goes on, and round", [](InputScript& s) { s.key('A', 'a').key('A', 'a').key('A', 'a'); },
         {"LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE"}, 0},
        {"a letter no item has", [](InputScript& s) { s.key('Q', 'q'); }, {}, -1},
        {"Tab leaves the list", tab, {"LBN_KILLFOCUS", "CBN_SETFOCUS"}, -1},
        {"Enter presses the default button", [](InputScript& s) { s.key(VK_RETURN); }, {"IDOK"}, -1},
        {"Esc cancels", [](InputScript& s) { s.key(VK_ESCAPE); }, {"IDCANCEL"}, -1},
    };
    check(rows, std::size(rows), false);
    // Eight items with the last one at the bottom put item 8 - page at the top, for example item 4
    // with four rows showing.
    Outcome ended = run([](InputScript& s) { s.key(VK_END); });
    EXPECT_EQ(ended.list_top, 8 - layout().page) << "End scrolls the last item into view";
}

TEST(ListBoxInADialog, Mouse) {
    layout();  // measured before any case's own run
    // The waits decide what counts as a double click: 100 between clicks is inside the limit and
    // 600 is outside it. Clicking the item already selected sends no second LBN_SELCHANGE.
    const Row rows[] = {
        {"a click selects", [](InputScript& s) { s.move_to(list_x(), list_y(2)).click(); }, {"LBN_SELCHANGE"}, 2},
        {"a second click on it changes nothing",
         [](InputScript& s) { s.move_to(list_x(), list_y(2)).click().wait(600).click(); }, {"LBN_SELCHANGE"}, 2},
        {"a double click", [](InputScript& s) { s.move_to(list_x(), list_y(1)).click().wait(100).click(); },
         {"LBN_SELCHANGE", "LBN_DBLCLK"}, 1},
        {"two clicks too far apart in time", [](InputScript& s) { s.move_to(list_x(), list_y(1)).click().wait(600).click(); },
         {"LBN_SELCHANGE"}, 1},
        {"a drag selects each item on the way",
         [](InputScript& s) {
             // The pointer stops on each row for a moment so that every row on the way is selected
             // and reported: 0, 1, then 2.
             s.move_to(list_x(), list_y(0)).button_down(MouseButton::Left).wait(10).move_to(list_x(), list_y(1));
             s.wait(10).move_to(list_x(), list_y(2)).wait(10).button_up(MouseButton::Left);
         },
         {"LBN_SELCHANGE", "LBN_SELCHANGE", "LBN_SELCHANGE"}, 2},
        {"a drag below the list scrolls it",
         [](InputScript& s) {
             // Starts on item 0 and goes 30 below the list, which scrolls by one item. The
             // selection lands on the first item that was out of sight, whose index equals the
             // page size.
             s.move_to(list_x(), list_y(0)).button_down(MouseButton::Left).wait(10);
             s.move_to(list_x(), layout().list.bottom + 30).wait(10).button_up(MouseButton::Left);
         },
         {"LBN_SELCHANGE", "LBN_SELCHANGE"}, layout().page},
        {"a click on the focused combo box leaves the list", [](InputScript& s) { s.move_to(field_x(), field_y()).click().key(VK_ESCAPE); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_DROPDOWN", "CBN_SELENDCANCEL", "CBN_CLOSEUP"}, -1},
    };
    check(rows, std::size(rows), false);
    Outcome scrolled = run([](InputScript& s) {
        // The scroll bar's lower arrow, at the list's right edge.
        s.move_to(layout().list.right - 5, layout().list.bottom - 5).click();
    });
    EXPECT_EQ(scrolled.list_top, 1) << "the bar's arrow scrolls by an item";
    EXPECT_EQ(scrolled.list_sel, -1) << "and selects nothing";
    EXPECT_TRUE(scrolled.notes.empty());
}

TEST(ComboBoxInADialog, KeysWhileClosed) {
    layout();  // measured before any case's own run
    const Notes one{"CBN_SELCHANGE"};
    // With the list closed each key changes the choice at once, so every real step sends its own
    // CBN_SELCHANGE. Four Downs over four items give three of them: 0 to 1, 2 and 3, then no
    // further. M pressed twice goes to Marquee and then Mystify. Enter and Esc are left to the
    // dialog here.
    const Row rows[] = {
        {"Tab to it", tab, {"LBN_KILLFOCUS", "CBN_SETFOCUS"}, 0},
        {"Down chooses the next", [](InputScript& s) { tab(s); s.key(VK_DOWN); }, {"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_SELCHANGE"}, 1},
        {"Down stops at the last",
         [](InputScript& s) { tab(s); s.key(VK_DOWN).key(VK_DOWN).key(VK_DOWN).key(VK_DOWN); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_SELCHANGE", "CBN_SELCHANGE", "CBN_SELCHANGE"}, 3},
        {"End and Home", [](InputScript& s) { tab(s); s.key(VK_END).key(VK_HOME); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_SELCHANGE", "CBN_SELCHANGE"}, 0},
        {"Up at the first changes nothing", [](InputScript& s) { tab(s); s.key(VK_UP).key(VK_LEFT); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS"}, 0},
        {"a letter, twice", [](InputScript& s) { tab(s); s.key('M', 'm').key('M', 'm'); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_SELCHANGE", "CBN_SELCHANGE"}, 2},
        {"Enter presses the default button", [](InputScript& s) { tab(s); s.key(VK_RETURN); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS", "IDOK"}, 0},
        {"Esc cancels the dialog", [](InputScript& s) { tab(s); s.key(VK_ESCAPE); },
         {"LBN_KILLFOCUS", "CBN_SETFOCUS", "IDCANCEL"}, 0},
    };
    check(rows, std::size(rows), true);
    Outcome o = run([](InputScript& s) { tab(s); s.key(VK_END); });
    EXPECT_EQ(o.combo_text, "Starfield") << "the window text is the chosen item's";
}

TEST(ComboBoxInADialog, KeysWhileOpen) {
    layout();  // measured before any case's own run
    const Notes start{"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_DROPDOWN"};
    // Adds a case's own notes to a copy of `start`, the three that come from reaching the combo
    // box and opening it.
    auto with = [&](Notes more) {
        Notes n = start;
        n.insert(n.end(), more.begin(), more.end());
        return n;
    };
    // While the list is open the keys move only the lit item and report nothing. A pick sends
    // CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP in that order; closing with the same item lit,
    // as F4 twice does, leaves out the first. Esc, Tab and losing the focus cancel instead, and
    // the list closes before CBN_KILLFOCUS is sent.
    const Row rows[] = {
        {"F4, Down, Down, Enter picks", [](InputScript& s) { tab(s); s.key(VK_F4).key(VK_DOWN).key(VK_DOWN).key(VK_RETURN); },
         with({"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}), 2},
        {"Esc closes unchanged, and the dialog stays",
         [](InputScript& s) { tab(s); s.key(VK_F4).key(VK_DOWN).key(VK_ESCAPE); },
         with({"CBN_SELENDCANCEL", "CBN_CLOSEUP"}), 0},
        {"Alt+Down opens, Alt+Up closes keeping the choice",
         [](InputScript& s) { tab(s); alt(s, VK_DOWN); s.key(VK_END); alt(s, VK_UP); },
         with({"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}), 3},
        {"F4 twice", [](InputScript& s) { tab(s); s.key(VK_F4).key(VK_F4); }, with({"CBN_SELENDOK", "CBN_CLOSEUP"}), 0},
        {"a letter in the open list", [](InputScript& s) { tab(s); s.key(VK_F4).key('S', 's').key(VK_RETURN); },
         with({"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}), 3},
        {"Tab away closes unchanged",
         [](InputScript& s) { tab(s); s.key(VK_F4).key(VK_DOWN).key(VK_TAB); },
         with({"CBN_SELENDCANCEL", "CBN_CLOSEUP", "CBN_KILLFOCUS"}), 0},
        {"the desktop taking the focus closes it",
         [](InputScript& s) { tab(s); s.key(VK_F4).key(VK_DOWN).wait(10).focus_lost().wait(10).focus_gained(); },
         with({"CBN_SELENDCANCEL", "CBN_CLOSEUP", "CBN_KILLFOCUS", "CBN_SETFOCUS"}), 0},
    };
    check(rows, std::size(rows), true);

    // Open, the choice stays as it was until one is picked, the dialog keeps the activation
    // and the combo box the focus, and the list lies above the dialog, reaching past it.
    Outcome open = run([](InputScript& s) { tab(s); s.key(VK_F4).key(VK_DOWN); });
    EXPECT_TRUE(open.dropped);
    EXPECT_TRUE(open.popup_shown);
    EXPECT_TRUE(open.popup_on_top);
    EXPECT_TRUE(open.popup_clear_of_dialog) << "the list is not clipped by the dialog";
    EXPECT_EQ(open.active, open.dlg);
    EXPECT_EQ(open.focus, open.combo);
    EXPECT_EQ(open.combo_sel, 0) << "CB_GETCURSEL gives the choice, not the lit item";
    EXPECT_EQ(open.combo_text, "(None)");
    // The Down pressed in the open list has added nothing to the log.
    EXPECT_EQ(open.notes, start);
}

TEST(ComboBoxInADialog, Mouse) {
    layout();  // measured before any case's own run
    const Notes start{"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_DROPDOWN"};
    auto with = [&](Notes more) {
        Notes n = start;
        n.insert(n.end(), more.begin(), more.end());
        return n;
    };
    // The 600 between clicks keeps the second from counting as a double click. Opening and picking
    // can be two clicks or one long press, and both send the same notes. In the last row the 0 is
    // the working combo box's choice, which the click on the disabled one must not touch.
    const Row rows[] = {
        {"a click on the field opens, one on an item picks",
         [](InputScript& s) { s.move_to(field_x(), field_y()).click().wait(600).move_to(drop_x(), drop_y(2)).click(); },
         with({"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}), 2},
        {"the button opens it too",
         [](InputScript& s) {
             // Four pixels in from the right edge is on the arrow button and not on the text.
             s.move_to(layout().combo.right - 4, field_y()).click().wait(600).move_to(drop_x(), drop_y(1)).click();
         },
         with({"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}), 1},
        {"press on the field, drag to an item and release",
         [](InputScript& s) {
             // The button stays down from the field to the item, so the release does the picking.
             s.move_to(field_x(), field_y()).button_down(MouseButton::Left).wait(10).move_to(drop_x(), drop_y(3));
             s.wait(10).button_up(MouseButton::Left);
         },
         with({"CBN_SELCHANGE", "CBN_SELENDOK", "CBN_CLOSEUP"}), 3},
        {"a click outside closes unchanged, and goes no further",
         [](InputScript& s) {
             // Aims at an item of the list box, so a press let through would select it and show up
             // below.
             s.move_to(field_x(), field_y()).click().wait(600).move_to(list_x(), list_y(1)).click();
         },
         with({"CBN_SELENDCANCEL", "CBN_CLOSEUP"}), 0},
        {"a click on the field again closes it",
         [](InputScript& s) { s.move_to(field_x(), field_y()).click().wait(600).click(); },
         with({"CBN_SELENDOK", "CBN_CLOSEUP"}), 0},
        {"the disabled one takes no click",
         [](InputScript& s) { s.move_to(layout().greyed.left + 10, layout().greyed.top + 5).click(); },
         {}, 0},
    };
    check(rows, std::size(rows), true);
    // Index 3 is the click outside, called row 4 in the messages. It is run again because check()
    // does not look at the list box's selection or the focus, so this index must follow if the
    // rows are reordered.
    Outcome outside = run(rows[3].act);
    EXPECT_EQ(outside.list_sel, -1) << "the press that closed the list did not reach the list box";
    EXPECT_EQ(outside.focus, outside.combo);
}

TEST(ComboBoxInADialog, TheOpenListsScrollBarWorksAndTheListStaysOpen) {
    layout();  // measured before any case's own run
    int top_after_arrow = -1;
    bool open_after_arrow = false;
    HWND capture_after_arrow = 0;
    HWND popup = 0;
    Outcome o = run([&](InputScript& s) {
        // Seven more names make eleven, too many for the dropped list to show at once, so its
        // scroll bar has something to scroll. They are added before the list is opened.
        s.call([] {
            for (const char* name : {"Beziers", "Flying Windows", "Mazes", "Pipes", "Ribbons", "Spheres", "Text"})
                SendDlgItemMessage(GetActiveWindow(), id_combo, CB_ADDSTRING, 0, FARPTR(name));
        });
        s.wait(10).move_to(field_x(), field_y()).click().wait(600);
        // The lower arrow of the list's bar, at its bottom right.
        s.move_to(layout().dropped.right - 5, layout().dropped.bottom - 5).click().wait(600);
        // Read in the middle of the script, because the last click closes the list and these
        // answers would be lost by the end.
        s.call([&] {
            HWND dlg = GetActiveWindow();
            // The runtime is a local of run(), so the popup has to be looked up through the
            // current one.
            popup = dropped_popup(*host::current_runtime(), dlg);
            top_after_arrow = static_cast<int>(SendMessage(popup, LB_GETTOPINDEX, 0, 0));
            open_after_arrow = SendDlgItemMessage(dlg, id_combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
            capture_after_arrow = GetCapture();
        });
        // A press outside the open list, which cancels it. It shows that the list still reacts to
        // outside clicks after its scroll bar has been used.
        s.move_to(list_x(), list_y(0)).click();
    });
    EXPECT_EQ(top_after_arrow, 1) << "the arrow scrolled the list by an item";
    EXPECT_TRUE(open_after_arrow);
    EXPECT_EQ(capture_after_arrow, popup) << "the list has the capture back";
    // Using the scroll bar adds no note between opening and cancelling.
    EXPECT_EQ(o.notes, (Notes{"LBN_KILLFOCUS", "CBN_SETFOCUS", "CBN_DROPDOWN", "CBN_SELENDCANCEL", "CBN_CLOSEUP"}));
    EXPECT_FALSE(o.dropped);
    EXPECT_EQ(o.combo_sel, 0);
}

TEST(ComboBoxInADialog, MessagesAndTheirAnswers) {
    layout();  // measured before any case's own run
    // Collects the answers while the dialog is up; they are checked after run() has returned.
    struct Seen {
        LRESULT set_text = 0, find = 0, find_exact = 0, select = 0, count = 0, bad_sel = 0, text_len = 0;
        std::string text, item;
        bool opened = false, closed = false;
        Rect field, dropped;
    } seen;
    // No input is scripted: everything is done by messages in `look`.
    Outcome o = run([](InputScript&) {}, [&](HWND dlg) {
        HWND combo = GetDlgItem(dlg, id_combo);
        seen.set_text = SendMessage(combo, WM_SETTEXT, 0, FARPTR("Marquee"));
        char text[40] = {};
        GetWindowText(combo, text, sizeof text);
        seen.text = text;
        // The search starts after the item given, so from 1 it passes Marquee and finds Mystify at
        // 2. Case does not matter.
        seen.find = SendMessage(combo, CB_FINDSTRING, 1, FARPTR("m"));
        // A start of -1 searches from the first item. The whole text has to match, though not its
        // case.
        seen.find_exact = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), FARPTR("STARFIELD"));
        // Matches the beginning of an item, so "my" finds Mystify, and also makes it the choice.
        seen.select = SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), FARPTR("my"));
        seen.count = SendMessage(combo, CB_GETCOUNT, 0, 0);
        // Past the last index, 3, so it is refused. The next call then sets a known choice for the
        // readings at the end.
        seen.bad_sel = SendMessage(combo, CB_SETCURSEL, 9, 0);
        SendMessage(combo, CB_SETCURSEL, 3, 0);
        // The length leaves out the terminator: "Starfield" is 9.
        seen.text_len = SendMessage(combo, CB_GETLBTEXTLEN, 3, 0);
        // This message carries no buffer size, so the buffer must already be big enough for the
        // item and its terminator.
        SendMessage(combo, CB_GETLBTEXT, 1, FARPTR(text));
        seen.item = text;
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        seen.opened = SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        // Closing by message counts as a cancel, so the log has CBN_SELENDCANCEL and not
        // CBN_SELENDOK.
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        seen.closed = SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == 0;
    });
    EXPECT_EQ(seen.set_text, CB_ERR) << "a drop-down list has no text of its own to set";
    EXPECT_EQ(seen.text, "(None)");
    EXPECT_EQ(seen.find, 2) << "from the item after the start";
    EXPECT_EQ(seen.find_exact, 3);
    EXPECT_EQ(seen.select, 2);
    EXPECT_EQ(seen.count, 4);
    EXPECT_EQ(seen.bad_sel, CB_ERR);
    EXPECT_EQ(seen.text_len, 9);
    EXPECT_EQ(seen.item, "Marquee");
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(o.combo_sel, 3);
    EXPECT_EQ(o.combo_text, "Starfield");
    // Messages open and close the list with their notifications, but no selection change.
    EXPECT_EQ(o.notes, (Notes{"CBN_DROPDOWN", "CBN_SELENDCANCEL", "CBN_CLOSEUP"}));
    const Layout& l = layout();
    EXPECT_EQ(l.combo.height(), l.combo_item + 6) << "the field is an item's height with its border and margin";
    EXPECT_GT(l.dropped.height(), 3 * l.combo_item) << "the list has the rest of the template's height";
}

// The dialog with its list box (an item selected, the focus on it) and the combo boxes
// closed; then the first combo box dropped, with the focus and an item lit.
void golden(int factor, const char* closed_name, const char* dropped_name) {
    InputScript script;
    // The size grows with the factor, so the dialog has the same room at scale 2 and is drawn with
    // more pixels.
    host::MemoryDisplay display({640 * factor, 480 * factor}, script, factor);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(module.definition());
    std::string closed, dropped;
    // Item 2 is Banana in the sorted list. It is set by message and given time to be painted
    // before the first picture is taken.
    script.at(50).call([&] { SendDlgItemMessage(GetActiveWindow(), id_list, LB_SETCURSEL, 2, 0); });
    script.at(100).call([&] { closed = test::compare_golden(closed_name, display, window_rect(GetActiveWindow())); });
    // Leaves the list open with Marquee lit while the field still shows "(None)", so the picture
    // has both states.
    script.at(200).key(VK_TAB).key(VK_F4).key(VK_DOWN);
    script.at(300).call([&] {
        HWND dlg = GetActiveWindow();
        HWND popup = dropped_popup(runtime, dlg);
        // A failure here returns from this lambda only. The step at 400 still ends the dialog, so
        // the test does not hang.
        ASSERT_NE(popup, 0);
        Rect r = window_rect(dlg);
        Rect p = window_rect(popup);
        // The smallest rectangle around both windows, because the list reaches below the dialog
        // and would be cut off in a picture of the dialog alone.
        Rect whole{std::min(r.left, p.left), std::min(r.top, p.top), std::max(r.right, p.right), std::max(r.bottom, p.bottom)};
        dropped = test::compare_golden(dropped_name, display, whole);
    });
    // A step of its own after both pictures, so the dialog is still complete when they are taken.
    script.at(400).call([&] {
        EndDialog(GetActiveWindow(), 1);
        PostMessage(GetActiveWindow(), WM_NULL, 0, 0);
    });
    EXPECT_EQ(DialogBox(0, "LISTS", 0, ListsProc), 1);
    EXPECT_EQ(closed, "");
    EXPECT_EQ(dropped, "");
}

TEST(ListAndComboLook, Golden) { golden(1, "list-and-combo", "combo-dropped"); }
// Scale 2 has its own pair of images, since pictures of a different size cannot be compared with
// the first pair.
TEST(ListAndComboLook, GoldenAtScale2) { golden(2, "list-and-combo-2x", "combo-dropped-2x"); }

}  // namespace
