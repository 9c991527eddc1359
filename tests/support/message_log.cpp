/*
 * Compares a message log with an expected sequence and turns both into text. matches walks the two
 * in step through entry_matches, and only when they differ builds a report with the describe
 * functions, which take their names from one table through message_name. The slice and only_
 * functions return copies in the log's order, so a test can narrow a log before it is matched.
 */
#include "tests/support/message_log.h"

#include <algorithm>
#include <sstream>

namespace test {

namespace {

struct Named {
    UINT message;
    const char* name;
};

// The # operator takes the argument before macro expansion, so the text is "WM_PAINT" and not its
// number, and a name cannot drift from its value.
#define NAMED(x) {x, #x}
// The table serves printing only: a message without a row here is still compared by number.
constexpr Named names[] = {
    NAMED(WM_CREATE),        NAMED(WM_DESTROY),       NAMED(WM_MOVE),          NAMED(WM_SIZE),
    NAMED(WM_ACTIVATE),      NAMED(WM_SETFOCUS),      NAMED(WM_KILLFOCUS),     NAMED(WM_ENABLE),
    NAMED(WM_SETTEXT),       NAMED(WM_GETTEXT),       NAMED(WM_PAINT),         NAMED(WM_CLOSE),
    NAMED(WM_QUIT),          NAMED(WM_ERASEBKGND),    NAMED(WM_SHOWWINDOW),    NAMED(WM_ACTIVATEAPP),
    NAMED(WM_SETCURSOR),     NAMED(WM_WINDOWPOSCHANGING), NAMED(WM_WINDOWPOSCHANGED),
    NAMED(WM_NCCREATE),      NAMED(WM_NCDESTROY),     NAMED(WM_NCCALCSIZE),    NAMED(WM_NCHITTEST),
    NAMED(WM_NCPAINT),       NAMED(WM_NCACTIVATE),    NAMED(WM_GETDLGCODE),    NAMED(WM_KEYDOWN),
    NAMED(WM_KEYUP),         NAMED(WM_CHAR),          NAMED(WM_SYSKEYDOWN),    NAMED(WM_SYSKEYUP),
    NAMED(WM_SYSCHAR),       NAMED(WM_INITDIALOG),    NAMED(WM_COMMAND),       NAMED(WM_TIMER),
    NAMED(WM_HSCROLL),       NAMED(WM_VSCROLL),       NAMED(WM_ENTERIDLE),     NAMED(WM_MOUSEMOVE),
    NAMED(WM_LBUTTONDOWN),   NAMED(WM_LBUTTONUP),     NAMED(WM_RBUTTONDOWN),   NAMED(WM_RBUTTONUP),
    NAMED(WM_MBUTTONDOWN),   NAMED(WM_MBUTTONUP),     NAMED(WM_SETFONT),       NAMED(WM_CTLCOLOR),
    NAMED(WM_NEXTDLGCTL),
};
#undef NAMED

std::string describe_entry(const Logged& l) {
    std::ostringstream o;
    // std::hex stays in force once set, so wParam is written before it in decimal and the window
    // after it in hex. A WM_SIZE to 320 by 200 reads lParam=0xc80140.
    o << message_name(l.message) << " wParam=" << l.wParam << " lParam=0x" << std::hex << l.lParam
      << " hwnd=0x" << l.hwnd;
    return o.str();
}

std::string describe_expect(const Expect& e) {
    std::ostringstream o;
    o << message_name(e.message) << " wParam=";
    if (e.wParam)
        o << *e.wParam;
    else
        o << "*";
    o << " lParam=";
    if (e.lParam)
        o << "0x" << std::hex << *e.lParam;
    else
        o << "*";
    // A window that is not asked for is left out altogether, while an open wParam or lParam shows
    // as "*".
    if (e.hwnd) o << " hwnd=0x" << std::hex << *e.hwnd;
    return o.str();
}

// A part that is given as 0 is still a demand: {WM_SIZE, 0} matches only wParam 0, while {WM_SIZE}
// matches any.
bool entry_matches(const Logged& l, const Expect& e) {
    return l.message == e.message && (!e.wParam || *e.wParam == l.wParam) && (!e.lParam || *e.lParam == l.lParam) &&
           (!e.hwnd || *e.hwnd == l.hwnd);
}

}  // namespace

std::string message_name(UINT message) {
    for (const Named& n : names)
        if (n.message == message) return n.name;
    std::ostringstream o;
    // Numbers from WM_USER (0x0400) to 0x7FFF are shown as offsets, so 0x0401 reads "WM_USER+1"
    // and 0x8000 stays in hex.
    if (message >= WM_USER && message < 0x8000) {
        o << "WM_USER+" << (message - WM_USER);
        return o.str();
    }
    o << "0x" << std::hex << message;
    return o.str();
}

std::string describe(const MessageLog& log) {
    std::ostringstream o;
    for (size_t i = 0; i < log.size(); ++i) o << "  " << i << ": " << describe_entry(log[i]) << "\n";
    return o.str();
}

testing::AssertionResult matches(const MessageLog& log, const Sequence& expected) {
    size_t n = std::min(log.size(), expected.size());
    // The value n means that no row differs in the part both have, and then the lengths decide.
    // With 3 entries logged, 5 expected and the 3 agreeing, first_bad stays 3 and the report says
    // "expected 5 messages, got 3".
    size_t first_bad = n;
    for (size_t i = 0; i < n; ++i) {
        if (!entry_matches(log[i], expected[i])) {
            first_bad = i;
            break;
        }
    }
    if (first_bad == n && log.size() == expected.size()) return testing::AssertionSuccess();
    std::ostringstream o;
    // A differing row is named in preference to a difference in length, since a message missing
    // from the middle shows first as a row that differs.
    if (first_bad < n)
        o << "row " << first_bad << " differs: expected " << describe_expect(expected[first_bad]) << ", got "
          << describe_entry(log[first_bad]) << "\n";
    else
        o << "expected " << expected.size() << " messages, got " << log.size() << "\n";
    o << "expected:\n";
    for (size_t i = 0; i < expected.size(); ++i) o << "  " << i << ": " << describe_expect(expected[i]) << "\n";
    o << "actual:\n" << describe(log);
    return testing::AssertionFailure() << o.str();
}

MessageLog slice(const MessageLog& log, size_t from, size_t to) {
    from = std::min(from, log.size());
    // std::clamp needs its low bound no higher than its high one, so `from` is cut to the log
    // first. With 5 entries, 3 to 1 becomes 3 to 3 and 9 to 12 becomes 5 to 5, both empty.
    to = std::clamp(to, from, log.size());
    return MessageLog(log.begin() + static_cast<std::ptrdiff_t>(from), log.begin() + static_cast<std::ptrdiff_t>(to));
}

// Rows are numbered afresh in the copy, so an index into it does not fit the full log.
MessageLog only_window(const MessageLog& log, HWND hwnd) {
    MessageLog out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const Logged& l) { return l.hwnd == hwnd; });
    return out;
}

MessageLog only_messages(const MessageLog& log, const std::vector<UINT>& messages) {
    MessageLog out;
    // The order and the repeats are the log's, not those of `messages`; an empty list gives an
    // empty log.
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const Logged& l) {
        return std::find(messages.begin(), messages.end(), l.message) != messages.end();
    });
    return out;
}

}  // namespace test
