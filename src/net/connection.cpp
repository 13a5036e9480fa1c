/*
 * Runs the player's line to the server through one connection object, made on first use, to which
 * most of the free functions pass their calls on. The object hooks into `GameConnection` to follow
 * socket states, time requests and write bench logs. A restart is driven by those states:
 * `reconnect` only notes what is awaited, and `onState` takes the next step as each change comes
 * in. Callbacks for replies and pushes wait in a shared queue while no scene runs, and every pump
 * empties it before sending.
 */
#include "net/connection.h"

#include "base/wire/record_type.h"
#include "engine/clock.h"
#include "net/protocol.h"
#include "net/speed_check.h"
#include "proto/net.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/lag_record.h"
#include "runtime/log.h"
#include "runtime/notify.h"
#include "runtime/ports/devtools.h"
#include "runtime/ports/models.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <deque>
#include <utility>

namespace Connection {

namespace {

constexpr int kFastClockCode = 1;

std::deque<Callback<void()>> tocallStack;
ErrorHook discardedErrorObserver;

// Only what derives from `std::exception` is caught here. Without an observer the error leaves no
// trace.
void runDiscardingErrors(const Callback<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        if (discardedErrorObserver) discardedErrorObserver(error);
    }
}

void run(const Callback<void()>& callback) {
    if (DEV_MODE) {
        protect(callback);
    } else {
        runDiscardingErrors(callback);
    }
}

void applyServerValues(const proto::auth_ready& ready) {
    // Only a developer's own start asks for the developer mode; a server can take it away, never grant it.
    DEV_MODE = CONFIG.dev_mode && ready.dev_mode == 1;
    global.server_id = ready.server_id.optional();
    global.pay_open = ready.pay_open == 1;
    global.currency = ready.currency.optional();
    global.fixed_currency = ready.fixed_currency.optional();
}

class PlayerConnection : public GameConnection {
public:
    void listenForFirstPushes(const Callback<void()>& onAuthReady) {
        listen<proto::auth_ready>([this, onAuthReady](const proto::auth_ready& ready) {
            // The values are in place before `onAuthReady` runs, so a login started from there
            // already sees the server's settings.
            applyServerValues(ready);
            removeListen(proto::auth_ready::kName);
            onAuthReady();
        });
        listen<proto::auth_ok_push>([this] {
            sendLoginStep(proto::auth_ok::kName, proto::auth_ok{});
            clearSendLock();
        });
        listen<proto::load_ok>([this] {
            ports::afterLogin();
            clearSendLock();
        });
        listen<proto::heartbeat>([this](const proto::heartbeat& beat) {
            const auto serverTime = static_cast<double>(beat.time);
            if (speedCheck_.isTooFast(serverTime, engine::clock::monotonic())) ports::reportFailedCheck(kFastClockCode);
        });
    }

    // What happens depends on the socket. Without one, `onComplete` runs at once; an open one is
    // closed first; a connecting one is left to finish its attempt; a failed or closed one is
    // simply connected. In that last case no wait is noted, so requests are not refused and the
    // changes are raised as usual, but `onComplete` still runs on the next "Connected".
    void reconnect(Callback<void()> onComplete, bool isPopConn) {
        if (ports::isKick()) return;
        isPopConn_ = isPopConn;
        const auto state = socketState();
        if (!state) return onComplete();
        // The overlay's retry, which has no completion, must not drop one that still waits.
        if (onComplete) reconnectCallback_ = std::move(onComplete);
        if (state == State::Connecting) {
            waitingForReconnect_ = Waiting::ForAttempt;
        } else if (state == State::Connected) {
            // Noted before the close, so that a `Closed` reported during the call already counts
            // as part of the restart.
            waitingForReconnect_ = Waiting::ForReopening;
            disConnect();
        } else {
            connect();
        }
    }

private:
    /// A socket cannot be closed while it connects, so a running attempt is waited for first.
    enum class Waiting { No, ForReopening, ForAttempt };

    static std::string nameOf(State state) {
        if (state == State::Connecting) return "Connecting";
        if (state == State::Connected) return "Connected";
        return state == State::Failed ? "Failed" : "Closed";
    }

    void onState(State state) override {
        Log::verbose("socket {}, waitingForReconnect {}, isPopConn {}", nameOf(state),
                     static_cast<int>(waitingForReconnect_), isPopConn_);
        // The awaited attempt is now open and can be closed. This `Connected` is neither raised
        // nor taken as the end of the restart: the full path is Connected, Closed, Connecting,
        // Connected, and only the last one runs the completion.
        if (waitingForReconnect_ == Waiting::ForAttempt && state == State::Connected) {
            waitingForReconnect_ = Waiting::ForReopening;
            return disConnect();
        }
        // Read before `advanceReconnect`, which ends the wait on `Connected`. Read afterwards, the
        // last change of a quiet restart would look like an ordinary one and be raised.
        const bool wasWaiting = waitingForReconnect_ != Waiting::No;
        advanceReconnect(state);
        // A quiet restart stops here and does not reach `onSocketEvent`, so its `Closed` leaves
        // `ingame` as it was.
        if (wasWaiting && !isPopConn_) return;

        if (state == State::Connected) isPopConn_ = false;
        protect([&] { notify::dispatch(kStateChanged, nameOf(state)); });
        onSocketEvent(state);
    }

