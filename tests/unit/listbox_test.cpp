// The list box's items and messages: sorted adding, the searches going round from the item
// after the start, the return values of Windows (LB_ERR for a bad place, for LB_SETCURSEL
// with -1 too), the selection following deletions and insertions, the top index kept in
// range, the whole number of items, the scroll bar that comes with the need for it, and no
// notification for anything a message did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/kernel/module_image.h"
#include "host/runtime.h"
#include "host/user/controls/list_items.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

using host::ListItems;

// The order ignores case, and an equal text goes in behind the ones already there, so "apple"
// after "Apple" lands at 1 and not at 0.
TEST(ListItems, SortedAddingGoesAfterEqualTexts) {
    struct Row {
        const char* text;
        int at;
    };
    // Each place is the index at the moment of adding, not the final one. "pear" goes in at 0 and
    // ends at 4; "Cherry" finds Apple, apple, banana, pear and takes 3, pushing "pear" down.
    const Row rows[] = {{"pear", 0}, {"Apple", 0}, {"banana", 1}, {"apple", 1}, {"Cherry", 3}, {"zebra", 5}};
    ListItems items;
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        EXPECT_EQ(items.add(r.text, true), r.at) << "row " << n << ": " << r.text;
    }
    std::vector<std::string> order;
    for (int i = 0; i < items.count(); ++i) order.push_back(items.at(i)->text);
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apple", "banana", "Cherry", "pear", "zebra"}));
    EXPECT_EQ(ListItems().add("x", false), 0);
}

// Both searches try the item after the start first, go on past the end to the top, and try the
// start itself last. So "pear" from 4 passes 0 to 3 and finds itself at 4, and "ap" from 1 passes
// 2, 3 and 4 and finds 0.
TEST(ListItems, SearchesStartAfterTheStartAndGoRound) {
    ListItems items;
    for (const char* t : {"Apple", "apple", "banana", "Blueberry", "pear"}) items.add(t, false);
    struct Row {
        bool exact;
        int start;
        const char* text;
        int found;
    };
    // A start of -1 begins at item 0, and a start beyond the last item is no error. The text must
    // be a prefix of the item, not the other way round: "apples" does not match "apple". An empty
    // text is a prefix of every item, so the first one tried is found.
    const Row rows[] = {
        {false, -1, "b", 2},     {false, 2, "b", 3},         {false, 3, "b", 2},     {false, -1, "AP", 0},
        {false, 0, "ap", 1},     {false, 1, "ap", 0},        {false, -1, "x", -1},   {false, 99, "pear", 4},
        {false, -1, "", 0},      {false, 4, "pear", 4},      {false, -1, "apples", -1},
        {true, -1, "APPLE", 0},  {true, 0, "apple", 1},      {true, -1, "app", -1},  {true, 4, "pear", 4},
        {true, -1, "Blueberry", 3},
    };
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        const int found = r.exact ? items.find_exact(r.start, r.text) : items.find_prefix(r.start, r.text);
        EXPECT_EQ(found, r.found) << "row " << n << ": " << (r.exact ? "exact " : "prefix ") << r.text << " after "
                                  << r.start;
    }
    // The empty text would match any item, so the -1 here can come only from there being no items
    // to try.
    EXPECT_EQ(ListItems().find_prefix(-1, ""), -1) << "an empty list finds nothing";
}

// A place of -1 means the end for inserting but is an error for erasing, and the count itself is a
// good place for inserting but not for erasing.
TEST(ListItems, InsertingAndErasingCheckThePlace) {
    ListItems items;
    EXPECT_EQ(items.insert(-1, "b"), 0);
    EXPECT_EQ(items.insert(0, "a"), 0);
    EXPECT_EQ(items.insert(2, "c"), 2) << "at the end, given as the count";
    // The list holds a, b, c by now, so 3 would still be accepted and 4 is the first place that is
    // not.
    EXPECT_EQ(items.insert(4, "x"), -1) << "past the end";
    EXPECT_EQ(items.insert(-2, "x"), -1);
    EXPECT_EQ(items.erase(3), -1);
    EXPECT_EQ(items.erase(-1), -1);
    // Erasing "b" leaves two items and closes the gap, which is why "c" is found at 1 on the next
    // line.
    EXPECT_EQ(items.erase(1), 2) << "the number left";
    EXPECT_EQ(items.at(1)->text, "c");
}

