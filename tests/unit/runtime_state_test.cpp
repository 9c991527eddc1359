// The host's state lives in each runtime: a second runtime in one process starts afresh
// (its cursor hides, the help engine and the profile writer remember nothing of the first),
// and far pointers do not outlive their slot or their runtime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "host/display/memory/memory_display.h"
#include "host/farptr.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/scenario.h"

namespace {

struct Machine {
    host::InputScript script;
    host::MemoryDisplay display{{64, 48}, script};
    host::Runtime runtime{display, host::Presentation::FullScreen};
};

TEST(RuntimeState, EachRuntimeHidesItsOwnCursor) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Machine m;
        ASSERT_NE(m.runtime.display(), nullptr);
        EXPECT_TRUE(m.display.cursor_visible());
        EXPECT_EQ(SetCursor(0), host::arrow_cursor) << "a runtime starts with the arrow";
        EXPECT_FALSE(m.display.cursor_visible());
        EXPECT_EQ(SetCursor(0), 0);
        EXPECT_FALSE(m.display.cursor_visible());
    }
}

TEST(RuntimeState, ACursorHiddenBeforeTheDisplayOpensIsHiddenWhenItDoes) {
    Machine m;
    SetCursor(0);
    ASSERT_NE(m.runtime.display(), nullptr);
    EXPECT_FALSE(m.display.cursor_visible());
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_TRUE(m.display.cursor_visible());
}

TEST(RuntimeState, StaleAndInventedFarPointersAreRefused) {
    Machine m;
    int first = 1;
    LPARAM lp = FARPTR(&first);
    ASSERT_NE(lp, 0);
    EXPECT_EQ(MAPFARPTR(lp), &first);
    EXPECT_EQ(MAPFARPTR(lp + 2), reinterpret_cast<char*>(&first) + 2) << "the offset is kept";
    EXPECT_EQ(FARPTR(&first), lp) << "the same address keeps its selector";

    // One slot is live: no other selector maps, whether its slot is unused, its
    // generation wrong, or it is no selector the ring gives at all.
    WORD live = HIWORD(lp);
    for (WORD invented : {WORD(live ^ 0x1000), WORD(live ^ 0x3000), WORD(live + 1), WORD(live & 0x0FFF), WORD(0xFFFF)}) {
        SCOPED_TRACE(invented);
        EXPECT_EQ(MAPFARPTR(MAKELPARAM(0, invented)), nullptr);
    }

    // Every other slot of the ring is used once, then the first slot goes to a new object.
    static char others[host::FarPointers::slot_count];
    for (size_t i = 0; i < host::FarPointers::slot_count; ++i) FARPTR(&others[i]);
    EXPECT_EQ(MAPFARPTR(lp), nullptr) << "the stale selector does not reach the slot's new object";
    EXPECT_EQ(MAPFARPTR(FARPTR(&others[host::FarPointers::slot_count - 1])), &others[host::FarPointers::slot_count - 1]);
}

// The ring grows one slot per new pointer until it is full, and then reuses its slots; a
// selector of a slot not made yet maps to nothing.
TEST(RuntimeState, FarPointerSlotsAreMadeAsTheyAreUsed) {
    host::FarPointers pointers;
    EXPECT_EQ(pointers.slots(), 0u);
    static char objects[host::FarPointers::slot_count + 5];
    const LPARAM first = pointers.make(&objects[0]);
    pointers.make(&objects[1]);
    pointers.make(&objects[0]);
    EXPECT_EQ(pointers.slots(), 2u) << "the same address takes no second slot";
    EXPECT_EQ(pointers.map(first + MAKELPARAM(0, 2)), nullptr) << "slot 3 is not made yet";
    for (char& c : objects) pointers.make(&c);
    EXPECT_EQ(pointers.slots(), host::FarPointers::slot_count);
    EXPECT_EQ(pointers.map(first), nullptr) << "the first slot has gone to another object";
    const LPARAM last = pointers.make(&objects[host::FarPointers::slot_count + 4]);
    EXPECT_EQ(pointers.map(last), &objects[host::FarPointers::slot_count + 4]);
}

TEST(RuntimeState, FarPointersDoNotCrossRuntimes) {
    int value = 0;
    LPARAM lp;
    {
        Machine m;
        lp = FARPTR(&value);
        EXPECT_EQ(MAPFARPTR(lp), &value);
    }
    Machine m;
    EXPECT_EQ(MAPFARPTR(lp), nullptr);
}

// The help engine's box and the reason the last profile write failed belong to the runtime
// that made them: the next runtime, made where the first one was, knows neither, and asking
// it for help in vain replaces no box of the first runtime's.
TEST(RuntimeState, HelpAndProfileErrorsStayWithTheirRuntime) {
    const std::filesystem::path windir = test::make_temp_dir("vorn-runtime-state");
    setenv("WIN16_WINDIR", windir.c_str(), 1);
    ASSERT_TRUE(std::filesystem::create_directory(windir / "CONTROL.INI")) << "a write to it fails";
    char text[256];

    std::optional<Machine> m;
    m.emplace();
    const host::Runtime* first = &m->runtime;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WinHelp(0, "MISSING.HLP", HELP_CONTEXT, 1));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "CONTROL.INI"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(m->runtime.windows().top_level().size(), 1u) << "the box that says the file is missing";
    const HWND box = m->runtime.windows().top_level().front();
    EXPECT_GT(GetProfileErrorText(text, sizeof text), 0);

    m.reset();
    m.emplace();
    ASSERT_EQ(&m->runtime, first);
    EXPECT_EQ(GetProfileErrorText(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // A window of the new runtime gets the handle the old box had.
    HWND mine = 0;
    for (int i = 0; i < 64 && mine != box; ++i) mine = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, 0);
    ASSERT_EQ(mine, box);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WinHelp(0, "MISSING.HLP", HELP_CONTEXT, 1));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsWindow(mine)) << "the new runtime's window is no box of the old one's";

    m.reset();
    unsetenv("WIN16_WINDIR");
    std::filesystem::remove_all(windir);
}

}  // namespace
