// The class table: RegisterClass's records, found by name as Windows finds them.
#include "host/user/window_manager.h"

#include <algorithm>

#include "host/kernel/strings.h"

namespace host {

bool WindowManager::register_class(const WNDCLASS& wc) {
    // The lookup ignores case, so "Panel" is refused while "PANEL" is registered.
    if (!wc.lpszClassName || !wc.lpfnWndProc || find_class(wc.lpszClassName)) return false;
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    // A menu name is either a pointer to text or a resource number in the low 16 bits, so values
    // up to 0xFFFF must not be read as text. Real text is copied, and menu_name points into the
    // copy. That pointer holds because each WindowClass has its own heap object, which does not
    // move when m_classes grows.
    if (wc.lpszMenuName && reinterpret_cast<uintptr_t>(wc.lpszMenuName) > 0xFFFF) {
        cls->menu_name_text = wc.lpszMenuName;
        cls->menu_name = cls->menu_name_text.c_str();
    } else {
        cls->menu_name = wc.lpszMenuName;
    }
    m_classes.push_back(std::move(cls));
    return true;
}

bool WindowManager::unregister_class(const char* name) {
    if (!name) return false;
    auto it = std::find_if(m_classes.begin(), m_classes.end(), [&](auto& c) { return ansi_equal_nocase(c->name, name); });
    if (it == m_classes.end()) return false;
    m_classes.erase(it);
    return true;
}

// The pointer returned is good until the class is unregistered.
const WindowClass* WindowManager::find_class(const char* name) const {
    if (!name) return nullptr;
    // Class names compare as Windows compares them: ignoring case, by the ANSI set.
    for (auto& c : m_classes) {
        if (ansi_equal_nocase(c->name, name)) return c.get();
    }
    return nullptr;
}

}  // namespace host
