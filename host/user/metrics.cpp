// System metrics and system colours: GetSystemMetrics and GetSysColor.
#include <iterator>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/metrics.h"
#include "host/win16.h"

using host::current_runtime;

namespace host::metric {

namespace {

// Pairs an SM_ index with its unscaled value: a 96-dpi length, or a plain flag for
// SM_MOUSEPRESENT.
struct Entry {
    int index;
    int value;
};

// Order is free, since fixed() searches by index. The four screen-size metrics are absent because
// GetSystemMetrics answers them before it looks here.
constexpr Entry table[] = {
    {SM_CXVSCROLL, scroll_arrow}, {SM_CYHSCROLL, scroll_arrow}, {SM_CYVSCROLL, scroll_arrow},
    {SM_CXHSCROLL, scroll_arrow}, {SM_CYVTHUMB, scroll_arrow},  {SM_CXHTHUMB, scroll_arrow},
    {SM_CYCAPTION, caption},      {SM_CXBORDER, border},        {SM_CYBORDER, border},
    {SM_CXDLGFRAME, dialog_frame}, {SM_CYDLGFRAME, dialog_frame}, {SM_CXICON, icon},
    {SM_CYICON, icon},            {SM_CXCURSOR, icon},          {SM_CYCURSOR, icon},
    {SM_CYMENU, menu},            {SM_MOUSEPRESENT, 1},         {SM_CXMIN, min_width},
    {SM_CYMIN, min_height},       {SM_CXSIZE, caption_box},     {SM_CYSIZE, caption_box},
    {SM_CXFRAME, sizing_frame},   {SM_CYFRAME, sizing_frame},   {SM_CXDOUBLECLK, double_click},
    {SM_CYDOUBLECLK, double_click},
};

}  // namespace

int fixed(int index) {
    for (const Entry& e : table) {
        if (e.index == index) return e.value;
    }
    // Zero stays zero when scaled, so GetSystemMetrics also returns 0 for an unlisted index.
    return 0;
}

// Asks the runtime on each call; the fallback of 1 leaves scaled() returning its argument
// unchanged.
int scale() {
    host::Runtime* rt = current_runtime();
    return rt ? rt->scale() : 1;
}

}  // namespace host::metric

int WINAPI GetSystemMetrics(int nIndex) try {
    if (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN || nIndex == SM_CXFULLSCREEN || nIndex == SM_CYFULLSCREEN) {
        host::Runtime* rt = current_runtime();
        host::Size s = rt ? rt->screen_size() : host::Size{};
        if (nIndex == SM_CXSCREEN) return s.width;
        if (nIndex == SM_CYSCREEN) return s.height;
        if (nIndex == SM_CXFULLSCREEN) return s.width;
        // The screen height is already in device pixels, so the caption must be scaled before it
        // is subtracted: at scale 2, a height of 960 gives 960 - 40 = 920.
        const int caption = host::metric::scaled(host::metric::caption);
        // A screen no taller than the caption reports its full height, which keeps the subtraction
        // from reaching zero or below.
        return s.height > caption ? s.height - caption : s.height;
    }
    // Counts and flags are not lengths.
    if (nIndex == SM_MOUSEPRESENT) return host::metric::fixed(nIndex);
    // For example, SM_CXVSCROLL is 17 in the table and 34 at scale 2.
    return host::metric::scaled(host::metric::fixed(nIndex));
} WIN16_FAILS(0)

DWORD WINAPI GetSysColor(int nIndex) try {
    // The "Windows Default" colour scheme of Windows 3.1.
    static constexpr COLORREF colors[] = {
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(192, 192, 192), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255),
    };
    // The table holds indexes 0 to 20. The 0 returned outside it equals RGB(0, 0, 0), so a caller
    // cannot tell it from black.
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(colors))) return 0;
    return colors[nIndex];
} WIN16_FAILS(0)
