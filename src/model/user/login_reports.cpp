// What the login tells the player, the host and the protected store.

#include "engine/credentials.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "model/user/login_flow.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/publisher.h"
#include "runtime/resources.h"
#include "runtime/time.h"
#include "ui/pop_confirm.h"
#include "ui/pop_notice.h"

namespace credentials = engine::credentials;

namespace InfoUser {
namespace {

// The value of the ban table's "type" column that selects the account ban wording. Any other value
// gets the customer service wording.
constexpr int kAccountBan = 1;
constexpr const char* kSavedUsername = "savedUsername";
constexpr const char* kSavedPassword = "savedPassword";

// A ban type that the table lacks falls back to row 0, so a number the server sends still yields a
// text. Row 0 must therefore stay in the table, with its "type" and "reason" filled in.
Row banRow(std::int64_t banType) {
    const Row row = CsvParser::findCsvData("ban_type", banType);
    return row ? row : CsvParser::getCsvData("ban_type", 0);
}

std::string textOf(const Value& number) {
    return number.text();
}

}

// Both patterns take the same two arguments in the same order, {1} the end time and {2} the
// reason, so a reworded pattern must keep both places. The wording and the reason go through
// banRow, so an unknown type takes both from row 0.
void onLoginBan(std::int64_t banType, std::int64_t endTime) {
    const std::string pattern =
        banRow(banType).integer("type") == kAccountBan
            ? getSrcText("账号封禁中，如有疑问请联系客服\n结束时间：{1}\n封禁理由：{2}")
            : getSrcText("客户服务中，暂时无法登录，如有疑问请联系客服\n结束时间：{1}\n服务项目：{2}");
    const std::string end = Time::ymdtFormat(static_cast<double>(endTime), true);
    POP_confirm::openBig(StringUtil::replace(pattern, end, getBanReason(banType)), {.style = {.align = Style::left}});
}

// The table has a column per language, named by the language code. The fallback to "reason"
// depends on whether the column exists, not on whether its cell is filled: an empty cell in an
// existing column does not lead to "reason".
std::string getBanReason(std::int64_t banType) {
    const Row row = banRow(banType);
    const std::string lang = Localization::getLang();
    const bool hasColumn = std::ranges::find(row.columns(), lang) != row.columns().end();
    return row.text(hasColumn ? lang : "reason");
}

// A_reinstall, when set, replaces the notice entirely. Otherwise confirming asks the host to
// reinstall, and cancelling leaves the game.
void reinstall() {
    if (A_reinstall) return A_reinstall();
    POP_notice::open(getSrcText("当前版本过低，请重新下载安装"), {.confirmFunc = [] { HostBridge::call("Reinstall"); },
                                                                  .cancelFunc = MyApp::exit,
                                                                  .confirmDesc = getSrcText("前往下载"),
                                                                  .cancelDesc = getSrcText("退出游戏")});
}

// Call it once the player is loaded, since getID() is dereferenced for the role id. The server id
// may still be unset: with 12 the host gets "12" and "server12", without one it gets "" and
// "server".
void setUserInfo(bool isCreate) {
    const std::string serverId = global.server_id ? textOf(*global.server_id) : "";
    Value role = Value::object({{"isCreate", isCreate},
                                {"serverID", serverId},
                                {"serverName", "server" + serverId},
                                {"gameRoleName", getNickName()},
                                {"gameRoleID", textOf(*getID())},
                                {"gameBalance", textOf(InfoItem::getNum(GameConfig::zuan_item))},
                                {"coinBalance", textOf(InfoItem::getNum(GameConfig::coin_item))},
                                {"gameUserLevel", textOf(InfoDungeon::getAbyssMaxLevel())},
                                {"roleCreateTime", textOf(getCreateTime())},
                                {"gameRolePower", textOf(InfoHero::getMaxScore())},
                                {"totalPay", textOf(InfoOrder::getTotalPay())},
                                {"totalPay100", textOf(InfoOrder::getTotalPay100())},
                                {"qudaoUserId", global.qudao_user_id.value_or("")},
                                {"version", Resources::version},
                                {"inpackVersion", Resources::inpackVersion},
                                {"appVersion", CONFIG.appVersion},
                                {"appBuild", CONFIG.appBuild}});
    // The host gets these keys with fixed values, not from a model: "无" (none) for the descriptive
    // ones, "0" for the ids and the level below.
    for (const char* key : {"friendlist", "gameRoleGender", "partyName", "partyRoleName", "profession"}) {
        role.set(key, "无");
    }
    for (const char* key : {"partyId", "partyRoleId", "professionId", "vipLevel"}) role.set(key, "0");
    HostBridge::call("SetUserInfo", role);
}

// The event name is set last, so it takes the place of an "eventName" that the caller put among
// the values.
void sendAttribution(const std::string& event, Value values) {
    values.set("eventName", event);
    HostBridge::call("AfEvent", values);
}

void saveAutoLoginUserPass(const std::string& username, const std::string& password) {
    credentials::set(kSavedUsername, username);
    credentials::set(kSavedPassword, password);
}

void clearAutoLoginUserPass() {
    credentials::remove(kSavedUsername);
    credentials::remove(kSavedPassword);
}

// Both entries must be present, as they are stored one by one; a name without a password does not
// count. Presence is what is tested, not whether the name is empty.
bool hasAutoLogin() {
    return getSavedUsername() && credentials::get(kSavedPassword);
}

std::optional<std::string> getSavedUsername() {
    return credentials::get(kSavedUsername);
}

}
