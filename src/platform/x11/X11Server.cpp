/*
 * Tells whether an X server answers by opening and closing a connection on a detached thread while
 * the caller waits at most `within` for its outcome.
 */
#include "platform/x11/X11Server.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace helm {

X11Answer x11ServerAnswer(const std::string& display, std::chrono::milliseconds within) {
    // Shared with the opening thread, which outlives this call when the server is silent.
    struct Opening {
        std::mutex m;
        std::condition_variable cv;
        std::optional<bool> opened;
    };
    // The shared pointer keeps the state alive for the detached thread after this function has
    // returned.
    auto opening = std::make_shared<Opening>();
    // The display name is copied into the thread, since the thread may outlive the caller's
    // string.
    std::thread([opening, display] {
        Display* dpy = XOpenDisplay(display.empty() ? nullptr : display.c_str());
        if (dpy != nullptr) {
            XCloseDisplay(dpy);
        }
        std::lock_guard<std::mutex> lock(opening->m);
        opening->opened = dpy != nullptr;
        opening->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(opening->m);
    // The predicate covers spurious wakeups and a result set before the wait began.
    if (!opening->cv.wait_for(lock, within, [&] { return opening->opened.has_value(); })) {
        return X11Answer::silent;
    }
    return *opening->opened ? X11Answer::answered : X11Answer::absent;
}

} // namespace helm
