#pragma once

#include "driver/screen_fixture.h"
#include "standin/frame/server.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

/// Adds the stand-in, with all its features, in this process and over real sockets. Before each frame it answers all
/// that has been sent, and the answers arrive: what a test sends in one frame it hears of in the next, on every run.
/// The test fails, too, on an error that the connection discards.
class ServerFixture : public ScreenFixture {
public:
    /// Started on first use, with `serverOptions`.
    standin::Server& server();
    /// Stops it, and starts it again on the same ports from what it has saved.
    void restartServer();

    /// Connects `Connection` and signs it in without a login, to an account that is made if it is new.
    standin::Account& connectAs(const std::string& name = "tester");

    /// To every client.
    template <wire::Push M>
    void push(const M& message) {
        for (standin::Client* client : server().clients()) client->push(message);
    }
    void cutLine();

    // ---- What becomes of the next such request. Several calls line up.

    template <wire::Request M>
    void refuseNext(const std::string& err) {
        plans_.emplace(M::kName, standin::Interference{.err = err});
    }
    /// It is neither carried out nor answered.
    template <wire::Request M>
    void ignoreNext() {
        plans_.emplace(M::kName, standin::Interference{.isHandled = false, .isAnswered = false});
    }
    /// It is carried out at once, and answered later.
    template <wire::Request M>
    void answerLater(double seconds) {
        plans_.emplace(M::kName, standin::Interference{.answerAfter = seconds});
    }
    /// The line is cut in place of carrying it out.
    template <wire::Request M>
    void cutBefore() {
        plans_.emplace(M::kName, standin::Interference{.isHandled = false, .isAnswered = false, .cutsLine = true});
    }
    /// It is carried out, and the line is cut in place of the reply.
    template <wire::Request M>
    void cutAfter() {
        plans_.emplace(M::kName, standin::Interference{.isAnswered = false, .cutsLine = true});
    }

    /// The next request of that name, of whatever type, meets this.
    void interfereWithNext(const std::string& name, const standin::Interference& interference) {
        plans_.emplace(name, interference);
    }

    /// The request that comes `position`th from now, of whatever name, meets this in place of its plan.
    void interfereAt(int position, const standin::Interference& interference) {
        positional_ = {requestsSeen_ + position, interference};
    }

    // ---- What has come, oldest first

    std::vector<std::string> requestNames() const;
    template <wire::Request M>
    std::vector<M> requests() const {
        std::vector<M> found;
        for (const auto& [name, package] : received_) {
            if (name == M::kName) read(name, package, found.emplace_back());
        }
        return found;
    }
    const std::vector<standin::WebRequest>& webRequests() const { return webRequests_; }
    void forgetRequests();
    /// Hears the name of every request as it comes, before the stand-in carries it out.
    void observeRequests(std::function<void(const std::string& name)> observer) { observer_ = std::move(observer); }

protected:
    void SetUp() override;
    void TearDown() override;
    void beforeFrame() override;
    /// Adds the player's requests that wait for a reply, but for those that the stand-in was told to keep.
    std::vector<std::string> whatRuns() const override;

    standin::Options serverOptions;
    /// Of real time, for a wait before a frame in which nothing moves at all. A busy machine only slows things down.
    std::chrono::milliseconds patience = std::chrono::seconds(60);
    /// A new account has finished the tutorial, unless a test of the tutorial says otherwise before the server starts.
    bool skipsTutorial = true;
    /// The camp's build guide, which turns the view to each building still to be built and has the keeper speak of it,
    /// would hold the party at every journey's first camp entry: a new account has been shown them, unless a test of
    /// the guide says otherwise before the server starts.
    bool introducesBuildings = false;
    /// Every feature is shown to a new account as already introduced, unless a test wants the camp to introduce it.
    bool introducesFeatures = false;

private:
    standin::Interference onRequest(const wire::SchemaMessage& message, const wire::Package& package);
    void read(const std::string& name, const wire::Package& package, wire::RecordRef into) const;

    std::unique_ptr<standin::Server> server_;
    std::multimap<std::string, standin::Interference> plans_;
    std::vector<std::pair<std::string, wire::Package>> received_;
    int requestsSeen_ = 0;
    std::optional<std::pair<int, standin::Interference>> positional_;
    /// The sessions of the requests that are never to be answered.
    std::set<std::int64_t> kept_;
    std::vector<standin::WebRequest> webRequests_;
    std::function<void(const std::string&)> observer_;
};