// The class names are given in mixed case on purpose: "listbox" and "ComboBox" must be recognised
// whatever their case, and be written as one byte instead of as a text.
TEST(ListTemplates, TheListClassesHaveTheirOneByteCodes) {
    const DLGITEMTEMPLATE16 items[] = {{10, "listbox", "", 0, 0, 10, 10, 0}, {11, "ComboBox", "", 0, 0, 10, 10, 0}};
    const DLGTEMPLATE16 t = {WS_POPUP, 0, 0, 20, 20, "", 0, nullptr, items, 2};
    std::string error;
    const std::vector<uint8_t> data = host::layout_dialog_template(t, error);
    // The size is asserted, not merely expected, because the lines below index into the data. An
    // item is 14 + 1 + 2 = 17 bytes, so the whole is 50, and the class bytes stand at 30 and 47.
    ASSERT_EQ(error, "");
    // The header (style, count, place, no menu, no class, an empty caption) takes 16
    // bytes; each item's place, id and style 14 before its class, and its empty text and
    // extra data 2 after it.
    ASSERT_EQ(data.size(), 16u + 2 * 17u);
    EXPECT_EQ(data[16 + 14], 0x83);
    EXPECT_EQ(data[16 + 17 + 14], 0x85);
}

// A parent that notes every notification it is sent.
std::vector<WORD>* g_codes = nullptr;

// In 16-bit Windows the high word of WM_COMMAND's lParam is the notification code and the low word
// the control's handle. The message still goes on to DefWindowProc, so noting it changes nothing
// in its handling.
LRESULT CALLBACK ListParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && g_codes) g_codes->push_back(HIWORD(lParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(ListParentProc)});

// Sets up a runtime on a memory display with one visible parent window, whose notifications gather
// in `codes`. The tests make their controls as children of that parent and compare what was
// gathered with what they expect.
class ListBoxMessages : public testing::Test {
protected:
    // The module must be set before the class is registered, as the class's window procedure is
    // one of the module's exports.
    ListBoxMessages() : display({640, 480}, script), runtime(display, host::Presentation::Windowed) {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = ListParentProc;
        wc.lpszClassName = "ListParent";
        RegisterClass(&wc);
        parent = CreateWindow("ListParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, 0);
        // Noting begins after the parent has been created, so each test starts with an empty
        // `codes`.
        g_codes = &codes;
    }
    // Members are destroyed in reverse order, `codes` before `runtime`. Without clearing the
    // pointer here, a notification sent while the runtime goes down would be written to a vector
    // that no longer exists.
    ~ListBoxMessages() override { g_codes = nullptr; }

    // A list of `rows` whole items and a few pixels more, inside its border.
    HWND make(DWORD style, int rows) {
        // The height wanted depends on the height of an item, which only a list can tell, so a
        // small hidden one is made to ask and destroyed again before the real one.
        HWND probe = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 10, 10, parent, 0, 0, 0);
        item = static_cast<int>(SendMessage(probe, LB_GETITEMHEIGHT, 0, 0));
        DestroyWindow(probe);
        // The 2 is for the border's top and bottom, and the half item is a remainder for the list
        // to drop. With items of 16 pixels and 3 rows the height asked for is 48 + 2 + 8 = 58, and
        // the client area should come to 48.
        return CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, rows * item + 2 + item / 2,
                            parent, static_cast<HMENU>(30), 0, 0);
    }

    // The number passes through a signed 16-bit value so that -1 arrives as the 16-bit -1 the
    // messages expect. Without a text, lParam is 0.
    LRESULT send(HWND list, UINT msg, int wParam, const char* text = nullptr) {
        return SendMessage(list, msg, static_cast<WPARAM>(static_cast<int16_t>(wParam)), text ? FARPTR(text) : 0);
    }

    // The list's scroll bar: its one child.
    HWND bar_of(HWND list) {
        // A list without children gives 0, which the test without WS_VSCROLL relies on to show
        // that no bar was made.
        host::Window* w = runtime.windows().get(list);
        return w && !w->children.empty() ? w->children.front() : HWND{0};
    }

    std::string text_of(HWND list, int index) {
        char buffer[64] = {};
        // LB_GETTEXT is not told the size of the buffer, so the texts used here must stay shorter
        // than 64 characters. The marker keeps a refused index apart from an item whose text is
        // empty.
        if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), FARPTR(buffer)) == LB_ERR) return "(LB_ERR)";
        return buffer;
    }

    // The order of these three matters: the display is built on the script and the runtime on the
    // display.
    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    HWND parent = 0;
    // The height of one item in pixels, 0 until make() has asked a list for it; a test must call
    // make() before using it in a sum.
    int item = 0;
    std::vector<WORD> codes;
};

