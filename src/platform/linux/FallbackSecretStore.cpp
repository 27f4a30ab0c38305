#include "platform/linux/FallbackSecretStore.h"

namespace helm {

namespace {

// The file in front of a keyring that reads but won't store: what this run stores goes to the
// file and wins; what only the keyring holds is still read there. A removal goes to both, so
// the keyring's old item can't show through.
class FileOverKeyring : public SecretStore {
public:
    FileOverKeyring(SecretStore& file, SecretStore& keyring) : file_(file), keyring_(keyring) {}

    Read read(const std::string& account) override {
        Read r = file_.read(account);
        return r.status == Status::notFound ? keyring_.read(account) : r;
    }
    Outcome write(const std::string& account, const std::string& value) override {
        return file_.write(account, value);
    }
    Outcome remove(const std::string& account) override {
        Outcome f = file_.remove(account);
        Outcome k = keyring_.remove(account);
        return f.ok ? k : f;
    }

private:
    SecretStore& file_;
    SecretStore& keyring_;
};

bool failed(const SecretStore::Read& r) {
    return r.status == SecretStore::Status::failed;
}

bool failed(const SecretStore::Outcome& r) {
    return !r.ok;
}

} // namespace

FallbackSecretStore::FallbackSecretStore(std::unique_ptr<SecretStore> keyring,
                                         std::unique_ptr<FileSecretStore> file, Log log)
    : keyring_(std::move(keyring)), file_(std::move(file)),
      over_(std::make_unique<FileOverKeyring>(*file_, *keyring_)), log_(std::move(log)) {}

template <class Result>
Result FallbackSecretStore::route(const std::function<Result(SecretStore&)>& op, bool storing) {
    const Where where = where_;
    if (where == Where::file) {
        return op(*file_);
    }
    if (where == Where::fileOverKeyring) {
        return op(*over_);
    }
    Result r = op(*keyring_);
    if (stopped_) {
        return r; // a call cut short at quit decides nothing
    }
    if (where == Where::keyring) {
        if (!storing || !failed(r)) {
            return r;
        }
        storeInFile(r.problem);
        return op(*over_);
    }
    if (failed(r)) {
        // Missing, unreachable, silent, locked or refusing: the keyring's items stay as they
        // are, untouched, and this run keeps its secrets in the file.
        where_ = Where::file;
        log_("secrets: the keyring can't be used (" + r.problem + "); the secret and the PC " +
             "keys are kept in " + file_->path() + ", readable only by you");
        return op(*file_);
    }
    where_ = Where::keyring;
    // What was kept in the file before belongs in the keyring now; the answer is asked again
    // when it may have changed, and of the file when the keyring wouldn't take it.
    switch (moveIn()) {
    case Moved::some:
        return op(*keyring_);
    case Moved::refused:
        return op(*over_);
    case Moved::none:
        break;
    }
    return r;
}

void FallbackSecretStore::storeInFile(const std::string& problem) {
    where_ = Where::fileOverKeyring;
    log_("secrets: the keyring won't store (" + problem + "); the secret and the PC keys are " +
         "kept in " + file_->path() + ", readable only by you");
}

FallbackSecretStore::Moved FallbackSecretStore::moveIn() {
    std::string problem;
    std::optional<FileSecretStore::Items> held = file_->items(&problem);
    if (!held) {
        log_("secrets: " + problem + "; it is left as it is");
        return Moved::none;
    }
    bool moved = false;
    std::optional<std::string> refused;
    for (const auto& [account, value] : *held) {
        Read there = keyring_->read(account);
        if (there.status == Status::failed) {
            log_("secrets: \"" + account + "\" stays in " + file_->path() +
                 ": the keyring can't be read (" + there.problem + ")");
            continue;
        }
        if (there.status == Status::ok && there.value != value) {
            log_("secrets: the keyring already holds \"" + account + "\"; the copy in " +
                 file_->path() + " is left as it is");
            continue;
        }
        if (there.status == Status::notFound) {
            if (Outcome w = keyring_->write(account, value); !w.ok) {
                log_("secrets: couldn't move \"" + account + "\" into the keyring (" + w.problem +
                     ")");
                refused = w.problem;
                continue;
            }
            moved = true;
        }
        if (file_->remove(account).ok) {
            log_("secrets: \"" + account + "\" moved from " + file_->path() + " into the keyring");
        }
    }
    file_->removeIfEmpty();
    if (refused && !stopped_) {
        // The file holds what the keyring wouldn't take: read from the keyring alone, it
        // would be lost.
        storeInFile(*refused);
        return Moved::refused;
    }
    return moved ? Moved::some : Moved::none;
}

SecretStore::Read FallbackSecretStore::read(const std::string& account) {
    return route<Read>([&](SecretStore& s) { return s.read(account); });
}

SecretStore::Outcome FallbackSecretStore::write(const std::string& account,
                                                const std::string& value) {
    return route<Outcome>([&](SecretStore& s) { return s.write(account, value); }, true);
}

SecretStore::Outcome FallbackSecretStore::remove(const std::string& account) {
    return route<Outcome>([&](SecretStore& s) { return s.remove(account); });
}

void FallbackSecretStore::stop() {
    stopped_ = true;
    keyring_->stop();
}

std::optional<std::string> FallbackSecretStore::keptIn() const {
    if (where_ == Where::file || where_ == Where::fileOverKeyring) {
        return file_->path();
    }
    return std::nullopt;
}

} // namespace helm
