// The scroll-bar control on the memory display: what it tells its parent for an arrow
// click, an arrow held down (the repeats on the virtual clock), a shaft click held until
// the thumb reaches the cursor, a thumb drag and one that strays away, and the keys; and
// SetScrollPos and SetScrollRange keeping the position inside the range.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/accounting.h"
#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::MouseButton;

// Plays timed mouse and key input at SCROLLBAR windows and compares the scroll messages their
// parent receives, with code, position and virtual time, against expected lists. The rig owns the
// script, the memory display and the runtime; the parent's window procedure writes to the log that
// a global pointer names and, when a flag is set, moves the bar as a program would. A timed case
// sets its time base, makes or reuses a bar, queues input, then pumps messages until the script
// posts the quit. Other cases check directly how the position is kept in range, and the last
// compares a picture of bars in several states.
struct Scroll {
    UINT msg;
    WORD code;
    int pos;  // the low word of lParam
    DWORD at;
    bool operator==(const Scroll&) const = default;
};

// Prints a log on one line for failure messages, so that a vertical line-down at 100 ms reads
// V:LINEDOWN(0)@100. A horizontal message gets no prefix.
std::string describe(const std::vector<Scroll>& log) {
    // Indexed by the scroll code itself, SB_LINEUP being 0 and SB_ENDSCROLL 8, so the order must
    // stay. A code above 8 prints as a question mark.
    static const char* names[] = {"LINEUP", "LINEDOWN", "PAGEUP", "PAGEDOWN", "THUMBPOSITION",
                                  "THUMBTRACK", "TOP", "BOTTOM", "ENDSCROLL"};
    std::ostringstream out;
    for (const Scroll& s : log) {
        out << (s.msg == WM_VSCROLL ? "V:" : "") << (s.code <= 8 ? names[s.code] : "?") << "(" << s.pos << ")@" << s.at
            << " ";
    }
    return out.str();
}

// Where ParentProc records messages. It is a global because a window procedure has no other link
// to the rig; while it is null nothing is recorded.
std::vector<Scroll>* g_log = nullptr;
// When false the parent records but leaves the bar's position alone, so a bar can be held without
// its thumb moving.
bool g_move_thumb = false;
DWORD g_base = 0;  // the virtual time each case counts from

// The parent as a program writes it: line 1, page 10, the thumb codes' position, the ends,
// each set as the new position with redrawing.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_HSCROLL && msg != WM_VSCROLL) return DefWindowProc(hwnd, msg, wParam, lParam);
    HWND bar = static_cast<HWND>(HIWORD(lParam));
    // The position is read as a signed 16-bit value, so a low word of 0xFFF6 is logged as -10. The
    // time is stored relative to g_base, which lets every case state its times from zero.
    if (g_log) g_log->push_back({msg, static_cast<WORD>(wParam), static_cast<int16_t>(LOWORD(lParam)), GetTickCount() - g_base});
    if (!g_move_thumb) return 0;
    // The position comes from the control, not from a copy kept here, so each step builds on the
    // last one set: three line-downs from 100 give 103.
    int p = GetScrollPos(bar, SB_CTL);
    int lo = 0;
    int hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    switch (wParam) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= 10; break;
    case SB_PAGEDOWN: p += 10; break;
    case SB_THUMBPOSITION: p = static_cast<int16_t>(LOWORD(lParam)); break;
    case SB_TOP: p = lo; break;
    case SB_BOTTOM: p = hi; break;
    // SB_THUMBTRACK and SB_ENDSCROLL end here with p unchanged. A drag therefore changes the
    // stored position only when SB_THUMBPOSITION arrives.
    default: break;
    }
    // No bounds check is needed before this call, since SetScrollPos keeps the value in the range:
    // a page down from 195 in 10..200 asks for 205 and gets 200.
    SetScrollPos(bar, SB_CTL, p, TRUE);
    return 0;
}

// A parent window at the screen's corner with a bar of 170 x 18 pixels at (20, 20), range
// 10..200 at 100: arrows of 18, thumb of 18, the thumb at 73..91 along the bar. On a display
// of a larger scale everything is that many times larger.
const test::TestModule module({TEST_EXPORT(ParentProc)});

