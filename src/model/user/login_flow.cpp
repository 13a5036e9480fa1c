/*
 * Logs the player in, either straight at the game server or, with `CONFIG.dafu`, through the
 * centre server, whose answer gives the gate's address and a token for a second login there. Both
 * ways end in sendLogin. A good reply updates the player's record, keeps the request for autoLogin
 * and leaves the callbacks in `handOver`; afterLogin picks them up and starts the loading of the
 * models. So a caller's `onSuccess` is heard after the loading, not after the reply.
 */
#include "model/user/login_flow.h"

#include "base/callback.h"
#include "base/md5.h"
#include "base/value.h"
#include "base/wire/record.h"
#include "engine/host.h"
#include "net/connection.h"
#include "net/http.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "runtime/resources.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"
#include "ui/alert.h"

#include <cmath>

namespace InfoUser {
namespace {

using proto::loginRequest;

// Frames between two rounds of doLoginQudao.
constexpr int QUDAO_RETRY_TIME = 180;
constexpr int kHandOverWaitFrames = 30;
constexpr int kMaxRan = 65535;
constexpr int kMaxPort = 65535;
constexpr int kSkadRegistered = 1;
constexpr int kSkadLoggedIn = 2;
/// What the servers expect as the token of an account login and of a registration.
constexpr const char* kDirectMarker = "stub_grant_direct";
constexpr const char* kEnrolmentMarker = "stub_grant_enrolment";
// The error for which both the game server's and the centre's answers lead to onLoginBan.
constexpr std::string_view kBanned = "auth_login_err_ban";

/// A request to the centre server, before it is signed.
struct CentreRequest {
    std::string_view cmd;
    loginRequest fields;
    /// Of `centreAttempt`.
    int attempt = 0;
};

// What an accepted login leaves for afterLogin. It is kept once the loading has begun, so that
// resetLogin can start the loading again with other callbacks.
struct HandOver {
    LoginCallbacks callbacks;
    bool isReconn = false;
};

// The `scode` of the last loginGate, which reloginGate sends again with a new token.
std::optional<std::string> gateCode;
// The fields of the last login that the game server accepted. autoLogin sends them again as they
// are.
std::optional<loginRequest> autoLoginRequest;
// The newest request of doLoginQudao, cancelled before another is sent.
std::optional<Session> qudaoSession;
TimeoutId qudaoTimer{};
std::optional<HandOver> handOver;
/// Each login through the centre server is an attempt of its own, and one that a later attempt started over signs
/// nothing in: the screen starts over while an earlier answer may still be on its way.
int centreAttempt = 0;
// The latest request to the centre, kept so that a new attempt can stop its repeats.
std::optional<int> centreSession;

// ---- The fields

/// What the host did not configure is not sent.
Field<std::string> ifSet(const std::string& text) {
    return text.empty() ? Field<std::string>() : Field<std::string>(text);
}

std::int64_t localTime() {
    return static_cast<std::int64_t>(std::floor(Time::time()));
}

loginRequest commonFields(int type, const std::string& token) {
    return {.type = type,
            .token = token,
            .appsflyer_id = ifSet(CONFIG.appsflyer_id),
            .client_os = ifSet(CONFIG.os),
            .platform = engine::platformName(),
            .lang = Localization::getLang(),
            .time_zone = Value(Time::getLocalTimezone()).text(),
            .pack_tag = ifSet(PACK_TAG)};
}

// For channel and gate logins and for registrations; a login by name and password goes without
// these fields.
void addDevice(loginRequest& fields) {
    fields.sys_lang = ifSet(CONFIG.lang_sys);
    fields.sys_country = ifSet(CONFIG.country_sys);
    fields.ta_device_id = ifSet(CONFIG.ta_device_id);
    fields.ta_distinct_id = ifSet(CONFIG.ta_distinct_id);
}

void addBuild(loginRequest& fields, const std::string& packageSignature) {
    fields.mark = Resources::mark;
    fields.pack_s = packageSignature;
    fields.appVersion = ifSet(CONFIG.appVersion);
    fields.appBuild = ifSet(CONFIG.appBuild);
    // Drawn once for each login. When the queue makes askCentre send the same login again, this
    // number stays while the time and the signature are new.
    fields.ran = Unseeded::nextInt(1, kMaxRan);
}

loginRequest accountFields(const char* marker, const std::string& username, const std::string& password) {
    loginRequest fields = commonFields(AUTH_TYPE::DIRECT, marker);
    fields.username = username;
    fields.password = password;
    addBuild(fields, CONFIG.signatureText());
    return fields;
}

// The time has to be set before signing, since it is part of the signature. Whoever changes
// `user_id`, `username`, `ran`, `local_time` or `pack_s` afterwards has to sign again.
loginRequest signedNow(loginRequest fields) {
    fields.local_time = localTime();
    fields.magi = signatureOf(fields);
    return fields;
}

// ---- The game server

/// Every server version is accepted: a login is never stopped by it.
bool checkVersion(const std::string&) {
    return true;
}

void reportLogin(const proto::loginReply& reply, bool isCreate) {
    TaHelper::taTrack("loginsuccess");
    if (isCreate) sendAttribution("registration_complete", Value::object({{"user_id", std::to_string(reply.id)}}));
    if (engine::platform() == engine::Platform::Ios) {
        HostBridge::call("SkadPost", Value::object({{"id", isCreate ? kSkadRegistered : kSkadLoggedIn}}));
    }
    if (CONFIG.is_solar) HostBridge::call(isCreate ? "SolarAppRegister" : "SolarAppLogin");
}

// Settles what the loading and the screens rely on: the player's cookie, the server's time, the
// flags and the line. `handOver` comes last, as its presence tells afterLogin that a login is
// complete.
void onLogin(const proto::loginReply& reply, HandOver next, bool isCreate) {
    reportLogin(reply, isCreate);
    UserCookie::init(*reply.id);
    Time::setServerTime(static_cast<double>(reply.time), static_cast<double>(reply.timezone_offset));
    CONFIG.isNeo = reply.is_neo == 1;
    CONFIG.isBench = reply.is_bench == 1;
    isLogin = true;
    isKick = false;
    gateLine = static_cast<int>(reply.line_id.valueOr(1));
    handOver = std::move(next);
}

/// Sends one of the four logins. `onAnswered` runs before its reply is looked at.
template <class Message>
std::optional<Session> sendLogin(const loginRequest& fields, HandOver next, OnSuccess onAnswered = {}) {
    constexpr bool isRegistration = std::same_as<Message, proto::auth_register>;
    // Everything is captured by copy, because the reply comes after this function has returned. It
    // is `mutable` because `next` gets another `onSuccess` below.
    return Connection::requestLogin(Message{fields}, [=](const typename Message::Reply& reply) mutable {
        onAnswered();
        if (reply.err.has()) {
            // The caller hears of a ban as well, after onLoginBan. For a registration only
            // `onFailure` is called.
            if (reply.err == kBanned && !isRegistration) onLoginBan(reply.ban_type, reply.time);
            return next.callbacks.onFailure(reply.err);
        }
        checkVersion(reply.version);
        mergeRawData(reply);
        // A refused login never gets here, so autoLogin repeats only what was accepted before.
        autoLoginRequest = fields;
        // An account login learns from the message type whether the account is new; the other
        // types learn it from the reply's `is_create`.
        if (fields.type == AUTH_TYPE::DIRECT) {
            saveAutoLoginUserPass(fields.username, fields.password);
            return onLogin(reply, next, isRegistration);
        }
        const bool isCreate = reply.is_create == 1;
        // The caller's callback is wrapped so that setUserInfo runs just before it. Since
        // doAfterLogin hands it to loadInitData, that happens once the models are filled.
        next.callbacks.onSuccess = [isCreate, onSuccess = next.callbacks.onSuccess] {
            setUserInfo(isCreate);
            onSuccess();
        };
        onLogin(reply, next, isCreate);
    });
}

void clearQudaoSession() {
    Connection::requestCancel(std::exchange(qudaoSession, std::nullopt));
}

/// Sends again and again, until the newest request is answered.
void doLoginQudao(const loginRequest& fields, const HandOver& next) {
    // While there is no connection nothing is sent, and the timer below only looks again later.
    if (Connection::getStat() == "connected") {
        clearQudaoSession();
        // Any answer ends the repeating, a refusal too, because this callback runs before the
        // reply is examined.
        qudaoSession = sendLogin<proto::auth_login_qudao>(fields, next, [] { Looper::clearTimeout(qudaoTimer); });
    }
    // Clearing first keeps a single chain of repeats, even if another login starts while the old
    // timer is still running.
    Looper::clearTimeout(qudaoTimer);
    qudaoTimer = Looper::setTimeout([=] { doLoginQudao(fields, next); }, QUDAO_RETRY_TIME);
}

void doAfterLogin() {
    // Reached from afterLogin's timer too, when the reply may still not have come; then nothing is
    // loaded and no callback runs.
    if (!handOver) return;
    if (CONFIG.is_ta) TaHelper::taLogin(TaHelper::getTaID());
    // A copy, because resetLogin or another login may replace `handOver` while the loading runs.
    const LoginCallbacks callbacks = handOver->callbacks;
    const auto onFailure = [callbacks] { callbacks.onFailure(""); };
    loadInitData(callbacks.onSuccess, onFailure, callbacks.onProgress, handOver->isReconn);
}

// ---- The centre server

void onCentreUnusable(const LoginCallbacks& callbacks) {
    Alert::open(getSrcText("无法连接服务器，请稍后再试"));
    callbacks.onFailure("");
}

// Some errors open something of their own, but the caller's `onFailure` follows in every case.
void onCentreRefusal(const Value& reply, const LoginCallbacks& callbacks) {
    const std::string err = reply["err"].text();
    if (err == "auth_register_closed") ports::openRegisterClosed();
    if (err == "auth_min_build") reinstall();
    if (err == kBanned) onLoginBan(reply["ban_type"].integer(), reply["time"].integer());
    callbacks.onFailure(err);
}

void askCentre(const CentreRequest& request, const LoginCallbacks& callbacks, OnSuccess onHttpSuccess = {});

// If attempt 1 is still waiting when the player starts over, `centreAttempt` becomes 2, and the
// answer that carries 1 is dropped without running any callback.
bool isStartedOver(const CentreRequest& request) {
    if (request.attempt == centreAttempt) return false;
    Log::verbose("the centre's answer to a login that was started over is dropped");
    return true;
}

// Takes the centre's answer in a fixed order: a place in the queue, a refusal, then the token and
// the gate's address. The queue hands its later answer back to this same function.
void onDafuLogin(const Value& reply, const CentreRequest& request, const LoginCallbacks& callbacks) {
    if (isStartedOver(request)) return;
    if (reply.has("wait_key")) {
        const auto onAdmitted = [=](const Value& answer) { onDafuLogin(answer, request, callbacks); };
        // Asks again under the same attempt number, so it is dropped like the first request if the
        // player starts over in the meantime.
        const auto dafuRelogin = [=] { askCentre(request, callbacks); };
        return ports::openLoginQueue(reply["wait_key"].text(), reply["wait_time"].number(), onAdmitted, dafuRelogin);
    }
    if (reply.has("err")) return onCentreRefusal(reply, callbacks);
    // When the address is usable, connectToGate has already switched the connection to it, so the
    // loginGate below reaches the new server.
    if (!reply.has("token") || !connectToGate(reply["gateAddr"].text(), CONFIG.neiwang)) {
        return onCentreUnusable(callbacks);
    }
    const loginRequest& fields = request.fields;
    // Saved here because the gate login that follows has another type and carries no password, so
    // sendLogin will not save it.
    if (fields.type == AUTH_TYPE::DIRECT) saveAutoLoginUserPass(fields.username, fields.password);
    const auto scode = reply.has("scode") ? std::optional(reply["scode"].text()) : std::nullopt;
    loginGate(reply["token"].text(), scode, callbacks);
}

void askCentre(const CentreRequest& request, const LoginCallbacks& callbacks, OnSuccess onHttpSuccess) {
    // Signed at each call and not once for the attempt, so a login sent again from the queue
    // carries the present time.
    Value form = proto::toValue(signedNow(request.fields));
    if (request.cmd == proto::auth_login::kName) form.set("beat", static_cast<std::int64_t>(Time::lifeTime()));
    const auto onReply = [=](const Value& reply) {
        if (isStartedOver(request)) return;
        // Runs before the answer is looked at: it tells that the centre has answered, not that the
        // login was accepted.
        onHttpSuccess();
        onDafuLogin(reply, request, callbacks);
    };
    const auto onFailure = [=] {
        if (!isStartedOver(request)) onCentreUnusable(callbacks);
    };
    centreSession = Http::request(centerUrl(request.cmd), form, onReply, {.onFailure = onFailure});
}

/// A new attempt: the earlier one is no longer repeated, and its answer, if one still comes, is dropped.
void startCentreAttempt(std::string_view cmd, const loginRequest& fields, const LoginCallbacks& callbacks,
                        OnSuccess onHttpSuccess = {}) {
    if (centreSession) Http::cancelRetry(*centreSession);
    askCentre({cmd, fields, ++centreAttempt}, callbacks, onHttpSuccess);
}

}

// The order of the fields and the separators are part of the result, so both ends must join them
// alike.
std::string signatureOf(const loginRequest& request) {
    return Md5::hex(fmt::format("{}|{}|{}|{}|{}", request.user_id, request.username, request.ran, request.local_time,
                                request.pack_s));
}

void loginQudao(const ChannelLogin& who, LoginCallbacks callbacks, OnSuccess onHttpSuccess) {
    // Set before any answer, so it also holds after a login that fails.
    global.channel_type = who.channel_type;
    loginRequest fields = commonFields(AUTH_TYPE::QUDAO, who.token);
    fields.code = ifSet(who.code);
    fields.user_id = who.user_id;
    fields.user_name = who.user_name;
    fields.channel_type = who.channel_type;
    addDevice(fields);
    addBuild(fields, who.s);
    // The centre's way gets the fields unsigned, since askCentre signs them at each send. The
    // direct way signs once, and its repeats send the same signature.
    if (CONFIG.dafu) return startCentreAttempt(proto::auth_login_qudao::kName, fields, callbacks, onHttpSuccess);
    doLoginQudao(signedNow(fields), {callbacks});
}

// `onHttpSuccess` is heard only on the way through the centre; the direct login does not use it.
void login(const std::string& username, const std::string& password, LoginCallbacks callbacks,
           OnSuccess onHttpSuccess) {
    const loginRequest fields = accountFields(kDirectMarker, username, password);
    if (CONFIG.dafu) return startCentreAttempt(proto::auth_login::kName, fields, callbacks, onHttpSuccess);
    sendLogin<proto::auth_login>(signedNow(fields), {callbacks});
}

void registerAccount(const std::string& username, const std::string& password, LoginCallbacks callbacks) {
    loginRequest fields = accountFields(kEnrolmentMarker, username, password);
    addDevice(fields);
    if (CONFIG.dafu) return startCentreAttempt(proto::auth_register::kName, fields, callbacks);
    sendAttribution("registration_start");
    sendLogin<proto::auth_register>(signedNow(fields), {callbacks});
}

void loginGate(const std::string& token, const std::optional<std::string>& scode, LoginCallbacks callbacks) {
    // Kept even if this login fails, and replaced by an absent one when none is given.
    gateCode = scode;
    loginRequest fields = commonFields(AUTH_TYPE::GATE, token);
    fields.scode = scode;
    fields.local_time = localTime();
    addDevice(fields);
    sendLogin<proto::auth_login_gate>(fields, {callbacks});
}

void reloginGate(const std::string& token, OnSuccess onSuccess, OnError onFailure) {
    loginGate(token, gateCode, {.onSuccess = onSuccess, .onFailure = onFailure});
}

void autoLogin(LoginCallbacks callbacks, bool isReconn) {
    // Without a kept login the caller hears at once, with an empty message.
    if (!autoLoginRequest) return callbacks.onFailure("");
    // A reference into the kept request. The senders copy it, so clearAutoLoginData may run before
    // the reply comes.
    const loginRequest& fields = *autoLoginRequest;
    const HandOver next{callbacks, isReconn};
    if (fields.type == AUTH_TYPE::QUDAO) {
        doLoginQudao(fields, next);
    } else if (fields.type == AUTH_TYPE::GATE) {
        sendLogin<proto::auth_login_gate>(fields, next);
    } else {
        sendLogin<proto::auth_login>(fields, next);
    }
}

bool hasAutoLoginData() {
    return autoLoginRequest.has_value();
}

void clearAutoLoginData() {
    autoLoginRequest.reset();
}

// Looks for the hand-over now and, if the reply is not in yet, once more after
// kHandOverWaitFrames. It does not wait beyond that.
void afterLogin() {
    if (handOver) return doAfterLogin();
    Looper::setTimeout(doAfterLogin, kHandOverWaitFrames);
}

// Starts the loading over for another listener; loadInitData stops the one under way. Before any
// accepted login it does nothing, and the new callbacks are not kept.
void resetLogin(LoginCallbacks callbacks) {
    if (!handOver) return;
    handOver->callbacks = std::move(callbacks);
    afterLogin();
}

bool connectToGate(const std::string& address, bool keepsLocalHost) {
    const auto parts = StringUtil::split(address, ":");
    const auto port = parts.size() > 1 ? toNumber(parts[1]) : std::nullopt;
    // Checked before anything is changed, so a bad address leaves the old host and port in place:
    // "gate:7000" passes, while "gate", "gate:0" and "gate:70000" are refused.
    if (parts[0].empty() || !port || *port < 1 || *port > kMaxPort) return false;
    // With `keepsLocalHost`, an address that names the local machine changes only the port,
    // provided that a host is already set.
    if (!keepsLocalHost || parts[0] != "127.0.0.1" || !SERVER_HOST) SERVER_HOST = parts[0];
    SERVER_PORT = static_cast<int>(*port);
    Connection::init(*SERVER_HOST, *SERVER_PORT);
    return true;
}

std::string getHttpHead() {
    return CONFIG.is_https ? "https://" : "http://";
}

std::string centerUrl(std::string_view cmd) {
    return fmt::format("{}{}/?cmd={}", getHttpHead(), CONFIG.center_addr, cmd);
}

void loginErr(const std::string& msg, OnSuccess onSuccess) {
    // Without a centre server there is nobody to report to, and `onSuccess` is not called.
    if (CONFIG.center_addr.empty()) return;
    const Value form = Value::object({{"version", Resources::version},
                                      {"appBuild", CONFIG.appBuild},
                                      {"qudao_code", CONFIG.qudao_code.empty() ? "0" : CONFIG.qudao_code},
                                      {"msg", msg}});
    Http::request(centerUrl("auth_login_err"), form, [onSuccess] { onSuccess(); });
}

void getLineList(OnReply<proto::game_line_list> onSuccess, OnError onFailure) {
    Connection::request(proto::game_line_list{}, onSuccess, onFailure);
}

void selectLine(int line_id, OnReply<proto::user_request_change_line> onSuccess, OnError onFailure) {
    Connection::request(proto::user_request_change_line{.line_id = line_id}, onSuccess, onFailure);
}

}
