/* The saver window: its class, its creation, the first blanking, the message loop and
   its window procedure. */
#include <cstdlib>
#include <ctime>

#include "config/config.h"
#include "saver/saver.h"
#include "startup/startup.h"

static int16_t nTicks = 0;

/* A hand-edited "Speed" outside 10..200 is taken as the nearer end, so the interval is
   always 50 to 1000 ms; the file itself is left as it is. */
UINT SaverTimerInterval(int16_t nSpeedSetting)
{
    if (nSpeedSetting < SPEED_MIN)
        nSpeedSetting = SPEED_MIN;
    if (nSpeedSetting > SPEED_MAX)
        nSpeedSetting = SPEED_MAX;
    return (UINT)(int16_t)(10000 / nSpeedSetting);
}

void BlankScreen(void)
{
    HDC hdc;
    HGDIOBJ hOldBrush;

    hdc = GetDC(hMainWnd);
    hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Rectangle(hdc, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SelectObject(hdc, hOldBrush);
    ReleaseDC(hMainWnd, hdc);
}

int RunSaver(void)
{
    WNDCLASS wc;
    HWND hwnd;
    MSG msg;

    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInst;
    wc.hIcon = LoadIcon(hInst, "ID_APP");
    wc.hCursor = 0;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = 0;
    wc.lpszClassName = szSaverSection;
    if (!RegisterClass(&wc))
        return 1;

    /* A guarded saver says so before its window appears: until it ends, no other program
       may take the keyboard, the mouse or the screen from it. */
    if (PasswordLockSet())
        SystemParametersInfo(SPI_SCREENSAVERRUNNING, TRUE, 0, 0);

    hwnd = CreateWindow(szSaverSection, szSaverSection, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), 0, 0, hInst, 0);
    if (!hwnd)
        return 1;
    hMainWnd = hwnd;
    BlankScreen();

    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}

LRESULT FAR PASCAL EXPORT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetTimer(hwnd, SAVER_TIMER_ID, SaverTimerInterval(nSpeed), 0);
        std::srand((WORD)std::time(0));
        break;

    case WM_DESTROY:
        KillTimer(hwnd, SAVER_TIMER_ID);
        SystemParametersInfo(SPI_SCREENSAVERRUNNING, FALSE, 0, 0);
        break;

    case WM_ERASEBKGND:
        /* The screen was blanked once; erasing again would flash it black. */
        return 1;

    case WM_TIMER:
        nTicks++;
        if (nTicks % 11 == 0)
            PaintBands(hwnd);
        return 0;
    }
    return SaverDefaultProc(hwnd, message, wParam, lParam);
}
