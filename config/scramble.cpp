/* The password scrambler. The scrambled password is kept as a value in CONTROL.INI, so
   every byte it makes must be one a profile line can carry: no blank or control character,
   none of the "=", "[" and "]" that give a line its meaning, and none of the places the
   character set leaves empty. A step whose result would be such a byte is skipped, so a
   password typed from printable characters stays printable. */
#include <cstring>

#include "config/config.h"

static BOOL IsIniSafe(BYTE c)
{
    if (c >= 0x21 && c <= 0x7E)
        return c != '=' && c != '[' && c != ']';
    if (c == 0x91 || c == 0x92)
        return TRUE;
    return c >= 0xA0;
}

/* Only the low byte of the key counts, so a length, a place or a byte can all be keys. */
BYTE XorIfSafe(WORD wKey, BYTE c)
{
    BYTE t = (BYTE)(c ^ LOBYTE(wKey));

    return IsIniSafe(t) ? t : c;
}

/* One byte of a pass: mixed with the length, then with its place and with the byte beside
   it that this pass has already made. The first byte of a pass has no such neighbour and
   takes SCRAMBLE_START instead. */
static char MixByte(char ch, int16_t n, int16_t i, const char *pchNeighbour)
{
    BYTE c = XorIfSafe((WORD)n, (BYTE)ch);

    if (pchNeighbour == NULL)
        return (char)XorIfSafe(SCRAMBLE_START, c);
    c = XorIfSafe((WORD)i, c);
    return (char)XorIfSafe((BYTE)*pchNeighbour, c);
}

/* Scrambles a password in place: its first PASSWORD_MAX characters, upper-cased, mixed in
   a forward and then a backward pass, each byte with the one the pass made before it. */
void ScramblePassword(LPSTR lpszText)
{
    char szWork[PASSWORD_MAX + 1];
    int16_t n;
    int16_t i;

    std::strncpy(szWork, lpszText, PASSWORD_MAX);
    szWork[PASSWORD_MAX] = '\0';
    n = (int16_t)lstrlen(szWork);
    if (n == 0)
        return;

    AnsiUpper(szWork);
    for (i = 0; i < n; i++)
        szWork[i] = MixByte(szWork[i], n, i, i == 0 ? NULL : &szWork[i - 1]);

    /* A one-character password is stored and compared exactly as typed; the stored copy was
       made the same way, so the two still meet under lstrcmpi whatever the case. */
    if (n == 1)
        return;

    for (i = n - 1; i >= 0; i--)
        szWork[i] = MixByte(szWork[i], n, i, i == n - 1 ? NULL : &szWork[i + 1]);
    lstrcpy(lpszText, szWork);
}
