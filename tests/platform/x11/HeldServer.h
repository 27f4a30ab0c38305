#pragma once

#include "platform/x11/PostedEvents.h"

#include <atomic>
#include <chrono>
#include <thread>

// Xlib's macros clash with other headers' names: X headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace helm::test {

// A server slow to answer: another client holds it from a thread and connection of its own,
// and while it does the server answers nobody else. It may post a move of ours through XTest
// first, and it lets go when it ends or after two seconds, so a call that waits still ends.
class HeldServer {
public:
    explicit HeldServer(bool postOurMove = false) {
        thread_ = std::thread([this, postOurMove] {
            Display* dpy = XOpenDisplay(nullptr);
            if (dpy == nullptr) {
                held_ = true; // nothing to hold: the waiter goes on and fails
                return;
            }
            XGrabServer(dpy);
            if (postOurMove) {
                PostedEvents::shared().add(PostedEvents::Kind::motion, 0, false,
                                           PostedEvents::Clock::now());
                XTestFakeMotionEvent(dpy, -1, 321, 123, CurrentTime);
            }
            XSync(dpy, False);
            held_ = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!done_ && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            held_ = false;
            XUngrabServer(dpy);
            XCloseDisplay(dpy);
        });
        while (!held_) {
            std::this_thread::yield();
        }
    }
    ~HeldServer() {
        done_ = true;
        thread_.join();
    }
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;

    bool held() const { return held_; }

private:
    std::atomic<bool> held_ = false;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

} // namespace helm::test
