#pragma once

#include "base/callback.h"
#include "standin/frame/client.h"
#include "standin/frame/refusal.h"
#include "standin/frame/store.h"
#include "standin/frame/web_server.h"

#include <optional>

namespace standin {

struct Options {
    /// 0 is any free port.
    int gamePort = 0;
    int webPort = 0;
    WebLimits webLimits;
    /// Where the state is kept, as an absolute path. Empty keeps it in memory only.
    std::string folder;
    /// Lets a client that asks for the developer mode have it.
    bool devMode = false;
    int serverId = 1;
    /// Seconds east of UTC.
    int zoneOffset = 8 * 3600;
    /// Of `Server::roll`.
    unsigned seed = 1;
    /// Of the key derivation that passwords are kept with: each login costs that much.
    std::int64_t passwordRounds = 600'000;
    /// Whether robot players keep the camp alive.
    bool robots = true;
    /// Whether the live activities of the sheet "actv_schedule" run; without them only those put in do.
    bool liveEvents = true;
    /// Where the clock starts, in seconds since 1970; it runs on from there. By default it is the machine's.
    std::optional<std::int64_t> startTime;
    /// Whether the camp's check puts back the precious items that an account lacks. Without it an account is given
    /// each as soon as its level reaches the item's, at the load and as it goes deeper, so the check has nothing to
    /// ask.
    bool returnsValuables = true;
    /// For playing the side modes: each new account starts where a player stands after the first hour.
    bool pastFirstHour = false;
    /// For playing the dust season: each new account goes on from there down past the third area's boss.
    bool pastThirdArea = false;
    /// For playing the first area's boss: each new account starts where a newcomer stands before it.
    bool beforeFirstBoss = false;
};

/// Seconds since 1970 from "YYYY-MM-DD HH:MM", with seconds or a T between if need be, read on a clock `zoneOffset`
/// seconds east of UTC; or from a number of seconds since 1970. Nothing if the text is neither or no such moment is.
std::optional<std::int64_t> parseMoment(std::string_view text, int zoneOffset);

/// What a test makes of a request before the server sees it.
struct Interference {
    /// Refuse it with this.
    std::optional<std::string> err;
    /// It is carried out, and its pushes go.
    bool isHandled = true;
    bool isAnswered = true;
    /// The answer waits this many seconds, as on a slow line.
    double answerAfter = 0;
    bool cutsLine = false;
};

/// The stand-in for the game's servers. It reads the schemas from the pack, and does nothing until it is polled.
/// docs/content.md tells how a feature uses it.
class Server {
public:
    explicit Server(Options options);
    /// Saves, and closes every line.
    ~Server();

    // ---- What features register. A later handler of a message replaces the earlier.

    /// `handler` fills the reply or refuses. It also gives the part of any batch that the message is in.
    template <wire::Request M>
    void on(Callback<void(Account&, const M&, typename M::Reply&)> handler) {
        onAnyClient<M>([handler](Client& client, const M& request, typename M::Reply& reply) {
            require(client.account() != nullptr, "not_logged_in");
            handler(*client.account(), request, reply);
        });
    }

    /// For a request that may come before the sign-in.
    template <wire::Request M>
    void onAnyClient(Callback<void(Client&, const M&, typename M::Reply&)> handler) {
        setRoute(M::kName, {&M::kType, &M::Reply::kType, [handler](Client& client, Any request, Any reply) {
                                handler(client, request.as<M>(), reply.as<typename M::Reply>());
                            }});
    }

    /// Answers with the fields of the account's `State`.
    template <wire::Request M, wire::Record State>
    void answerWithState() {
        on<M>(
            [](Account& account, const M&, typename M::Reply& reply) { proto::merge(reply, account.state<State>()); });
    }

    /// Answers with the replies of those of its queries that have a handler.
    template <wire::Request Batch>
    void answerBatch() {
        onAnyClient<Batch>(
            [this](Client& client, const Batch&, typename Batch::Reply& reply) { fillBatch(client, reply); });
    }

    /// Set-ups run in the order of their registration.
    void onNewAccount(Callback<void(Account&)> setUp);
    void onConnect(Callback<void(Client&)> handler);
    void onDisconnect(Callback<void(Client&)> handler);
    /// Runs `action` in a later poll, and so after the reply to the present request; not if that is refused.
    void after(double seconds, Callback<void()> action);