class ScrollBarRig {
public:
    // The initialisers use factor rather than scale, because scale is declared after display and
    // runtime and has no value yet when those are built.
    explicit ScrollBarRig(int factor = 1)
        : display({640 * factor, 480 * factor}, script, factor), runtime(display, host::Presentation::Windowed),
          scale(factor) {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ScrollParent";
        RegisterClass(&wc);
        g_log = &log;
        // Set for each rig because the flag is global and would otherwise keep the value an
        // earlier test gave it.
        g_move_thumb = true;
    }
    // Runs before the members are destroyed, so a scroll message sent during the runtime's
    // teardown can't be written to a log that is going away.
    ~ScrollBarRig() { g_log = nullptr; }

    // Width and height are multiplied by the scale, but the corner stays at (20, 20) on every
    // display; to() counts from the same unscaled corner.
    HWND make(DWORD style = SBS_HORZ, int w = 170, int h = 18) {
        parent = CreateWindow("ScrollParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400 * scale, 300 * scale, 0, 0, 0, 0);
        bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | style, 20, 20, w * scale, h * scale, parent,
                           static_cast<HMENU>(200), 0, 0);
        // The range must come first. A new bar has the range 0..0, which would hold a position of
        // 100 down to 0.
        SetScrollRange(bar, SB_CTL, 10, 200, FALSE);
        SetScrollPos(bar, SB_CTL, 100, TRUE);
        return bar;
    }

    // Runs the queue until the script's end.
    void run() {
        // The quit is queued 10 ms after the last scripted event, so messages that event causes
        // are still dispatched. All input must be queued before run() is called, or it would land
        // after the quit.
        script.wait(10).call([] { PostQuitMessage(0); });
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    // A moment counted from the case's start.
    InputScript& at(uint64_t ms) { return script.at(g_base + ms); }
    // Starts a case: its times count from the script's time rounded up to the next second.
    void begin_case() {
        log.clear();
        // Always lands after the script's present time: 430 gives 1000, and an exact 1000 gives
        // 2000. The clock only runs forward, so cases sharing a rig each need a later base.
        g_base = static_cast<DWORD>((script.time() / 1000 + 1) * 1000);
    }

    // A point on the bar, `along` pixels from its left end, in its middle across.
    InputScript& to(int along, int across = -1) {
        // The caller scales `along` itself. Any negative `across` selects the middle, 9 being half
        // of the bar's 18 pixels, so a point above the bar can't be asked for here; a negative
        // `along` is an ordinary point left of it.
        return script.move_to(20 + along, 20 + (across < 0 ? 9 * scale : across));
    }

    // The bar's pixels as they are on the screen now.
    std::vector<uint32_t> bar_pixels() const {
        RECT rc;
        GetWindowRect(bar, &rc);
        std::vector<uint32_t> pixels;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) pixels.push_back(display.pixel(x, y));
        return pixels;
    }

    // The declaration order matters: display is built from script and runtime from display, and
    // destruction goes the other way round.
    InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    int scale;
    std::vector<Scroll> log;
    HWND parent = 0;
    HWND bar = 0;
};

// GoogleTest builds a new fixture for each TEST_F, so tests share no windows or clock; the rows
// inside one test do.
class ScrollBarTest : public testing::Test, public ScrollBarRig {};

TEST_F(ScrollBarTest, ANewControlStartsEmptyAndTheRangeHoldsThePosition) {
    // Built by hand instead of with make(), which would already have given the bar a range and a
    // position.
    parent = CreateWindow("ScrollParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, 0);
    bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 20, 20, 170, 18, parent, 0, 0, 0);
    int lo = -1;
    int hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, FALSE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "an empty range holds only 0";

    struct Row {
        const char* name;
        int range_lo, range_hi, start, set;
        int returned, after;
    };
    const Row rows[] = {
        {"inside", 10, 200, 100, 150, 100, 150},
        {"below the range", 10, 200, 100, 5, 100, 10},
        {"above the range", 10, 200, 100, 300, 100, 200},
        {"at the low end", 10, 200, 15, 10, 15, 10},
        {"negative range", -50, -10, -20, 0, -20, -10},
    };
    for (const Row& r : rows) {
        // The range is set before the start position, so that what the previous row left behind
        // can't affect this one. In the negative row the start -20 fits -50..-10, and setting 0
        // then stops at -10.
        SetScrollRange(bar, SB_CTL, r.range_lo, r.range_hi, FALSE);
        SetScrollPos(bar, SB_CTL, r.start, FALSE);
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, r.set, FALSE), r.returned) << r.name << ": the old position";
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), r.after) << r.name;
    }
    SetScrollRange(bar, SB_CTL, 10, 200, FALSE);
    SetScrollPos(bar, SB_CTL, 100, FALSE);
    // The position 100 lies above the new range 50..60, so it moves to the nearer end, 60.
    SetScrollRange(bar, SB_CTL, 50, 60, FALSE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 60) << "a new range moves the position inside it";
    EXPECT_EQ(SetScrollPos(parent, SB_HORZ, 3, FALSE), 0) << "a window that is not a scroll bar has no position";
}

