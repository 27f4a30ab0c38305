#pragma once

#include "platform/SecretStore.h"
#include "platform/linux/FileSecretStore.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace helm {

// The keyring, or an owner-only file where the keyring can't be used. The first call decides
// for the whole run: when the keyring answers, what an earlier run without one left in the file
// moves into it first (an item the keyring already holds otherwise stays in the file,
// untouched); when the keyring fails that call in any way (no session bus, nobody answering on
// it, no keyring on it, no answer in time, locked, refused), every call goes to the file and the
// log says once where it is and why. A keyring that answers but won't store (it asks for a new
// keyring's password, and the user cancels) sends the rest of the run to the file as well, the
// keyring's own items still read where the file has none. Calls come from one thread at a
// time; `keptIn` and `stop` from any.
class FallbackSecretStore : public SecretStore {
public:
    using Log = std::function<void(const std::string&)>;

    FallbackSecretStore(std::unique_ptr<SecretStore> keyring, std::unique_ptr<FileSecretStore> file,
                        Log log);

    Read read(const std::string& account) override;
    Outcome write(const std::string& account, const std::string& value) override;
    Outcome remove(const std::string& account) override;
    std::optional<std::string> keptIn() const override;
    void stop() override;

private:
    // fileOverKeyring: stores in the file, reads what the file lacks from the keyring.
    enum class Where { undecided, keyring, file, fileOverKeyring };

    std::unique_ptr<SecretStore> keyring_;
    std::unique_ptr<FileSecretStore> file_;
    std::unique_ptr<SecretStore> over_; // the file over the keyring
    Log log_;
    std::atomic<Where> where_ = Where::undecided;
    std::atomic<bool> stopped_ = false;

    // Runs op on the store this run uses; the first call chooses it, and a write the keyring
    // refuses (storing) moves the run to the file.
    template <class Result>
    Result route(const std::function<Result(SecretStore&)>& op, bool storing = false);
    enum class Moved { none, some, refused };
    // Moves the file's items into the keyring; refused when the keyring wouldn't take one.
    Moved moveIn();
    // The keyring won't store: the rest of the run keeps its secrets in the file.
    void storeInFile(const std::string& problem);
};

} // namespace helm