TEST_F(ListBoxMessages, ReturnValuesAsWindowsGivesThem) {
    // LBS_NOTIFY is set so that the check for no notifications at the end means something, and the
    // four rows decide how far the five items can scroll.
    HWND list = make(LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 4);
    struct Row {
        const char* name;
        UINT msg;
        int wParam;
        const char* text;
        LRESULT result;
    };
    // The rows are one conversation with one list, each building on the state left by those
    // before, so they cannot be reordered or dropped singly. After "Zed" goes in, the list is Zed,
    // apple, banana, pear, aardvark, which the searches count on. Its last full page of four
    // starts at 5 - 4 = 1, so asking for a top of 4 gives 1.
    const Row rows[] = {
        {"add pear", LB_ADDSTRING, 0, "pear", 0},
        {"add Apple before it", LB_ADDSTRING, 0, "Apple", 0},
        {"add banana between", LB_ADDSTRING, 0, "banana", 1},
        {"add apple after Apple", LB_ADDSTRING, 0, "apple", 1},
        {"insert at the end, unsorted", LB_INSERTSTRING, -1, "aardvark", 4},
        {"insert past the end", LB_INSERTSTRING, 9, "x", LB_ERR},
        {"count", LB_GETCOUNT, 0, nullptr, 5},
        {"no selection yet", LB_GETCURSEL, 0, nullptr, LB_ERR},
        {"select banana", LB_SETCURSEL, 2, nullptr, 2},
        {"selected", LB_GETCURSEL, 0, nullptr, 2},
        {"GETSEL of the selected", LB_GETSEL, 2, nullptr, 1},
        {"GETSEL of another", LB_GETSEL, 0, nullptr, 0},
        {"GETSEL of none", LB_GETSEL, 7, nullptr, LB_ERR},
        {"SETSEL is for lists of several selections", LB_SETSEL, TRUE, nullptr, LB_ERR},
        {"select past the end", LB_SETCURSEL, 5, nullptr, LB_ERR},
        {"which clears the selection", LB_GETCURSEL, 0, nullptr, LB_ERR},
        {"select pear", LB_SETCURSEL, 3, nullptr, 3},
        {"delete before it", LB_DELETESTRING, 0, nullptr, 4},
        {"the selection moves up with it", LB_GETCURSEL, 0, nullptr, 2},
        {"insert before it", LB_INSERTSTRING, 0, "Zed", 0},
        {"the selection moves down", LB_GETCURSEL, 0, nullptr, 3},
        {"delete past the end", LB_DELETESTRING, 5, nullptr, LB_ERR},
        {"text length", LB_GETTEXTLEN, 3, nullptr, 4},
        {"text length past the end", LB_GETTEXTLEN, 5, nullptr, LB_ERR},
        {"find 'a' from the top", LB_FINDSTRING, -1, "a", 1},
        {"find 'a' after apple", LB_FINDSTRING, 1, "a", 4},
        {"find 'a' after aardvark goes round", LB_FINDSTRING, 4, "a", 1},
        {"find 'PE' in any case", LB_FINDSTRING, -1, "PE", 3},
        {"find nothing", LB_FINDSTRING, -1, "q", LB_ERR},
        {"exact finds the whole text", LB_FINDSTRINGEXACT, -1, "BANANA", 2},
        {"exact is no prefix search", LB_FINDSTRINGEXACT, -1, "ban", LB_ERR},
        {"select a string", LB_SELECTSTRING, -1, "ba", 2},
        {"it is selected", LB_GETCURSEL, 0, nullptr, 2},
        {"select a missing string", LB_SELECTSTRING, -1, "q", LB_ERR},
        {"and the selection stays", LB_GETCURSEL, 0, nullptr, 2},
        {"SETCURSEL -1 clears and answers LB_ERR", LB_SETCURSEL, -1, nullptr, LB_ERR},
        {"cleared", LB_GETCURSEL, 0, nullptr, LB_ERR},
        {"data of an item starts at 0", LB_GETITEMDATA, 1, nullptr, 0},
        {"set data", LB_SETITEMDATA, 1, nullptr, LB_OKAY},
        {"set data past the end", LB_SETITEMDATA, 9, nullptr, LB_ERR},
        {"data past the end", LB_GETITEMDATA, 9, nullptr, LB_ERR},
        {"top at first", LB_GETTOPINDEX, 0, nullptr, 0},
        {"top index past the end", LB_SETTOPINDEX, 7, nullptr, LB_ERR},
        {"top index kept to a full page", LB_SETTOPINDEX, 4, nullptr, LB_OKAY},
        {"so it is the last page's top", LB_GETTOPINDEX, 0, nullptr, 1},
        {"selecting the first item scrolls to it", LB_SETCURSEL, 0, nullptr, 0},
        {"top follows", LB_GETTOPINDEX, 0, nullptr, 0},
        {"the item height is the font's", LB_GETITEMHEIGHT, 0, nullptr, item},
        {"reset", LB_RESETCONTENT, 0, nullptr, LB_OKAY},
        {"empty", LB_GETCOUNT, 0, nullptr, 0},
        {"no selection after a reset", LB_GETCURSEL, 0, nullptr, LB_ERR},
    };
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        // send() can carry only a text in lParam, so item data takes its own path. The value fills
        // both words, so losing either half would show in the reading back.
        if (r.msg == LB_SETITEMDATA) {
            EXPECT_EQ(SendMessage(list, r.msg, static_cast<WPARAM>(r.wParam), 0x12345678), r.result) << "row " << n << ": " << r.name;
            EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(r.wParam), 0), r.result == LB_OKAY ? 0x12345678 : LB_ERR)
                << "row " << n << ": " << r.name << ": read back";
            continue;
        }
        EXPECT_EQ(send(list, r.msg, r.wParam, r.text), r.result) << "row " << n << ": " << r.name;
        // Row 5 has just inserted "aardvark" with -1. Sorted it would stand first; it must stand
        // last, since inserting ignores LBS_SORT.
        if (n == 5) {
            std::vector<std::string> order;
            for (int i = 0; i < 5; ++i) order.push_back(text_of(list, i));
            EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apple", "banana", "pear", "aardvark"}));
        }
    }
    EXPECT_EQ(text_of(list, 0), "(LB_ERR)") << "no item after the reset";
    EXPECT_TRUE(codes.empty()) << "messages notify nobody; got " << codes.size();
}

