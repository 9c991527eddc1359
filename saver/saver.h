/* The saver window, the colour-band painter and the wake-up handling. */
#pragma once

#include "host/win16.h"

#define SAVER_TIMER_ID 1
#define WMU_CLOSEREQUEST (WM_USER + 200)

#define BAND_HEIGHT 8
#define UNIFORM_PERIOD 7
/* The counter runs from 0 to 1000 and starts over; those 1001 frames are 143 whole periods of 7,
   so the one-hue frame keeps its rhythm across the wrap. */
#define FRAME_LIMIT 1000
/* A draw of 0..32767 times 6, divided by 32768, gives modes 0 to 5. */
#define HUE_COUNT 6

int RunSaver(void);
LRESULT FAR PASCAL EXPORT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void BlankScreen(void);
void PaintBands(HWND hwnd);
void BandLayout(int16_t nHeight, int16_t FAR* pnBands, int16_t FAR* pnStep);
COLORREF BandColor(int16_t i, int16_t nStep, int16_t nMode);
BYTE BandLevel(int16_t i, int16_t nBands, int16_t nStep);
COLORREF LevelColor(BYTE v, int16_t nMode);
UINT SaverTimerInterval(int16_t nSpeedSetting);
