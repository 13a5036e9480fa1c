#pragma once

#include "net/game_connection.h"
#include "runtime/time.h"

/// The connection of one load-test player: the game server's protocol as the player's own connection speaks it, one
/// request in flight and the send lock, with none of what belongs to the one real player (the sign-in pushes, the
/// heartbeat check, reconnection, the packet log). Every reply comes with its lag: the seconds from the call to it,
/// the wait in the queue included. A second `init` closes the socket that was open and keeps the one pump.
class ConnBench : public GameConnection {
public:
    /// The reply, also one with "err", and its lag in seconds.
    using OnReply = Callback<void(const wire::AnyRecord& reply, double lag)>;

    ConnBench() = default;
    ~ConnBench() override;

    template <wire::Request M>
    void request(M message, Callback<void(const typename M::Reply&, double lag)> callback = {}) {
        request(M::kName, message, M::Reply::kType, [callback](const wire::AnyRecord& reply, double lag) {
            if (callback) callback(reply.as<typename M::Reply>(), lag);
        });
    }
    void request(std::string_view cmd, wire::RecordRef args, const wire::RecordType& replyType, OnReply callback);
    /// A login, which leaves while a new line holds the other requests until one is accepted.
    template <wire::Request M>
    void requestLogin(M message, Callback<void(const typename M::Reply&, double lag)> callback = {}) {
        const double calledAt = Time::time();
        GameConnection::requestLogin(message, [calledAt, callback](const typename M::Reply& reply) {
            if (callback) callback(reply, Time::time() - calledAt);
        });
    }

protected:
    /// Handed to the error codes alone, which the load-test scene silences, and not logged: the caller reads "err"
    /// itself, and a thousand players meet refusals that they expect, such as the first login of a new account.
    void onRefused(std::string_view cmd, const std::string& err) override;
};
