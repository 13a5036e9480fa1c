#pragma once

#include "base/wire/protocol.h"
#include "proto/login.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Socket;
}

/// Another player that speaks the protocol from the test's own process, over a line of its own: the real frames and
/// the generated messages, with no screen and no model, so that the client's modules stay the journey's alone.
///
///     ScriptedPlayer carol(server().port(), [this] { frames(); });
///     carol.login("carol");
///     carol.send(proto::tower_enter_room{.room_id = 101});
///     const auto entered = carol.waitPush<proto::room_enter>();
///
/// While it waits it calls `step`, which moves the world on: a journey's frame, or a benchmark's.
class ScriptedPlayer {
public:
    using Step = std::function<void()>;

    ScriptedPlayer(int port, Step step);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    /// As the channel's user `userId`, whose account is made if it is new. An `Error` unless the stand-in accepts it.
    proto::auth_login_qudao::Reply login(const std::string& userId);

    /// Sends the request and waits for its reply, which may carry `err`.
    template <wire::Request M>
    typename M::Reply send(const M& request) {
        typename M::Reply reply;
        exchange(M::kName, request, reply);
        return reply;
    }

    /// The oldest push of that kind that has come and is not taken yet, waiting for one if need be. An `Error` when
    /// none comes within `seconds` of steps.
    template <wire::Push M>
    M waitPush(double seconds = kPatience) {
        M push;
        takePush(M::kName, push, seconds);
        return push;
    }
    /// How many of that kind have come and are not taken yet.
    template <wire::Push M>
    int pushesWaiting() const {
        return countPushes(M::kName);
    }
    void forgetPushes();

    bool isConnected() const;
    /// Closes the line, as a player who goes away.
    void leave();

    /// Of game time at 60 steps a second.
    static constexpr double kPatience = 10;

private:
    void onData(std::string_view bytes);
    void exchange(std::string_view name, wire::RecordView request, wire::RecordRef reply);
    void takePush(std::string_view name, wire::RecordRef into, double seconds);
    int countPushes(std::string_view name) const;
    /// Steps until `isDone`, for at most `seconds`; an `Error` naming `what` if it never is.
    void stepUntil(const std::function<bool()>& isDone, double seconds, std::string_view what);

    Step step_;
    std::unique_ptr<engine::Socket> socket_;
    wire::FrameReader received_;
    std::int64_t session_ = 0;
    std::map<std::int64_t, wire::Package> replies_;
    std::map<std::string, std::deque<wire::Package>, std::less<>> pushes_;
};
