/*
 * Serves HTTP through libmicrohttpd on the loopback address, with no thread of its own:
 * connections move, and handlers run, only inside `poll`, so the state in `Core` needs no lock.
 * The library calls `onAccess` several times for one request, and an `Exchange` kept in the
 * request's slot carries the body and the answer from call to call. Once the body is complete,
 * `answer` shows the request to the observer and `route` picks the reply. An answer with a delay
 * suspends its connection in `held` until a later `poll` finds it due.
 */
#include "standin/frame/web_server.h"

#include "base/error.h"
#include "base/json.h"
#include "engine/clock.h"
#include "standin/frame/refusal.h"

#include <microhttpd.h>
#include <netinet/in.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <ranges>

namespace standin {

namespace {

// In bytes, 1048576. A body of exactly this size still passes; one byte more ends the connection
// without an answer.
constexpr std::size_t kMaxBody = 1 << 20;

/// One request on its way through the library's calls.
struct Exchange {
    std::string body;
    std::optional<WebAnswer> answer;
};

std::string unescaped(std::string_view escaped) {
    std::string text(escaped);
    // Before the percent decoding, so that an escaped plus survives: "a+b%2Bc" becomes "a b+c".
    std::ranges::replace(text, '+', ' ');
    // The library decodes in place and returns the new, possibly shorter length.
    text.resize(MHD_http_unescape(text.data()));
    return text;
}

Value fieldsOf(MHD_Connection* connection, std::string_view form) {
    Value fields = Value::object();
    const auto addArgument = [](void* into, MHD_ValueKind, const char* name, const char* value) {
        static_cast<Value*>(into)->set(name, value ? value : "");
        return MHD_YES;
    };
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, addArgument, &fields);
    // The form is split while still escaped, so an escaped '&' or '=' stays inside its value. Only
    // the first '=' divides, so "a=b=c" gives "a" the text "b=c"; a piece without '=' is dropped.
    for (const auto piece : std::views::split(form, '&')) {
        const std::string_view field(piece.begin(), piece.end());
        const std::size_t sign = field.find('=');
        if (sign != field.npos) fields.set(unescaped(field.substr(0, sign)), unescaped(field.substr(sign + 1)));
    }
    return fields;
}

MHD_Result sendAnswer(MHD_Connection* connection, WebAnswer& answer) {
    MHD_Response* response =
        MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
    const MHD_Result result = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    // Gives up only this function's reference; a queued response keeps its own until it is sent.
    MHD_destroy_response(response);
    return result;
}

}

struct WebServer::Core {
    MHD_Daemon* daemon = nullptr;
    std::map<std::string, Callback<Value(const WebRequest&)>> commands;
    std::map<std::string, Callback<WebAnswer(const WebRequest&)>> paths;
    // Several answers under one key are used up in the order they were added, one for each
    // request.
    std::multimap<std::string, WebAnswer> nextAnswers;
    /// By the time at which they go on.
    std::multimap<double, MHD_Connection*> held;
    Callback<void(const WebRequest&)> observer;
    bool isReachable = true;

    WebAnswer route(const WebRequest& request) {
        // A request without a `cmd` field is looked up by its whole path, in `nextAnswers` and in
        // `commands` alike.
        const std::string key = request.fields["cmd"].text(request.path);
        if (const auto next = nextAnswers.lower_bound(key); next != nextAnswers.end() && next->first == key) {
            return nextAnswers.extract(next).mapped();
        }
        if (commands.contains(key)) return {.body = Json::encode(commands[key](request))};
        // A longer prefix sorts after the shorter one it begins with, so the reverse walk meets it
        // first: "/a/b/" is tried before "/a/" for the path "/a/b/c".
        for (const auto& [prefix, handler] : std::views::reverse(paths)) {
            if (request.path.starts_with(prefix)) return handler(request);
        }
        return {.status = MHD_HTTP_NOT_FOUND, .body = "Not found"};
    }

    WebAnswer answer(const WebRequest& request) {
        try {
            // Inside the `try`, so that what the observer throws becomes an answer too and does
            // not pass through the library's C code.
            observer(request);
            return route(request);
        } catch (const Refusal& refusal) {
            return {.body = Json::encode(Value::object({{"err", refusal.err}}))};
        } catch (const std::exception& error) {
            reportError(error);
            return {.status = MHD_HTTP_INTERNAL_SERVER_ERROR, .body = "Server error"};
        }
    }

