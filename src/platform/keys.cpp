/*
 * Reports which of shift, ctrl and alt are held: modifier_keys parses the TARVEX_KEYS setting when
 * it is non-empty, else asks the X server through libX11 functions resolved at run time by
 * X11::get. A display is opened, its keymap read and closed again within one call. No DISPLAY, no
 * libX11, a missing function or a display that will not open all give no key held.
 */
#include "platform/keys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "platform/ascii.h"
#include "platform/late_library.h"
#include "platform/settings.h"

namespace tarvex::platform {
namespace {

// libX11 is loaded only when a display is asked for keys: a process that
// exports without a display never maps it.
struct X11 {
    decltype(&::XOpenDisplay) open_display = nullptr;
    decltype(&::XQueryKeymap) query_keymap = nullptr;
    decltype(&::XKeysymToKeycode) keysym_to_keycode = nullptr;
    decltype(&::XCloseDisplay) close_display = nullptr;

    // The lookup runs once, on the first call, in a function-local static; if the library or any
    // function is missing, every call returns null, so callers need test only this pointer.
    static const X11* get() {
        static const X11 x11 = [] {
            X11 x;
            LateLibrary lib("libX11.so.6");
            lib.take(x.open_display, "XOpenDisplay");
            lib.take(x.query_keymap, "XQueryKeymap");
            lib.take(x.keysym_to_keycode, "XKeysymToKeycode");
            lib.take(x.close_display, "XCloseDisplay");
            return x;
        }();
        const bool complete = x11.open_display && x11.query_keymap && x11.keysym_to_keycode && x11.close_display;
        return complete ? &x11 : nullptr;
    }
};

// XQueryKeymap fills 32 bytes, one bit per keycode from 0 to 255: keycode 50 is bit 2 of byte 6. A
// keysym with no keycode on this keyboard (0) counts as not held.
bool key_down(const X11& x11, Display* dpy, const char keymap[32], KeySym sym) {
    KeyCode code = x11.keysym_to_keycode(dpy, sym);
    if (code == 0) return false;
    return (keymap[code / 8] & (1 << (code % 8))) != 0;
}

ModifierKeys keys_from_display() {
    ModifierKeys keys;
    if (setting("DISPLAY").empty()) return keys;
    const X11* x11 = X11::get();
    if (x11 == nullptr) return keys;
    Display* dpy = x11->open_display(nullptr);
    if (dpy == nullptr) return keys;
    char keymap[32] = {};
    x11->query_keymap(dpy, keymap);
    const auto down = [&](KeySym sym) { return key_down(*x11, dpy, keymap, sym); };
    keys.shift = down(XK_Shift_L) || down(XK_Shift_R);
    keys.ctrl = down(XK_Control_L) || down(XK_Control_R);
    keys.alt = down(XK_Alt_L) || down(XK_Alt_R) || down(XK_Meta_L) || down(XK_Meta_R);
    x11->close_display(dpy);
    return keys;
}

}  // namespace

ModifierKeys parse_modifier_keys(std::string_view text) {
    ModifierKeys keys;
    const std::string t = ascii_lowercase(text);
    std::size_t i = 0;
    // Runs of separators give empty words, which match nothing, as does any unknown word:
    // "Ctrl++Shift" holds ctrl and shift only.
    while (i < t.size()) {
        auto end = t.find_first_of(",+ \t", i);
        if (end == std::string::npos) end = t.size();
        const std::string word = t.substr(i, end - i);
        if (word == "shift") keys.shift = true;
        else if (word == "ctrl" || word == "control") keys.ctrl = true;
        else if (word == "alt") keys.alt = true;
        i = end + 1;
    }
    return keys;
}

ModifierKeys modifier_keys() {
    const std::string forced = setting("TARVEX_KEYS");
    if (!forced.empty()) return parse_modifier_keys(forced);
    return keys_from_display();
}

}  // namespace tarvex::platform
