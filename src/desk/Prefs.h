#pragma once

#include "desk/Defaults.h"
#include "desk/Observers.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace helm {

// The user's preferences, one per key. A key's stored "p." name, its default and so its type
// are one row of the table in Prefs.cpp, in the order of this list; a new preference is a key
// here, a row there and, for readers, a typed getter below.
enum class PrefKey {
    speed,
    mouseJump,
    edgeBackup,
    sounds,
    voice,
    panel,
    clipText,
    clipPictures,
    clipFiles,
    pcPointer,
    allInputs,
    eyeMix,
    jumpId,
    jumpColor,
    tailscaleOnly,
    allowedPCs,
};

using PrefValue = std::variant<bool, int, double, std::string, std::vector<std::string>>;

// Every write goes down one path: the value is kept, stored under its "p." name at once, and
// the listeners of its key are told, also when the value did not change, so a part that
// caches it takes it again. Main thread only.
class Prefs {
public:
    // Reads every preference from d; a missing value or one of the wrong type reads as the
    // default. Values are not range-checked here (see settle).
    explicit Prefs(Defaults& d);

    Defaults& d;
    // The views that show the preferences, told after each write and reset, after the
    // listeners, so a control follows a change made anywhere at once.
    Observers observers;

    using Token = int;
    // f runs after a write or reset changed one or more of keys, once per write or reset.
    Token listen(std::initializer_list<PrefKey> keys, std::function<void()> f);
    Token listenAll(std::function<void()> f);
    void unlisten(Token t);
    // Runs every listener once, in the order they came, as if all keys had changed: at launch,
    // so each part takes the values read from the store.
    void announce() const;

    // Stores value under key. A value of another type than the key's default is refused
    // (a whole number is taken for a key holding a number), and so is a number that is not
    // finite, since it cannot be stored.
    void set(PrefKey key, PrefValue value);
    const PrefValue& get(PrefKey key) const;
    template <typename T> const T& get(PrefKey key) const { return std::get<T>(get(key)); }

    int speed() const { return get<int>(PrefKey::speed); }
    bool mouseJump() const { return get<bool>(PrefKey::mouseJump); }
    bool edgeBackup() const { return get<bool>(PrefKey::edgeBackup); }
    bool sounds() const { return get<bool>(PrefKey::sounds); }
    bool voice() const { return get<bool>(PrefKey::voice); }
    bool panel() const { return get<bool>(PrefKey::panel); }
    bool clipText() const { return get<bool>(PrefKey::clipText); }
    bool clipPictures() const { return get<bool>(PrefKey::clipPictures); }
    bool clipFiles() const { return get<bool>(PrefKey::clipFiles); }
    double pcPointer() const { return get<double>(PrefKey::pcPointer); }
    bool allInputs() const { return get<bool>(PrefKey::allInputs); }
    double eyeMix() const { return get<double>(PrefKey::eyeMix); }
    const std::string& jumpId() const { return get<std::string>(PrefKey::jumpId); }
    const std::string& jumpColor() const { return get<std::string>(PrefKey::jumpColor); }
    bool tailscaleOnly() const { return get<bool>(PrefKey::tailscaleOnly); }
    const std::vector<std::string>& allowedPCs() const {
        return get<std::vector<std::string>>(PrefKey::allowedPCs);
    }

    // The screen picker's settle time in seconds for the switching speed; a speed below 0
    // counts as 0 and one above 2 as 2.
    double settle() const;

    // Back to the defaults: every "p." key is removed and every preference but the allowed
    // PCs takes its default and is stored again. The allowed PCs stay, and stay stored, so the
    // list in use is the one the next launch reads. Each listener of a key that changed is
    // told once.
    void reset();

private:
    struct Listener {
        std::vector<PrefKey> keys;
        std::function<void()> f;
    };
    std::vector<PrefValue> values_; // by key
    std::map<Token, Listener> listeners_;
    Token next_ = 1;

    void store(PrefKey key) const;
    void tell(const std::vector<PrefKey>& changed) const;
};

} // namespace helm
