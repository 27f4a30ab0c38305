#include "platform/WholeFile.h"

#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <utility>

namespace helm::wholeFile {

namespace {

std::string systemWords(int error) {
    return std::strerror(error);
}

WriteFailure failure(const std::string& path, const char* step, int error) {
    return {path + ": " + step + ": " + systemWords(error), reason(error)};
}

// The folder of path, ending in '/' (empty for the current one), and its name.
std::pair<std::string, std::string> split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {"", path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The new files beside a file are named "." + its name + "-" + this many hex digits.
constexpr std::size_t tagDigits = 16;

// Creates a new file beside path under a name of its own; -1 with errno when it can't.
int createBeside(const std::string& path, unsigned mode, std::string& temp) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const auto [folder, name] = split(path);
    for (int tries = 0; tries < 16; ++tries) {
        char tag[24];
        std::snprintf(tag, sizeof tag, "-%0*llx", static_cast<int>(tagDigits),
                      static_cast<unsigned long long>(random()));
        temp = folder + "." + name + tag;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The file a link names, so the link stays and keeps naming it (a settings file kept with the
// user's other dotfiles); the path itself when it is no link or names nothing yet.
std::string throughLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string target = resolved;
    std::free(resolved);
    return target;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC; // nothing taken and no error: the disk has no room
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename is on the disk only once its folder is; a folder that can't be synced (some file
// systems refuse) still holds the whole new file.
void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Whether name is one that createBeside gives a new file beside the file called file.
bool isNewFileOf(std::string_view name, const std::string& file) {
    const std::string start = "." + file + "-";
    if (name.size() != start.size() + tagDigits || name.substr(0, start.size()) != start) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the new files beside the file at path (no link) that writes began and never finished.
void sweep(const std::string& path) {
    const auto [folder, name] = split(path);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (!isNewFileOf(entry->d_name, name) ||
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        // Another user's file, a link or one written to within the minute is not ours to take.
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now.tv_sec - st.st_mtim.tv_sec > 60) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Leftovers come from a run that died, so once per file and run is enough.
void sweepOnce(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(path).second) {
            return;
        }
    }
    sweep(path);
}

std::string megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

} // namespace

std::optional<WriteFailure> write(const std::string& path, std::string_view bytes, unsigned mode,
                                  std::optional<FileIdentity>* written) {
    if (written != nullptr) {
        written->reset();
    }
    std::optional<FileIdentity> made;
    std::string temp;
    const std::string target = throughLink(path);
    sweepOnce(target);
    const int fd = createBeside(target, mode, temp);
    if (fd < 0) {
        return failure(path, "create", errno);
    }
    const char* step = nullptr;
    if (!writeAll(fd, bytes)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "sync"; // delayed allocation reports a full disk here
    } else if (struct stat st{}; ::fstat(fd, &st) == 0) {
        made = identityOf(st); // the rename keeps it
    }
    int error = step != nullptr ? errno : 0;
    if (::close(fd) != 0 && step == nullptr) {
        step = "close"; // network file systems report write errors here
        error = errno;
    }
    if (step == nullptr && ::rename(temp.c_str(), target.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (step != nullptr) {
        ::unlink(temp.c_str());
        return failure(path, step, error);
    }
    syncFolderOf(target);
    if (written != nullptr) {
        *written = made;
    }
    return std::nullopt;
}

StoredText read(const std::string& path, std::uint64_t most,
                std::optional<FileIdentity>* identity) {
    if (identity != nullptr) {
        identity->reset();
    }
    sweepOnce(throughLink(path));
    // Not blocking: a pipe put in the file's place must not hold the reader up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {StoredText::Status::absent, {}, {}};
        }
        return {StoredText::Status::failed, {}, path + ": " + systemWords(errno)};
    }
    StoredText out{StoredText::Status::failed, {}, {}};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.problem = path + ": " + systemWords(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out.problem = path + " is not a file";
    } else if (static_cast<std::uint64_t>(st.st_size) > most) {
        out.problem = path + " is " + megabytes(static_cast<std::uint64_t>(st.st_size)) +
                      ", more than any real one (" + megabytes(most) + " at most)";
    } else {
        // The size may change while it is read; the bound holds all the same.
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        std::size_t got = 0;
        for (;;) {
            if (got == text.size()) {
                text.resize(std::min<std::uint64_t>(text.size() * 2, most + 1));
                if (got == text.size()) {
                    break;
                }
            }
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                if (n < 0) {
                    out.problem = path + ": " + systemWords(errno);
                }
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (out.problem.empty() && got > most) {
            out.problem = path + " grew past " + megabytes(most) + " while read";
        } else if (out.problem.empty()) {
            text.resize(got);
            out = {StoredText::Status::ok, std::move(text), {}};
            // As it is once read: a change written in its place meanwhile changes it again.
            if (identity != nullptr && ::fstat(fd, &st) == 0) {
                *identity = identityOf(st);
            }
        }
    }
    ::close(fd);
    return out;
}

std::optional<FileIdentity> identify(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return identityOf(st);
}

std::string reason(int error) {
    switch (error) {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "your disk quota is used up";
    case EROFS:
        return "the disk is read-only";
    case EIO:
        return "the disk reported an error";
    case EACCES:
    case EPERM:
        return "writing there isn't allowed";
    default:
        break;
    }
    std::string words = systemWords(error);
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') {
        words[0] = static_cast<char>(words[0] - 'A' + 'a');
    }
    return words;
}

} // namespace helm::wholeFile
