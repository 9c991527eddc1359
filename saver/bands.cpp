/* The colour-band painter: horizontal bands 8 pixels high, brightening from black at the
   top; random hues per band, and every seventh frame one hue for all. */
#include <cstdlib>

#include "saver/saver.h"

static int16_t nFrames = 0;
static int16_t nColorMode = 0;

/* One draw of the generator, spread over 0..32767. */
static int16_t RandomDraw(void)
{
    return (int16_t)(std::rand() & 0x7FFF);
}

COLORREF BandColor(int16_t i, int16_t nStep, int16_t nMode)
{
    return LevelColor((BYTE)(int16_t)(i * nStep), nMode);
}

/* The brightness of band i of n. The step of 255 / (n - 1) is 0 from 257 bands on (a client
   area 2048 lines high or more), which would leave every band black: there the bands
   brighten evenly from 0 at the top to 255 at the bottom instead. */
BYTE BandLevel(int16_t i, int16_t nBands, int16_t nStep)
{
    if (nStep != 0 || nBands <= 1)
        return (BYTE)(int16_t)(i * nStep);
    return (BYTE)((LONG)i * 255L / (LONG)(nBands - 1));
}

COLORREF LevelColor(BYTE v, int16_t nMode)
{
    switch (nMode) {
    case 0:
        return RGB(0, 0, v);
    case 1:
        return RGB(0, v, 0);
    case 2:
        return RGB(v, 0, 0);
    case 3:
        return RGB(v, 0, v);
    case 5:
        return RGB(0, v, v);
    default:
        return RGB(0, 0, 0);
    }
}

/* n bands of 8 lines cover the height, the last one cut short or wholly below it; the
   brightness rises by the step per band from 0 at the top. */
void BandLayout(int16_t nHeight, int16_t FAR* pnBands, int16_t FAR* pnStep)
{
    *pnBands = (int16_t)(nHeight / BAND_HEIGHT + 1);
    *pnStep = (int16_t)((*pnBands == 1) ? 0 : 255 / (*pnBands - 1));
}

void PaintBands(HWND hwnd)
{
    HDC hdc;
    RECT rc;
    RECT rcBand;
    HBRUSH hBrush;
    int16_t nBands;
    int16_t nStep;
    int16_t i;
    BOOL fRandom;

    hdc = GetDC(hwnd);
    GetClientRect(hwnd, &rc);
    BandLayout((int16_t)(rc.bottom - rc.top), &nBands, &nStep);
    fRandom = (nFrames % UNIFORM_PERIOD) != 0;

    for (i = 0; i < nBands; i++) {
        if (fRandom)
            nColorMode = (int16_t)((LONG)RandomDraw() * HUE_COUNT / 32768L);
        hBrush = CreateSolidBrush(LevelColor(BandLevel(i, nBands, nStep), nColorMode));
        rcBand.left = 0;
        rcBand.top = (int16_t)(rc.top + BAND_HEIGHT * i);
        rcBand.right = rc.right;
        rcBand.bottom = (int16_t)(rc.top + BAND_HEIGHT * (i + 1));
        FillRect(hdc, &rcBand, hBrush);
        DeleteObject(hBrush);
    }
    ReleaseDC(hwnd, hdc);

    nFrames++;
    if (nFrames > FRAME_LIMIT)
        nFrames = 0;
}
