// System metrics and system colours: GetSystemMetrics and GetSysColor.
#include <iterator>

#include "host/runtime.h"
#include "host/win16.h"

using host::current_runtime;

namespace {

// Windows 3.1 system metrics at VGA size; the screen size is the display's.
int fixed_metric(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return 28;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 19;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 5;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

int WINAPI GetSystemMetrics(int nIndex) {
    if (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN || nIndex == SM_CXFULLSCREEN || nIndex == SM_CYFULLSCREEN) {
        host::Runtime* rt = current_runtime();
        host::Size s = rt ? rt->screen_size() : host::Size{};
        if (nIndex == SM_CXSCREEN) return s.width;
        if (nIndex == SM_CYSCREEN) return s.height;
        if (nIndex == SM_CXFULLSCREEN) return s.width;
        return s.height > 20 ? s.height - 20 : s.height;
    }
    return fixed_metric(nIndex);
}

DWORD WINAPI GetSysColor(int nIndex) {
    // The "Windows Default" colour scheme of Windows 3.1.
    static constexpr COLORREF colors[] = {
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(192, 192, 192), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255),
    };
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(colors))) return 0;
    return colors[nIndex];
}
