// The running module: the host hands on only the procedures the module exports, refusing
// any other with a line that names the call, and the module's name, not the file's, names
// the Windows directory and the lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "host/display/memory/memory_display.h"
#include "host/kernel/diag.h"
#include "host/kernel/program.h"
#include "host/kernel/windir.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "resources/resource.h"
#include "startup/startup.h"
#include "tests/support/test_module.h"

namespace {

// Checks the host's gate on procedures and the name a module gives itself. The fixture installs a
// test module that exports only the two Exported procedures; each Hidden one is left off that
// list, so a call given it should return its failure value and write one explanatory text to
// stderr. The window and dialog pairs have identical bodies, which leaves export membership as the
// difference under test. The later tests follow the module name through a runtime's life, then the
// program registered at load and its replacement inside one runtime.
LRESULT CALLBACK ExportedWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
LRESULT CALLBACK HiddenWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
BOOL CALLBACK ExportedDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
BOOL CALLBACK HiddenDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void CALLBACK HiddenTimerProc(HWND, UINT, UINT, DWORD) {}

// A template with no controls. It exists so that the DialogBox row names a real resource and its
// -1 comes from the procedure, not from a failed lookup.
const DLGTEMPLATE16 empty_dialog = {WS_POPUP | DS_MODALFRAME, 10, 10, 40, 20, "", 0, nullptr, nullptr, 0};
const RESOURCE16 resources[] = {{RT_DIALOG, "EMPTY", &empty_dialog}, {0, 0, 0}};
// The name "modtest" appears word for word in the expected messages and differs from the program's
// own "vorn", so a mix-up of the two modules would show.
const test::TestModule module({TEST_EXPORT(ExportedWndProc), TEST_EXPORT(ExportedDlgProc)}, resources, "modtest");

class KernelModule : public testing::Test {
protected:
    KernelModule() : display({200, 100}, script), runtime(display, host::Presentation::FullScreen) {
        // A runtime starts with the registered program's module, so the test module has to be set
        // before any call whose procedure is checked against the exports.
        runtime.set_module(module.definition());
    }

