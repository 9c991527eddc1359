// Keys by the user's layout: the virtual key a key is named by, whatever its layout types, and
// the character a key press or a dead-key or compose sequence types in the ANSI set.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>
#include <vector>

#include "host/display/xkb/keys.h"
#include "host/text/ansi.h"

namespace {

using host::xkb::Composer;
using host::xkb::Typed;
using host::xkb::virtual_key;

struct KeyCase {
    const char* what;
    // What the layout makes of the key, while evdev is the kernel's code for its place on the
    // keyboard. The expected vk may come from either.
    uint32_t keysym;
    uint32_t evdev;
    uint8_t vk;
};

TEST(DisplayKeys, VirtualKeysFollowTheLayoutsLettersAndTheKeysPlaces) {
    // A Latin letter is named by its keysym: z on place 21 gives 'Z', although a US keyboard has Y
    // there. A letter with no Latin name falls back to its place, so the Cyrillic one on 33 gives
    // 'F', and é on 3 gives '2'. The two keypad rows share place 71, so only the keysym can tell
    // 0x67 from 0x24.
    const KeyCase cases[] = {
        {"a letter, either case", XKB_KEY_q, 16, 'Q'},
        {"a capital", XKB_KEY_Q, 16, 'Q'},
        {"a German Z, on the US Y key", XKB_KEY_z, 21, 'Z'},
        {"a Cyrillic letter, named by its place", XKB_KEY_Cyrillic_a, 33, 'F'},
        {"a French digit-row key typing é", XKB_KEY_eacute, 3, '2'},
        {"a shifted digit key", XKB_KEY_exclam, 2, '1'},
        {"the 0 key", XKB_KEY_0, 11, '0'},
        {"a German umlaut on the US semicolon key", XKB_KEY_odiaeresis, 39, 0xBA},
        {"a dead key on the US equals key", XKB_KEY_dead_acute, 13, 0xBB},
        {"the key between left Shift and Z", XKB_KEY_less, 86, 0xE2},
        {"Return", XKB_KEY_Return, 28, 0x0D},
        {"Shift+Tab", XKB_KEY_ISO_Left_Tab, 15, 0x09},
        {"the keypad 7 with Num Lock", XKB_KEY_KP_7, 71, 0x67},
        {"the keypad 7 without it", XKB_KEY_KP_Home, 71, 0x24},
        {"F12", XKB_KEY_F12, 88, 0x7B},
        {"AltGr, which is no Alt", XKB_KEY_ISO_Level3_Shift, 100, 0xFF},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(virtual_key(c.keysym, c.evdev), c.vk) << c.what;
}

struct TypedCase {
    const char* what;
    std::vector<uint32_t> keysyms;  // pressed in turn; the last one's result is checked
    // Applies to every press of the case.
    bool ctrl;
    Typed::Kind kind;
    uint8_t ansi;
};

TEST(DisplayKeys, KeyPressesTypeAnsiCharactersOrAreRefused) {
    // Nothing means that the press gives no character, or none yet, as a dead key alone does.
    // Refused means that there is a character but the ANSI set has no place for it: dead macron
    // and a make U+0101.
    const TypedCase cases[] = {
        {"a letter", {XKB_KEY_a}, false, Typed::Char, 'a'},
        {"a letter with Ctrl", {XKB_KEY_a}, true, Typed::Nothing, 0},
        {"é", {XKB_KEY_eacute}, false, Typed::Char, 0xE9},
        {"the euro sign, at 0x80", {XKB_KEY_EuroSign}, false, Typed::Char, 0x80},
        {"a dead key alone", {XKB_KEY_dead_grave}, false, Typed::Nothing, 0},
        {"a dead key and a letter", {XKB_KEY_dead_grave, XKB_KEY_a}, false, Typed::Char, 0xE0},
        {"a compose sequence", {XKB_KEY_Multi_key, XKB_KEY_s, XKB_KEY_s}, false, Typed::Char, 0xDF},
        {"a Cyrillic letter", {XKB_KEY_Cyrillic_a}, false, Typed::Refused, 0},
        {"a composed character outside the set", {XKB_KEY_dead_macron, XKB_KEY_a}, false, Typed::Refused, 0},
        {"Return", {XKB_KEY_Return}, false, Typed::Char, '\r'},
        {"the keypad's Enter", {XKB_KEY_KP_Enter}, false, Typed::Char, '\r'},
        {"Backspace", {XKB_KEY_BackSpace}, false, Typed::Char, '\b'},
        {"Delete types nothing", {XKB_KEY_Delete}, false, Typed::Nothing, 0},
        {"Shift alone", {XKB_KEY_Shift_L}, false, Typed::Nothing, 0},
    };
    for (const TypedCase& c : cases) {
        // A composer remembers a sequence that has been started, so each case has a new one and
        // can't be affected by the last.
        Composer composer;
        Typed typed;
        for (uint32_t sym : c.keysyms) typed = composer.press(sym, c.ctrl);
        EXPECT_EQ(typed.kind, c.kind) << c.what;
        EXPECT_EQ(typed.ansi, c.ansi) << c.what;
    }
}

TEST(DisplayKeys, TheAnsiSetMapsBothWays) {
    // Starts at 1 because 0 is the answer for a character outside the set, as the two checks after
    // the loop show.
    for (int b = 1; b < 256; ++b) {
        const char32_t u = host::text::unicode_of_ansi(static_cast<uint8_t>(b));
        // A byte that stands for no character gives 0 and has no way back to test.
        if (u) {
            EXPECT_EQ(host::text::ansi_of_unicode(u), b) << "byte " << b;
        }
    }
    EXPECT_EQ(host::text::ansi_of_unicode(0x0430), 0);  // Cyrillic a
    EXPECT_EQ(host::text::ansi_of_unicode(0x0100), 0);  // A with macron
}

TEST(DisplayKeys, TextOfOneCharacterIsDecoded) {
    // Only a string of exactly one whole character gives a value: C3 A9 carries the bits of 0xE9.
    // The rest give 0: an empty string, two characters, a lead byte cut short, one followed by a
    // byte that can't continue it, and a continuation byte alone.
    const struct {
        const char* utf8;
        char32_t c;
    } cases[] = {{"a", 'a'}, {"\xC3\xA9", 0xE9}, {"\xE2\x82\xAC", 0x20AC}, {"\xF0\x9F\x98\x80", 0x1F600},
                 {"", 0}, {"ab", 0}, {"\xC3", 0}, {"\xC3\x28", 0}, {"\xA9", 0}};
    for (const auto& c : cases) EXPECT_EQ(host::text::single_utf8_char(c.utf8), c.c) << c.utf8;
}

}  // namespace
