#pragma once

#include "base/wire/protocol.h"

#include <cstdint>
#include <memory>

namespace engine {
class Socket;
}

namespace standin {

class Account;
class Server;

/// One connection. It goes when its line closes, so keep no pointer to it beyond a request.
class Client {
public:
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
    /// Closes the line after what has been pushed so far.
    void cut();

private:
    friend class Server;

    Server& server_;
    std::int64_t serial_;
    std::unique_ptr<engine::Socket> socket_;
    wire::FrameReader received_;
    /// Of those that the present poll may serve.
    int framesLeft_ = 0;
    Account* account_ = nullptr;
};

}
