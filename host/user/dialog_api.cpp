// The dialog calls of win16.h: argument checks and Windows' failure values around the
// dialog manager.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;

namespace {

// The callers take null to mean that there is no dialog to work on, whether the runtime or the
// dialog state is missing, so one test covers both.
host::DialogState* dialog(HWND hDlg) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().state_of<host::DialogState>(hDlg) : nullptr;
}

// A template's name as a report gives it: "NAME", or #7 for an ordinal.
std::string template_label(LPCSTR name) {
    // A resource name can be a small integer carried in the pointer itself, by the Windows
    // convention, so the value is tested before anything reads through it. A value up to 0xFFFF is
    // printed as a number and never dereferenced; 7 gives #7.
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    std::string label(1, value <= 0xFFFF ? '#' : '"');
    if (value <= 0xFFFF) return label.append(std::to_string(value));
    return label.append(name).append(1, '"');
}

}  // namespace

int WINAPI DialogBox(HINSTANCE, LPCSTR lpszDlgTemp, HWND hwndOwner, DLGPROC dlgprc) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return -1;
    // A null procedure skips the check. One that fails it ends the call before the template is
    // looked up.
    if (dlgprc && !rt->module().check_exported(reinterpret_cast<FARPROC>(dlgprc), "DialogBox",
                                               "the dialog procedure of " + template_label(lpszDlgTemp)))
        return -1;
    const DLGTEMPLATE16* t = host::find_dialog_template(lpszDlgTemp);
    if (!t) return -1;
    return host::run_modal_dialog(*rt, host::layout_from_template(*t), hwndOwner, dlgprc, 0);
} WIN16_FAILS(-1)

void WINAPI EndDialog(HWND hwndDlg, int nResult) try {
    // Only the flag is set; the dialog's loop ends it after the message being handled.
    if (host::DialogState* s = dialog(hwndDlg)) {
        // A second call made before the loop looks at the flag replaces the result of the first.
        s->ended = true;
        s->result = nResult;
    }
} WIN16_FAILS()

LRESULT WINAPI DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) try {
    host::Runtime* rt = current_runtime();
    return rt ? host::default_dialog_message(*rt, hDlg, message, wParam, lParam) : 0;
} WIN16_FAILS(0)

BOOL WINAPI IsDialogMessage(HWND hDlg, LPMSG lpmsg) try {
    host::Runtime* rt = current_runtime();
    // TRUE means the message is finished with: is_dialog_message has either used it as a dialog
    // key or dispatched it, so the caller must not dispatch it again.
    return rt && lpmsg && host::is_dialog_message(*rt, hDlg, *lpmsg) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) try {
    host::Runtime* rt = current_runtime();
    host::Window* d = rt ? rt->windows().get(hDlg) : nullptr;
    if (!d) return 0;
    // Only direct children are searched, and when several share an identifier the first one in the
    // list wins.
    for (HWND c : d->children) {
        host::Window* w = rt->windows().get(c);
        // The cast brings the argument to 16 bits, so -1 is compared as 0xFFFF.
        if (w && w->id == static_cast<WORD>(nIDDlgItem)) return c;
    }
    return 0;
} WIN16_FAILS(0)

int WINAPI GetDlgCtrlID(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    // Sign extension undoes the cast in GetDlgItem: an identifier held as 0xFFFF comes back as -1.
    return w && w->is_child() ? static_cast<int16_t>(w->id) : 0;
} WIN16_FAILS(0)

int WINAPI GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpsz, int cbMax) try {
    if (!lpsz || cbMax <= 0) return 0;
    // The buffer is ended before the lookup, so the caller has an empty string to read even when
    // the item does not exist.
    lpsz[0] = '\0';
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? GetWindowText(item, lpsz, cbMax) : 0;
} WIN16_FAILS(0)

void WINAPI SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpsz) try {
    if (HWND item = GetDlgItem(hDlg, nIDDlgItem)) SetWindowText(item, lpsz);
} WIN16_FAILS()

// The control's text as a number, as Windows reads it: blanks before it are skipped, a minus
// sign is taken when fSigned, and the digits must end the text and fit in 16 bits; otherwise
// 0 with *lpfTranslated FALSE.
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL FAR* lpfTranslated, BOOL fSigned) try {
    // FALSE is stored first so that each early return below reports failure; TRUE is stored only
    // after the last check.
    if (lpfTranslated) *lpfTranslated = FALSE;
    char text[32];
    if (!GetDlgItem(hDlg, nIDDlgItem)) return 0;
    GetDlgItemText(hDlg, nIDDlgItem, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = fSigned && *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Testing after each digit stops a long number before it can overflow. The signed limit is
        // 32768, not 32767, because the sign is applied later: "-32768" must get through here,
        // while a plain "32768" is refused further down. Unsigned, "65535" passes and "65536"
        // returns 0.
        if (value > (fSigned ? 32768L : 65535L)) return 0;
    }
    // Anything after the digits refuses the text, a trailing blank included, so "12 " is not a
    // number.
    if (*p != '\0') return 0;
    if (negative) value = -value;
    if (fSigned && value > 32767) return 0;
    if (lpfTranslated) *lpfTranslated = TRUE;
    return static_cast<UINT>(value);
} WIN16_FAILS(0)

void WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL fSigned) try {
    char text[16];
    // Only the low 16 bits count: 0xFFFF is written as "-1" when signed and as "65535" when not.
    if (fSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int16_t>(uValue)));
    else
        std::snprintf(text, sizeof text, "%u", uValue & 0xFFFFu);
    SetDlgItemText(hDlg, nIDDlgItem, text);
} WIN16_FAILS()

LRESULT WINAPI SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam) try {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // A missing item gives 0, which the caller cannot tell from a control that answered 0.
    return item ? SendMessage(item, uMsg, wParam, lParam) : 0;
} WIN16_FAILS(0)

void WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) try {
    SendDlgItemMessage(hDlg, nIDButton, BM_SETCHECK, uCheck, 0);
} WIN16_FAILS()

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) try {
    return static_cast<UINT>(SendDlgItemMessage(hDlg, nIDButton, BM_GETCHECK, 0, 0));
} WIN16_FAILS(0)

LONG WINAPI GetDialogBaseUnits(void) try {
    host::Size base = host::dialog_base_units("", 0);
    // The width goes in the low word and the height in the high word, so a base of 8 by 16 would
    // come back as 0x00100008.
    return MAKELONG(base.width, base.height);
} WIN16_FAILS(0)

void WINAPI MapDialogRect(HWND hDlg, LPRECT lprc) try {
    host::DialogState* s = dialog(hDlg);
    if (!s || !lprc) return;
    // Each corner is converted on its own, as MapDialogRect does.
    host::Point tl = host::dialog_units_to_pixels(host::Point{lprc->left, lprc->top}, s->base_units);
    // The rectangle is both input and output, so both corners are converted before it is written.
    host::Point br = host::dialog_units_to_pixels(host::Point{lprc->right, lprc->bottom}, s->base_units);
    *lprc = RECT{static_cast<int16_t>(tl.x), static_cast<int16_t>(tl.y), static_cast<int16_t>(br.x),
                 static_cast<int16_t>(br.y)};
} WIN16_FAILS()
