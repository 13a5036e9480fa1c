/*
 * Holds the player's record in one variable, which replies and pushes merge into, and offers reads
 * of it, the account's requests and the ways back to the login screen. The requests that change a
 * name or a head leave the record alone. There are two ways out: a kick goes to the login screen
 * at once, while a log-out first reopens the connection and changes the scene when that is done.
 */
#include "model/user/info_user.h"

#include "base/callback.h"
#include "base/value.h"
#include "base/wire/record.h"
#include "engine/host.h"
#include "model/arena/info_arena.h"
#include "model/chat/online_chat.h"
#include "model/item/info_item.h"
#include "model/user/login_flow.h"
#include "net/connection.h"
#include "runtime/app.h"
#include "runtime/conf_parser.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/ports/screens.h"
#include "runtime/resources.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_confirm.h"
#include "ui/transition.h"

#include <cmath>

namespace InfoUser {
namespace {

// The `type` of a "ban_type" row whose text kickMessage takes from getBanReason.
constexpr int kServiceHold = 2;

// Replies and pushes overlay it field by field; only forget() replaces it whole.
proto::userInfo record;

/// A development client on Windows logs in with the mark of the deployment beside it.
void readDeployedMark() {
    const auto deployed = ConfParser::getLocalData("../deploy/_mark");
    if (deployed && deployed->has("mark")) Resources::mark = (*deployed)["mark"].text();
}

// The most specific text wins: the message sent with the kick, then the ban reason, then the row
// of the kick's reason, then a general sentence. A ban whose row has another type than
// kServiceHold falls through to the kick's reason.
std::string kickMessage(const proto::user_kick& kick) {
    if (kick.msg.has()) return kick.msg;
    const Row ban = kick.ban_type.has() ? CsvParser::findCsvData("ban_type", *kick.ban_type) : Row();
    if (ban && ban.integer("type") == kServiceHold) return getBanReason(kick.ban_type);
    const Row reason = kick.reason.has() ? CsvParser::findCsvData("word_kick_reason", *kick.reason) : Row();
    return reason ? reason.text("desc") : getSrcText("已从游戏断开");
}

void enterLoginScene() {
    Transition::setTitle("");
    MyApp::enterScene("LoginScene");
}

// Only the answer "success" goes on to doReconnect. After any other the saved login and the
// connection are left as they were.
void onHostLogout(const Value& answer) {
    if (answer["rs"].text() == "success") return doReconnect();
    Alert::open(getSrcText("退出账号失败"));
}

}

// A kick can come from the server or from the host. The host's value is turned into the same
// message, so both end in onKick.
void init() {
    if (engine::platform() == engine::Platform::Windows) readDeployedMark();
    Connection::listen<proto::user_sync>(sync);
    Connection::listen<proto::user_kick>(onKick);
    HostBridge::registerCallback("logout_callback", onHostLogout);
    HostBridge::registerCallback("kick_callback",
                                 [](const Value& kick) { onKick(proto::fromValue<proto::user_kick>(kick)); });
}

// Raises no event, unlike sync. The login's reply and the answer to query come in this way.
void mergeRawData(const proto::userInfo& fields) {
    proto::merge(record, fields);
}

void sync(const proto::userInfo& push) {
    // The merge is an argument of the call, so it is done before any listener is told, and
    // listeners that read the record find the new values.
    ManagerInfo::dataChange(InfoUser::kTopic, proto::merge(record, push), push);
}

void clear() {
    record.id.clear();
}

// The line goes back to 1, which is also what a login assumes when its reply names none.
void forget() {
    record = {};
    isLogin = false;
    isKick = false;
    gateLine = 1;
}

// ---- The record

const proto::userInfo& getData() {
    return record;
}

Field<std::int64_t> getID() {
    return record.id;
}

Field<std::int64_t> getOriginalID() {
    return record.original_id;
}

Field<std::int64_t> getServerID() {
    return record.server_id;
}

std::string getNickName() {
    return record.nickname;
}

Nick getNickAndLang() {
    return {record.nickname, record.nicklang};
}

Head getHead() {
    return {record.head, record.head_frame};
}

proto::userCard getUserInfo() {
    return {.user_id = record.id, .nickname = record.nickname, .head = record.head, .head_frame = record.head_frame};
}

std::int64_t getCreateTime() {
    return record.create_time;
}

double getTotalTime() {
    // `total_time` is taken as of the login, and the time since then is added. With a total of
    // 5000, a login at 100000 and the clock at 100060, the result is 5060.
    return static_cast<double>(record.total_time - record.login_time) + Time::now();
}

std::int64_t getMuteTime() {
    return record.mute_time;
}

std::int64_t getMuteTimeleft() {
    // Rounded down, so 0 can still mean muted: with the mute ending at 100, the clock at 99.5
    // gives 0 while isMute() is true, and 100.5 gives -1.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(getMuteTime()) - Time::now()));
}

bool isMute() {
    return Time::now() < static_cast<double>(getMuteTime());
}

// ---- Requests

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto onReply = [onSuccess](const proto::userInfo& reply) {
        mergeRawData(reply);
        onSuccess();
    };
    Connection::request(proto::user_query{}, onReply, onFailure);
}

