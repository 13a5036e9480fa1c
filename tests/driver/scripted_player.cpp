/*
 * Runs a second client over its own socket, driven by the test's step function. Bytes that arrive
 * during a step are cut into packages and sorted into replies, kept by session number, and pushes,
 * queued by message name. The blocking calls step until the package they want is there, then take
 * it out and read it into the caller's record. Whatever else arrives meanwhile stays stored for a
 * later call.
 */
#include "driver/scripted_player.h"

#include "base/error.h"
#include "engine/socket.h"
#include "model/user/login_flow.h"
#include "net/protocol.h"

namespace {

constexpr double kStepsPerSecond = 60;

}

// Returns only once the line is open, so a request can follow at once. `step_` must be set before
// the wait, which calls it.
ScriptedPlayer::ScriptedPlayer(int port, Step step) : step_(std::move(step)) {
    socket_ = std::make_unique<engine::Socket>(
        "127.0.0.1", port, engine::Socket::Events{.onData = [this](std::string_view bytes) { onData(bytes); }});
    socket_->connect();
    stepUntil([this] { return isConnected(); }, kPatience, "the line to the stand-in");
}

// Defaulted here because the header only declares `Socket`, and `unique_ptr` needs the full type
// to delete it.
ScriptedPlayer::~ScriptedPlayer() = default;

// The signature is computed from the request, so it comes after the other fields are filled in.
proto::auth_login_qudao::Reply ScriptedPlayer::login(const std::string& userId) {
    proto::auth_login_qudao request{{.token = "token", .user_id = userId, .channel_type = "1"}};
    request.magi = InfoUser::signatureOf(request);
    auto reply = send(request);
    if (reply.err.has()) fail("the stand-in refuses the login of {}: {}", userId, *reply.err);
    return reply;
}

bool ScriptedPlayer::isConnected() const {
    return socket_->state() == engine::Socket::State::Connected;
}

void ScriptedPlayer::leave() {
    socket_->close();
}

void ScriptedPlayer::forgetPushes() {
    pushes_.clear();
}

// One call may bring part of a frame or several, so the bytes are collected and every complete
// frame is taken out.
void ScriptedPlayer::onData(std::string_view bytes) {
    received_.append(bytes);
    while (const auto packed = received_.next()) {
        wire::Package package = net::protocol().open(*packed);
        // A package with a type is a message from the server's side; one without answers the
        // request of its session.
        if (package.header.type.has()) {
            const auto& message = net::protocol().serverToClient().messageOfTag(package.header.type);
            pushes_[message.name].push_back(std::move(package));
        } else {
            replies_[package.header.session] = std::move(package);
        }
    }
}

// Each request gets a fresh session number, starting at 1, so its reply is found whatever arrives
// before it.
void ScriptedPlayer::exchange(std::string_view name, wire::RecordView request, wire::RecordRef reply) {
    if (!isConnected()) fail("the line of the scripted player is closed; it cannot send {}", name);
    const std::int64_t session = ++session_;
    socket_->send(net::protocol().request(name, session, request));
    stepUntil([&] { return replies_.contains(session); }, kPatience, fmt::format("the reply to {}", name));
    // Taken out of the map, so that answered requests do not pile up.
    const wire::Package package = replies_.extract(session).mapped();
    package.read(net::protocol().clientToServer().message(name).response, reply);
}

void ScriptedPlayer::takePush(std::string_view name, wire::RecordRef into, double seconds) {
    stepUntil([&] { return countPushes(name) > 0; }, seconds, fmt::format("a push {}", name));
    // The wait has ensured that this entry exists and is not empty.
    auto& waiting = pushes_.find(name)->second;
    const wire::Package package = std::move(waiting.front());
    waiting.pop_front();
    package.read(net::protocol().serverToClient().message(name).request, into);
}

// Looks up without adding an entry, and gives 0 for a kind that has not come yet.
int ScriptedPlayer::countPushes(std::string_view name) const {
    const auto found = pushes_.find(name);
    return found == pushes_.end() ? 0 : static_cast<int>(found->second.size());
}

void ScriptedPlayer::stepUntil(const std::function<bool()>& isDone, double seconds, std::string_view what) {
    // With 10 seconds this allows 600 steps. The condition is tested first, so something already
    // there costs no step and is still found after the line has closed.
    for (double left = seconds * kStepsPerSecond; !isDone(); --left) {
        if (left <= 0) fail("the scripted player waits in vain for {}", what);
        // A line still connecting is let through, because the constructor waits here for it to
        // open.
        if (!isConnected() && socket_->state() != engine::Socket::State::Connecting)
            fail("the scripted player's line closed while it waited for {}", what);
        step_();
    }
}
