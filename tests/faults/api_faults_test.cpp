// Running out of memory inside a call: whichever allocation of the call fails, the call
// answers with its Windows failure value (or, where the host does without what it could not
// have, with its usual answer) and throws nothing through the win16.h surface, and the
// runtime can still be taken down cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "tests/faults/failing_new.h"
#include "tests/support/scenario.h"
#include "tests/support/test_module.h"

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Ends its dialog as it starts, with 5.
BOOL CALLBACK EndingProc(HWND hDlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) EndDialog(hDlg, 5);
    return FALSE;
}

const DLGITEMTEMPLATE16 items[] = {
    {IDOK, "BUTTON", "OK", 4, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {100, "EDIT", "text", 4, 20, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
const DLGTEMPLATE16 dialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 10, 60, 40, "Dialog", 8,
                              "MS Sans Serif", items, 2};
const RESOURCE16 resources[] = {{RT_DIALOG, "DIALOG", &dialog}, {0, 0, 0}};
// A menu of one item in the binary form: the header, then MF_END, the id 1 and "&Go".
const uint8_t menu_template[] = {0, 0, 0, 0, MF_END, 0, 1, 0, '&', 'G', 'o', 0};
const test::TestModule module({TEST_EXPORT(PlainProc), TEST_EXPORT(EndingProc)}, resources, "faults");

// A runtime of its own for every attempt, with the class "Plain" and one window of it.
struct Machine {
    Machine() {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "Plain";
        RegisterClass(&wc);
        window = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
        edit = CreateWindow("EDIT", "old", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, window, 0, 0, 0);
        text = FARPTR("a new text, longer than a string keeps in itself");
    }
    host::InputScript script;
    host::MemoryDisplay display{{640, 480}, script};
    host::Runtime runtime{display, host::Presentation::Windowed};
    HWND window = 0;
    HWND edit = 0;
    LPARAM text = 0;
};

struct Row {
    const char* call;  // the call, and the name its failures are said by
    std::function<long(Machine&)> make;  // the call, made in a machine ready for it
    long failure;                        // its Windows failure value
    std::function<bool(long)> succeeded;  // what a successful answer looks like
};

bool nonzero(long r) { return r != 0; }

TEST(ApiFaults, AFailedAllocationAnywhereInACallGivesItsFailureValue) {
    const std::filesystem::path windir = test::make_temp_dir("vorn-faults");
    setenv("WIN16_WINDIR", windir.c_str(), 1);
    const Row rows[] = {
        {"CreateWindowEx",
         [](Machine&) { return long(CreateWindowEx(0, "Plain", "New", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, 0)); }, 0,
         nonzero},
        {"DialogBox", [](Machine& m) { return long(DialogBox(1, "DIALOG", m.window, EndingProc)); }, -1,
         [](long r) { return r == 5; }},
        {"SendMessage", [](Machine& m) { return long(SendMessage(m.edit, WM_SETTEXT, 0, m.text)); }, 0,
         nonzero},
        {"SetTimer", [](Machine& m) { return long(SetTimer(m.window, 7, 100, nullptr)); }, 0, nonzero},
        {"CreateSolidBrush",
         [](Machine&) {
             HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
             if (brush) DeleteObject(brush);
             return long(brush);
         },
         0, nonzero},
        {"WritePrivateProfileString",
         [](Machine&) { return long(WritePrivateProfileString("Faults", "Key", "value", "FAULTS.INI")); }, FALSE,
         nonzero},
        {"GetPrivateProfileString",
         [](Machine&) {
             char buffer[16] = "garbage";
             const int n = GetPrivateProfileString("Faults", "Key", "fallback", buffer, sizeof buffer, "FAULTS.INI");
             // A failed read leaves an empty string, never what was in the buffer.
             return std::string(buffer) == (n == 0 ? "" : "value") ? long(n) : -99L;
         },
         0, [](long r) { return r == 5; }},
        {"AppendMenu",
         [](Machine&) { return long(AppendMenu(CreatePopupMenu(), MF_STRING, 1, "&Open a file of a long name")); },
         FALSE, nonzero},
        {"LoadMenuIndirect", [](Machine&) { return long(LoadMenuIndirect(menu_template)); }, 0, nonzero},
        {"WinHelp", [](Machine& m) { return long(WinHelp(m.window, "CONTROL.HLP", HELP_CONTEXT, 9000)); }, FALSE,
         nonzero},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        bool failed_once = false;
        bool said = false;
        long n = 0;
        for (; n < 20000; ++n) {
            std::optional<Machine> m;
            m.emplace();
            testing::internal::CaptureStderr();
            test::fail_allocation(n);
            long result = -12345;
            bool threw = false;
            try {
                result = row.make(*m);
            } catch (...) {
                threw = true;
            }
            const bool reached = test::stop_failing();
            const std::string stderr_text = testing::internal::GetCapturedStderr();
            ASSERT_FALSE(threw) << "allocation " << n << " failed and an exception came out of the call";
            if (!reached) {
                EXPECT_TRUE(row.succeeded(result)) << "with no failure: " << result;
                break;
            }
            EXPECT_TRUE(result == row.failure || row.succeeded(result))
                << "allocation " << n << " failed: the call answered " << result;
            if (result == row.failure) failed_once = true;
            said = said || stderr_text.find(std::string(row.call) + " failed: out of memory") != std::string::npos;
            // The runtime, with whatever the call left, goes cleanly.
            m.reset();
        }
        EXPECT_LT(n, 20000) << "the call kept allocating";
        EXPECT_GT(n, 0) << "the call allocates nothing: the row tests nothing";
        EXPECT_TRUE(failed_once) << "no failure came back as the failure value";
        EXPECT_TRUE(said) << "no line said that the call itself ran out of memory";
        std::filesystem::remove(windir / "FAULTS.INI");
        if (row.call == std::string("WritePrivateProfileString")) {
            // The next row reads the value this one writes.
            Machine m;
            ASSERT_TRUE(WritePrivateProfileString("Faults", "Key", "value", "FAULTS.INI"));
        }
    }
    unsetenv("WIN16_WINDIR");
    std::filesystem::remove_all(windir);
}

}  // namespace