TEST_F(ScrollBarTest, SetScrollPosRedrawsOnlyWhenAsked) {
    make();
    // Creating the bar and setting its position with redraw leave an update pending. Painting it
    // here empties the update region, so whatever is found there later comes from the calls under
    // test.
    UpdateWindow(bar);
    host::Window* w = runtime.windows().get(bar);
    SetScrollPos(bar, SB_CTL, 150, FALSE);
    EXPECT_TRUE(w->update.empty()) << "no redraw asked";
    SetScrollPos(bar, SB_CTL, 120, TRUE);
    EXPECT_FALSE(w->update.empty()) << "redraw asked";
}

TEST_F(ScrollBarTest, MouseSequences) {
    struct Row {
        const char* name;
        std::function<void(ScrollBarTest&)> act;
        std::vector<Scroll> expected;
        int final_pos;
    };
    // The press comes at 100 ms on the virtual clock.
    const Row rows[] = {
        {"right arrow clicked",
         [](ScrollBarTest& t) { t.to(165); t.at(100).click(); },
         {{WM_HSCROLL, SB_LINEDOWN, 0, 100}, {WM_HSCROLL, SB_ENDSCROLL, 0, 100}},
         101},
        {"left arrow clicked",
         [](ScrollBarTest& t) { t.to(3); t.at(100).click(); },
         {{WM_HSCROLL, SB_LINEUP, 0, 100}, {WM_HSCROLL, SB_ENDSCROLL, 0, 100}},
         99},
        {"right arrow held: once at once, after 200 ms, then every 50 ms",
         [](ScrollBarTest& t) {
             // 165 along is inside the right arrow, which covers 152..170. The press sends one
             // line-down and the repeats at 300, 350 and 400 three more, which takes 100 to 104
             // before the release at 420.
             t.to(165);
             t.at(100).button_down(MouseButton::Left);
             t.at(420).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_LINEDOWN, 0, 100},
          {WM_HSCROLL, SB_LINEDOWN, 0, 300},
          {WM_HSCROLL, SB_LINEDOWN, 0, 350},
          {WM_HSCROLL, SB_LINEDOWN, 0, 400},
          {WM_HSCROLL, SB_ENDSCROLL, 0, 420}},
         104},
        {"arrow held with the cursor moved off it: no repeats there",
         [](ScrollBarTest& t) {
             t.to(165);
             t.at(100).button_down(MouseButton::Left);
             // These are screen coordinates: y 200 is far below the bar, which ends at 38. The
             // repeats due from 300 on pass without a message, yet the release still sends
             // SB_ENDSCROLL.
             t.at(220).move_to(100, 200);
             t.at(420).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_LINEDOWN, 0, 100}, {WM_HSCROLL, SB_ENDSCROLL, 0, 420}},
         101},
        {"arrow held when the desktop takes the focus away: the press ends at the next repeat",
         [](ScrollBarTest& t) {
             t.to(165);
             t.at(100).button_down(MouseButton::Left);
             // The first repeat is due at 300, and that is when the press ends; the release at 420
             // adds nothing. The focus is given back afterwards because the following rows use the
             // same display.
             t.at(150).focus_lost();
             t.at(420).button_up(MouseButton::Left).focus_gained();
         },
         {{WM_HSCROLL, SB_LINEDOWN, 0, 100}, {WM_HSCROLL, SB_ENDSCROLL, 0, 300}},
         101},
        {"shaft held right of the thumb: pages until the thumb is under the cursor",
         [](ScrollBarTest& t) {
             // Seven pages take 100 to 170. At 160 the thumb covers about 110..128 and misses the
             // cursor at 130; at 170 it covers about 116..134, so the repeats from 600 on send
             // nothing.
             t.to(130);
             t.at(100).button_down(MouseButton::Left);
             t.at(700).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_PAGEDOWN, 0, 100},
          {WM_HSCROLL, SB_PAGEDOWN, 0, 300},
          {WM_HSCROLL, SB_PAGEDOWN, 0, 350},
          {WM_HSCROLL, SB_PAGEDOWN, 0, 400},
          {WM_HSCROLL, SB_PAGEDOWN, 0, 450},
          {WM_HSCROLL, SB_PAGEDOWN, 0, 500},
          {WM_HSCROLL, SB_PAGEDOWN, 0, 550},
          {WM_HSCROLL, SB_ENDSCROLL, 0, 700}},
         170},
        {"shaft clicked left of the thumb",
         [](ScrollBarTest& t) { t.to(40); t.at(100).click(); },
         {{WM_HSCROLL, SB_PAGEUP, 0, 100}, {WM_HSCROLL, SB_ENDSCROLL, 0, 100}},
         90},
        {"thumb dragged: a track per move, then one position, then the end",
         [](ScrollBarTest& t) {
             // The grab is 7 pixels inside the thumb at 73..91 and sends no message by itself.
             // Moving 20 pixels gives 132 and 40 pixels gives 165, as the thumb keeps its distance
             // from the cursor.
             t.to(80);
             t.at(100).button_down(MouseButton::Left);
             t.at(110);
             t.to(100);
             t.at(120);
             t.to(120);
             t.at(130).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_THUMBTRACK, 132, 110},
          {WM_HSCROLL, SB_THUMBTRACK, 165, 120},
          {WM_HSCROLL, SB_THUMBPOSITION, 165, 130},
          {WM_HSCROLL, SB_ENDSCROLL, 0, 130}},
         165},
        {"thumb dragged past the end stops at the end of the range",
         [](ScrollBarTest& t) {
             t.to(80);
             t.at(100).button_down(MouseButton::Left);
             t.at(110);
             // The cursor goes 10 pixels beyond the bar's 170, which would carry the thumb over
             // the right arrow; the tracked position stops at 200 instead.
             t.to(180);
             t.at(130).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_THUMBTRACK, 200, 110},
          {WM_HSCROLL, SB_THUMBPOSITION, 200, 130},
          {WM_HSCROLL, SB_ENDSCROLL, 0, 130}},
         200},
        {"thumb dragged past the start stops at the start of the range",
         [](ScrollBarTest& t) {
             t.to(80);
             t.at(100).button_down(MouseButton::Left);
             t.at(110);
             t.to(-5);
             t.at(130).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_THUMBTRACK, 10, 110},
          {WM_HSCROLL, SB_THUMBPOSITION, 10, 130},
          {WM_HSCROLL, SB_ENDSCROLL, 0, 130}},
         10},
        {"thumb dragged, then far away: it snaps back to where it started",
         [](ScrollBarTest& t) {
             t.to(80);
             t.at(100).button_down(MouseButton::Left);
             t.at(110);
             t.to(100);
             t.at(120);
             // Still 100 along, but 120 down from the bar's top, about 100 pixels below its bottom
             // edge. The track message reports the starting position 100 again, and a release out
             // there keeps it.
             t.to(100, 120);
             t.at(130).button_up(MouseButton::Left);
         },
         {{WM_HSCROLL, SB_THUMBTRACK, 132, 110},
          {WM_HSCROLL, SB_THUMBTRACK, 100, 120},
          {WM_HSCROLL, SB_THUMBPOSITION, 100, 130},
          {WM_HSCROLL, SB_ENDSCROLL, 0, 130}},
         100},
    };
    // Each row gets a new parent and bar on the one runtime. The act function only queues input;
    // nothing is played until run().
    for (const Row& row : rows) {
        begin_case();
        make();
        row.act(*this);
        run();
        EXPECT_EQ(log, row.expected) << row.name << "\n  actual: " << describe(log)
                                     << "\n  wanted: " << describe(row.expected);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), row.final_pos) << row.name;
        // A press captures the mouse, and a capture left over would send the next row's input to
        // the wrong window.
        EXPECT_EQ(GetCapture(), 0) << row.name;
        DestroyWindow(parent);
    }
}

