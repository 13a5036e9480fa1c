#include "net/game_connection.h"

#include "base/wire/record.h"
#include "engine/scheduler.h"
#include "net/err_code.h"
#include "net/protocol.h"
#include "runtime/config.h"
#include "runtime/game_config.h"
#include "runtime/log.h"
#include "runtime/time.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace {

constexpr double kPumpSeconds = 0.2;

}

GameConnection::~GameConnection() {
    engine::Scheduler::cancel(pumpTimer_);
}

void GameConnection::init(const std::string& host, int port) {
    net::protocol(); // broken schema texts show now, and not as packages that do not decode
    host_ = host;
    port_ = port;
    // A new connection starts as the first one did: what is asked of it waits until it connects, and only a line that
    // comes back on its own waits for a login, and no request of the last line holds the first one in flight.
    isHeld_ = false;
    isDown_ = false;
    sendLock_.reset();
    initSocket();
    if (pumpTimer_ == 0) pumpTimer_ = engine::Scheduler::every(kPumpSeconds, [this] { pump(); });
}

void GameConnection::initSocket() {
    const auto onStateChange = [this](State state) {
        received_ = {}; // half a frame of one connection must not begin the next
        if (state == State::Closed) {
            forgetLine();
            isHeld_ = true;
        }
        isDown_ = state == State::Closed || (isDown_ && state != State::Connected);
        onState(state);
    };
    received_ = {};
    forgetLine();
    // The old line goes first: the new one's deliveries then come where a first line's would, after what was set
    // before it.
    socket_.reset();
    socket_.emplace(host_, port_,
                    engine::Socket::Events{onStateChange, [this](std::string_view bytes) { onData(bytes); }});
    connect();
}

void GameConnection::connect() {
    if (socket_) socket_->connect();
}

void GameConnection::disConnect() {
    if (socket_) socket_->close();
}

std::optional<GameConnection::State> GameConnection::socketState() const {
    return socket_ ? std::optional(socket_->state()) : std::nullopt;
}

std::string_view GameConnection::getStat() const {
    if (!socket_) return "no socket";
    switch (socket_->state()) {
    case State::Connecting: return "connecting";
    case State::Connected: return "connected";
    case State::Failed: return "failed";
    case State::Closed: return "closed";
    case State::Idle: break;
    }
    return "unknown";
}

bool GameConnection::isLocked() const {
    return sendLock_ && Time::time() <= *sendLock_;
}

std::optional<Session> GameConnection::request(std::string_view cmd, wire::RecordRef args,
                                               const wire::RecordType& replyType, Handler callback) {
    return request(cmd, args, replyType, std::move(callback), Step::Other);
}

std::optional<Session> GameConnection::request(std::string_view cmd, wire::RecordRef args,
                                               const wire::RecordType& replyType, Handler callback, Step step) {
    callback = onRequest(cmd, std::move(callback));
    if (args.type->find("beat")) proto::setField(args, "beat", std::floor(Time::lifeTime()));
    const auto session = send(cmd, args, step);
    if (session) response_[*session] = {std::string(cmd), &replyType, std::move(callback)};
    return session;
}

std::optional<Session> GameConnection::send(std::string_view name, wire::RecordView args) {
    return send(name, args, Step::Other);
}

std::optional<Session> GameConnection::send(std::string_view name, wire::RecordView args, Step step) {
    if (isDown_ || refusesRequests()) return std::nullopt;
    const Session session = ++session_;
    std::string frame = net::protocol().request(name, session, args);
    if (socket_) {
        expected_[session] = net::protocol().clientToServer().message(name).response;
        tosendStack_[session] = std::move(frame);
        if (step == Step::Login) loginSteps_.insert(session);
        onQueued(session, name, args);
        sendNext();
    }
    return session;
}

std::map<Session, std::string>::iterator GameConnection::nextToSend() {
    if (!isHeld_) return tosendStack_.begin();
    return std::ranges::find_if(tosendStack_,
                                [this](const auto& queued) { return loginSteps_.contains(queued.first); });
}

void GameConnection::sendNext() {
    if (socketState() != State::Connected || isLocked()) return;
    const auto found = nextToSend();
    if (found == tosendStack_.end()) return;
    const auto next = tosendStack_.extract(found);
    onWrite(next.key(), next.mapped());
    sendLock_ = Time::time() + GameConfig::request_lock_c;
    socket_->send(next.mapped());
}

void GameConnection::flush() {
    Log::verbose("flush: sessions [{}] wait", fmt::join(std::views::keys(tosendStack_), ", "));
    sendNext();
}

