#pragma once
// Runs the test's process out of file descriptors while one lives, for a listener's accept to
// fail as it does when a hostile peer holds them all.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace helm::test {

class OutOfDescriptors {
public:
    // spare: descriptors left free, for the client's own socket.
    explicit OutOfDescriptors(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 1024); // keeps the filling short
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd = dup(0); fd >= 0; fd = dup(0))
            filler_.push_back(fd);
        for (; spare > 0 && !filler_.empty(); --spare) {
            close(filler_.back());
            filler_.pop_back();
        }
    }
    ~OutOfDescriptors() {
        for (int fd : filler_)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    OutOfDescriptors(const OutOfDescriptors&) = delete;
    OutOfDescriptors& operator=(const OutOfDescriptors&) = delete;

private:
    rlimit saved_{};
    std::vector<int> filler_;
};

// What a listener logged about a run of failed accepts: how many times it said it pauses, and
// how many tries had failed when it accepted again.
inline std::pair<long, long long> acceptPauses(const std::vector<std::string>& lines,
                                               const std::string& prefix) {
    long pauses = 0;
    long long tries = 0;
    for (const std::string& l : lines) {
        pauses += l == prefix + "can't accept a connection (Too many open files), pausing briefly";
        std::sscanf(l.c_str(), (prefix + "accepting again, %lld").c_str(), &tries);
    }
    return {pauses, tries};
}

} // namespace helm::test
