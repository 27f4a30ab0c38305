#pragma once

#include <string>

namespace helm {

// The desktop's notifications, where it runs a notification service: a problem the user must
// know of stays in the desktop's list after the program's own note has gone. Nothing here waits
// for an answer. Main thread only.
class Notifications {
public:
    virtual ~Notifications() = default;

    // Shows the sentence; the program's earlier one makes way for it.
    virtual void show(const std::string& text) = 0;
};

} // namespace helm