// A thumb dragged past either end, on displays of scale 1 to 3: it stops at the end of the
// range, and while it is held it is drawn where that position draws it, the first arrow's
// shared edge being as wide as the scale.
TEST(ScrollBarDrag, PastEitherEndAtEveryScale) {
    struct Row {
        int row;
        int scale;
        int to;  // where the cursor goes, along the bar in units of the scale (grabbed at 82)
        int pos;
    };
    const Row rows[] = {
        {1, 1, 3, 10},   {2, 1, -5, 10},   {3, 2, 3, 10},   {4, 2, -5, 10},   {5, 3, 3, 10},   {6, 3, -5, 10},
        {7, 1, 166, 200}, {8, 1, 175, 200}, {9, 2, 166, 200}, {10, 2, 175, 200}, {11, 3, 166, 200}, {12, 3, 175, 200},
    };
    for (const Row& r : rows) {
        const std::string name = "row " + std::to_string(r.row) + " (scale " + std::to_string(r.scale) + ")";
        // A rig per row, because the scale is fixed when the display is built.
        ScrollBarRig rig(r.scale);
        rig.begin_case();
        rig.make();
        std::vector<uint32_t> held;
        // 82 is the middle of the thumb at 73..91. Going to 3 moves it 79 units left, from 73 to
        // -6, so even a cursor still on the bar drags the thumb past its end.
        rig.to(82 * r.scale);
        rig.at(100).button_down(MouseButton::Left);
        rig.at(110);
        rig.to(r.to * r.scale);
        // Taken between the track at 110 and the release at 130, while the thumb is still held.
        // The comparison after run() uses the bar as redrawn at its final position.
        rig.at(120).call([&] { held = rig.bar_pixels(); });
        rig.at(130).button_up(MouseButton::Left);
        rig.run();
        const std::vector<Scroll> wanted = {{WM_HSCROLL, SB_THUMBTRACK, r.pos, 110},
                                            {WM_HSCROLL, SB_THUMBPOSITION, r.pos, 130},
                                            {WM_HSCROLL, SB_ENDSCROLL, 0, 130}};
        EXPECT_EQ(rig.log, wanted) << name << "\n  actual: " << describe(rig.log) << "\n  wanted: " << describe(wanted);
        EXPECT_EQ(GetScrollPos(rig.bar, SB_CTL), r.pos) << name;
        EXPECT_TRUE(held == rig.bar_pixels()) << name << ": the held thumb is not drawn where position " << r.pos
                                              << " draws it";
    }
}

