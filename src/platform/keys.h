#pragma once
// State of the modifier keys at the moment of the call.
//
// The setting TARVEX_KEYS, when set, decides alone: a list of key names
// separated by commas, '+' or blanks, any letter case: "shift", "ctrl" (or
// "control"), "alt"; "none" means no key is held ("shift,ctrl,alt" holds all
// three). Unknown names are ignored. Without the setting the X server named by
// DISPLAY is asked (XQueryKeymap); when there is no display, no key is held.
#include <string_view>

namespace tarvex::platform {

struct ModifierKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool all() const { return shift && ctrl && alt; }
};

//! The keys held now (setting first, then the X server).
ModifierKeys modifier_keys();

//! The keys named by a TARVEX_KEYS text.
ModifierKeys parse_modifier_keys(std::string_view text);

}  // namespace tarvex::platform
