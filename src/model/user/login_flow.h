#pragma once

#include "base/value.h"
#include "model/user/info_user.h"
#include "proto/login.h"

/// The login. In direct mode its request goes to the game server. In centre and world mode it goes to the centre
/// server, which names a game server and a token for the gate login there.
namespace InfoUser {

namespace AUTH_TYPE {
enum : int { DIRECT = 1, QUDAO = 2, GATE = 3 };
}

/// They stay with a login until the models have been loaded.
struct LoginCallbacks {
    OnSuccess onSuccess;
    /// The code is empty when the login was not refused, but did not get through or could not be loaded.
    OnError onFailure;
    OnProgress onProgress;
};

/// Whom the host's channel has identified.
struct ChannelLogin {
    std::string code;
    std::string user_id;
    std::string user_name;
    std::string token;
    std::optional<std::string> channel_type;
    /// The package's signature.
    std::string s;
};

// ---- Logging in. `onHttpSuccess` runs as soon as the centre server answers. `password` is the typed one's digest.

void loginQudao(const ChannelLogin& who, LoginCallbacks callbacks, OnSuccess onHttpSuccess = {});
void login(const std::string& username, const std::string& password, LoginCallbacks callbacks,
           OnSuccess onHttpSuccess = {});
void registerAccount(const std::string& username, const std::string& password, LoginCallbacks callbacks);
/// Over the connection as it stands.
void loginGate(const std::string& token, const std::optional<std::string>& scode, LoginCallbacks callbacks);
/// With the gate code of the last gate login.
void reloginGate(const std::string& token, OnSuccess onSuccess = {}, OnError onFailure = {});
/// Sends the last request that logged in again.
void autoLogin(LoginCallbacks callbacks, bool isReconn = false);
bool hasAutoLoginData();
void clearAutoLoginData();

/// The game server has loaded the player: loads the models.
void afterLogin();
/// Loads the models again, without a new login. Nothing if there has been none.
void resetLogin(LoginCallbacks callbacks);

/// Points the connection at "host:port". False, with nothing done, if it is no such address.
bool connectToGate(const std::string& address, bool keepsLocalHost = false);

// ---- The centre server

std::string getHttpHead();
std::string centerUrl(std::string_view cmd);
/// Tells the centre server of a login that went wrong. Nothing while there is none.
void loginErr(const std::string& msg, OnSuccess onSuccess = {});
/// The `magi` of a request, as the servers form it.
std::string signatureOf(const proto::loginRequest& request);

// ---- Refusals

void onLoginBan(std::int64_t banType, std::int64_t endTime);
std::string getBanReason(std::int64_t banType);
/// Tells the player that this build is too old.
void reinstall();

// ---- Lines

void getLineList(OnReply<proto::game_line_list> onSuccess, OnError onFailure = {});
void selectLine(int line_id, OnReply<proto::user_request_change_line> onSuccess, OnError onFailure = {});

// ---- The host, and the protected store

/// Tells the host's channel about the player's role.
void setUserInfo(bool isCreate = false);
/// Tells the host's attribution service of an event.
void sendAttribution(const std::string& event, Value values = Value::object());

void saveAutoLoginUserPass(const std::string& username, const std::string& password);
void clearAutoLoginUserPass();
bool hasAutoLogin();
std::optional<std::string> getSavedUsername();

}