TEST_F(ListBoxMessages, AWholeNumberOfItemsAndAScrollBarThatFollows) {
    HWND list = make(WS_VSCROLL | WS_BORDER, 3);
    RECT rc;
    GetClientRect(list, &rc);
    EXPECT_EQ(rc.bottom, 3 * item) << "the height comes down to three whole items";
    HWND bar = bar_of(list);
    // The bar exists from the start and is shown or hidden as needed, so its handle stays good for
    // the whole test.
    ASSERT_NE(bar, 0);
    EXPECT_FALSE(IsWindowVisible(bar)) << "no bar while everything fits";
    for (const char* t : {"one", "two", "three"}) send(list, LB_ADDSTRING, 0, t);
    EXPECT_FALSE(IsWindowVisible(bar));
    RECT item_rc{};
    SendMessage(list, LB_GETITEMRECT, 1, FARPTR(&item_rc));
    EXPECT_EQ(item_rc.top, item);
    EXPECT_EQ(item_rc.bottom, 2 * item);
    EXPECT_EQ(item_rc.right, rc.right) << "the whole width without a bar";
    send(list, LB_ADDSTRING, 0, "four");
    send(list, LB_ADDSTRING, 0, "five");
    EXPECT_TRUE(IsWindowVisible(bar)) << "the bar comes with the fourth item";
    int lo = -1, hi = -1;
    // The highest top is the count less the rows shown, 5 - 3 = 2.
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2) << "the top can go down to the third item";
    SendMessage(list, LB_GETITEMRECT, 1, FARPTR(&item_rc));
    EXPECT_EQ(item_rc.right, rc.right - (GetSystemMetrics(SM_CXVSCROLL) - 1)) << "the bar's outline lies on the border";
    // Selecting the last item scrolls just far enough to make it the bottom row: 4 - 3 + 1 = 2.
    send(list, LB_SETCURSEL, 4);
    EXPECT_EQ(send(list, LB_GETTOPINDEX, 0), 2);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2) << "the thumb follows the top";
    SendMessage(list, LB_GETITEMRECT, 1, FARPTR(&item_rc));
    EXPECT_EQ(item_rc.top, -item) << "an item above the top lies above the client area";
    // The message is sent as the bar would send it, with its handle in the high word of lParam.
    SendMessage(list, WM_VSCROLL, SB_LINEUP, MAKELPARAM(0, bar));
    EXPECT_EQ(send(list, LB_GETTOPINDEX, 0), 1) << "the bar scrolls the list";
    EXPECT_EQ(send(list, LB_GETCURSEL, 0), 4) << "and leaves the selection";
    // Three items are left for three rows, so the highest top is 0 and the list must come back
    // from 1.
    send(list, LB_DELETESTRING, 0);
    send(list, LB_DELETESTRING, 0);
    EXPECT_FALSE(IsWindowVisible(bar)) << "the bar goes when everything fits again";
    EXPECT_EQ(send(list, LB_GETTOPINDEX, 0), 0);
    EXPECT_TRUE(codes.empty());
}

