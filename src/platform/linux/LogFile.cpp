#include "platform/linux/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace helm::LogFile {

void makeFolders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            mkdir(folder.substr(0, i).c_str(), 0700); // an existing folder is fine
        }
    }
}

namespace {

// The file last written, kept open: a process out of descriptors still gets its lines (why it
// can't accept a connection, say) into the log.
struct Kept {
    std::string path;
    int fd = -1;
};

Kept& kept() {
    static Kept k;
    return k;
}

bool sameFile(int fd, const struct stat& st) {
    struct stat held {};
    return fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino;
}

} // namespace

void append(const std::string& path, const std::string& text, long long maxBytes) {
    struct stat st {};
    bool exists = stat(path.c_str(), &st) == 0;
    if (exists && st.st_size > maxBytes) {
        // The full log is kept one generation back: a flood of lines must not wipe what led
        // up to it.
        exists = rename(path.c_str(), (path + ".1").c_str()) != 0;
    }
    Kept& k = kept();
    // Opened afresh when the file was rotated, removed or replaced meanwhile.
    if (k.fd < 0 || k.path != path || !exists || !sameFile(k.fd, st)) {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return;
        }
        if (k.fd >= 0) {
            close(k.fd);
        }
        k = Kept{path, fd};
    }
    const int fd = k.fd;
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace helm::LogFile
