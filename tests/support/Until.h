#pragma once
// Waiting in a test for what the event loop brings about.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace helm::test {

// Runs the event loop until `done` holds or `ms` milliseconds have passed; true when done. It
// naps between turns, so the processes the test talks to (an X server, a bus) get their turn.
inline bool until(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

} // namespace helm::test
