/*
 * Delivers bytes to one client: through its socket if it has one, otherwise by splitting them into
 * frames again and handing each opened message to the robot's reader.
 */
#include "standin/frame/client.h"

#include "engine/socket.h"
#include "standin/frame/server.h"

#include <atomic>

namespace standin {

namespace {
std::atomic<std::int64_t> connections = 0;
}

Client::Client(Server& server) : server_(server), serial_(++connections) {}

Client::~Client() = default;

bool Client::isOpen() const {
    return !socket_ || socket_->state() == engine::Socket::State::Connected;
}

void Client::push(std::string_view name, wire::RecordView message) {
    write(server_.protocol().push(name, message));
}

void Client::write(std::string bytes) {
    // The bytes move into the callback, which may outlast this call.
    server_.whenAccepted([this, bytes = std::move(bytes)] {
        if (socket_) return socket_->send(bytes);
        wire::FrameReader frames;
        frames.append(bytes);
        while (const auto packed = frames.next()) {
            const wire::Package message = server_.protocol().open(*packed);
            // Without a type there is no message name to look up.
            if (!message.header.type.has()) continue;
            reader_(server_.protocol().serverToClient().messageOfTag(message.header.type).name, message);
        }
    });
}

void Client::cut() {
    // Goes through the same gate as write, so that earlier pushes precede the close.
    server_.whenAccepted([this] {
        if (socket_) socket_->close();
        server_.walkAtNextPoll();
    });
}

}
