#pragma once

#include "base/error.h"
#include "net/game_connection.h"
#include "runtime/event_listener.h"

/// The player's connection to the game server. Every model sends its requests and hears its pushes through it:
///
///     Connection::listen<proto::tavern_sync>(sync);
///     Connection::request(proto::tavern_refresh{.mode = 1}, onSuccess, onFailure);
///
/// `GameConnection` has the contracts of what is only passed on.
namespace Connection {

/// Raised at each change of the socket: "Connecting", "Connected", "Failed" or "Closed".
inline constexpr Signal<std::string> kStateChanged{"connection"};

/// Set once every model has loaded after login; cleared when the socket closes.
inline bool ingame = false;

GameConnection& instance();

/// Listens for the first pushes and connects. `onAuthReady` runs when the server is ready for a login.
void init(const std::string& host, int port, Callback<void()> onAuthReady = {});
void initSocket();
void connect();
/// Starts no reconnect.
void disConnect();
/// Drops the connection with all that it holds, its line, requests and listeners, so that the next call makes a new
/// one: for a process that starts one client after another.
void reset();

/// Closes and reopens the connection, and runs `onComplete` once it is open; a kicked player gets none. Requests are
/// refused while a live socket is being restarted, and its changes are then raised only with `isPopConn`.
void reconnect(Callback<void()> onComplete = {}, bool isPopConn = false);

const std::string& host();
int port();
std::string_view getStat();

/// `callback` gets every reply, and tests `err` itself.
template <wire::Request M>
std::optional<Session> request(M message, const OnReply<M>& callback = {}) {
    return instance().request(std::move(message), callback);
}

/// A reply with `err` goes to `onFailure`, any other to `onSuccess`.
template <wire::Request M>
std::optional<Session> request(M message, const OnReply<M>& onSuccess, const OnError& onFailure) {
    using Reply = typename M::Reply;
    return instance().request(M::kName, message, Reply::kType, [onSuccess, onFailure](const wire::AnyRecord& record) {
        const Reply& reply = record.as<Reply>();
        if (reply.err.has()) return onFailure(reply.err);
        onSuccess(reply);
    });
}

/// A login, which leaves while a line that came back holds the other requests; see `GameConnection::requestLogin`.
template <wire::Request M>
std::optional<Session> requestLogin(M message, const OnReply<M>& callback = {}) {
    return instance().requestLogin(std::move(message), callback);
}

template <wire::Request M>
std::optional<Session> send(const M& message) {
    return instance().send(M::kName, message);
}

void sendNext();
void flush();
void clearFlush();
void requestCancel(std::optional<Session> session);
/// Nothing to do on this platform: the socket is polled each frame and needs no registration.
void registerSocket();

template <wire::Push M>
void listen(const OnPush<M>& callback, std::optional<int> times = std::nullopt) {
    instance().listen<M>(callback, times);
}

template <wire::Push M>
void removeListen() {
    instance().removeListen(M::kName);
}

/// Runs `callback` now, or keeps it for `flushCallback` while no scene runs. An error in it reaches the error hook in
/// developer mode, and is otherwise discarded.
void addCallback(Callback<void()> callback);
void flushCallback();

/// `observer` sees the errors that are discarded.
void observeDiscardedErrors(ErrorHook observer);

}
