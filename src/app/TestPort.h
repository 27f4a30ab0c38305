#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QTcpServer;

namespace helm {

class CalibrationRuns;
class ClipboardHandOver;
class DeskKeeper;
class FocusMoves;
class GazeFollow;
class InputCapture;
class PcLink;
class Prefs;
class RemoteInput;
class StatusView;

// The local command port that drives the running program from scripts. It listens on the
// loopback address only and serves every connection on the main thread: each command line
// gets one reply line. Exists only in simulation mode.
class TestPort {
public:
    // The parts the commands drive and read.
    struct Parts {
        Prefs& prefs;
        DeskKeeper& desk;
        PcLink& link;
        FocusMoves& focus;
        GazeFollow& gaze;
        CalibrationRuns& runs;
        RemoteInput& remote;
        InputCapture& input;
        ClipboardHandOver& handOver;
        const StatusView& status;
    };
    using Interpreter = std::function<std::string(const std::string& line)>;
    // Replies held for one client before it is read no further commands; one reply may be
    // longer. A client that takes none of them for `stall` is closed.
    static constexpr std::size_t maxUnsent = 1 << 20;
    // The longest screen id a command takes.
    static constexpr std::size_t maxId = 256;

    explicit TestPort(Parts parts, std::chrono::milliseconds stall = std::chrono::seconds(10));
    ~TestPort();

    // Opens 127.0.0.1:port (0 lets the system choose) and logs "test port " with the port
    // actually opened, or "test port failed".
    bool start(std::uint16_t port);
    std::uint16_t port() const;

    // Interprets one command line against the parts and returns the reply.
    std::string run(const std::string& line);

    // Test seam: what answers the lines of the clients that connect after start (run when
    // empty).
    Interpreter answer;

private:
    Parts parts_;
    std::chrono::milliseconds stall_;
    std::unique_ptr<QTcpServer> server_;
};

} // namespace helm
