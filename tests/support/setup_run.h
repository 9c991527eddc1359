// What the setup-mode scenarios share: finding the dialogs and message boxes on the screen,
// reading their controls, input aimed at a control wherever the dialog put it, and the
// counts that must be back at zero after a run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/display/display.h"
#include "host/geometry.h"
#include "tests/support/scenario.h"

namespace test {

inline constexpr const char* setup_title = "Tamrex Screen Saver Setup";
inline constexpr const char* change_title = "Change Password";

// The top-level window with this title, or 0.
HWND find_top(Scenario& s, const std::string& title);
host::Rect window_rect(Scenario& s, HWND hwnd);
// The rectangle of a dialog's control, in screen coordinates; empty when it is not there.
host::Rect item_rect(Scenario& s, const std::string& dialog_title, int id);
std::string item_text(Scenario& s, const std::string& dialog_title, int id);
// The message of a message box: the text of its one static that holds text.
std::string box_text(Scenario& s, HWND box);

// Input decided when the script gets here: `make` runs then, and the events it gives
// happen at once, before the rest of the script. For places that are known only once a
// dialog is up.
void input_when_reached(Scenario& s, std::function<std::vector<host::InputEvent>()> make);
// A left click in a dialog's control, `dx` pixels from its left edge (-1: its middle).
void click_item(Scenario& s, const std::string& dialog_title, int id, int dx = -1);
// Alt pressed with a letter, and a moment for what it opened or closed.
void alt_key(Scenario& s, char letter);

// Nothing the program took is left when its WinMain returned: windows, DCs, GDI objects,
// procedure instances, timers. Empty when all is given back; otherwise what is left, for
// the failure.
std::string left_over(const Scenario& s);

}  // namespace test
