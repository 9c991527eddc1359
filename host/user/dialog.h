// The dialog manager: dialogs made from templates, their own modal loop, the default
// dialog procedure and the keyboard interface. A dialog is a window of the built-in dialog
// class; its controls are child windows of the built-in control classes.
#pragma once

#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

namespace host {

class Runtime;

extern const char dialog_class[];

// A dialog laid out in pixels: what a template becomes once its dialog units are converted
// with the font's base units, and what MessageBox builds directly.
struct DialogItem {
    int id = 0;
    std::string cls;
    std::string text;
    Rect rect;  // in the dialog's client area
    DWORD style = 0;
};

struct DialogLayout {
    DWORD style = 0;
    Rect client;  // the client area: relative to the owner's client area, or to the screen
    bool centered = false;  // centred on the screen instead
    // An ordinary overlapped window (the help window) rather than the pop-up every template
    // makes.
    bool overlapped = false;
    std::string caption;
    std::string face;  // empty: the system font
    int point_size = 0;
    std::vector<DialogItem> items;
    // An icon for a static of style SS_ICON, which templates give by name.
    HICON icon = 0;
};

// Finds a dialog template by name in the module's resources; nullptr when there is none.
const DLGTEMPLATE16* find_dialog_template(const char* name);
// The base units of the template's font: 6 x 13 for "MS Sans Serif" 8 pt, 8 x 16 for the
// system font, at 96 dpi; times the display's scale on a high-DPI desktop.
Size dialog_base_units(const std::string& face, int point_size);
// A template in pixels.
DialogLayout layout_from_template(const DLGTEMPLATE16& t);
// Dialog units to pixels: MulDiv(x, base.width, 4) and MulDiv(y, base.height, 8), where a
// scaled `base` is taken as the scale times the 96-dpi one, the result times the scale.
Point dialog_units_to_pixels(Point units, Size base);
// A template's place and size (each converted on its own).
Rect dialog_units_to_pixels(const Rect& units, Size base);

struct DialogState : WindowState {
    ~DialogState() override;
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
    WORD default_id = 0;  // 0: none, and Enter gives IDOK
    HWND saved_focus = 0;  // the control to give the focus back to on activation
    HFONT font = 0;
    bool own_font = false;
    Size base_units;

    int gdi_objects_held() const override { return own_font && font ? 1 : 0; }
};

// Makes a dialog with its controls and sends WM_INITDIALOG, setting the focus when the
// procedure asks for it; the dialog is not shown yet. 0 when it cannot be made.
HWND create_dialog(Runtime& rt, const DialogLayout& layout, HWND owner, DLGPROC proc, LPARAM init_param);
// Runs a modal dialog to its end; -1 when it cannot be made.
int run_modal_dialog(Runtime& rt, const DialogLayout& layout, HWND owner, DLGPROC proc, LPARAM init_param);

// The dialog's own answers to the messages its procedure leaves alone (DefDlgProc).
LRESULT default_dialog_message(Runtime& rt, HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// IsDialogMessage: the keyboard interface for the dialog `dlg`. Gives true when the message
// was for the dialog or its controls, and has then handled or dispatched it.
bool is_dialog_message(Runtime& rt, HWND dlg, const MSG& msg);
// WM_NEXTDLGCTL's work: the next or previous control with a tab stop, wrapping round.
HWND next_tab_stop(Runtime& rt, HWND dlg, HWND from, bool previous);
// Moves the focus to a control the way the dialog manager does, selecting an edit's text.
void focus_control(HWND control, bool select_text);
// The default button's heavy border follows the focus.
void on_focus_changed(Runtime& rt, HWND focus);

// MessageBox's dialog: the icon, the text wrapped beside it and one row of buttons, centred
// on the screen.
DialogLayout message_box_layout(Runtime& rt, const std::string& text, const char* title, UINT style);
// A box of the host's own (an exclamation and OK), shown without waiting: a host-owned
// window, owned by no program window, that closes with its button.
HWND host_message_box(Runtime& rt, const std::string& text, const char* title);

// The keyboard interface of the host's own dialogs (its message boxes, the help window),
// which no program loop knows of: called as a message is dispatched, true when it took it.
bool host_dialog_key(Runtime& rt, const MSG& msg);

void register_dialog_class(WindowManager& wm);

}  // namespace host
