#pragma once

#include "base/wire/protocol.h"
#include "engine/socket.h"
#include "net/reply.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

/// The number of a request on its connection, from 1.
using Session = std::int64_t;

/// One connection to the game server: frames, sessions, one request in flight, replies and pushes. The player's own is
/// behind `Connection`, which adds the sign-in pushes and reconnection; the load test makes one for each of its
/// players.
class GameConnection {
public:
    using Handler = Callback<void(const wire::AnyRecord&)>;

    GameConnection() = default;
    GameConnection(const GameConnection&) = delete;
    GameConnection& operator=(const GameConnection&) = delete;
    virtual ~GameConnection();

    /// Stores the address, connects a new socket to it, and starts the pump if none runs.
    void init(const std::string& host, int port);
    void initSocket();
    void connect();
    void disConnect();

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    /// "connecting", "failed", "connected" or "closed"; "unknown" before the first attempt, "no socket" before `init`.
    std::string_view getStat() const;
    bool isLocked() const;

    /// Sets `beat` and queues the request. `callback` gets the reply, also one with `err`, which has been shown by
    /// then. Absent, with no callback to come, when the request is refused: while the line that was open is down.
    /// Once a line has been lost, the next one holds what is queued until a login is accepted on it, so that nothing
    /// reaches it before its login. What has not left when the line closes is dropped with its callback. One too long
    /// for a frame is an `Error`.
    template <wire::Request M>
    std::optional<Session> request(M message, const OnReply<M>& callback = {}) {
        return request(M::kName, message, M::Reply::kType, typed<typename M::Reply>(callback));
    }
    std::optional<Session> request(std::string_view cmd, wire::RecordRef args, const wire::RecordType& replyType,
                                   Handler callback);
    /// A login: it leaves while the line holds the other requests, and its reply without `err` ends the hold.
    template <wire::Request M>
    std::optional<Session> requestLogin(M message, const OnReply<M>& callback = {}) {
        return request(M::kName, message, M::Reply::kType, typed<typename M::Reply>(callback), Step::Login);
    }

    /// Queues a request that has no callback.
    std::optional<Session> send(std::string_view name, wire::RecordView args);
    /// Writes the queued request with the lowest session, if the socket is connected and the lock allows it; while
    /// the line holds, the lowest that belongs to a login.
    void sendNext();
    /// Whether the line keeps every request but a login's until a login is accepted.
    bool isHeld() const { return isHeld_; }
    void flush();
    /// Drops the requests that have not left. Their callbacks stay registered.
    void clearFlush();
    /// Forgets the callback. The request still goes.
    void requestCancel(std::optional<Session> session);
    /// The requests queued or sent on the open line whose reply has not come, oldest first; none while it is not open.
    /// With `isSentOnly`, those that have left.
    std::vector<Session> unanswered(bool isSentOnly = false) const;

    /// Makes `callback` the one handler of the push; with `times`, for that many deliveries.
    template <wire::Push M>
    void listen(const OnPush<M>& callback, std::optional<int> times = std::nullopt) {
        listen(M::kName, M::kType, typed<M>(callback), times);
    }
    void listen(std::string_view cmd, const wire::RecordType& type, Handler callback, std::optional<int> times);
    void removeListen(std::string_view cmd);
    /// The pushes that have a handler now, by name, with the record that each is read into.
    std::map<std::string, const wire::RecordType*> listenedPushes() const;

protected:
    using State = engine::Socket::State;

    /// Absent without a socket.
    std::optional<State> socketState() const;
    void clearSendLock() { sendLock_.reset(); }
    /// Queues a request that a login needs before it is accepted, such as the echo of the push that accepts it.
    std::optional<Session> sendLoginStep(std::string_view name, wire::RecordView args) {
        return send(name, args, Step::Login);
    }

    virtual void pump() { sendNext(); }
    virtual bool refusesRequests() const { return false; }
    virtual void addCallback(const Handler& callback, const wire::AnyRecord& data) { callback(data); }
    virtual void onState(State) {}
    /// Returns what is registered in place of the caller's callback.
    virtual Handler onRequest(std::string_view /*cmd*/, Handler callback) { return callback; }
    virtual void onQueued(Session, std::string_view /*name*/, wire::RecordView /*args*/) {}
    virtual void onWrite(Session, std::string_view /*frame*/) {}
    /// After the reply's callback has been run or queued.
    virtual void onAnswered(Session, wire::RecordView /*reply*/) {}
    /// A reply with `err`, before its callback: logged and shown.
    virtual void onRefused(std::string_view cmd, const std::string& err);

private:
    /// Whether a request belongs to a login and so may leave while the line holds.
    enum class Step { Other, Login };

    struct PendingReply {
        std::string cmd;
        const wire::RecordType* type;
        Handler callback;
    };

    struct PushHandler {
        const wire::RecordType* type;
        Handler callback;
        int times = 0;
        std::optional<int> totalTimes;
    };

    template <class T>
    static Handler typed(const Callback<void(const T&)>& callback) {
        return [callback](const wire::AnyRecord& record) { callback(record.as<T>()); };
    }

    std::optional<Session> request(std::string_view cmd, wire::RecordRef args, const wire::RecordType& replyType,
                                   Handler callback, Step step);
    std::optional<Session> send(std::string_view name, wire::RecordView args, Step step);
    /// The queued request that may leave first, if any.
    std::map<Session, std::string>::iterator nextToSend();
    /// Forgets the requests of a line that closes or is replaced, sent or not.
    void forgetLine();
    void onData(std::string_view bytes);
    Callback<void()> decode(std::string_view packed);
    Callback<void()> decodeResponse(const wire::Package& package);
    Callback<void()> decodePush(const wire::Package& package);
    void onResponse(Session session, const PendingReply& pending, const wire::AnyRecord& reply);
    void onPush(const std::string& name, const wire::AnyRecord& data);

    /// Held in place, and beside the send lock: what is asked every frame of a quiet connection lies together.
    std::optional<engine::Socket> socket_;
    std::optional<double> sendLock_;
    std::string host_;
    int port_ = 0;
    wire::FrameReader received_;
    int pumpTimer_ = 0;
    /// From the close of a connected socket until a socket connects again.
    bool isDown_ = false;
    /// From the close of a socket until a login is accepted on the next.
    bool isHeld_ = false;

    Session session_ = 0;
    std::map<Session, std::string> tosendStack_;
    /// The sessions of logins and their steps, queued or waiting for their reply.
    std::set<Session> loginSteps_;
    /// The response record that each unanswered session expects; null for a message that declares none.
    std::unordered_map<Session, const wire::SchemaRecord*> expected_;
    std::unordered_map<Session, PendingReply> response_;
    std::unordered_map<std::string, PushHandler> listener_;
};
