// The Display: where the host's screen is shown and where its input comes from. The host
// composites every window into the display's framebuffer itself; a display only shows the
// rectangles that changed, waits for input, and tracks the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/clock.h"
#include "host/draw/surface.h"
#include "host/geometry.h"

namespace host {

enum class Presentation {
    FullScreen,  // the real screen, every monitor of it, each covered by a full-screen window
    Windowed,    // a desktop of its own, shown in an ordinary window
    // A window another program made and owns (a screen-saver framework's, a preview): the
    // screen is the window's contents at the window's size, following it as it changes. The
    // display takes no input from it, grabs nothing, maps, raises and focuses nothing.
    InWindow,
};

enum class MouseButton { Left, Right, Middle };

enum class InputKind {
    MouseMove,    // cursor now at (x, y)
    ButtonDown,   // `button` pressed at (x, y)
    ButtonUp,     // `button` released at (x, y)
    KeyDown,      // `vk` pressed (repeats arrive as further KeyDowns); `ch` is the character it types, 0 if none
    KeyUp,        // `vk` released
    FocusLost,    // the display no longer has the keyboard focus of the desktop
    FocusGained,  // the display has the focus again
    Quit,         // the desktop asks the program to end (window closed, SIGTERM, SIGINT)
    ScreenLost,   // the framebuffer's contents are gone (the display had to remake it); repaint it all
    // The screen has a new size (screen_size() gives it; x and y carry it too) and its
    // framebuffer is new: repaint it all. Only a display in another program's window resizes.
    ScreenResized,
};

struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    int x = 0;  // screen coordinates of the cursor, for mouse events
    int y = 0;
    MouseButton button = MouseButton::Left;
    uint8_t vk = 0;    // Win16 virtual key
    uint8_t scan = 0;  // hardware scan code, 0 when unknown
    char ch = 0;       // ANSI character, for KeyDown
};

class Display {
public:
    virtual ~Display() = default;

    // Opens the screen. FullScreen covers the real screen at its own size; Windowed shows a
    // desktop of `desktop` pixels in a window. On failure gives false and a reason for people.
    virtual bool open(Presentation presentation, Size desktop, std::string& error) = 0;
    // The screen's size in pixels; valid after a successful open.
    virtual Size screen_size() const = 0;
    // The part of the screen the primary monitor shows, where dialogs go; the whole screen
    // unless a full-screen display spans several monitors.
    virtual Rect primary_area() const {
        const Size s = screen_size();
        return Rect::from_size(0, 0, s.width, s.height);
    }
    // The whole factor everything the host draws for dialogs is scaled by: frames, fonts,
    // dialog units and system metrics. 1 at 96 dpi; on a high-DPI X11 desktop max(1,
    // round(Xft.dpi / 96)) from the X resources, 1 when they set none. A desktop that scales
    // our pixels itself (a Wayland compositor with an output scale) keeps 1. Valid after a
    // successful open.
    virtual int scale() const { return 1; }
    // The framebuffer the host draws into; valid after a successful open, until the next
    // wait_event (it may move then), so it is asked for afresh for every drawing. It is black
    // when the display has just opened.
    virtual Surface surface() = 0;
    // Shows the given rectangles of the framebuffer (screen coordinates, clipped to it).
    virtual void present(std::span<const Rect> changed) = 0;
    // Waits for the next input event until `deadline_ms` on clock(), or without limit when
    // there is none; nullopt when the deadline passed first. Never spins.
    virtual std::optional<InputEvent> wait_event(std::optional<uint64_t> deadline_ms) = 0;
    // The cursor position, in screen coordinates, as of the last event handed out.
    virtual Point cursor_pos() const = 0;
    virtual void set_cursor_visible(bool visible) = 0;
    // Holds the desktop for the display's windows, or gives it back: while held, all keyboard
    // and mouse input of the desktop comes to them, they keep the input focus and stay above
    // every other window, and the desktop cannot close them. Input another program holds is
    // asked for again until it is free. May be called before open(): the desktop is then held
    // from the moment the windows appear. Best effort where the desktop allows no such thing.
    virtual void set_input_grab(bool grab) = 0;
    // Asks the desktop to give the keyboard focus back to the display's window, as when the
    // program activates its window after another program's window had the focus (a screen
    // saver it started has ended). The desktop's window manager may refuse.
    virtual void take_focus() {}
    // Rings the desktop's bell once, at once (the sound of MessageBeep); a desktop without
    // one stays silent.
    virtual void bell() = 0;
    // The clock that deadlines and message times are measured on.
    virtual Clock& clock() = 0;
    // True once the display is gone for good (the window it drew into was destroyed): it has
    // said why on standard error and asked the program to quit, and the run is a failure.
    virtual bool lost() const { return false; }
};

}  // namespace host
