#include "driver/server_fixture.h"

#include "engine/http.h"
#include "engine/socket.h"
#include "net/connection.h"
#include "runtime/global.h"
#include "standin/building.h"
#include "standin/features.h"
#include "standin/guide.h"
#include "standin/progress.h"

namespace {

/// A time in seconds some thirty years after any that the tests set.
constexpr std::int64_t kFarAhead = 3'000'000'000;

}

void ServerFixture::SetUp() {
    ScreenFixture::SetUp();
    serverOptions.folder = scratchFolder() + "/server";
    serverOptions.passwordRounds = 2; // cheap logins
    serverOptions.robots = false;
    // Their banner and pop-ups would stand in the camp of every journey: a test that wants them turns them on.
    serverOptions.liveEvents = false;
    // So would the login report of the valuables put back: the accounts hold theirs, unless a test wants the report.
    serverOptions.returnsValuables = false;
    Connection::observeDiscardedErrors([](const std::exception& error) {
        ADD_FAILURE() << "An error was discarded in a callback: " << error.what() << "\n" << tracebackOf(error);
    });
}

void ServerFixture::TearDown() {
    server_.reset();
    ScreenFixture::TearDown();
}

standin::Server& ServerFixture::server() {
    if (!server_) {
        server_ = std::make_unique<standin::Server>(serverOptions);
        standin::addFeatures(*server_);
        if (skipsTutorial) server_->onNewAccount(standin::skipTutorial);
        // Far ahead, so that no day that a test lets pass brings the guide back.
        if (!introducesBuildings) {
            server_->onNewAccount([](standin::Account& account) { standin::introduceBuildings(account, kFarAhead); });
        }
        if (!introducesFeatures) server_->onNewAccount(standin::introduceFeatures);
        server_->interfere([this](const auto& message, const auto& package) { return onRequest(message, package); });
        server_->web().observe([this](const standin::WebRequest& request) { webRequests_.push_back(request); });
    }
    return *server_;
}

void ServerFixture::restartServer() {
    serverOptions.gamePort = server().port();
    serverOptions.webPort = server().web().port();
    server_.reset();
    server();
}

standin::Account& ServerFixture::connectAs(const std::string& name) {
    global.inScene = true;
    const auto isReady = std::make_shared<bool>(false);
    Connection::init("127.0.0.1", server().port(), [isReady] { *isReady = true; });
    if (!waitUntil([&] { return *isReady; })) fail("the stand-in did not greet the client");

    standin::Account* found = server().findAccount(name);
    standin::Account& account = found ? *found : server().createAccount(name);
    server().clients().back()->signIn(account);
    return account;
}

void ServerFixture::cutLine() {
    for (standin::Client* client : server().clients()) client->cut();
}

void ServerFixture::beforeFrame() {
    if (!server_) return;
    // Everything waited for here moves within this process and the machine's loopback, so it only ever comes to a
    // stop if something hangs. A busy machine slows it down, and that must fail nothing: only a wait in which nothing
    // moves at all for a long time does.
    std::string lastSeen;
    auto lastMove = std::chrono::steady_clock::now();
    for (;;) {
        server_->poll();
        const int transfers = engine::http::poll();
        const int held = server_->web().heldCount();
        if (transfers <= held && !server_->isBehind() && engine::network::isSettled()) return;
        std::string seen = fmt::format("{} transfers are under way, {} answers held back; {}", transfers, held,
                                       fmt::join(engine::network::unsettled(), "; "));
        const auto now = std::chrono::steady_clock::now();
        if (seen != lastSeen) {
            lastSeen = std::move(seen);
            lastMove = now;
        } else if (now - lastMove > patience) {
            fail("what was sent to or by the stand-in does not arrive: nothing has moved for {} s. {}",
                 std::chrono::duration<double>(patience).count(), lastSeen);
        }
    }
}

standin::Interference ServerFixture::onRequest(const wire::SchemaMessage& message, const wire::Package& package) {
    received_.emplace_back(message.name, package);
    ++requestsSeen_;
    if (observer_) observer_(message.name);
    standin::Interference planned;
    if (positional_ && requestsSeen_ == positional_->first) {
        planned = std::exchange(positional_, {})->second;
    } else if (const auto found = plans_.find(message.name); found != plans_.end()) {
        planned = plans_.extract(found).mapped();
    }
    if (!planned.isAnswered) kept_.insert(*package.header.session);
    return planned;
}

std::vector<std::string> ServerFixture::whatRuns() const {
    std::vector<std::string> found = ScreenFixture::whatRuns();
    std::vector<Session> waiting = Connection::instance().unanswered();
    std::erase_if(waiting, [this](Session session) { return kept_.contains(session); });
    if (!waiting.empty()) found.push_back(fmt::format("{} requests wait for their reply", waiting.size()));
    return found;
}

void ServerFixture::read(const std::string& name, const wire::Package& package, wire::RecordRef into) const {
    package.read(server_->protocol().clientToServer().message(name).request, into);
}

std::vector<std::string> ServerFixture::requestNames() const {
    std::vector<std::string> names;
    for (const auto& [name, package] : received_) names.push_back(name);
    return names;
}

void ServerFixture::forgetRequests() {
    received_.clear();
    webRequests_.clear();
}
