/*
 * Translates keyboard input with two stateless lookups that do not call each other. virtual_key
 * works on keysyms: a keypad digit wins outright, contiguous runs are computed by offset, and the
 * rest is searched for in kSpecialKeys. ansi_char works on Unicode code points: those with the
 * same number in both sets pass through, the others are found by position in kAnsiHigh.
 */
#include "host/display/wayland/keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace host::wayland {

namespace {

constexpr uint8_t kUnknownKey = 0xFF;

struct KeyRow {
    uint32_t keysym;
    uint8_t vk;
};

// Keys whose keysym does not follow a run of letters, digits or function keys. The
// punctuation keys have the codes of their US symbols, whichever layout puts them there.
constexpr KeyRow kSpecialKeys[] = {
    {XKB_KEY_BackSpace, 0x08},   {XKB_KEY_Tab, 0x09},          {XKB_KEY_ISO_Left_Tab, 0x09},
    {XKB_KEY_Return, 0x0D},      {XKB_KEY_KP_Enter, 0x0D},     {XKB_KEY_Shift_L, 0x10},
    {XKB_KEY_Shift_R, 0x10},     {XKB_KEY_Control_L, 0x11},    {XKB_KEY_Control_R, 0x11},
    {XKB_KEY_Alt_L, 0x12},       {XKB_KEY_Alt_R, 0x12},        {XKB_KEY_ISO_Level3_Shift, 0x12},
    {XKB_KEY_Pause, 0x13},       {XKB_KEY_Caps_Lock, 0x14},    {XKB_KEY_Escape, 0x1B},
    {XKB_KEY_space, 0x20},       {XKB_KEY_Prior, 0x21},        {XKB_KEY_Next, 0x22},
    {XKB_KEY_End, 0x23},         {XKB_KEY_Home, 0x24},         {XKB_KEY_Left, 0x25},
    {XKB_KEY_Up, 0x26},          {XKB_KEY_Right, 0x27},        {XKB_KEY_Down, 0x28},
    {XKB_KEY_Insert, 0x2D},      {XKB_KEY_Delete, 0x2E},       {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},      {XKB_KEY_KP_Subtract, 0x6D},  {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Delete, 0x6E},   {XKB_KEY_KP_Separator, 0x6E}, {XKB_KEY_KP_Divide, 0x6F},
    {XKB_KEY_Num_Lock, 0x90},    {XKB_KEY_Scroll_Lock, 0x91},  {XKB_KEY_semicolon, 0xBA},
    {XKB_KEY_equal, 0xBB},       {XKB_KEY_comma, 0xBC},        {XKB_KEY_minus, 0xBD},
    {XKB_KEY_period, 0xBE},      {XKB_KEY_slash, 0xBF},        {XKB_KEY_grave, 0xC0},
    {XKB_KEY_bracketleft, 0xDB}, {XKB_KEY_backslash, 0xDC},    {XKB_KEY_bracketright, 0xDD},
    {XKB_KEY_apostrophe, 0xDE},
};

// Unicode's code points for Windows-1252's 0x80..0x9F; 0 where the set has none.
constexpr uint16_t kAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

uint8_t virtual_key(uint32_t keysym, int keypad_digit) {
    // Tested before the keysym, which for a keypad key changes with Num Lock: digit 7 gives 0x67
    // for XKB_KEY_KP_Home and XKB_KEY_KP_7 alike.
    if (keypad_digit >= 0 && keypad_digit <= 9) return static_cast<uint8_t>(0x60 + keypad_digit);
    // Windows names letters and digits by their upper-case ASCII code.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return static_cast<uint8_t>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return static_cast<uint8_t>(keysym);
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return static_cast<uint8_t>(keysym);
    // F5 gives 0x70 + 4 = 0x74; F13 and above match nothing here or in the table and end as 0xFF.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) return static_cast<uint8_t>(0x70 + (keysym - XKB_KEY_F1));
    for (const KeyRow& row : kSpecialKeys)
        if (row.keysym == keysym) return row.vk;
    return kUnknownKey;
}

char ansi_char(uint32_t code_point) {
    // 0x80 to 0x9F is left out because Unicode has control codes there: 0x85 goes on to the table,
    // matches nothing and gives 0.
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<char>(code_point);
    // The index is the code's offset from 0x80: 0x2122 stands at index 25 and gives 0x99.
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] != 0 && kAnsiHigh[i] == code_point) return static_cast<char>(0x80 + i);
    return 0;
}

}  // namespace host::wayland
