/*
 * Sends form requests and repeats them while they fail to get through or stall. An attempt that
 * does so passes its work to a copy, which starts some frames later under the same session. A
 * completed answer is taken apart: its debug and sync parts are handled here and removed, an error
 * is shown, and the rest goes to the caller. The session counter, the cancellations and the sync
 * handlers are shared by all requests.
 */
#include "net/http.h"

#include "base/error.h"
#include "base/json.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/host.h"
#include "engine/http.h"
#include "net/connection.h"
#include "net/err_code.h"
#include "runtime/cell.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/ports/devtools.h"
#include "runtime/ports/models.h"
#include "runtime/time.h"

#include <map>
#include <set>

namespace Http {

namespace {

constexpr double kTimeoutSeconds = 30;
constexpr double kStallSeconds = 3;
constexpr int kRetryFrames = 30;
// Counts failures in a row: the first attempt has tryCount 0, so it takes 301 of them, with 300
// waits between, to reach giveUp.
constexpr int kMaxRetries = 300;
constexpr int kStatusOk = 200;
constexpr int kDebugDepth = 10;
constexpr std::string_view kShownByLoginScreen = "login_fail_password";
constexpr std::string_view kTestUrl = "http://localhost/test";

struct Attempt {
    engine::http::Request request;
    /// Absent once the attempt has been given up; its answer is still read.
    OnAnswer callback;
    Callback<void(Failure)> onFailure;
    int session = 0;
    int tryCount = 0;
    double startTime = 0;
};

int lastSession = 0;
// Holds sessions rather than attempts, so one entry stops every later copy of a request.
std::set<int> cancelled;
std::map<std::string, Callback<void(const std::vector<SyncEntry>&)>> syncHandlers;

// ---- Error pages

std::string errorPageName() {
    // Windows gets a name per second, with dashes because its file names cannot hold colons; other
    // platforms reuse one name.
    if (engine::platform() != engine::Platform::Windows) return "http_error.html";
    const auto now = engine::clock::localCalendar(Time::time());
    return fmt::format("http_error/{}-{:02}-{:02} {:02}-{:02}-{:02}.html", now.year, now.month, now.day, now.hour,
                       now.minute, now.second);
}

void saveErrorPage(const std::string& page) {
    if (!engine::files::write(errorPageName(), page)) Log::warn("cannot save the server's error page");
}

void reportServerError(const std::string& page) {
    constexpr std::string_view kOpening = R"(<textarea id="clipboard">)";
    const std::size_t opening = page.find(kOpening);
    if (opening == std::string::npos) return;
    const std::size_t begin = opening + kOpening.size();
    const std::size_t end = page.find("</textarea>", begin);
    if (end == std::string::npos) return;

    const std::string message = page.substr(begin, end - begin);
    const std::string rule(40, '-');
    for (const std::string& line : {rule, "HTTP ERROR: " + message, Error(message).traceback(), rule}) {
        ports::logError(line);
    }
    ports::sendError("http", message);
}

// ---- Replies

Value cutToDepth(const Value& value, int depth) {
    // Tested before the depth, so an empty value at the limit stays as it is; at depth 1, {a: {b:
    // 1}} becomes {a: "..."}.
    if (value.size() == 0) return value;
    if (depth == 0) return "...";
    Value cut;
    for (const Value& item : value.items()) cut.push(cutToDepth(item, depth - 1));
    for (const auto& [key, member] : value.members()) cut.set(key, cutToDepth(member, depth - 1));
    return cut;
}

/// The items of a list are keyed by their positions, from 1.
std::vector<SyncEntry> entriesOf(const Value& value) {
    // The list ["x", "y"] gives the keys 1 and 2, while the member "7" gives the number 7 and "id"
    // stays text.
    std::vector<SyncEntry> entries;
    for (const Value& item : value.items()) entries.push_back({entries.size() + 1, item});
    for (const auto& [key, member] : value.members()) {
        const auto number = toNumber(key);
        entries.push_back({number ? Value(*number) : Value(key), member});
    }
    return entries;
}

void dispatchSync(const Value& block) {
    for (const auto& [key, value] : block.members()) {
        if (const auto handler = syncHandlers.find(key); handler != syncHandlers.end())
            handler->second(entriesOf(value));
    }
}

void handleReply(const Attempt& attempt, Value reply) {
    if (reply.has("debug")) Log::debug("{}", Json::encode(cutToDepth(reply["debug"], kDebugDepth)));
    reply.erase("debug");
    // Removals run first, so a handler can drop an entry and take its new value from the same
    // reply. Both blocks are dispatched before the callback, which gets the reply without them.
    for (const char* block : {"sync_remove", "sync"}) {
        dispatchSync(reply[block]);
        reply.erase(block);
    }
    if (reply["err"].isSet()) {
        const std::string err = reply["err"].text();
        Log::warn("ERR:{}", err);
        if (err != kShownByLoginScreen) protect([&] { ErrCode::onErr(err); });
    }
    attempt.callback(reply);
}

void onCompleted(const Attempt& attempt, const engine::http::Response& response) {
    // An answer with another status is final: only failures to get through and stalls are
    // repeated.
    if (response.status != kStatusOk) {
        reportServerError(response.body);
        saveErrorPage(response.body);
        return attempt.onFailure(Failure::Status);
    }
    auto reply = Json::tryDecode(response.body);
    if (reply && reply->isObject()) return handleReply(attempt, std::move(*reply));
    Log::debug("json_error");
    saveErrorPage(response.body);
    if (attempt.callback) attempt.onFailure(Failure::NotJson);
}

// ---- Attempts

void start(const Attempt& planned);

/// Hands the callback on to a new attempt.
void retry(Attempt& attempt, int tryCount) {
    // Copied before the callback is cleared: the copy carries it on, while the empty one marks
    // this attempt as given up, so that its later progress or failure starts no second copy.
    Attempt next = attempt;
    next.tryCount = tryCount;
    attempt.callback = {};
    const auto resend = [next] {
        if (!cancelled.contains(next.session)) start(next);
    };
    // Checked now and again when the wait ends, as the request may be cancelled during those 30
    // frames.
    if (!cancelled.contains(next.session)) Looper::setTimeout(resend, kRetryFrames);
}

void onProgress(Attempt& attempt) {
    // A stall passes 0 and so starts the count of failures afresh.
    if (attempt.callback && Time::time() - attempt.startTime > kStallSeconds) retry(attempt, 0);
}

void giveUp(const Attempt& attempt, const engine::http::Response& response) {
    Log::warn("an HTTP request failed: {} {}", response.errorCode, response.errorMessage);
    if (!cancelled.contains(attempt.session)) attempt.onFailure(Failure::Network);
}

void onFailed(Attempt& attempt, const engine::http::Response& response) {
    if (!attempt.callback) return;
    if (attempt.tryCount < kMaxRetries) return retry(attempt, attempt.tryCount + 1);
    giveUp(attempt, response);
}

void start(const Attempt& planned) {
    // Shared by both handlers below: when progress clears the callback, completion must see it.
    const auto attempt = std::make_shared<Attempt>(planned);
    attempt->startTime = Time::time();
    const auto onDone = [attempt](const engine::http::Response& response) {
        if (response.failed()) return onFailed(*attempt, response);
        onCompleted(*attempt, response);
    };
    // A result of 0 takes the path below, where giving up is put off by one frame, so that request
    // has returned its session before onFailure runs.
    if (engine::http::send(attempt->request, onDone, [attempt] { onProgress(*attempt); }) != 0) return;
    // Repeating cannot mend an address.
    Looper::setTimeout([attempt] { giveUp(*attempt, {.errorMessage = "the address is not valid"}); }, 1);
}

engine::http::Request formRequest(std::string url, std::string method, const Value& params) {
    engine::http::Request request{
        .url = std::move(url), .method = std::move(method), .timeoutSeconds = kTimeoutSeconds};
    // Null members send no field; a list or object goes as JSON text, so {"ids": [1, 2]} sends one
    // field "ids" that holds the encoded list.
    for (const auto& [name, value] : params.members()) {
        if (value.isNull()) continue;
        request.form.emplace_back(name, value.isText() || value.isNumber() ? value.text() : Json::encode(value));
    }
    return request;
}

}

int request(const std::string& url, const Value& params, OnAnswer callback, Options options) {
    const int session = ++lastSession;
    start({formRequest(url, options.mode, params), std::move(callback), options.onFailure, session});
    return session;
}

// Leaves the attempt under way alone: its reply still reaches the callback.
void cancelRetry(int session) {
    cancelled.insert(session);
}

void cancelPreRetry() {
    // Before the first request this is 0, which matches none, as sessions start at 1.
    cancelRetry(lastSession);
}

void listenSync(const std::string& key, Callback<void(const std::vector<SyncEntry>&)> handler) {
    syncHandlers[key] = std::move(handler);
}

void testRequest() {
    Log::debug("{}", Connection::host());
    const Value data = Value::object({{"param1", "test1"}, {"param2", "test2"}, {"param3", "test3"}});
    const auto onDone = [](const engine::http::Response& response) {
        if (response.failed()) return Log::debug("{} {}", response.errorCode, response.errorMessage);
        Log::debug("{}", response.status);
    };
    engine::http::send(formRequest(std::string(kTestUrl), "POST", Value::object({{"data", data}})), onDone);
}

}
