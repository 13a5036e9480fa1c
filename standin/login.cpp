// The logins: at the game server, at the centre server with its queue, and at the world server and the gate host.

#include "standin/login.h"

#include "base/json.h"
#include "base/md5.h"
#include "model/user/login_flow.h"
#include "proto/net.h"
#include "runtime/cell.h"
#include "runtime/game_config.h"
#include "standin/developer.h"
#include "standin/frame/server.h"
#include "standin/guide.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <limits>
#include <random>

namespace standin {
namespace {

using proto::loginRequest;

/// The names of channel accounts begin so, and no other may.
constexpr char kChannelSign = '@';
constexpr std::size_t kMaxNameBytes = 64;
constexpr int kLoggedInElsewhere = 1;
constexpr int kMilliseconds = 1000;
constexpr int kDay = 86400;
constexpr const char* kBanned = "auth_login_err_ban";

enum LineState { Open = 0, Full = 1 };
constexpr LineState kLines[] = {Open, Open, Full};

/// Who has been let in. A pass for another line goes on with the login of the client that asked for it.
struct Pass {
    std::int64_t accountId = 0;
    bool isCreate = false;
    std::int64_t line = 1;
    bool goesOn = false;
};

struct Waiter {
    Pass pass;
    std::int64_t turn = 0;
};

/// An account's last login, and the client process it came from, known by when it started on its device's clock.
struct LastLogin {
    std::string sent;
    std::int64_t processStart = 0;
};

/// What lasts only while the stand-in runs. A gate token stays good, since a silent login sends it again. A client
/// that comes back on a cut line sends its last login again as it was, by the account's last login kept here; every
/// process, by its start, is kept with the account it last logged in to.
struct Desk {
    std::map<std::string, Pass> tokens;
    std::map<std::string, Waiter> queue;
    std::map<std::int64_t, LastLogin> lastLogins;
    std::map<std::int64_t, std::int64_t> processes;
};

using Authenticate = Pass (*)(Server&, const loginRequest&);

std::string randomKey() {
    std::random_device source;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", source(), source(), source(), source());
}

// ---- Passwords. The client sends a digest of the password; the stand-in keeps a slow derivation of that.

constexpr std::size_t kKeyBytes = 32;

std::string derive(const std::string& salt, const std::string& digest, std::int64_t rounds) {
    std::array<unsigned char, kKeyBytes> key{};
    if (rounds < 1 || rounds > std::numeric_limits<int>::max() ||
        PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(rounds), EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1) {
        fail("cannot derive a key in {} rounds", rounds);
    }
    std::string text;
    for (const unsigned char byte : key) text += fmt::format("{:02x}", byte);
    return text;
}

/// A secret without rounds is of the older kind, a salted MD5, which the next login replaces.
bool isPassword(const proto::loginSecret& secret, const std::string& digest) {
    const std::string given =
        secret.rounds > 0 ? derive(secret.salt, digest, secret.rounds) : Md5::hex(*secret.salt + digest);
    const std::string& kept = secret.hash;
    return given.size() == kept.size() && CRYPTO_memcmp(given.data(), kept.data(), kept.size()) == 0;
}

void keepPassword(Account& account, const std::string& digest) {
    const std::string salt = randomKey();
    const std::int64_t rounds = account.server().options().passwordRounds;
    account.state<proto::loginSecret>() = {.salt = salt, .hash = derive(salt, digest, rounds), .rounds = rounds};
}

std::string gameAddress(Server& server) {
    return fmt::format("127.0.0.1:{}", server.port());
}

std::string issueToken(Desk& desk, const Pass& pass) {
    return desk.tokens.emplace(randomKey(), pass).first->first;
}

// ---- Who is asking

void checkBuild(Server& server, const loginRequest& request) {
    require(request.magi == InfoUser::signatureOf(request), "auth_sign_invalid");
    const auto minBuild = static_cast<double>(server.world().state<proto::loginRules>().min_build);
    require(toNumber(*request.appBuild).value_or(0) >= minBuild, "auth_min_build");
}

void checkRegistrationOpen(Server& server) {
    require(server.world().state<proto::loginRules>().is_register_closed != 1, "auth_register_closed");
}

/// There is no channel to ask about its token: on loopback, whoever knows a guest's random id is that guest.
Pass admitChannelUser(Server& server, const std::string& userId) {
    require(!userId.empty() && userId.size() <= kMaxNameBytes, "auth_token_invalid");
    const bool isCreate = !server.findAccount(kChannelSign + userId);
    if (isCreate) checkRegistrationOpen(server);
    return {channelAccount(server, userId).id(), isCreate};
}

Pass byChannel(Server& server, const loginRequest& request) {
    checkBuild(server, request);
    return admitChannelUser(server, request.user_id);
}

Pass byPassword(Server& server, const loginRequest& request) {
    checkBuild(server, request);
    Account* account = server.findAccount(*request.username);
    require(account != nullptr, "login_fail_password");
    const auto& secret = account->state<proto::loginSecret>();
    require(isPassword(secret, request.password), "login_fail_password");
    if (secret.rounds != server.options().passwordRounds) keepPassword(*account, request.password);
    return {account->id()};
}

Pass byRegistering(Server& server, const loginRequest& request) {
    checkBuild(server, request);
    checkRegistrationOpen(server);
    const std::string& name = request.username;
    require(!name.empty() && name.size() <= kMaxNameBytes && !name.starts_with(kChannelSign), "auth_name_illegal");
    require(!server.findAccount(name), "auth_name_taken");
    Account& account = server.createAccount(name);
    keepPassword(account, request.password);
    return {account.id(), true};
}

/// Null unless the account is banned now.
const proto::loginBan* banOf(Account& account) {
    const auto& ban = account.state<proto::loginBan>();
    return ban.time > account.now() ? &ban : nullptr;
}

// ---- The game server

void kickOthers(Client& client, Account& account) {
    for (Client* other : client.server().clients()) {
        if (other == &client || other->account() != &account) continue;
        other->push(proto::user_kick{.reason = kLoggedInElsewhere});
        other->cut();
    }
}

/// A login carries the device's clock and the time its process has run, each in whole seconds: within one process
/// the two differ by the process's start, give or take a second.
constexpr std::int64_t kStartSlack = 1;

/// What a client's process holds for as long as it runs goes with it from account to account, and starts anew in a
/// process that starts again. A reconnection and a change of line go on with the account's last login; any other
/// login tells its process by its start, and a log-out and in again in one process finds the account it left.
template <class Request>
void takeOnProcess(Desk& desk, Account& account, const Pass& pass, const Request& request) {
    std::string sent = Json::encode(proto::toValue(static_cast<const loginRequest&>(request)));
    LastLogin& last = desk.lastLogins[account.id()];
    const bool goesOn = pass.goesOn || (!last.sent.empty() && last.sent == sent);
    if (!goesOn) {
        last.processStart = request.local_time - request.beat;
        bool isLimited = false;
        auto entry = desk.processes.lower_bound(last.processStart - kStartSlack);
        while (entry != desk.processes.end() && entry->first <= last.processStart + kStartSlack) {
            if (Account* left = account.server().findAccount(entry->second)) isLimited |= limitsEveryDrop(*left);
            entry = desk.processes.erase(entry);
        }
        switchDropLimit(account, isLimited);
    }
    desk.processes[last.processStart] = account.id();
    last.sent = std::move(sent);
}

template <class Request, class Reply>
void signIn(Client& client, Desk& desk, const Pass& pass, const Request& request, Reply& reply) {
    Server& server = client.server();
    Account& account = *server.findAccount(pass.accountId);
    if (const auto* ban = banOf(account)) {
        proto::merge(reply, *ban);
        reply.err = kBanned;
        return;
    }
    kickOthers(client, account);
    takeOnProcess(desk, account, pass, request);
    client.signIn(account);
    bringTutorialUpToDate(account);
    client.push(proto::auth_ok_push{});

    auto& user = account.state<proto::userInfo>();
    user.login_time = server.now();
    auto& line = account.state<proto::loginLine>();
    line.line_id = pass.line;
    line.lang = request.lang;
    proto::merge(reply, user);
    reply.time = server.now();
    reply.timezone_offset = server.options().zoneOffset;
    reply.is_create = pass.isCreate;
    reply.line_id = pass.line;
}

void addLines(Server& server, const std::shared_ptr<Desk>& desk) {
    server.on<proto::game_line_list>([](Account& account, const auto&, auto& reply) {
        reply.current_line_id = account.state<proto::loginLine>().line_id.valueOr(1);
        auto& lines = reply.all_line_info.edit();
        for (const LineState state : kLines) lines.push_back({.line_id = lines.size() + 1, .line_stat = state});
    });
    server.on<proto::user_request_change_line>([desk](Account& account, const auto& request, auto& reply) {
        const std::int64_t line = request.line_id;
        require(line >= 1 && line <= std::ssize(kLines) && kLines[line - 1] == Open, "line_unavailable");
        reply.line_addr = gameAddress(account.server());
        reply.token = issueToken(*desk, {.accountId = account.id(), .line = line, .goesOn = true});
    });
    server.on<proto::user_gate_list>([](Account& account, const auto&, auto& reply) {
        reply.gate_list.edit().push_back({.name = "gate1", .player_num = account.server().clients().size()});
    });
}

// ---- The centre server

Value gateAnswer(Server& server, Desk& desk, const Pass& pass) {
    return Value::object({{"gateAddr", gameAddress(server)}, {"token", issueToken(desk, pass)}, {"scode", "1"}});
}

Value centreAnswer(Server& server, Desk& desk, const Pass& pass) {
    if (const auto* ban = banOf(*server.findAccount(pass.accountId))) {
        Value answer = proto::toValue(*ban);
        answer.set("err", kBanned);
        return answer;
    }
    const std::int64_t wait = server.world().state<proto::loginRules>().queue_time;
    if (wait <= 0) return gateAnswer(server, desk, pass);
    const std::string key = randomKey();
    desk.queue[key] = {pass, server.now() + wait / kMilliseconds};
    return Value::object({{"wait_key", key}, {"wait_time", wait}});
}

/// A login is the same request at the game server and at the centre.
template <class Message>
void addLoginKind(Server& server, const std::shared_ptr<Desk>& desk, Authenticate authenticate) {
    server.onAnyClient<Message>([desk, authenticate](Client& client, const auto& request, auto& reply) {
        signIn(client, *desk, authenticate(client.server(), request), request, reply);
    });
    server.web().onCommand(std::string(Message::kName), [&server, desk, authenticate](const WebRequest& request) {
        return centreAnswer(server, *desk, authenticate(server, proto::fromValue<loginRequest>(request.fields)));
    });
}

void addQueue(Server& server, const std::shared_ptr<Desk>& desk) {
    server.web().onCommand("auth_queue", [&server, desk](const WebRequest& request) {
        const auto found = desk->queue.find(request.fields["key"].text());
        require(found != desk->queue.end(), "auth_queue_lost");
        const std::int64_t left = found->second.turn - server.now();
        if (left > 0) return Value::object({{"wait_time", left * kMilliseconds}});
        return gateAnswer(server, *desk, desk->queue.extract(found).mapped().pass);
    });
    server.web().onCommand("auth_queue_quit", [desk](const WebRequest& request) {
        desk->queue.erase(request.fields["key"].text());
        return Value::object();
    });
}

// ---- The world server, the notice page and the gate host

/// Both servers are this one, under its two names.
Value listServers(Server& server, const WebRequest& request) {
    const auto entry = [&](int id, const char* name, const char* host) {
        return proto::serverEntry{.server_id = id,
                                  .server_name = name,
                                  .addr = fmt::format("{}:{}", host, server.web().port()),
                                  .server_open_state = 1,
                                  .server_register_state = 1,
                                  .open_time = server.now() - kDay * (3 - id),
                                  .recommend = 0};
    };
    proto::serverList list{.time = server.now(), .timezone_offset = server.options().zoneOffset};
    list.server_list = std::vector{entry(1, "S1 Ember Rim", "127.0.0.1"), entry(2, "S2 Deep Lantern", "localhost")};
    if (Account* account = server.findAccount(kChannelSign + request.fields["qudao_user_id"].text())) {
        const auto& user = account->state<proto::userInfo>();
        list.player_login_info.edit().push_back({.server_id = user.server_id, .login_time = user.login_time});
    }
    return proto::toValue(list);
}

Value notice(const WebRequest& request) {
    const char* text =
        request.fields["lang"].text() == "cn"
            ? "[color=238,199,111]欢迎来到火炬之路！[/"
              "color]\n营地就在深渊的边缘。先去酒馆招募三名佣兵，再带上火把出发吧。\n"
              "走得越深，宝物越好，回来的路也越远。"
            : "[color=238,199,111]Welcome to Torchway![/color]\nThe camp lies at the rim of the abyss. Hire three "
              "heroes at the tavern, take a torch and go down.\nThe deeper you go, the richer the finds, and the "
              "longer the way home.";
    return Value::object({{"text", text}});
}

Value gateHostAnswer(Server& server, Desk& desk, const WebRequest& request) {
    try {
        const Pass pass = admitChannelUser(server, request.fields["sdk_uid"].text());
        const Value data = Value::object(
            {{"server_host", "127.0.0.1"}, {"server_port", server.port()}, {"token", issueToken(desk, pass)}});
        return Value::object({{"code", 200}, {"data", data}});
    } catch (const Refusal& refusal) {
        return Value::object({{"code", 403}, {"message", refusal.err}});
    }
}

}

Account& channelAccount(Server& server, const std::string& userId) {
    Account* account = server.findAccount(kChannelSign + userId);
    return account ? *account : server.createAccount(kChannelSign + userId);
}

void addLogin(Server& server) {
    const auto desk = std::make_shared<Desk>();
    server.onNewAccount([](Account& account) {
        account.state<proto::userInfo>() = {.id = account.id(),
                                            .server_id = account.server().options().serverId,
                                            .nickname = "",
                                            .head = GameConfig::default_head,
                                            .head_frame = GameConfig::default_head_frame,
                                            .create_time = account.now(),
                                            .total_time = 0,
                                            .mute_time = 0};
    });
    server.onDisconnect([](Client& client) {
        if (!client.account()) return;
        auto& user = client.account()->state<proto::userInfo>();
        const std::int64_t now = client.server().now();
        user.total_time += now - user.login_time.valueOr(now);
        user.login_time = now;
    });
    server.answerWithState<proto::user_query, proto::userInfo>();
    server.on<proto::user_report>([] {});

    addLoginKind<proto::auth_login_qudao>(server, desk, byChannel);
    addLoginKind<proto::auth_login>(server, desk, byPassword);
    addLoginKind<proto::auth_register>(server, desk, byRegistering);
    server.onAnyClient<proto::auth_login_gate>([desk](Client& client, const auto& request, auto& reply) {
        const auto found = desk->tokens.find(request.token);
        require(found != desk->tokens.end(), "auth_token_invalid");
        signIn(client, *desk, found->second, request, reply);
        found->second.isCreate = false;
    });
    addLines(server, desk);
    addQueue(server, desk);

    WebServer& web = server.web();
    web.onCommand("auth_login_err", [] { return Value::object(); });
    web.onCommand("get_server_list", [&server](const WebRequest& request) { return listServers(server, request); });
    web.onCommand("get_notice", notice);
    web.onPath("/sdk_login", [&server, desk](const WebRequest& request) {
        return WebAnswer{.body = Json::encode(gateHostAnswer(server, *desk, request))};
    });
}

}
