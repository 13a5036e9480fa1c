/*
 * Runs the game server from `poll`: the network is read, lines are accepted, their frames served,
 * then come the web side, the due actions and the save. A frame passes through `receive`,
 * `serveSome`, `serve` and `answer`, which runs the handler registered for it inside a transaction
 * and then commits or undoes it. Stores hand their records to that transaction through
 * `keepForUndo`, and effects wait in it through `whenAccepted`. The core has one slot for it, so
 * work that must outlast a refusal takes the transaction out and puts it back afterwards.
 */
#include "standin/frame/server.h"

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/socket.h"
#include "net/protocol.h"
#include "proto/standin.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "standin/frame/transaction.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <list>
#include <random>

namespace standin {

namespace {

constexpr double kSaveSeconds = 1;
/// Of each line in each poll, so that one that floods the stand-in delays nobody else.
constexpr int kFramesPerPoll = 32;
/// A line that has more than this in the stand-in's hands, unserved, is read no further until it is served.
constexpr std::size_t kMaxUnserved = 256 << 10;
/// A client that leaves more than this unread is cut off.
constexpr std::size_t kMaxUnsent = 8 << 20;
constexpr std::int64_t kFirstAccountId = 100001;

}

// A bare number counts only if it is the whole text, and `zoneOffset` does not touch it.
// "2024-05-01 10:30" also starts with a number, but that reading stops at the first dash, so it
// goes on to the date below.
std::optional<std::int64_t> parseMoment(std::string_view text, int zoneOffset) {
    std::int64_t seconds = 0;
    if (const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        error == std::errc() && end == text.data() + text.size()) {
        return seconds;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, read = 0;
    char between = 0;
    const std::string whole(text);
    // `%n` stores how far the reading came and is not counted in `fields`. "2024-05-01 10:30"
    // gives 6 fields and `read` 16; with ":15" added it is 7 and 19. A text that ends in "10:30:"
    // leaves `read` at 16 against a length of 17 and is turned down.
    const int fields = std::sscanf(whole.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &year, &month, &day, &between, &hour,
                                   &minute, &read, &second, &read);
    if (fields < 6 || (between != ' ' && between != 'T') || read != std::ssize(whole)) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // The fields are local time, so the offset is taken off: "1970-01-02 00:00" at 28800 is 86400
    // - 28800 = 57600.
    return days * 86400 + hour * 3600 + minute * 60 + second - zoneOffset;
}

// Members are built in the order they stand: `options` must come first because later ones read it,
// and `listener` before `port`. Accounts and clients sit in containers that never move their
// elements, since pointers to them are kept in `accountsByName`, in socket callbacks and by
// callers.
struct Server::Core {
    Core(Server& server, Options given)
        : options(std::move(given)), listener(std::in_place, options.gamePort), port(listener->port()),
          web(options.webPort, options.webLimits), world(server, fileOf("world")), random(options.seed) {}

    std::string fileOf(std::string_view name) const {
        return options.folder.empty() ? "" : fmt::format("{}/{}.json", options.folder, name);
    }

    std::string fileOfAccount(std::int64_t id) const { return fileOf(fmt::format("accounts/{}", id)); }

    Options options;
    wire::Protocol protocol{net::readSchemaTexts()};
    std::optional<engine::Listener> listener;
    // The port in fact opened, which differs from `options.gamePort` when that is 0. It outlasts
    // the listener, so `setReachable` can open the same one again.
    int port;
    WebServer web;
    std::list<Client> clients;

    Store world;
    std::map<std::int64_t, Account> accounts;
    std::map<std::string, Account*, std::less<>> accountsByName;
    std::mt19937_64 random;
    double timeOffset = 0;
    double nextSave = 0;
    bool isBehind = false;
    /// The network's changes at the last walk over the clients, and whether one must come all the same: a line was
    /// opened or cut since.
    long long walkedChanges = -1;
    bool mustWalk = true;

    // The keys are views that own no text, so a name given to `setRoute` must live as long as its
    // route.
    std::map<std::string_view, Route> routes;
    std::vector<Callback<void(Account&)>> accountSetUps;
    std::vector<Callback<void(Client&)>> connectHandlers;
    std::vector<Callback<void(Client&)>> disconnectHandlers;
    std::multimap<double, Callback<void()>> dueActions;
    Callback<Interference(const wire::SchemaMessage&, const wire::Package&)> interference;
    std::optional<Transaction> transaction;
};

// The accounts are opened here and not in `Core`, because reading a name goes through `touch`,
// which calls back into `core_`, and that is not set until `Core` is complete.
Server::Server(Options options) : core_(new Core(*this, std::move(options))) {
    if (core_->options.startTime) setTime(static_cast<double>(*core_->options.startTime));
    if (core_->options.folder.empty()) return;
    for (const std::string& file : engine::files::list(core_->options.folder + "/accounts")) {
        // `atoll` stops at the first character that is no digit, so the name is built again from
        // the id and compared: "100001.json" passes, while "100001.json.bak" and "0100001.json"
        // are left alone.
        const std::int64_t id = std::atoll(file.c_str());
        if (file != fmt::format("{}.json", id)) continue;
        Account& account = core_->accounts.try_emplace(id, *this, id, core_->fileOfAccount(id)).first->second;
        core_->accountsByName[account.name()] = &account;
    }
}

Server::~Server() {
    protect([this] { save(); });
}

// ---- Registration

void Server::setRoute(std::string_view name, Route route) {
    core_->routes[name] = std::move(route);
}

void Server::forget(std::string_view name) {
    core_->routes.erase(name);
}

bool Server::handles(std::string_view name) const {
    return core_->routes.contains(name);
}

void Server::onNewAccount(Callback<void(Account&)> setUp) {
    core_->accountSetUps.push_back(std::move(setUp));
}

void Server::onConnect(Callback<void(Client&)> handler) {
    core_->connectHandlers.push_back(std::move(handler));
}

void Server::onDisconnect(Callback<void(Client&)> handler) {
    core_->disconnectHandlers.push_back(std::move(handler));
}

void Server::after(double seconds, Callback<void()> action) {
    // The delay is added when the effect runs, so during a request it counts from the moment the
    // request is accepted.
    whenAccepted([this, seconds, action] { core_->dueActions.emplace(engine::clock::monotonic() + seconds, action); });
}

void Server::interfere(Callback<Interference(const wire::SchemaMessage&, const wire::Package&)> hook) {
    core_->interference = std::move(hook);
}

// ---- The world

const Options& Server::options() const {
    return core_->options;
}

const wire::Protocol& Server::protocol() const {
    return core_->protocol;
}

WebServer& Server::web() {
    return core_->web;
}

Store& Server::world() {
    return core_->world;
}

Account& Server::createAccount(const std::string& name) {
    if (findAccount(name)) fail("there is already an account {}", name);
    const std::int64_t id = core_->accounts.empty() ? kFirstAccountId : core_->accounts.rbegin()->first + 1;
    Account& account = core_->accounts.try_emplace(id, *this, id, core_->fileOfAccount(id)).first->second;
    core_->accountsByName[name] = &account;

    // An account stays whole even if the request that made it is then refused.
    auto request = std::exchange(core_->transaction, std::nullopt);
    // With the transaction put aside, `touch` keeps no copy for undoing, and what the set-ups hand
    // to `whenAccepted` takes effect at once.
    account.state<proto::standinAccount>().name = name;
    const CsvParser::PackagedReading ownSheets;
    const engine::clock::ZoneScope ownZone(core_->options.zoneOffset);
    for (const auto& setUp : core_->accountSetUps) protect([&] { setUp(account); });
    core_->transaction = std::move(request);
    return account;
}

Account* Server::findAccount(std::string_view name) {
    const auto found = core_->accountsByName.find(name);
    return found == core_->accountsByName.end() ? nullptr : found->second;
}

Account* Server::findAccount(std::int64_t id) {
    const auto found = core_->accounts.find(id);
    return found == core_->accounts.end() ? nullptr : &found->second;
}

std::vector<Account*> Server::accounts() {
    std::vector<Account*> all;
    for (auto& [id, account] : core_->accounts) all.push_back(&account);
    return all;
}

std::vector<Client*> Server::clients() {
    // A list of its own, so a caller may cut lines while going through it. A cut client stays in
    // `core_->clients` until `dropClosedClients`, hence the check.
    std::vector<Client*> open;
    for (Client& client : core_->clients) {
        if (client.isOpen()) open.push_back(&client);
    }
    return open;
}

Client* Server::clientOf(const Account& account) {
    for (Client* client : clients()) {
        if (client->account() == &account) return client;
    }
    return nullptr;
}

std::vector<Client*> Server::clientsOn(std::string_view place) {
    std::vector<Client*> found = clients();
    std::erase_if(found, [&](const Client* client) { return place.empty() || client->place() != place; });
    return found;
}

std::vector<Client*> Server::clientsHearing(std::string_view channel) {
    std::vector<Client*> found = clients();
    std::erase_if(found, [&](const Client* client) { return !client->hears(channel); });
    return found;
}

// ---- Robots

Client& Server::addRobot(Account& account, Client::Reader reader) {
    Client& robot = core_->clients.emplace_back(*this);
    robot.signIn(account);
    robot.reader_ = std::move(reader);
    return robot;
}

void Server::removeRobot(Client& robot) {
    if (!robot.isRobot()) fail("only a robot can be removed");
    // These run for robots too, although `addRobot` calls no connect handler, so a disconnect
    // handler may meet a client that no connect handler saw.
    for (const auto& handler : core_->disconnectHandlers) protect([&] { handler(robot); });
    core_->clients.remove_if([&](const Client& client) { return &client == &robot; });
}

void Server::askAsRobot(Client& robot, std::string_view name, wire::RecordView request, wire::RecordRef reply) {
    // The same bytes as over a line, so that the robot's request meets the handler exactly as a player's does.
    const auto open = [this](const std::string& frame) {
        wire::FrameReader reader;
        reader.append(frame);
        return protocol().open(*reader.next());
    };
    const wire::Package asked = open(protocol().request(name, 0, request));
    const wire::SchemaMessage& message = protocol().clientToServer().message(name);
    // This goes to `answer` without passing `serve`, so the interference hook does not see what
    // robots ask, and no frame is counted against a poll.
    open(answer(robot, message, asked)).read(message.response, reply);
}

std::int64_t Server::now() const {
    return static_cast<std::int64_t>(std::floor(engine::clock::wall() + core_->timeOffset));
}

void Server::setTime(double time) {
    // Only the difference is kept: set to 5000 while the machine's clock reads 1000, it is 4000,
    // and ten seconds later `now` gives 5010. Timers run on the monotonic clock and do not feel
    // it.
    core_->timeOffset = time - engine::clock::wall();
}

std::int64_t Server::roll(std::int64_t low, std::int64_t high) {
    if (high < low) fail("cannot roll from {} to {}", low, high);
    return std::uniform_int_distribution(low, high)(core_->random);
}

std::int64_t Server::newId() {
    // Outside the request: a refusal must not give out again an id that a new account has taken meanwhile.
    auto request = std::exchange(core_->transaction, std::nullopt);
    const std::int64_t id = world().state<proto::standinIds>().last += 1;
    core_->transaction = std::move(request);
    return id;
}

void Server::save() {
    // A store that cannot be written is reported and tried again at the next save; it holds up no other.
    protect([this] { core_->world.saveIfTouched(); });
    for (auto& [id, account] : core_->accounts) protect([&] { account.saveIfTouched(); });
}

// ---- Connections

int Server::port() const {
    return core_->port;
}

void Server::setReachable(bool isReachable) {
    if (isReachable) {
        if (!core_->listener) core_->listener.emplace(core_->port);
        return;
    }
    core_->listener.reset();
    for (Client* client : clients()) client->cut();
}

void Server::poll() {
    engine::network::poll();
    const CsvParser::PackagedReading ownSheets;
    // Its days, weeks and months fall in the zone that it declares to the clients, whatever its host's.
    const engine::clock::ZoneScope ownZone(core_->options.zoneOffset);
    acceptClients();
    serveClients();
    core_->web.poll();
    runDueActions();
    if (engine::clock::monotonic() >= core_->nextSave) {
        // Moved on before the saving, so a save that fails also waits its full second before the
        // next try.
        core_->nextSave = engine::clock::monotonic() + kSaveSeconds;
        protect([this] { save(); });
    }
}

void Server::serveClients() {
    // While the network stands, and no line was opened or cut and none has requests left from the last poll, no client
    // has anything to serve: many players stay quiet for most frames.
    const long long changes = engine::network::changes();
    const bool isQuiet = changes == core_->walkedChanges && !core_->isBehind && !core_->mustWalk;
    if (isQuiet) return;
    // All three are settled before the walk, since serving can set the flags again, and those
    // settings must last until the next poll.
    core_->walkedChanges = changes;
    core_->mustWalk = false;
    core_->isBehind = false;
    for (Client& client : core_->clients) {
        if (client.isRobot()) continue;
        client.framesLeft_ = kFramesPerPoll;
        // What a line that has broken still asked for is served as far as this poll goes, and the rest is dropped.
        if (client.received_.waiting() < kMaxUnserved || client.socket_->isBroken()) client.socket_->deliver();
        // Frames left in `received_` by the last poll must be served even when the socket brings
        // nothing new. `deliver` may already have served some through `receive`; both draw on the
        // same 32.
        serveSome(client);
    }
    dropClosedClients();
}

void Server::walkAtNextPoll() {
    core_->mustWalk = true;
}

void Server::acceptClients() {
    while (core_->listener) {
        // The client is made before a line is known to wait, because the socket's callback needs
        // its final address. When none waits, it is taken off again and the loop ends.
        Client& client = core_->clients.emplace_back(*this);
        client.socket_ =
            core_->listener->accept({.onData = [this, &client](std::string_view bytes) { receive(client, bytes); }});
        if (!client.socket_) return core_->clients.pop_back();
        client.socket_->limitUnsent(kMaxUnsent);
        core_->mustWalk = true;
        for (const auto& handler : core_->connectHandlers) protect([&] { handler(client); });
    }
}

void Server::dropClosedClients() {
    for (auto client = core_->clients.begin(); client != core_->clients.end();) {
        if (client->isOpen()) {
            ++client;
            continue;
        }
        for (const auto& handler : core_->disconnectHandlers) protect([&] { handler(*client); });
        client = core_->clients.erase(client);
    }
}

void Server::runDueActions() {
    auto& actions = core_->dueActions;
    const auto end = actions.upper_bound(engine::clock::monotonic());
    // Copied out and erased before any runs, because an action may add others. Those wait for a
    // later poll even if due at once, so an action that renews itself cannot hold this one up
    // forever.
    const std::vector<std::pair<double, Callback<void()>>> due(actions.begin(), end);
    actions.erase(actions.begin(), end);
    // A timed action answers no request, so a refusal inside it has no one to go to: it ends that action alone.
    for (const auto& [time, action] : due) {
        protect([&] {
            try {
                action();
            } catch (const Refusal& refusal) {
                Log::warn("the stand-in refused its own timed action: {}", refusal.err);
            }
        });
    }
}

// ---- Requests

bool Server::isBehind() const {
    return core_->isBehind;
}

// While the bytes are handed over the line is still open, even if it closes right after them.
void Server::receive(Client& client, std::string_view bytes) {
    client.received_.append(bytes);
    serveSome(client);
}

void Server::serveSome(Client& client) {
    while (client.isOpen()) {
        // The count is checked before the next frame is asked for, so a line that sent exactly 32
        // sets the flag too; the next poll then walks once more and clears it.
        if (client.framesLeft_ == 0) {
            core_->isBehind = true;
            return;
        }
        const auto packed = client.received_.next();
        if (!packed) return;
        --client.framesLeft_;
        try {
            serve(client, protocol().open(*packed));
        } catch (const Error& error) {
            Log::warn("the stand-in cuts a client off: {}", error.what());
            client.cut();
        }
    }
}

void Server::serve(Client& client, const wire::Package& package) {
    // The stand-in reads its sheets in the pack's language, as in a process of its own, whatever a client beside it
    // shows; so too in its polls and its accounts' set-up.
    const CsvParser::PackagedReading ownSheets;
    const wire::SchemaMessage& message = protocol().clientToServer().messageOfTag(package.header.type);
    const Interference plan = core_->interference(message, package);
    std::string reply;
    if (plan.err) {
        reply = refusal(message, package, *plan.err);
    } else if (plan.isHandled) {
        reply = answer(client, message, package);
    }
    if (plan.isAnswered && plan.answerAfter > 0) {
        // The request is already settled; only the answer waits. The client may be gone by then,
        // so its serial number is kept instead of a pointer, and the answer is dropped if no open
        // client has it.
        core_->dueActions.emplace(engine::clock::monotonic() + plan.answerAfter, [this, to = client.serial(), reply] {
            for (Client* const open : clients())
                if (open->serial() == to) open->write(reply);
        });
    } else if (plan.isAnswered) {
        client.write(std::move(reply));
    }
    if (plan.cutsLine) client.cut();
}

std::string Server::answer(Client& client, const wire::SchemaMessage& message, const wire::Package& package) {
    const auto found = core_->routes.find(message.name);
    if (found == core_->routes.end()) {
        Log::warn("the stand-in has no handler for {}", message.name);
        return refusal(message, package, "not_built");
    }
    // A copy, so that the handler may replace or `forget` its own route while it runs.
    const Route route = found->second;
    // A robot's request may come from outside a poll.
    const engine::clock::ZoneScope ownZone(core_->options.zoneOffset);
    const wire::AnyRecord request(*route.request);
    const wire::AnyRecord reply(*route.reply);
    package.read(message.request, request.edit());

    core_->transaction.emplace();
    // What the client is told when a handler fails with anything but a `Refusal`; the details go
    // to `reportError` alone.
    std::string err = "server_error";
    try {
        route.handler(client, request, reply);
        // Encoded before the commit, so that a reply that cannot be encoded still undoes the
        // request.
        std::string frame = protocol().response(message.name, package.header.session, reply);
        // The slot is emptied first, so an effect that calls `whenAccepted` runs its own at once
        // instead of adding to the list being run. Effects run before the frame is returned, which
        // puts pushes ahead of the reply.
        std::exchange(core_->transaction, std::nullopt)->commit();
        return frame;
    } catch (const Refusal& refusal) {
        err = refusal.err;
    } catch (const std::exception& error) {
        reportError(error);
    }
    std::exchange(core_->transaction, std::nullopt)->undo();
    return refusal(message, package, err);
}

std::string Server::refusal(const wire::SchemaMessage& message, const wire::Package& package,
                            const std::string& err) const {
    return protocol().response(message.name, package.header.session, proto::standinRefusal{.err = err});
}

void Server::fillBatch(Client& client, wire::RecordRef batch) {
    for (const wire::FieldInfo& part : batch.type->fields) {
        const auto found = core_->routes.find(part.name);
        if (part.access != &wire::Parts::kAccess || found == core_->routes.end()) continue;
        const Route& route = found->second;
        const wire::AnyRecord reply(*route.reply);
        // Called directly and not through `answer`, so the parts share the batch's transaction:
        // one that refuses ends the whole batch and undoes them all. Each gets an empty request,
        // whatever the batch carried.
        route.handler(client, wire::AnyRecord(*route.request), reply);
        part.reset(batch.data, true);
        proto::merge({*part.record, part.append(batch.data)}, reply);
    }
}

void Server::keepForUndo(const wire::AnyRecord& record) {
    // Outside a request nothing is kept, so changes made there stand even if the code then fails.
    if (core_->transaction) core_->transaction->keep(record);
}

void Server::whenAccepted(Callback<void()> effect) {
    if (core_->transaction) return core_->transaction->defer(std::move(effect));
    effect();
}

}
