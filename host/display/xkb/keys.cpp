#include "host/display/xkb/keys.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <string>

#include "host/text/ansi.h"

namespace host::xkb {

namespace {

constexpr uint8_t kNoKey = 0xFF;

// evdev key codes of a PC keyboard's main block.
constexpr uint32_t kKey1 = 2, kKey0 = 11;
// The letter keys by their place, named as on a US keyboard: a layout whose letters are not
// Latin (Cyrillic, Greek) still has VK_A..VK_Z, on the same keys.
struct Row {
    uint32_t first;
    const char* letters;
};
constexpr Row kLetterRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

struct Pair {
    uint32_t from;
    uint8_t vk;
};
// The punctuation keys by place: Windows names them VK_OEM_1.. after the US keyboard.
constexpr Pair kPunctuation[] = {{12, 0xBD}, {13, 0xBB}, {26, 0xDB}, {27, 0xDD}, {39, 0xBA}, {40, 0xDE},
                                 {41, 0xC0}, {43, 0xDC}, {51, 0xBC}, {52, 0xBE}, {53, 0xBF}, {86, 0xE2}};
// Keys named by what they do.
constexpr Pair kSpecial[] = {
    {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Tab, 0x09},         {XKB_KEY_ISO_Left_Tab, 0x09}, {XKB_KEY_Return, 0x0D},
    {XKB_KEY_KP_Enter, 0x0D},  {XKB_KEY_Shift_L, 0x10},     {XKB_KEY_Shift_R, 0x10},      {XKB_KEY_Control_L, 0x11},
    {XKB_KEY_Control_R, 0x11}, {XKB_KEY_Alt_L, 0x12},       {XKB_KEY_Alt_R, 0x12},        {XKB_KEY_Meta_L, 0x12},
    {XKB_KEY_Pause, 0x13},     {XKB_KEY_Caps_Lock, 0x14},   {XKB_KEY_Escape, 0x1B},       {XKB_KEY_space, 0x20},
    {XKB_KEY_KP_Space, 0x20},  {XKB_KEY_Prior, 0x21},       {XKB_KEY_KP_Prior, 0x21},     {XKB_KEY_Next, 0x22},
    {XKB_KEY_KP_Next, 0x22},   {XKB_KEY_End, 0x23},         {XKB_KEY_KP_End, 0x23},       {XKB_KEY_Home, 0x24},
    {XKB_KEY_KP_Home, 0x24},   {XKB_KEY_Left, 0x25},        {XKB_KEY_KP_Left, 0x25},      {XKB_KEY_Up, 0x26},
    {XKB_KEY_KP_Up, 0x26},     {XKB_KEY_Right, 0x27},       {XKB_KEY_KP_Right, 0x27},     {XKB_KEY_Down, 0x28},
    {XKB_KEY_KP_Down, 0x28},   {XKB_KEY_KP_Begin, 0x0C},    {XKB_KEY_Print, 0x2C},        {XKB_KEY_Insert, 0x2D},
    {XKB_KEY_KP_Insert, 0x2D}, {XKB_KEY_Delete, 0x2E},      {XKB_KEY_KP_Delete, 0x2E},    {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},    {XKB_KEY_KP_Separator, 0x6C}, {XKB_KEY_KP_Subtract, 0x6D}, {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F}, {XKB_KEY_Num_Lock, 0x90},    {XKB_KEY_Scroll_Lock, 0x91},
};

const char* locale_name() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "C";
}

}  // namespace

uint8_t virtual_key(uint32_t keysym, uint32_t keycode) {
    // Windows names letters and digits by their upper-case ASCII code.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return static_cast<uint8_t>('A' + (keysym - XKB_KEY_a));
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return static_cast<uint8_t>(keysym);
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F16) return static_cast<uint8_t>(0x70 + (keysym - XKB_KEY_F1));
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return static_cast<uint8_t>(0x60 + (keysym - XKB_KEY_KP_0));
    for (const Pair& p : kSpecial)
        if (p.from == keysym) return p.vk;
    // The digit row types symbols on some layouts (AZERTY) and its keys are still VK_0..VK_9.
    if (keycode >= kKey1 && keycode <= kKey0) return static_cast<uint8_t>(keycode == kKey0 ? '0' : '1' + (keycode - kKey1));
    for (const Row& row : kLetterRows)
        for (uint32_t i = 0; row.letters[i]; ++i)
            if (keycode == row.first + i) return static_cast<uint8_t>(row.letters[i]);
    for (const Pair& p : kPunctuation)
        if (p.from == keycode) return p.vk;
    return kNoKey;
}

struct Composer::Table {
    xkb_context* context = nullptr;
    xkb_compose_table* table = nullptr;
    xkb_compose_state* state = nullptr;
    bool tried = false;

    ~Table() {
        xkb_compose_state_unref(state);
        xkb_compose_table_unref(table);
        xkb_context_unref(context);
    }

    // Read at the first key, not at start: a program that never sees a key never parses it.
    xkb_compose_state* get() {
        if (tried) return state;
        tried = true;
        context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
        if (!context) return nullptr;
        table = xkb_compose_table_new_from_locale(context, locale_name(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        // The C locale has no table of its own; the dead keys of a layout still compose.
        if (!table) table = xkb_compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (table) state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
        return state;
    }
};

Composer::Composer() : m_table(std::make_unique<Table>()) {}
Composer::~Composer() = default;

Typed Composer::press(uint32_t keysym, bool ctrl) {
    if (ctrl) return {};
    uint32_t c = 0;
    xkb_compose_state* compose = m_table->get();
    const xkb_compose_feed_result fed = compose ? xkb_compose_state_feed(compose, keysym) : XKB_COMPOSE_FEED_IGNORED;
    switch (compose && fed == XKB_COMPOSE_FEED_ACCEPTED ? xkb_compose_state_get_status(compose) : XKB_COMPOSE_NOTHING) {
    case XKB_COMPOSE_COMPOSING: return {};
    case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(compose); return {};
    case XKB_COMPOSE_COMPOSED: {
        char utf8[16] = {};
        xkb_compose_state_get_utf8(compose, utf8, sizeof utf8);
        const xkb_keysym_t sym = xkb_compose_state_get_one_sym(compose);
        xkb_compose_state_reset(compose);
        c = sym != XKB_KEY_NoSymbol ? xkb_keysym_to_utf32(sym) : 0;
        // A sequence that gives a string, not a keysym: its character, if it is one alone.
        if (!c) c = text::single_utf8_char(utf8);
        break;
    }
    case XKB_COMPOSE_NOTHING: c = xkb_keysym_to_utf32(keysym); break;
    }
    if (keysym == XKB_KEY_KP_Enter) c = '\r';
    if (c == 0) return {};
    // Of the control characters only these four are typed by keys; Delete types nothing.
    if (c < 0x20 && c != 8 && c != 9 && c != 13 && c != 27) return {};
    if (c == 0x7F) return {};
    if (const uint8_t a = text::ansi_of_unicode(c)) return {Typed::Char, a};
    return {Typed::Refused, 0};
}

}  // namespace host::xkb
