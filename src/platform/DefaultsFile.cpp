#include "platform/DefaultsFile.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace helm {

DefaultsFile::DefaultsFile(std::string path, std::uint64_t most)
    : path_(std::move(path)), most_(most) {}

std::string DefaultsFile::standardPath() {
    return paths::configHome() + "/com.pardwell.pivmor/defaults.json";
}

DefaultsStorage::Loaded DefaultsFile::load() {
    return wholeFile::read(path_, most_, &known_);
}

std::optional<WriteFailure> DefaultsFile::save(const std::string& text) {
    // The next start would refuse it, and the old file would be lost for nothing.
    if (text.size() > most_) {
        char sizes[64];
        std::snprintf(sizes, sizeof sizes, "%.1f MB, more than the %.1f MB",
                      static_cast<double>(text.size()) / 1e6, static_cast<double>(most_) / 1e6);
        return WriteFailure{path_ + ": not written: " + sizes + " it is read back at",
                            "they would be too large to read back"};
    }
    QString folder = QFileInfo(QString::fromStdString(path_)).absolutePath();
    if (!QDir().mkpath(folder)) {
        return WriteFailure{"cannot create " + folder.toStdString(), "its folder can't be made"};
    }
    // Settings can name the user's PCs: keep the file private. A write that failed left the
    // file as it was, so what is known of it holds.
    std::optional<FileIdentity> written;
    std::optional<WriteFailure> failed = wholeFile::write(path_, text, 0600, &written);
    if (!failed) {
        known_ = written;
    }
    return failed;
}

namespace {

// The lock file's descriptor; closing it lets go of the lock.
struct LockFile {
    int fd = -1;
    ~LockFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<WriteFailure> DefaultsFile::update(const Change& change) {
    return locked([&] {
        std::optional<std::string> text = change(load());
        return text ? save(*text) : std::nullopt;
    });
}

std::optional<WriteFailure> DefaultsFile::updateHeld(const Edit& edit) {
    return locked([&] {
        std::optional<std::string> text;
        if (known_ && wholeFile::identify(path_) == known_) {
            text = edit(nullptr); // as we left it: no need to read and parse it again
        } else {
            const Loaded stored = load();
            text = edit(&stored);
        }
        return text ? save(*text) : std::nullopt;
    });
}

std::optional<WriteFailure>
DefaultsFile::locked(const std::function<std::optional<WriteFailure>()>& body) {
    const std::string lockPath = path_ + ".lock";
    if (!QDir().mkpath(QFileInfo(QString::fromStdString(path_)).absolutePath())) {
        return WriteFailure{"cannot create the folder of " + path_, "its folder can't be made"};
    }
    // Never truncated or written: the lock is the file's existence and its flock alone.
    LockFile lock;
    lock.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock.fd < 0) {
        const int error = errno;
        return WriteFailure{"cannot open " + lockPath + ": " + std::strerror(error),
                            wholeFile::reason(error)};
    }
    // Another copy holds the lock for one read and one write. One that hangs while holding it
    // must not hang this program too, so the wait is bounded.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break; // a file system without locks: write unguarded rather than not at all
        }
        if (std::chrono::steady_clock::now() > until) {
            return WriteFailure{lockPath + " is held by another program",
                                "another program keeps it locked"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return body();
}

std::optional<std::string> DefaultsFile::setAside() {
    known_.reset();
    std::string aside = path_ + ".bad";
    QFile::remove(QString::fromStdString(aside));
    if (!QFile::rename(QString::fromStdString(path_), QString::fromStdString(aside))) {
        return std::nullopt;
    }
    return aside;
}

} // namespace helm
