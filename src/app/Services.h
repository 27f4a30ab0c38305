#pragma once

#include <functional>
#include <string>

namespace helm {

// What any part of the application may ask of the program around it, whatever layer it is in:
// a note for the user, a fresh look of the status item and its menu, work later on the main
// thread, and the clock of frames and runs. The application implements it; tests fake it.
class Services {
public:
    virtual ~Services() = default;

    // A short message the user must see: news, or a problem, which reads as one.
    virtual void note(const std::string& text) = 0;
    virtual void problem(const std::string& text) = 0;
    // The status item, its menu and the open windows follow the state that changed.
    virtual void refresh() = 0;
    // Runs fn once, secs seconds from now, on the main thread.
    virtual void after(double secs, std::function<void()> fn) = 0;
    // The clock of frames, runs and checks, in seconds.
    virtual double now() const = 0;
};

} // namespace helm
