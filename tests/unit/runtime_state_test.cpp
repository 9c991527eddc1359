// The host's state lives in each runtime: a second runtime in one process starts afresh
// (its cursor hides), and far pointers do not outlive their slot or their runtime.
#include <gtest/gtest.h>

#include "host/display/memory/memory_display.h"
#include "host/farptr.h"
#include "host/runtime.h"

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

}  // namespace
