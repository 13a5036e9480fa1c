#pragma once

#include "base/callback.h"
#include "base/wire/protocol.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace engine {
class Socket;
}

namespace standin {

class Account;
class Server;

/// One connection. It goes when its line closes, so keep no pointer to it beyond a request. A robot is a client
/// without a line (`Server::addRobot`): what is pushed to it goes to its reader.
class Client {
public:
    /// Hears what is pushed to a robot, each message once it is sent.
    using Reader = Callback<void(std::string_view name, const wire::Package& message)>;

    explicit Client(Server& server);
    ~Client();

    Server& server() const { return server_; }
    /// No two connections of a process share it, even when one takes the memory of another that has gone.
    std::int64_t serial() const { return serial_; }
    /// Null until it has signed in.
    Account* account() const { return account_; }
    void signIn(Account& account) { account_ = &account; }

    template <wire::Push M>
    void push(const M& message) {
        push(M::kName, message);
    }
    void push(std::string_view name, wire::RecordView message);

    /// Sends any bytes, whether or not they are a frame.
    void write(std::string bytes);
    /// Closes the line after what has been pushed so far. A robot stays.
    void cut();

    bool isRobot() const { return !socket_; }
    /// A robot always is.
    bool isOpen() const;

    // ---- Whom it meets. Both go with the line; a handler changes them once it has checked the request.

    /// The map on which the player shows itself to others; empty while on none.
    const std::string& place() const { return place_; }
    void setPlace(std::string place) { place_ = std::move(place); }
    /// The channels that it hears, by name, such as "chat 1".
    void join(const std::string& channel) { channels_.insert(channel); }
    void leave(const std::string& channel) { channels_.erase(channel); }
    bool hears(std::string_view channel) const { return channels_.contains(channel); }

private:
    friend class Server;

    Server& server_;
    std::int64_t serial_;
    std::unique_ptr<engine::Socket> socket_;
    wire::FrameReader received_;
    /// Of those that the present poll may serve.
    int framesLeft_ = 0;
    Account* account_ = nullptr;
    Reader reader_;
    std::string place_;
    std::set<std::string, std::less<>> channels_;
};

}
