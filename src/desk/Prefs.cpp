/*
 * Keeps the program's preferences: a table ties each PrefKey to its stored name, its default and
 * whether a reset keeps it. The constructor reads every row from Defaults into values_, which is
 * indexed by PrefKey. Each set checks the value's type, writes it back through Defaults, then
 * calls the listeners whose keys include it and then the observers. Listeners are registered under
 * increasing tokens and can be removed by token at any time, even while they are being called.
 */
#include "desk/Prefs.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <type_traits>

namespace helm {

namespace {

// The variant alternative held by fallback fixes the preference's type: both reading and set
// accept only that alternative.
struct Row {
    PrefKey key;
    const char* name; // stored under this in the user defaults
    PrefValue fallback;
    bool keptOnReset = false;
};

// In the order of PrefKey. The stored names and value types are those files already hold.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {PrefKey::speed, "p.speed", 0},
        {PrefKey::mouseJump, "p.jump", true},
        {PrefKey::edgeBackup, "p.edge", true},
        {PrefKey::sounds, "p.sounds", true},
        {PrefKey::voice, "p.voice", true},
        {PrefKey::panel, "p.panel", false},
        {PrefKey::clipText, "p.clipText", true},
        {PrefKey::clipPictures, "p.clipPics", true},
        {PrefKey::clipFiles, "p.clipFiles", true},
        {PrefKey::pcPointer, "p.pcPointer", 1.0},
        {PrefKey::allInputs, "p.allInputs", true},
        {PrefKey::eyeMix, "p.eyeMix", 0.5},
        {PrefKey::jumpId, "p.jump.id", std::string("glide")},
        {PrefKey::jumpColor, "p.jump.color", std::string("#30D158")},
        {PrefKey::tailscaleOnly, "p.tsOnly", false},
        // Which PCs may control this computer is the user's answer to a question, not a
        // setting: a reset keeps it.
        {PrefKey::allowedPCs, "p.allowedPCs", std::vector<std::string>{}, true},
    };
    return table;
}

// Indexes the table by the key's number, so this is right only while the rows keep PrefKey's
// order; the assert checks that in debug builds.
const Row& row(PrefKey key) {
    const Row& r = rows().at(static_cast<std::size_t>(key));
    assert(r.key == key && "the table's rows follow PrefKey");
    return r;
}

// The stored value under r's name when it has r's type, else r's default.
PrefValue read(const Defaults& d, const Row& r) {
    // Picks the reader by the default's type, so a stored value of another type reads as the
    // default.
    return std::visit(
        [&](const auto& fallback) -> PrefValue {
            using T = std::decay_t<decltype(fallback)>;
            if constexpr (std::is_same_v<T, bool>) {
                return d.boolean(r.name).value_or(fallback);
            } else if constexpr (std::is_same_v<T, int>) {
                // A stored 3000000000 passes integer() but is outside int, so it reads as the
                // fallback and not as a wrapped number.
                std::optional<long long> v = d.integer(r.name);
                if (!v || *v < std::numeric_limits<int>::min() ||
                    *v > std::numeric_limits<int>::max()) {
                    return fallback;
                }
                return static_cast<int>(*v);
            } else if constexpr (std::is_same_v<T, double>) {
                return d.number(r.name).value_or(fallback);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return d.string(r.name).value_or(fallback);
            } else {
                return d.strings(r.name).value_or(fallback);
            }
        },
        r.fallback);
}

std::vector<PrefKey> allKeys() {
    std::vector<PrefKey> all;
    for (const Row& r : rows()) {
        all.push_back(r.key);
    }
    return all;
}

} // namespace

// Pushed in table order, so position i holds PrefKey i, as get and set expect.
Prefs::Prefs(Defaults& defaults) : d(defaults) {
    for (const Row& r : rows()) {
        values_.push_back(read(d, r));
    }
}

Prefs::Token Prefs::listen(std::initializer_list<PrefKey> keys, std::function<void()> f) {
    const Token t = next_++;
    listeners_.emplace(t, Listener{keys, std::move(f)});
    return t;
}

Prefs::Token Prefs::listenAll(std::function<void()> f) {
    const Token t = next_++;
    listeners_.emplace(t, Listener{allKeys(), std::move(f)});
    return t;
}

void Prefs::unlisten(Token t) {
    listeners_.erase(t);
}

void Prefs::tell(const std::vector<PrefKey>& changed) const {
    // A listener may write a preference or add and remove listeners: walk a copy.
    auto copy = listeners_;
    for (const auto& [token, l] : copy) {
        const bool concerned = std::any_of(l.keys.begin(), l.keys.end(), [&](PrefKey k) {
            return std::find(changed.begin(), changed.end(), k) != changed.end();
        });
        // The copy still holds a listener that an earlier call removed; checking the live map
        // keeps it from being called.
        if (concerned && listeners_.count(token) != 0 && l.f) {
            l.f();
        }
    }
}

void Prefs::announce() const {
    tell(allKeys());
}

const PrefValue& Prefs::get(PrefKey key) const {
    return values_.at(static_cast<std::size_t>(key));
}

void Prefs::store(PrefKey key) const {
    d.set(row(key).name, std::visit([](const auto& v) { return json::Json(v); }, get(key)));
}

void Prefs::set(PrefKey key, PrefValue value) {
    const Row& r = row(key);
    // An int given for a double preference is widened first: set(pcPointer, 2) stores 2.0. Any
    // other type mismatch, and NaN or infinity, is dropped without a word.
    if (std::holds_alternative<double>(r.fallback) && std::holds_alternative<int>(value)) {
        value = static_cast<double>(std::get<int>(value));
    }
    if (value.index() != r.fallback.index()) {
        return;
    }
    if (const double* x = std::get_if<double>(&value); x && !std::isfinite(*x)) {
        return;
    }
    // The value is in values_ and in Defaults before any listener runs, so listeners that call get
    // see the new value.
    values_[static_cast<std::size_t>(key)] = std::move(value);
    store(key);
    tell({key});
    observers.notify();
}

double Prefs::settle() const {
    // The speed is clamped into the table: a speed of 5 gives 0.2 and -1 gives 0.06.
    static constexpr double times[] = {0.06, 0.1, 0.2};
    return times[std::clamp(speed(), 0, 2)];
}

void Prefs::reset() {
    // Removes every stored "p." key, including ones that no row names.
    for (const std::string& key : d.keys()) {
        if (key.rfind("p.", 0) == 0) {
            d.remove(key);
        }
    }
    std::vector<PrefKey> changed;
    for (const Row& r : rows()) {
        PrefValue& v = values_[static_cast<std::size_t>(r.key)];
        if (r.keptOnReset) {
            // Stays in use for this run; stored again so the next launch reads the same
            // value instead of silently losing it.
            if (v != r.fallback) {
                store(r.key);
            }
            continue;
        }
        if (v != r.fallback) {
            changed.push_back(r.key);
            v = r.fallback;
        }
        // The default is written back even when it did not change, so after a reset Defaults holds
        // each preference explicitly.
        store(r.key);
    }
    tell(changed);
    observers.notify();
}

} // namespace helm
