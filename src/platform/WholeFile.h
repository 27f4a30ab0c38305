#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helm {

// Why a file was not written.
struct WriteFailure {
    std::string problem; // for the log: the file, the step that failed and the system's words
    std::string reason;  // for the user: "the disk is full"
};

// A stored file's text as read, or why it could not be.
struct StoredText {
    enum class Status { absent, ok, failed };
    Status status = Status::absent;
    std::string text;    // when ok
    std::string problem; // when failed
};

// What tells one version of a stored file from another without reading it. Every whole-file
// write makes a new file, so one written since has another inode or time, or both.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Files the program keeps between runs, written whole or not at all and read within a bound.
namespace wholeFile {

// Replaces the file at path with bytes: a new file beside it is written, flushed to the disk
// and renamed over the old one, so a full disk, a quota, a read-only or failing disk leaves the
// old file exactly as it was (and no new file behind). New files get mode, less the umask. A
// link at path is written through: the file it names is replaced and the link stays. The new
// file's identity goes to `written` when given (nothing when it is not known).
std::optional<WriteFailure> write(const std::string& path, std::string_view bytes,
                                  unsigned mode = 0600,
                                  std::optional<FileIdentity>* written = nullptr);

// Reads a regular file. One larger than most bytes is refused without being read, since no
// real one is that large and reading it would hold up whoever asked. The identity of the file
// read goes to `identity` when given (nothing when none was read).
StoredText read(const std::string& path, std::uint64_t most,
                std::optional<FileIdentity>* identity = nullptr);

// Before the first write or read of a file in a run, the new files that writes of it began
// and never finished, the program having died in their middle, are removed from beside it:
// those named as ours alone (".defaults.json-" and 16 hex digits), and older than a minute, so
// that a write under way in another running copy keeps its file.

// The identity of the file at path (through a link); nothing when there is none.
std::optional<FileIdentity> identify(const std::string& path);

// The system's error number in the user's words: "the disk is full".
std::string reason(int error);

} // namespace wholeFile
} // namespace helm