TEST_F(ListBoxMessages, WithoutIntegralHeightOrScrollBar) {
    HWND list = make(LBS_NOINTEGRALHEIGHT, 3);
    RECT rc;
    GetClientRect(list, &rc);
    // Without WS_BORDER the client area is the whole window, so the 2 pixels make() adds for a
    // border remain as well.
    EXPECT_EQ(rc.bottom, 3 * item + 2 + item / 2) << "no border, and the height kept";
    EXPECT_EQ(bar_of(list), 0) << "no scroll bar without WS_VSCROLL";
    EXPECT_EQ(SendMessage(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListBoxMessages, TheSelectionIsToldOnlyWithLbsNotifyAndTheFocusAlways) {
    struct Row {
        const char* name;
        DWORD style;
        std::vector<WORD> codes;
    };
    // The four changes are Down, 't', Home and End in turn. The selection moves just the same
    // without LBS_NOTIFY, as LB_GETCURSEL checks for both rows; only the telling differs.
    const Row rows[] = {
        {"LBS_NOTIFY", LBS_NOTIFY, {LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_KILLFOCUS}},
        {"without it", 0, {LBN_SETFOCUS, LBN_KILLFOCUS}},
    };
    int n = 0;
    for (const Row& r : rows) {
        ++n;
        codes.clear();
        HWND list = make(r.style | WS_BORDER, 3);
        for (const char* t : {"one", "two", "three"}) send(list, LB_ADDSTRING, 0, t);
        SetFocus(list);
        // With nothing selected yet, Down picks the first item instead of moving on to the second.
        SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
        // A typed character searches from the item after the selected one, so 't' from "one"
        // reaches "two" before "three".
        SendMessage(list, WM_CHAR, 't', 0);
        SendMessage(list, WM_KEYDOWN, VK_HOME, 0);
        SendMessage(list, WM_KEYDOWN, VK_END, 0);
        // The focus is taken away before the codes are compared, as LBN_KILLFOCUS is the last one
        // expected.
        SetFocus(parent);
        // one, two, three: Down picks "one", 't' "two", Home "one" again, End "three".
        EXPECT_EQ(send(list, LB_GETCURSEL, 0), 2) << "row " << n << ": " << r.name;
        EXPECT_EQ(codes, r.codes) << "row " << n << ": " << r.name;
        DestroyWindow(list);
    }
}

TEST_F(ListBoxMessages, AComboBoxSortsIntoItsListAndTakesItAlong) {
    // Counted after the fixture has made the parent, so the difference is the combo box's own
    // windows alone.
    const int windows = runtime.accounting().windows;
    HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 120, 100,
                              parent, static_cast<HMENU>(31), 0, 0);
    ASSERT_NE(combo, 0);
    EXPECT_EQ(runtime.accounting().windows, windows + 3) << "the combo box, its hidden list and the list's scroll bar";
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, FARPTR("pear")), 0);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, FARPTR("Apple")), 0);
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), FARPTR("aaa")), 2) << "inserting never sorts";
    char text[16] = {};
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, FARPTR(text)), 4);
    EXPECT_STREQ(text, "pear");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 5, FARPTR(text)), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing chosen at first";
    EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 0);
    // Choosing an item makes its text the combo box's own, hence the length of 4 for "pear";
    // deleting that item must undo both.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 1, 0), 2) << "the number left";
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "the chosen item went";
    EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 0) << "and its text with it";
    EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 0, 77), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), 77);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 4, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    RECT rc;
    GetWindowRect(combo, &rc);
    // For CB_GETITEMHEIGHT an index of -1 asks for the height of the field, and 0 for that of an
    // item in the list.
    EXPECT_EQ(rc.bottom - rc.top, SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) << "the window is the field";
    RECT whole{};
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, FARPTR(&whole)), CB_OKAY);
    EXPECT_EQ(whole.top, rc.top);
    const int field = rc.bottom - rc.top;
    item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // The item height is a divisor below, so a 0 has to stop the test here.
    ASSERT_GT(item, 0);
    // The division rounds down to whole items. With a field of 22 and items of 16, (100 - 22 - 2)
    // / 16 is 4, and the whole is 22 + 64 + 2 = 88 instead of 100.
    EXPECT_EQ(whole.bottom - whole.top, field + (100 - field - 2) / item * item + 2)
        << "the template's height, the list in whole items inside its border";
    DestroyWindow(combo);
    EXPECT_EQ(runtime.accounting().windows, windows) << "the list goes with its combo box";
    EXPECT_TRUE(codes.empty()) << "messages notify nobody";
}

TEST_F(ListBoxMessages, TheFormsWithAnEditFieldAreRefused) {
    for (DWORD style : {CBS_SIMPLE, CBS_DROPDOWN}) {
        // A refusal shows as a handle of 0 from CreateWindow. The style is printed so that a
        // failure tells which of the two forms was accepted.
        EXPECT_EQ(CreateWindow("COMBOBOX", "", WS_CHILD | style, 10, 10, 120, 100, parent, 0, 0, 0), 0) << style;
    }
}

}  // namespace
