/*
 * Keeps the link's older shared secret, the per-PC keys and the hub id. It chooses at each step
 * between a command-line token, an in-memory secret and the secret store. load prefers the token,
 * then in simulation a secret made once per run, then the stored item. loadKeys decodes the stored
 * keys or, when there are none, puts the known PCs on the shared secret and stores that, while
 * saveKeys refuses to write once a read of the keys failed. secretUnsure_ and keysUnsure_ carry
 * what a read learned to later writes, and unsaved_ keeps the user from hearing the same save
 * failure twice.
 */
#include "link/Secret.h"

#include "link/Evp.h"
#include "link/Hex.h"
#include "link/Utf8.h"

#include <algorithm>

namespace helm {

Secret::Secret(SecretStore& store, KeyValueStore& defaults, Options options, Log log)
    : store_(store), defaults_(defaults), options_(std::move(options)), log_(std::move(log)) {}

// Only the first "--token" counts: {"--token", "x", "--token", "y"} gives "x", and a "--token"
// with nothing after it gives nothing rather than an empty token.
std::optional<std::string> Secret::tokenFrom(const std::vector<std::string>& args) {
    auto it = std::find(args.begin(), args.end(), "--token");
    if (it == args.end() || it + 1 == args.end()) {
        return std::nullopt;
    }
    return *(it + 1);
}

std::string Secret::load() {
    if (options_.token) {
        return *options_.token;
    }
    if (options_.simulation) {
        if (!memorySecret_) {
            memorySecret_ = PCKeys::fresh();
        }
        return *memorySecret_;
    }
    // A read that worked but holds bytes that are not UTF-8 is not returned; it falls through to
    // the replacement below.
    auto read = store_.read(account);
    if (read.status == SecretStore::Status::ok && isValidUtf8(read.value)) {
        secretUnsure_ = false;
        return read.value;
    }
    if (read.status == SecretStore::Status::failed) {
        secretUnsure_ = true;
        // memorySecret_ is kept, so every load in a run whose read failed returns the same
        // temporary secret.
        if (!memorySecret_) {
            memorySecret_ = PCKeys::fresh();
        }
        log_("secrets: couldn't read \"" + account + "\" (" + read.problem +
             "); it is left as it is and this run uses a temporary one");
        return *memorySecret_;
    }
    // Reached on "ok but not text" and on any status other than ok and failed; both make and store
    // a fresh secret.
    if (read.status == SecretStore::Status::ok) {
        log_("secrets: \"" + account + "\" is not text; replacing it");
    }
    secretUnsure_ = false;
    std::string secret = PCKeys::fresh();
    // A failed write is only logged: the fresh secret is still used for this run.
    if (auto w = write(account, secret); !w.ok) {
        log_("secrets: couldn't store \"" + account + "\" (" + w.problem + ")");
    }
    return secret;
}

void Secret::rotate() {
    if (options_.simulation) {
        memorySecret_.reset();
        return;
    }
    // Dropped before load so that, if the store's read then fails, load makes a new temporary
    // secret rather than returning the old one.
    memorySecret_.reset();
    if (auto r = store_.remove(account); !r.ok) {
        log_("secrets: couldn't delete \"" + account + "\" (" + r.problem + ")");
    }
    // load stores the fresh secret, unless a token was given, in which case the token is returned
    // and nothing is written.
    load();
}

PCKeys Secret::loadKeys(const std::vector<std::string>& knownPCs) {
    if (options_.simulation) {
        return PCKeys();
    }
    auto read = store_.read(keysAccount);
    if (read.status == SecretStore::Status::failed) {
        keysUnsure_ = true;
        log_("secrets: couldn't read \"" + keysAccount + "\" (" + read.problem +
             "); no PC can log in this run and the stored keys are left as they are");
        // tell may be unset; then only the log hears of it.
        if (tell) {
            tell("The PC keys can't be read, so no PC can log in this run. The log says why.");
        }
        return PCKeys();
    }
    // A stored item that doesn't decode falls through to the path below, which then saves over it
    // unless the shared secret is unsure.
    if (read.status == SecretStore::Status::ok) {
        try {
            return PCKeys::fromJson(json::parse(read.value));
        } catch (const json::DecodeError& e) {
            log_("secrets: \"" + keysAccount + "\" doesn't decode (" + e.what() +
                 "); starting again from the shared secret");
        }
    }
    // No usable keys stored: every PC of the layouts may go on with the older shared secret
    // until it gets its own.
    PCKeys keys;
    keys.legacyNames = knownPCs;
    // Sorted and deduplicated, so {"b", "a", "b"} becomes {"a", "b"}.
    std::sort(keys.legacyNames.begin(), keys.legacyNames.end());
    keys.legacyNames.erase(std::unique(keys.legacyNames.begin(), keys.legacyNames.end()),
                           keys.legacyNames.end());
    // With no known PCs the shared secret is not loaded at all, and empty keys are stored.
    if (!keys.legacyNames.empty()) {
        keys.legacy = load();
        if (secretUnsure_) {
            // Storing a temporary secret as the PCs' one would lock them out for good.
            keysUnsure_ = true;
            log_("secrets: the PC keys are kept in memory only this run");
            return keys;
        }
    }
    saveKeys(keys);
    return keys;
}

bool Secret::saveKeys(const PCKeys& keys) {
    if (options_.simulation) {
        return true;
    }
    if (keysUnsure_) {
        return notSaved("the stored ones couldn't be read at start",
                        "the stored ones couldn't be read");
    }
    // Any exception from encoding counts as a failed save; with an empty reason the user hears the
    // general sentence.
    std::string text;
    try {
        text = json::dump(keys.toJson());
    } catch (const std::exception& e) {
        return notSaved(e.what(), {});
    }
    if (auto w = write(keysAccount, text); !w.ok) {
        return notSaved(w.problem, w.reason);
    }
    // A save that worked re-arms notSaved, so a later failure is told to the user again.
    unsaved_ = false;
    return true;
}

bool Secret::notSaved(const std::string& problem, const std::string& reason) {
    log_("secrets: the PC keys were not saved (" + problem + ")");
    if (!unsaved_ && tell) {
        tell(reason.empty() ? "Couldn't save the PC keys. The log says why."
                            : "Couldn't save the PC keys: " + reason + ".");
    }
    unsaved_ = true;
    return false;
}

SecretStore::Outcome Secret::write(const std::string& account, const std::string& value) {
    // Taken before the write, so the notice comes only from the write that moved the item from the
    // keyring into a file, not from every write after it.
    const bool inKeyring = !store_.keptIn();
    SecretStore::Outcome w = store_.write(account, value);
    if (std::optional<std::string> file = store_.keptIn(); w.ok && inKeyring && file && tell) {
        tell("The keyring wouldn't store the PC keys, so they're kept in " + *file +
             ", readable only by you.");
    }
    return w;
}

// A stored id is used only when it is 16 lowercase hex characters, which is what
// hex(randomBytes(8)) gives for 8 bytes; anything else is replaced and stored. In simulation each
// call gives a new id.
std::string Secret::hubId() {
    if (!options_.simulation) {
        if (auto stored = defaults_.value("hubId");
            stored && stored->is_string() && isLowerHex(stored->get<std::string>(), 16)) {
            return stored->get<std::string>();
        }
    }
    std::string id = hex(randomBytes(8));
    if (!options_.simulation) {
        defaults_.setValue("hubId", id);
    }
    return id;
}

} // namespace helm