void GameConnection::clearFlush() {
    // Nothing waits any more for the reply of what never leaves; its callback stays, as a caller may cancel it.
    for (const Session session : std::views::keys(tosendStack_)) {
        expected_.erase(session);
        loginSteps_.erase(session);
    }
    tosendStack_.clear();
}

void GameConnection::forgetLine() {
    // A request belongs to the login of its connection: on the next one it would come before the login. The reply to
    // one that has left can only come on the line that it left by.
    for (const Session session : std::views::keys(expected_)) response_.erase(session);
    expected_.clear();
    tosendStack_.clear();
    loginSteps_.clear();
}

void GameConnection::requestCancel(std::optional<Session> session) {
    if (session) response_.erase(*session);
}

std::vector<Session> GameConnection::unanswered(bool isSentOnly) const {
    if (socketState() != State::Connected) return {};
    std::vector<Session> sessions;
    // A message that declares no reply waits for none.
    for (const auto& [session, reply] : expected_) {
        if (reply && !(isSentOnly && tosendStack_.contains(session))) sessions.push_back(session);
    }
    std::ranges::sort(sessions);
    return sessions;
}

void GameConnection::listen(std::string_view cmd, const wire::RecordType& type, Handler callback,
                            std::optional<int> times) {
    listener_[std::string(cmd)] = {.type = &type, .callback = std::move(callback), .totalTimes = times};
}

void GameConnection::removeListen(std::string_view cmd) {
    listener_.erase(std::string(cmd));
}

std::map<std::string, const wire::RecordType*> GameConnection::listenedPushes() const {
    std::map<std::string, const wire::RecordType*> pushes;
    for (const auto& [name, handler] : listener_) pushes[name] = handler.type;
    return pushes;
}

void GameConnection::onData(std::string_view bytes) {
    received_.append(bytes);
    while (const auto packed = received_.next()) protect(decode(*packed));
    sendNext();
}

/// Returns the handling of the package, apart, so that an error in a callback is not taken for one of the protocol.
Callback<void()> GameConnection::decode(std::string_view packed) {
    try {
        const wire::Package package = net::protocol().open(packed);
        return package.header.type.has() ? decodePush(package) : decodeResponse(package);
    } catch (const Error& error) {
        Log::warn("a package from the server is dropped: {}", error.what());
        return {};
    }
}

Callback<void()> GameConnection::decodeResponse(const wire::Package& package) {
    const Session session = package.header.session;
    const auto expected = expected_.extract(session);
    if (!expected) fail("no request waits for a reply with the session {}", session);
    tosendStack_.erase(session);
    const bool isLogin = loginSteps_.erase(session) > 0;
    const auto pending = response_.extract(session);
    if (!pending) return [this] { clearSendLock(); };

    const wire::AnyRecord reply(*pending.mapped().type);
    package.read(expected.mapped(), reply.edit());
    // Accepted as soon as it is read, so that what the login's callback asks for already leaves in order.
    if (isLogin && !proto::hasField(reply, "err")) isHeld_ = false;
    return [this, session, pending = pending.mapped(), reply] {
        protect([&] { onResponse(session, pending, reply); });
        clearSendLock();
    };
}

Callback<void()> GameConnection::decodePush(const wire::Package& package) {
    const wire::SchemaMessage& message = net::protocol().serverToClient().messageOfTag(package.header.type);
    const auto handler = listener_.find(message.name);
    if (handler == listener_.end()) return {};

    const wire::AnyRecord data(*handler->second.type);
    package.read(message.request, data.edit());
    return [this, &message, data] { onPush(message.name, data); };
}

void GameConnection::onResponse(Session session, const PendingReply& pending, const wire::AnyRecord& reply) {
    if (proto::hasField(reply, "err")) onRefused(pending.cmd, proto::getField(reply, "err").text());
    addCallback(pending.callback, reply);
    onAnswered(session, reply);
}

void GameConnection::onRefused(std::string_view cmd, const std::string& err) {
    Log::warn("the server refuses: {}", err);
    if (DEV_MODE && err == "request_locked") Log::warn("the locked request is {}", cmd);
    protect([&] { ErrCode::onErr(err); });
}

void GameConnection::onPush(const std::string& name, const wire::AnyRecord& data) {
    // Counted first: the callback may set or remove the handler of its own push.
    PushHandler& handler = listener_.at(name);
    const Handler callback = handler.callback;
    if (handler.totalTimes && ++handler.times >= *handler.totalTimes) listener_.erase(name);
    addCallback(callback, data);
}
