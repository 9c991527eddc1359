// The scroll-position calls of win16.h.
#include <algorithm>

#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Window;

namespace {

Window* window(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().get(hwnd) : nullptr;
}

}  // namespace

// Scroll positions. Each window keeps a position and range per bar; the scroll-bar control
// draws from its SB_CTL values.
namespace {

host::ScrollState* scroll_state(HWND hwnd, int bar) {
    Window* w = window(hwnd);
    if (!w || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    return &w->scroll[bar];
}

}  // namespace

int WINAPI SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    if (!s) return 0;
    int old = s->pos;
    s->pos = std::clamp(nPos, s->min, s->max);
    return old;
}

int WINAPI GetScrollPos(HWND hwnd, int fnBar) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    return s ? s->pos : 0;
}

void WINAPI SetScrollRange(HWND hwnd, int fnBar, int nMinPos, int nMaxPos, BOOL) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    if (!s) return;
    if (nMinPos > nMaxPos) std::swap(nMinPos, nMaxPos);
    // The range may span at most 32767, as in Windows.
    if (nMaxPos - nMinPos > 32767) nMaxPos = nMinPos + 32767;
    s->min = nMinPos;
    s->max = nMaxPos;
    s->pos = std::clamp(s->pos, s->min, s->max);
}

void WINAPI GetScrollRange(HWND hwnd, int fnBar, int FAR* lpnMinPos, int FAR* lpnMaxPos) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    if (lpnMinPos) *lpnMinPos = s ? s->min : 0;
    if (lpnMaxPos) *lpnMaxPos = s ? s->max : 0;
}