TEST_F(ScrollBarTest, KeysWithTheFocusAndAVerticalBar) {
    begin_case();
    make(SBS_VERT, 18, 170);
    // Keys go to the window with the focus, so without this the bar would receive none of them.
    SetFocus(bar);
    // From 100 the position goes 101, 111, 10, 200, 199 and 189. The letter stands last to show
    // that a key without a scroll meaning sends nothing.
    at(100).key(VK_DOWN).key(VK_NEXT).key(VK_HOME).key(VK_END).key(VK_UP).key(VK_PRIOR).key('A');
    run();
    std::vector<Scroll> want;
    for (WORD code : {SB_LINEDOWN, SB_PAGEDOWN, SB_TOP, SB_BOTTOM, SB_LINEUP, SB_PAGEUP}) {
        // Every scroll key is a complete action, so its code is followed at once by an end-scroll,
        // unlike a held arrow, where the end waits for the release.
        want.push_back({WM_VSCROLL, code, 0, 100});
        want.push_back({WM_VSCROLL, SB_ENDSCROLL, 0, 100});
    }
    EXPECT_EQ(log, want) << "actual: " << describe(log);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 189);

    // The vertical bar's arrows, held with the mouse: the same codes in WM_VSCROLL.
    begin_case();
    // to() measures along a horizontal bar, so the point is given directly: 29 is the middle
    // across, and 180 is 160 down the bar, inside the arrow at 152..170.
    script.move_to(29, 180);
    at(200).click();
    run();
    EXPECT_EQ(log, (std::vector<Scroll>{{WM_VSCROLL, SB_LINEDOWN, 0, 200}, {WM_VSCROLL, SB_ENDSCROLL, 0, 200}}))
        << "actual: " << describe(log);
}

