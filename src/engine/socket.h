#pragma once

#include "base/callback.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A TCP client socket. It is polled once a frame, and its events come only then, never during a call. One timer
/// delivers every client socket in the order they were made; while the network stands and none of them has a state to
/// announce, that timer looks at none of them.
class Socket {
public:
    enum class State { Idle, Connecting, Connected, Failed, Closed };

    struct Events {
        Callback<void(State)> onState;
        Callback<void(std::string_view bytes)> onData;
    };

    /// An attempt that has made no connection by then fails.
    static constexpr double kConnectSeconds = 15;

    Socket(std::string host, int port, Events events);
    /// Closes without an event. A handler may destroy its own socket.
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    /// Ignored while connecting or connected.
    void connect();
    /// Ignored unless connected. What was sent still goes out; what has come and was not delivered is dropped.
    void close();
    /// Ignored unless connected.
    void send(std::string_view bytes);
    /// A peer that leaves more than `bytes` of what was sent unread is cut off: the line breaks at once, and what it
    /// had not taken is dropped. No limit by default.
    void limitUnsent(std::size_t bytes);
    State state() const;
    /// Whether the line has broken or been cut off, before `deliver` tells so.
    bool isBroken() const;

    /// Delivers what has happened up to the last `network::poll`. The frames do this, except for an accepted socket.
    void deliver();

private:
    friend class Listener;
    struct Core;
    explicit Socket(std::shared_ptr<Core> core);
    void onEntered(State next);
    /// Whether a delivery would have something to do although the network stands.
    bool isAwaiting() const;
    /// The frame's delivery of every client socket.
    static void deliverAll();

    std::shared_ptr<Core> core_;
    /// The scheduler's pass in which a client socket was made, which delivers nothing to it; absent for an accepted
    /// one.
    std::optional<long long> madeInPass_;
    /// Copied from the core's at each change, so that a look at it stays in this object.
    State state_ = State::Idle;
    /// The network's changes as the last delivery began, or -1 while a state waits to be announced.
    long long delivered_ = -1;
};

/// Takes connections on the loopback address.
class Listener {
public:
    /// With 0, any free port. One that cannot be had is an `Error`.
    explicit Listener(int port);
    ~Listener();

    int port() const;
    /// The next connection that is waiting, or null.
    std::unique_ptr<Socket> accept(Socket::Events events);

private:
    struct Core;
    std::unique_ptr<Core> core_;
};

namespace network {

/// Moves the bytes of all sockets, after waiting up to `seconds` of real time for any. Delivers no event.
void poll(double seconds = 0);

/// Lets the process hold at least `wanted` open files, sockets among them, as far as the system allows without
/// privileges. Returns how many it may hold now.
long allowOpenFiles(long wanted);

/// Counts what a delivery may find new: bytes read, a line opened or ended. While it stands, a socket that has
/// delivered all it had and has no state to announce finds nothing more.
long long changes();

/// Whether nothing is on its way between the sockets and listeners of this process. A test that waits for this before
/// each frame sees the same frames on every run.
bool isSettled();
/// What `isSettled` still waits for, a line for each connection.
std::vector<std::string> unsettled();

}

}
