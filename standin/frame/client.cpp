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

void Client::push(std::string_view name, wire::RecordView message) {
    write(server_.protocol().push(name, message));
}

void Client::write(std::string bytes) {
    server_.whenAccepted([this, bytes = std::move(bytes)] { socket_->send(bytes); });
}

void Client::cut() {
    server_.whenAccepted([this] { socket_->close(); });
}

}
