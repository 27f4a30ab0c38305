#pragma once

#include <chrono>
#include <string>

namespace helm {

// What an X server said to a connection: it answered, there is none (nothing listens, no
// such display), or it took the connection and said nothing in time (a hung server).
enum class X11Answer { answered, absent, silent };

// How long a start waits for the X server's answer.
constexpr std::chrono::milliseconds x11AnswerLimit{5000};

// Opens a connection to the X server at display (empty: $DISPLAY) and closes it again at once.
// Xlib waits for the server's answer without a limit of its own, so the connection is opened on
// a thread of its own, left to itself once `within` has passed.
X11Answer x11ServerAnswer(const std::string& display,
                          std::chrono::milliseconds within = x11AnswerLimit);

} // namespace helm
