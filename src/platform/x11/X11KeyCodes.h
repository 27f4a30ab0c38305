#pragma once

#include <optional>
#include <string_view>

namespace helm {

// X key codes in the focus logic's key codes. Ordinary keys go by position (the evdev code,
// X code − 8), so a PC receives the key at the same place whatever the layout; modifier keys go
// by role, so a Ctrl moved onto Caps Lock still plays Command.
class X11KeyCodes {
public:
    X11KeyCodes() = delete;

    // The key left of 1 and the key right of left Shift exchange their key codes on an ISO
    // keyboard, where the key codes put those two keys the other way round.
    static std::optional<int> codeForEvdev(int evdev, bool iso);
    static std::optional<int> evdevForCode(int code, bool iso);
    // The modifier code a keysym plays: Ctrl is Command, Super is Control, Alt and AltGr are
    // Option; nothing for a keysym that is no modifier.
    static std::optional<int> codeForModifierKeysym(unsigned long keysym);
    // The keysym a modifier code's own key carries here (Alt_R for right Option); nothing for a
    // code that is no modifier. A key that plays the modifier under another keysym (AltGr) is
    // the fallback where no key carries this one.
    static std::optional<unsigned long> ownKeysymForCode(int code);
    // Whether an XKB keyboard model is of the ISO family (the 102- and 105-key PC models).
    static bool isIsoModel(std::string_view model);
};

} // namespace helm
