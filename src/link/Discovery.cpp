/*
 * Binds a UDP socket on every IPv4 address and answers each nonempty datagram through the caller's
 * function, sending any reply back to the sender's address and port. The static answer takes only
 * probes that begin with the literal prefix, and replies with the TCP port plus either the base64
 * name or the hub id.
 */
#include "link/Discovery.h"

#include "link/Base64.h"
#include "link/LineSplitter.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cstdio>

namespace helm {

// The socket is made as a child of parent, so it lives on parent's thread, and readable runs
// there.
Discovery::Discovery(QObject* parent, Answer answer)
    : socket_(new QUdpSocket(parent)), answer_(std::move(answer)) {
    QObject::connect(socket_, &QUdpSocket::readyRead, socket_, [this] { readable(); });
}

Discovery::~Discovery() {
    delete socket_;
}

bool Discovery::listen(std::uint16_t port) {
    return socket_->bind(QHostAddress::AnyIPv4, port);
}

std::uint16_t Discovery::port() const {
    return socket_->localPort();
}

void Discovery::readable() {
    // Each datagram is answered at most once, to the address it came from.
    while (socket_->hasPendingDatagrams()) {
        QNetworkDatagram d = socket_->receiveDatagram(2048);
        if (!d.isValid() || d.data().isEmpty())
            continue;
        auto reply = answer_(
            std::string_view(d.data().constData(), static_cast<std::size_t>(d.data().size())));
        if (reply)
            socket_->writeDatagram(reply->data(), static_cast<qint64>(reply->size()),
                                   d.senderAddress(), static_cast<quint16>(d.senderPort()));
    }
}

std::optional<std::string> Discovery::answer(std::string_view probe, std::uint16_t tcpPort,
                                             bool pairingOpen, const std::string& localName,
                                             const std::string& hubId) {
    if (lossyUtf8(probe).rfind("PIVMOR?", 0) != 0)
        return std::nullopt;
    char head[32];
    // Example: port 49400 gives the head "PIVMOR! 49400". The 32-byte buffer holds any 16-bit
    // port.
    std::snprintf(head, sizeof head, "PIVMOR! %u", static_cast<unsigned>(tcpPort));
    if (pairingOpen)
        return std::string(head) + " " + base64Encode(localName);
    return std::string(head) + " - " + hubId;
}

} // namespace helm