    // ---- What handlers use

    const Options& options() const;
    const wire::Protocol& protocol() const;
    WebServer& web();
    /// State that all accounts share.
    Store& world();

    /// An `Error` if the name is taken.
    Account& createAccount(const std::string& name);
    // Null when there is none.
    Account* findAccount(std::string_view name);
    Account* findAccount(std::int64_t id);
    /// By id.
    std::vector<Account*> accounts();
    /// Those whose line is open, and the robots, oldest first.
    std::vector<Client*> clients();
    /// The one signed in as the account; null when none is.
    Client* clientOf(const Account& account);
    /// Those that show themselves on that map.
    std::vector<Client*> clientsOn(std::string_view place);
    /// Those that hear that channel.
    std::vector<Client*> clientsHearing(std::string_view channel);

    /// To each of them but `except`; during a request, just before the reply, and not if it is refused.
    template <wire::Push M>
    void relay(const std::vector<Client*>& to, const M& message, const Client* except = nullptr) {
        for (Client* client : to) {
            if (client != except) client->push(message);
        }
    }

    // ---- Robots

    /// A player without a line, signed in as the account. Its requests go through the handlers as any other's; what
    /// is pushed to it goes to `reader`, or nowhere. It stays until `removeRobot`.
    Client& addRobot(Account& account, Client::Reader reader = {});
    void removeRobot(Client& robot);
    /// The robot's request, served at once; the reply may carry `err`.
    template <wire::Request M>
    typename M::Reply ask(Client& robot, const M& request) {
        typename M::Reply reply;
        askAsRobot(robot, M::kName, request, reply);
        return reply;
    }

    /// Seconds since 1970.
    std::int64_t now() const;
    /// The clock runs on from there.
    void setTime(double time);
    /// From `low` to `high`, both included.
    std::int64_t roll(std::int64_t low, std::int64_t high);
    /// A number that nothing else in this world has had.
    std::int64_t newId();

    // ---- Running it

    int port() const;
    /// Takes connections, answers what has come, runs what is due, and now and then saves. It serves a bounded number
    /// of requests of each line, and cuts off a client that leaves too much unread.
    void poll();
    /// Whether the last poll left requests that had come unserved.
    bool isBehind() const;
    /// Writes what has changed. A store that cannot be written is reported, holds up no other, and is tried again in
    /// the next save.
    void save();

    /// While it is not, the game port refuses connections. Open lines are cut.
    void setReachable(bool isReachable);
    /// `hook` sees every request first.
    void interfere(Callback<Interference(const wire::SchemaMessage&, const wire::Package&)> hook);
    /// Takes a message's handler away.
    void forget(std::string_view name);
    /// Whether a handler answers the message.
    bool handles(std::string_view name) const;

private:
    friend class Client;
    friend class Store;
    struct Core;
    using Any = const wire::AnyRecord&;

    struct Route {
        const wire::RecordType* request;
        const wire::RecordType* reply;
        Callback<void(Client&, Any request, Any reply)> handler;
    };

    void setRoute(std::string_view name, Route route);
    void askAsRobot(Client& robot, std::string_view name, wire::RecordView request, wire::RecordRef reply);
    void fillBatch(Client& client, wire::RecordRef batch);

    void acceptClients();
    /// Delivers what each line brought and serves its requests, unless nothing can have come since the last time.
    void serveClients();
    /// A line was cut outside a poll: the next poll looks at every client.
    void walkAtNextPoll();
    void dropClosedClients();
    void runDueActions();
    void receive(Client& client, std::string_view bytes);
    void serveSome(Client& client);
    void serve(Client& client, const wire::Package& package);
    std::string answer(Client& client, const wire::SchemaMessage& message, const wire::Package& package);
    std::string refusal(const wire::SchemaMessage& message, const wire::Package& package, const std::string& err) const;

    /// During a request, remembers the record as it is before its first change.
    void keepForUndo(const wire::AnyRecord& record);
    /// Runs `effect` now; during a request, once it is known not to be refused.
    void whenAccepted(Callback<void()> effect);

    std::unique_ptr<Core> core_;
};

}
