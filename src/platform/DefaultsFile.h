#pragma once

#include "platform/DefaultsStorage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace helm {

// The user defaults as one JSON file, replaced whole on every save (a save that fails leaves
// the old file as it was). Updates hold an advisory lock (flock on a ".lock" file beside it,
// since the document itself is replaced), so two running copies take turns. A file larger than
// `most` bytes is refused unread, as damaged: it is left as it is; and none is ever written.
class DefaultsFile : public DefaultsStorage {
public:
    // Far more than the layouts, setups and calibrations of any desk, and still read in a
    // fraction of a second.
    static constexpr std::uint64_t mostBytes = 8'000'000;

    explicit DefaultsFile(std::string path, std::uint64_t most = mostBytes);

    // $XDG_CONFIG_HOME/com.pardwell.pivmor/defaults.json
    static std::string standardPath();

    const std::string& path() const { return path_; }

    Loaded load() override;
    std::optional<WriteFailure> save(const std::string& text) override;
    std::optional<std::string> setAside() override;
    std::optional<WriteFailure> update(const Change& change) override;
    std::optional<WriteFailure> updateHeld(const Edit& edit) override;
    std::uint64_t most() const override { return most_; }

private:
    std::string path_;
    std::uint64_t most_;
    // The file as this storage last read or wrote it; nothing when not known.
    std::optional<FileIdentity> known_;

    // Runs body holding the lock that keeps other copies' updates out.
    std::optional<WriteFailure> locked(const std::function<std::optional<WriteFailure>()>& body);
};

} // namespace helm