    void resumeUntil(double time) {
        while (!held.empty() && held.begin()->first <= time) MHD_resume_connection(held.extract(held.begin()).mapped());
    }

    /// Called for the header, for each piece of the body, at its end, and again after a delay.
    static MHD_Result onAccess(void* self, MHD_Connection* connection, const char* path, const char* method,
                               const char*, const char* upload, std::size_t* uploadSize, void** slot) {
        Core& core = *static_cast<Core*>(self);
        // Asked at every call, so a request whose answer is held when the server turns unreachable
        // is cut off as well, once it is resumed.
        if (!core.isReachable) return MHD_NO;
        if (!*slot) {
            *slot = new Exchange;
            return MHD_YES;
        }
        Exchange& exchange = *static_cast<Exchange*>(*slot);
        if (*uploadSize > 0) {
            // Setting the size to 0 tells the library that the whole piece was taken.
            exchange.body.append(upload, std::exchange(*uploadSize, 0));
            return exchange.body.size() <= kMaxBody ? MHD_YES : MHD_NO;
        }
        // The call after a delay finds the answer already made, so the handler runs once for a
        // request.
        if (!exchange.answer) exchange.answer = core.answer({method, path, fieldsOf(connection, exchange.body)});
        // The delay is cleared as it is read; otherwise the resumed request would be suspended
        // again, without end.
        const double delay = std::exchange(exchange.answer->delaySeconds, 0);
        if (delay <= 0) return sendAnswer(connection, *exchange.answer);
        core.held.emplace(engine::clock::monotonic() + delay, connection);
        MHD_suspend_connection(connection);
        return MHD_YES;
    }

    static void onCompleted(void*, MHD_Connection*, void** slot, MHD_RequestTerminationCode) {
        delete static_cast<Exchange*>(std::exchange(*slot, nullptr));
    }
};

WebServer::WebServer(int port, WebLimits limits) : core_(new Core) {
    sockaddr_in loopback{.sin_family = AF_INET,
                         .sin_port = htons(static_cast<std::uint16_t>(port)),
                         .sin_addr = {htonl(INADDR_LOOPBACK)}};
    core_->daemon = MHD_start_daemon(
        MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, static_cast<std::uint16_t>(port), nullptr, nullptr, &Core::onAccess,
        core_.get(), MHD_OPTION_SOCK_ADDR, &loopback, MHD_OPTION_NOTIFY_COMPLETED, &Core::onCompleted, nullptr,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits.idleSeconds), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(limits.perAddress), MHD_OPTION_END);
    if (!core_->daemon) fail("cannot listen on port {}", port);
}

WebServer::~WebServer() {
    // The library requires suspended connections to be resumed before it is stopped. Infinity
    // makes every held one due.
    core_->resumeUntil(std::numeric_limits<double>::infinity());
    MHD_stop_daemon(core_->daemon);
}

int WebServer::port() const {
    // Asked of the daemon, since with port 0 the system chooses the number.
    return MHD_get_daemon_info(core_->daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

std::string WebServer::address() const {
    return fmt::format("127.0.0.1:{}", port());
}

void WebServer::onCommand(const std::string& cmd, Callback<Value(const WebRequest&)> handler) {
    core_->commands[cmd] = std::move(handler);
}

void WebServer::onPath(const std::string& prefix, Callback<WebAnswer(const WebRequest&)> handler) {
    core_->paths[prefix] = std::move(handler);
}

void WebServer::poll() {
    // Before `MHD_run`, so that answers now due can go out in the same round.
    core_->resumeUntil(engine::clock::monotonic());
    MHD_run(core_->daemon);
}

void WebServer::answerNext(const std::string& cmdOrPath, WebAnswer answer) {
    core_->nextAnswers.emplace(cmdOrPath, std::move(answer));
}

void WebServer::setReachable(bool isReachable) {
    core_->isReachable = isReachable;
}

int WebServer::heldCount() const {
    return static_cast<int>(core_->held.size());
}

void WebServer::observe(Callback<void(const WebRequest&)> observer) {
    core_->observer = std::move(observer);
}

}