void setNickname(const std::string& nickname, OnSuccess onSuccess, OnError onFailure) {
    const auto onNamed = [onSuccess] {
        // Runs before the caller's callback, and does not wait for the push that brings the new
        // name into the record.
        setUserInfo();
        onSuccess();
    };
    Connection::request(proto::user_nickname{.nickname = nickname, .lang = Localization::getLang()}, onNamed,
                        onFailure);
}

void setName(const std::string& name, OnReply<proto::user_set_name> onSuccess, OnError onFailure) {
    Connection::request(proto::user_set_name{.name = name, .lang = Localization::getLang()}, onSuccess, onFailure);
}

void setHead(std::optional<std::int64_t> head, std::optional<std::int64_t> headFrame, bool isArenaFrame,
             OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::user_head{.head = head, .head_frame = headFrame, .is_arena_frame = isArenaFrame},
                        onSuccess, onFailure);
}

void checkHead(OnReply<proto::user_head_check> onSuccess, OnError onFailure) {
    Connection::request(proto::user_head_check{}, onSuccess, onFailure);
}

// Goes through the reasons to leave the frame alone, cheapest first, and sends a request only when
// none applies.
bool refreshHeadFrameArena() {
    const auto worn = static_cast<int>(record.head_frame);
    if (worn == 0 || worn == GameConfig::default_head_frame) return false;
    // A frame that is owned as an item stays, and so does one that is not an arena frame.
    if (InfoItem::getNum(worn) > 0 || !InfoArena::isArenaFrame(worn)) return false;
    const Row division = InfoArena::getDivision(InfoArena::selfPoints(), InfoArena::getMyArea());
    const int frame = division.integer("frame_id");
    // Without this check a player who already wears the division's frame would send a needless
    // request at each call.
    if (frame == 0 || frame == worn) return false;
    // The head is left out, so only the frame is asked for. True means that the request was sent,
    // not that the server has granted it.
    setHead(std::nullopt, frame, true);
    return true;
}

void report(int code, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::user_report{.code = code}, onSuccess, onFailure);
}

void redeem(const std::string& code, OnReply<proto::user_redeem> onSuccess, OnError onFailure) {
    Connection::request(proto::user_redeem{.code = code}, onSuccess, onFailure);
}

void gateList(OnReply<proto::user_gate_list> onSuccess, OnError onFailure) {
    Connection::request(proto::user_gate_list{}, onSuccess, onFailure);
}

void checkRealname(const std::string& name, const std::string& sfz, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::user_realname{.name = name, .sfz = sfz}, onSuccess, onFailure);
}

// ---- Leaving

void onKick(const proto::user_kick& kick) {
    Connection::clearFlush();
    // A loading still under way would otherwise go on filling models while clearOnReconnect
    // empties them and the login screen opens.
    stopLoadInitData();
    isLogin = false;
    isKick = true;
    // The server has closed the line and the chat with it, so that the next login joins it anew, as after a log-out.
    OnlineChat::clearOnlineStat();
    clearOnReconnect();
    // The text is worked out now, but the popup opens only once the next scene is entered. It must
    // be registered before enterLoginScene, or that entry would pass without it.
    MyApp::addToSceneEnterCall([message = kickMessage(kick)] { POP_confirm::open(message); });
    enterLoginScene();
}

void doReconnect() {
    // Both the request kept in memory and the saved name and password have to go, or the next
    // start or reconnect could log the same account in again.
    clearAutoLoginData();
    clearAutoLoginUserPass();
    OnlineChat::clearOnlineStat();
    ports::setInLogout(true);
    Connection::clearFlush();
    Connection::disConnect();
    // The models are cleared and the scene changes only in this callback, so the login screen
    // appears with a fresh connection. The log-out flag stands from before the line is cut until
    // then.
    Connection::reconnect([] {
        ports::setInLogout(false);
        clearOnReconnect();
        enterLoginScene();
    });
}

void logOut() {
    // The host's answer decides through onHostLogout; nothing is cleared here before it comes.
    if (CONFIG.is_sdk_logout) return HostBridge::call("Logout", {}, onHostLogout);
    doReconnect();
}

}
