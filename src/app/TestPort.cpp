/*
 * Opens a loopback listener and hands each accepted connection to a client that reads command
 * lines and answers them with the interpreter: the answer test seam when set, otherwise run.
 */
#include "app/TestPort.h"

#include "app/Log.h"
#include "app/NumberText.h"
#include "app/TestPortClient.h"
#include "link/Acceptor.h"

#include <QHostAddress>
#include <QTcpServer>

#include <utility>

namespace helm {

TestPort::TestPort(Parts parts, std::chrono::milliseconds stall) : parts_(parts), stall_(stall) {}

TestPort::~TestPort() = default;

bool TestPort::start(std::uint16_t port) {
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, port)) {
        log("test port failed");
        return false;
    }
    // The interpreter is chosen once here, so setting answer after start changes nothing for
    // clients.
    Interpreter interpreter = answer;
    if (!interpreter) {
        interpreter = [this](const std::string& line) { return run(line); };
    }
    // Clients are the listener's children: they go when it goes.
    new Acceptor(
        *server, std::chrono::milliseconds(500),
        [this, interpreter, parent = server.get()](int fd) {
            // Each client is parented to the server and gets this port's unsent-reply cap and
            // stall time.
            new TestPortClient(fd, interpreter, maxUnsent, stall_, parent);
        },
        [](const std::string& line) { log(line); }, "test port: ");
    server_ = std::move(server);
    log(format("test port %u", static_cast<unsigned>(this->port())));
    return true;
}

std::uint16_t TestPort::port() const {
    return server_ ? server_->serverPort() : 0;
}

} // namespace helm