    // Declaration order matters: the display is built on the script and the runtime on the
    // display, and destruction runs in reverse, so the runtime goes first.
    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
};

BOOL register_class(WNDPROC proc, const char* name) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

TEST_F(KernelModule, AProcedureNotExportedIsRefusedWhereItIsHandedOver) {
    struct Row {
        const char* call;
        // The calls fail with different values (FALSE, a null pointer, -1 and 0); each lambda
        // reduces its own to one bool, so a single loop can check them all.
        std::function<bool()> refused;  // true when the call gave its failure value
        const char* says;
    };
    const Row rows[] = {
        {"RegisterClass", [] { return register_class(HiddenWndProc, "Hidden") == FALSE; },
         "RegisterClass refused: the window procedure of class \"Hidden\" is not among the exports of module \"modtest\""},
        {"MakeProcInstance", [] { return MakeProcInstance(reinterpret_cast<FARPROC>(&HiddenDlgProc), 1) == nullptr; },
         "MakeProcInstance refused: the procedure given is not among the exports of module \"modtest\""},
        {"DialogBox", [] { return DialogBox(1, "EMPTY", 0, HiddenDlgProc) == -1; },
         "DialogBox refused: the dialog procedure of \"EMPTY\" is not among the exports of module \"modtest\""},
        {"SetTimer", [] { return SetTimer(0, 3, 100, HiddenTimerProc) == 0; },
         "SetTimer refused: the timer procedure is not among the exports of module \"modtest\""},
    };
    for (const Row& row : rows) {
        // Captured afresh for each row, so a message from an earlier call cannot satisfy a later
        // one.
        testing::internal::CaptureStderr();
        const bool refused = row.refused();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(refused) << row.call;
        EXPECT_NE(said.find(row.says), std::string::npos) << row.call << " said: " << said;
    }
    EXPECT_EQ(runtime.windows().count(), 0) << "no dialog was made";
    EXPECT_EQ(CreateWindow("Hidden", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0), 0) << "the class was not registered";
}

TEST_F(KernelModule, ExportsAndTheSystemsOwnProceduresAreTakenSilently) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(register_class(ExportedWndProc, "Exported"));
    // DefWindowProc is not in the test module's export list, yet it is accepted as the system's
    // own.
    EXPECT_TRUE(register_class(DefWindowProc, "Plain"));
    const FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(&ExportedDlgProc), 1);
    EXPECT_EQ(instance, reinterpret_cast<FARPROC>(&ExportedDlgProc));
    FreeProcInstance(instance);
    EXPECT_NE(CreateWindow("Exported", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied because setenv may
    // invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Kept as a pointer, so the name must outlive the object; string literals do.
    const char* m_name;
    std::string m_old;
    // Tells a variable that was set but empty from one that was not set, so the destructor
    // restores the right state.
    bool m_had = false;
};

TEST(KernelModuleName, IsTheProgramsWhateverTheFileIsCalledAndTheWindowsDirectoryIsEveryModules) {
    // With this variable unset, the directory comes from XDG_CONFIG_HOME: "/x" gives "/x/vorn".
    ScopedEnv windir("WIN16_WINDIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/x");
    // No runtime: the program's own module, not the test executable's file name.
    EXPECT_EQ(host::module_name(), "vorn");
    EXPECT_EQ(host::windows_directory(), "/x/vorn");
    {
        // The block bounds the runtime's life: the name turns from "vorn" to "modtest" at
        // set_module and is "vorn" again once the runtime is gone.
        host::InputScript script;
        host::MemoryDisplay display({64, 64}, script);
        host::Runtime runtime(display, host::Presentation::FullScreen);
        EXPECT_EQ(host::windows_directory(), "/x/vorn");
        runtime.set_module(module.definition());
        EXPECT_EQ(host::module_name(), "modtest");
        EXPECT_EQ(host::windows_directory(), "/x/vorn") << "one Windows directory for every program";
    }
    EXPECT_EQ(host::module_name(), "vorn");
}

// The executable holds one program, which registered itself as it was loaded: a runtime
// starts with its module and entry point, and no second program takes its place.
TEST(KernelProgram, TheExecutableRunsTheOneProgramThatRegistered) {
    const PROGRAM16* program = host::registered_program();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->lpModule, &ModuleDefinition);
    EXPECT_EQ(program->lpfnWinMain, &WinMain);
    EXPECT_EQ(program->lpfnUsesScreen, &IsSaverTail) << "the saver's runs are the ones on the real screen";
    ASSERT_NE(program->lpszSaverTail, nullptr);
    EXPECT_TRUE(IsSaverTail(program->lpszSaverTail)) << "the tail it runs as a saver with is a saver's tail";

    // Complete in module and entry point, so its refusal shows that the place is already taken.
    const PROGRAM16 other = {&module.definition(), WinMain, nullptr, nullptr};
    const PROGRAM16 without_module = {nullptr, WinMain, nullptr, nullptr};
    const PROGRAM16 without_entry = {&module.definition(), nullptr, nullptr, nullptr};
    for (const PROGRAM16* refused : {&other, &without_module, &without_entry, static_cast<const PROGRAM16*>(nullptr)})
        EXPECT_FALSE(RegisterProgram(refused));
    EXPECT_EQ(host::registered_program(), program);

    host::InputScript script;
    host::MemoryDisplay display({64, 64}, script);
    host::Runtime runtime(display, host::Presentation::FullScreen);
    EXPECT_EQ(runtime.module().name(), "vorn");
    EXPECT_EQ(runtime.resources(), ModuleResources);
    // What RegisterProgram refused can still be given to one runtime, and both its module and its
    // resources change with it.
    runtime.set_program(other);
    EXPECT_EQ(runtime.module().name(), "modtest");
    EXPECT_EQ(runtime.resources(), resources);
}

}  // namespace
