#include "platform/keys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <string>

#include "platform/settings.h"

namespace tarvex::platform {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool key_down(Display* dpy, const char keymap[32], KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code == 0) return false;
    return (keymap[code / 8] & (1 << (code % 8))) != 0;
}

ModifierKeys keys_from_display() {
    ModifierKeys keys;
    if (setting("DISPLAY").empty()) return keys;
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return keys;
    char keymap[32] = {};
    XQueryKeymap(dpy, keymap);
    keys.shift = key_down(dpy, keymap, XK_Shift_L) || key_down(dpy, keymap, XK_Shift_R);
    keys.ctrl = key_down(dpy, keymap, XK_Control_L) || key_down(dpy, keymap, XK_Control_R);
    keys.alt = key_down(dpy, keymap, XK_Alt_L) || key_down(dpy, keymap, XK_Alt_R) ||
               key_down(dpy, keymap, XK_Meta_L) || key_down(dpy, keymap, XK_Meta_R);
    XCloseDisplay(dpy);
    return keys;
}

}  // namespace

ModifierKeys parse_modifier_keys(std::string_view text) {
    ModifierKeys keys;
    const std::string t = lower(text);
    std::size_t i = 0;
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
