#pragma once

#include "net/reply.h"
#include "proto/user.h"
#include "runtime/event_name.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The player: the record, the account's requests, the loading of all models, and short codes. The login is in
/// login_flow.h. A change of the record raises "user", with the names of the changed fields.
namespace InfoUser {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"user"};

/// A guest account was bound, or its binding changed.
inline constexpr EventName kGuestChange{"guest_change"};

/// `message` is that of the step that comes next.
using OnProgress = Callback<void(int index, int total, const std::optional<std::string>& message)>;

/// Set by a login and cleared by a kick.
inline bool isLogin = false;
/// Set by a kick. Until the next login nothing reconnects or logs in by itself.
inline bool isKick = false;
/// The line of the game server that the player is on.
inline int gateLine = 1;

void init();
void mergeRawData(const proto::userInfo& fields);
void sync(const proto::userInfo& push);
/// Forgets the id only.
void clear();
/// Forgets the record and that a login or a kick happened, as before the first login.
void forget();

// ---- The record

struct Head {
    std::int64_t icon = 0;
    std::int64_t frame = 0;
};

struct Nick {
    std::string nickname;
    /// The language that it was entered in, which picks its font.
    std::string nicklang;
};

const proto::userInfo& getData();
Field<std::int64_t> getID();
Field<std::int64_t> getOriginalID();
Field<std::int64_t> getServerID();
std::string getNickName();
Nick getNickAndLang();
Head getHead();
proto::userCard getUserInfo();
std::int64_t getCreateTime();
/// The seconds played, up to now.
double getTotalTime();
std::int64_t getMuteTime();
/// Negative when the player is not muted.
std::int64_t getMuteTimeleft();
bool isMute();

// ---- Requests. A new name or head reaches the record by push.

void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// The first naming, which is free.
void setNickname(const std::string& nickname, OnSuccess onSuccess = {}, OnError onFailure = {});
void setName(const std::string& name, OnReply<proto::user_set_name> onSuccess = {}, OnError onFailure = {});
/// Give one of `head` and `headFrame`.
void setHead(std::optional<std::int64_t> head, std::optional<std::int64_t> headFrame, bool isArenaFrame = false,
             OnSuccess onSuccess = {}, OnError onFailure = {});
/// The reply lists the heads and frames that have expired.
void checkHead(OnReply<proto::user_head_check> onSuccess = {}, OnError onFailure = {});
/// Changes an arena frame that the player no longer owns for that of the present division. True if it does.
bool refreshHeadFrameArena();
void report(int code, OnSuccess onSuccess = {}, OnError onFailure = {});
void redeem(const std::string& code, OnReply<proto::user_redeem> onSuccess = {}, OnError onFailure = {});
void gateList(OnReply<proto::user_gate_list> onSuccess = {}, OnError onFailure = {});
void checkRealname(const std::string& name, const std::string& sfz, OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Leaving

/// Goes to the login screen, where the reason is shown.
void onKick(const proto::user_kick& kick);
/// Logs out: forgets the saved login, reopens the connection and goes to the login screen.
void doReconnect();
/// The same, after the host has logged out where its channel owns the account.
void logOut();
/// Clears what the models have cached for this login. All else stays until the next loading overwrites it.
void clearOnReconnect();

// ---- Loading. The tables are in login_tables.cpp.

/// Fills every model, one request after the other. It stops a loading that is under way.
void loadInitData(OnSuccess onSuccess, OnSuccess onFailure, OnProgress onProgress, bool isReconn = false);
void stopLoadInitData();
void initQuery(OnSuccess onSuccess = {}, OnError onFailure = {});
void initQueryDust(OnSuccess onSuccess = {}, OnError onFailure = {});
void initQueryActv(OnSuccess onSuccess = {}, OnError onFailure = {});

// ---- Short codes: the printable form of the ids of players, guilds, homes and rooms

std::string encodeID(std::int64_t id);
/// Letter case is ignored. Absent for a character outside the alphabet, or a code too long for any id.
std::optional<std::int64_t> decodeID(std::string_view code);

}