    // Ends the wait on `Connected`, and otherwise opens the socket again when the awaited close or
    // a failure comes in. A failed attempt during a wait leads to another one. After `ForAttempt`
    // a failure needs no close, so it goes straight to `connect`.
    void advanceReconnect(State state) {
        if (state == State::Connected) {
            waitingForReconnect_ = Waiting::No;
            // The member is emptied before the callback runs, so the callback may itself call
            // `reconnect` and leave a new completion there, and the old one cannot run twice.
            protect(std::exchange(reconnectCallback_, {}));
        } else if ((waitingForReconnect_ == Waiting::ForReopening && state == State::Closed) ||
                   (waitingForReconnect_ != Waiting::No && state == State::Failed)) {
            waitingForReconnect_ = Waiting::ForReopening;
            connect();
        }
    }

    void onSocketEvent(State state) {
        if (state == State::Connected || state == State::Closed) speedCheck_.reset();
        if (state == State::Closed) ingame = false;
    }

    void pump() override {
        // Callbacks go first, so that a request they queue can be considered by `sendNext` in the
        // same pump.
        flushCallback();
        sendNext();
    }

    bool refusesRequests() const override { return waitingForReconnect_ != Waiting::No; }

    void addCallback(const Handler& callback, const wire::AnyRecord& data) override {
        // The qualified name is needed: inside the class, the plain name finds this member and
        // hides the free function. Callback and data are copied because the call may have to wait
        // for a scene.
        Connection::addCallback([callback, data] { callback(data); });
    }

    Handler onRequest(std::string_view cmd, Handler callback) override {
        if (CONFIG.is_ta && !cmd.starts_with("camp_")) TaHelper::startAsset(cmd);
        // The start is taken when the request is made, not when the reply comes: 12.25 at the
        // start and 12.5 at the reply record 250. An error in the record is discarded on its own,
        // so that the reply still reaches its callback.
        return [callback = std::move(callback), start = Time::time()](const wire::AnyRecord& reply) {
            runDiscardingErrors([start] { LagRecord::add((Time::time() - start) * 1000); });
            callback(reply);
        };
    }

    void onQueued(Session session, std::string_view name, wire::RecordView args) override {
        if (!CONFIG.isBench) return;
        ports::logQueuedRequest(session, name, net::protocol().clientToServer().message(name).tag, args);
    }

    void onWrite(Session session, std::string_view frame) override {
        if (CONFIG.isBench) ports::logSentRequest(session, frame);
    }

    void onAnswered(Session session, wire::RecordView reply) override {
        if (CONFIG.is_ta) TaHelper::endAsset();
        if (CONFIG.isBench) ports::logReply(session, reply);
    }

    Waiting waitingForReconnect_ = Waiting::No;
    Callback<void()> reconnectCallback_;
    bool isPopConn_ = false;
    net::SpeedCheck speedCheck_;
};

/// Never destroyed at exit, where the scheduler that it is registered with may already have gone; only `reset` drops
/// it.
PlayerConnection*& held() {
    static PlayerConnection* connection = nullptr;
    return connection;
}

PlayerConnection& player() {
    PlayerConnection*& connection = held();
    if (!connection) connection = new PlayerConnection;
    return *connection;
}

}

GameConnection& instance() {
    return player();
}

void init(const std::string& host, int port, Callback<void()> onAuthReady) {
    // The listeners are in place before the connection is started, so the first push cannot come
    // in unheard.
    player().listenForFirstPushes(onAuthReady);
    player().init(host, port);
}

void initSocket() {
    player().initSocket();
}

void reset() {
    // The pointer is cleared before the object is destroyed, so `player` cannot return the one
    // being deleted.
    delete std::exchange(held(), nullptr);
    ingame = false;
}

void connect() {
    player().connect();
}

void disConnect() {
    player().disConnect();
}

void reconnect(Callback<void()> onComplete, bool isPopConn) {
    player().reconnect(std::move(onComplete), isPopConn);
}

const std::string& host() {
    return player().host();
}

int port() {
    return player().port();
}

std::string_view getStat() {
    return player().getStat();
}

void sendNext() {
    player().sendNext();
}

void flush() {
    player().flush();
}

void clearFlush() {
    player().clearFlush();
}

void requestCancel(std::optional<Session> session) {
    player().requestCancel(session);
}

void registerSocket() {}

void addCallback(Callback<void()> callback) {
    if (global.inScene) return run(callback);
    tocallStack.push_back(std::move(callback));
}

void flushCallback() {
    // The scene is tested again for each callback, since one of them may leave it; the rest then
    // stay queued in order. Each is taken off the queue before it runs, so a nested flush does not
    // run it again.
    while (global.inScene && !tocallStack.empty()) {
        const Callback<void()> callback = std::move(tocallStack.front());
        tocallStack.pop_front();
        run(callback);
    }
}

void observeDiscardedErrors(ErrorHook observer) {
    discardedErrorObserver = std::move(observer);
}

}