TEST_F(ScrollBarTest, ADisabledBarTakesNoInputAndTimersEnd) {
    begin_case();
    make();
    EnableWindow(bar, FALSE);
    to(165);
    at(100).click();
    run();
    EXPECT_TRUE(log.empty()) << describe(log);

    // Disabled while held: the press ends, with its SB_ENDSCROLL, and its timer goes.
    EnableWindow(bar, TRUE);
    begin_case();
    // No move is queued, since the cursor still rests on the right arrow from the first half of
    // the test.
    at(300).button_down(MouseButton::Left);
    // The end comes at 320 with the disabling, not at the first repeat, due at 500. The script
    // runs on to 600, so a repeat that still came would show in the log.
    at(320).call([&] { EnableWindow(bar, FALSE); });
    at(600).button_up(MouseButton::Left);
    run();
    EXPECT_EQ(log, (std::vector<Scroll>{{WM_HSCROLL, SB_LINEDOWN, 0, 300}, {WM_HSCROLL, SB_ENDSCROLL, 0, 320}}))
        << describe(log);
    DestroyWindow(parent);
    EXPECT_EQ(runtime.accounting().timers, 0);
}

}  // namespace

TEST(ScrollBarLook, ArrowsThumbShaftPressedAndEmpty) {
    InputScript script;
    host::MemoryDisplay display({640, 480}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(module.definition());
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ScrollParent";
    // A class background may be a system colour's index plus one in place of a brush handle.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    HWND parent = CreateWindow("ScrollParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 260, 160, 0, 0, 0, 0);
    auto bar = [&](int x, int y, int w, int h, DWORD style, int lo, int hi, int pos) {
        HWND b = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, 0, 0, 0);
        SetScrollRange(b, SB_CTL, lo, hi, FALSE);
        SetScrollPos(b, SB_CTL, pos, FALSE);
        return b;
    };
    bar(20, 20, 170, 18, SBS_HORZ, 10, 200, 100);  // its right arrow held below
    bar(20, 50, 170, 18, SBS_HORZ, 10, 200, 200);
    bar(20, 80, 170, 18, SBS_HORZ, 0, 0, 0);
    EnableWindow(bar(20, 110, 170, 18, SBS_HORZ, 10, 200, 10), FALSE);
    bar(220, 20, 18, 120, SBS_VERT, 0, 100, 50);
    // A bar with the focus shows its caret over the thumb.
    SetFocus(bar(240, 20, 18, 120, SBS_VERT | WS_TABSTOP, 0, 100, 0));
    HWND shaft = bar(20, 134, 170, 18, SBS_HORZ, 10, 200, 100);
    // Replaced only when the scripted comparison runs, so the test can't pass if that step is
    // never reached.
    std::string result = "not compared";
    // The held arrow and shaft still send their codes, but the parent ignores them, so the thumbs
    // stay at the positions given above while the picture is taken.
    g_move_thumb = false;
    script.at(10).move_to(20 + 165, 29).button_down(MouseButton::Left);
    // Painted in its normal state first, so the pressed shaft is drawn over a finished bar.
    script.at(20).call([&] { UpdateWindow(shaft); });
    // The one mouse is already holding the first bar's arrow, so this press is posted straight to
    // the window. The point 40 along lies left of the thumb, which begins at 73.
    script.at(30).call([&] {
        // The shaft of the last bar held left of its thumb, drawn inverted.
        PostMessage(shaft, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 9));
    });
    // Compared while both presses are held and 30 ms after the first, well before any 200 ms
    // repeat.
    script.at(40).call([&] { result = test::compare_golden("scroll-bars", display, {0, 0, 260, 160}); });
    script.at(50).button_up(MouseButton::Left).wait(10).call([] { PostQuitMessage(0); });
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    EXPECT_EQ(result, "");
}
