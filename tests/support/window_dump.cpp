/*
 * Writes windows as indented text by walking the tree depth first, each parent's line before those
 * of its children.
 */
#include "tests/support/window_dump.h"

#include <cstdio>

#include "host/user/window_manager.h"

namespace test {

namespace {

void dump(host::Runtime& rt, HWND hwnd, int depth, std::string& out) {
    host::Window* w = rt.windows().get(hwnd);
    // A handle without a window adds nothing, so dump_window then gives an empty string.
    if (!w) return;
    char line[512];
    // "%*s" pads an empty string to depth * 2 spaces. The 16-bit cast shows a child id of 0xFFFF
    // as -1.
    std::snprintf(line, sizeof line, "%*s%s id=%d (%d,%d %dx%d) style=%08lX%s \"%s\"\n", depth * 2, "",
                  w->cls ? w->cls->name.c_str() : "?", w->is_child() ? static_cast<int16_t>(w->id) : 0, w->rect.left,
                  w->rect.top, w->rect.width(), w->rect.height(), static_cast<unsigned long>(w->style),
                  w->enabled() ? "" : " disabled", w->text.c_str());
    out += line;
    for (HWND c : w->children) dump(rt, c, depth + 1, out);
}

}  // namespace

std::string dump_window(host::Runtime& rt, HWND hwnd) {
    std::string out;
    dump(rt, hwnd, 0, out);
    return out;
}

std::string dump_windows(host::Runtime& rt) {
    std::string out;
    for (HWND t : rt.windows().top_level()) dump(rt, t, 0, out);
    return out;
}

}  // namespace test
