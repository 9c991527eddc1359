/* Wake-up and close handling: a key, a button, a real mouse move or losing activation
   becomes one close request, and the request asks VerifyPassword whether to close. */
#include "config/config.h"
#include "saver/saver.h"

#define MOVE_THRESHOLD 25

// -1 in either field means no anchor yet: the first mouse move then only records where the pointer
// is and wakes nothing.
static POINT ptAnchor = {-1, -1};
static BOOL fClosing = 0;

static void PostCloseRequest(HWND hwnd)
{
    // Posted, not sent, so the handler that saw the input returns before the password question
    // begins.
    PostMessage(hwnd, WMU_CLOSEREQUEST, 0, 0);
}

static void DiscardQueuedInput(HWND hwnd)
{
    MSG msg;

    while (PeekMessage(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        ;
    while (PeekMessage(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;
}

LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT pt;

    switch (message) {
    case WM_ACTIVATE:
        // While a request is being answered, losing activation only moves the anchor and does not
        // ask a second time.
        if (wParam != 0 || fClosing)
            GetCursorPos(&ptAnchor);
        else
            PostCloseRequest(hwnd);
        break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!fClosing)
            PostCloseRequest(hwnd);
        break;

    case WM_MOUSEMOVE:
        if (fClosing)
            break;
        SetCursor(0);
        GetCursorPos(&pt);
        if (ptAnchor.x == -1 || ptAnchor.y == -1)
            GetCursorPos(&ptAnchor);
        else if (pt.x - ptAnchor.x > MOVE_THRESHOLD || pt.y - ptAnchor.y > MOVE_THRESHOLD)
            PostCloseRequest(hwnd);
        break;

    case WMU_CLOSEREQUEST:
        if (fClosing)
            break;
        // Held through VerifyPassword, so input reaching this window meanwhile posts no further
        // request.
        fClosing = 1;
        if (VerifyPassword() == 1)
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        fClosing = 0;
        // Input left in the queue would post a new request at once; the WM_CLOSE just posted is
        // outside both ranges and stays.
        DiscardQueuedInput(hwnd);
        break;

    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
