/*
 * Holds the player's guild as the server last told it and sends the guild requests. The login
 * block fills `state` and `buildingLevels` through onQuery; until then the push handlers here drop
 * what arrives. Afterwards pushes and own-guild replies update the two and announce it under
 * kTopic or kAnswerTopic, and readers take their answers from the held data. A change of guild id,
 * by push or by exit, passes through onIDChange, which must run before the new id is stored or
 * announced as settled. Most requests only forward their callbacks; those that alter held data do
 * so before calling `onSuccess`.
 */
#include "model/union/info_union.h"
#include "model/union/union_state.h"

#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_state.h"
#include "model/online/online_camp.h"
#include "model/shop/shop_provider.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/map_scene.h"
#include "runtime/ports/map_state.h"
#include "runtime/time.h"
#include "ui/transition.h"

#include <algorithm>
#include <limits>
#include <map>

namespace InfoUnion {

// Empty from init until onQuery. A present state does not yet mean a guild: its base_info may be
// missing or carry the id 0, which is what hasUnion sorts out.
Ref<proto::unionState> state;
// Levels by building tag, kept apart from the building list inside `state`: a building push writes
// only here, so read levels through getBuildingLevel and not from the login block.
std::map<int, int> buildingLevels;

namespace {

namespace TAG = InfoBuilding::TAG;

// The last reply about the own guild with the clock at its arrival. Both are written together in
// takeOwnReply, and an empty `reply` means that nothing is cached.
struct InfoCache {
    Ref<const proto::union_info::Reply> reply;
    double time = 0;
};
InfoCache infoCache;

// A guild id counts as none both when the field is absent and when it is 0, the value that exit
// writes.
bool isEmptyID(const Field<std::int64_t>& id) {
    return !id.has() || *id == 0;
}

// Merges into a record already held instead of replacing it; only a first record is taken over
// whole.
void onBaseInfo(const proto::union_base_info_sync& push) {
    if (!state) return;
    if (state->base_info.has()) {
        proto::merge(state->base_info.edit(), *push.info);
    } else {
        state->base_info = push.info;
    }
    ManagerInfo::dataChange(kTopic);
}

/// A building without a tag is passed over, and a level below 0 counts as 0.
bool takeBuilding(const proto::unionBuilding& building) {
    if (!building.building_tag.has()) return false;
    // Clamped before the narrowing to int: -3 becomes 0, and 5000000000 becomes 2147483647 instead
    // of wrapping to some other number.
    const auto level = std::clamp<std::int64_t>(building.building_level, 0, std::numeric_limits<int>::max());
    buildingLevels[static_cast<int>(building.building_tag)] = static_cast<int>(level);
    return true;
}

void onBuildingInfo(const proto::union_building_info_sync& push) {
    // The state check comes first, so that a push before the login block leaves the levels
    // untouched. A building that was passed over announces nothing.
    if (!state || !takeBuilding(push.info)) return;
    ManagerInfo::dataChange(kTopic);
}

// Replaces the whole buff list, unlike the merging of the base record, so a buff that the push
// lacks is gone afterwards.
void onBuffInfo(const proto::union_buff_info_sync& push) {
    if (!state) return;
    state->buff_info = push.info;
    ManagerInfo::dataChange(kTopic);
}

void onShop(const proto::union_shop_sync& push) {
    if (!state) return;
    state->shop_refresh_time = push.shop_refresh_time;
    ManagerInfo::dataChange(kTopic);
}

/// Leaving a guild takes its buildings, buffs and requests along, so that the next guild starts from its own. A
/// founding or joining (an empty id becoming a new one) keeps what came before the push.
/// The player's own name plate shows the guild's flag, or none: drawn again once the guild is known or gone.
void showOnPlate() {
    if (OnlineCamp::isOnline()) ports::refreshPlayerTitle();
}

// An old id of 0 returns early, which is how a joining keeps pushes that came ahead of it: 0 to 7
// clears nothing, 7 to 0 and 7 to 9 clear everything below. An unchanged id clears nothing either.
void onIDChange(std::int64_t oldID, std::int64_t newID) {
    if (oldID == 0 || oldID == newID) return;
    buildingLevels.clear();
    state->buff_info.clear();
    state->join_request_info.clear();
    forgetGuildShop();
}

/// Whether it changed anything.
bool mergePrivateInfo(const proto::union_private_info_sync& push) {
    // Callers must have checked `state`, which is used here without a test of its own.
    if (!push.private_info.has()) return false;
    if (state->private_info.has()) {
        proto::merge(state->private_info.edit(), *push.private_info);
    } else {
        state->private_info = push.private_info;
    }
    return true;
}

// Handles a change of the member record and a change of guild in one push. Going from guild 7 to 0
// clears the old guild's data, announces at once and leaves the base; going from 0 to 7 asks for
// the new guild's info and announces from its reply.
void onPrivateInfo(const proto::union_private_info_sync& push) {
    // Pushes about other members are passed over; their record and guild id must not end up in the
    // player's own.
    if (!state || push.user_id != InfoUser::getID()) return;
    bool changed = mergePrivateInfo(push);
    bool reload = false;
    // Must be read before the new id is written below, since both the comparison and onIDChange
    // need the id held so far.
    const std::int64_t oldID = getUnionID();
    if (push.union_id.has() && *push.union_id != oldID) {
        // A player without any guild record so far gets an empty one, so that the id has a place
        // to go.
        if (!state->base_info.has()) state->base_info = proto::unionInfo{};
        state->base_info.edit().union_id = push.union_id;
        onIDChange(oldID, push.union_id);
        changed = reload = true;
    }
    if (!changed) return;
    // Only a real new guild needs its info loaded. `reload` is set only where the push carries an
    // id, so reading it here is sound; with the id 0 there is nothing to ask for.
    if (reload && *push.union_id > 0) {
        getInfo(push.union_id, true, [](const auto&) {
            ManagerInfo::dataChange(kTopic);
            showOnPlate();
        });
    } else {
        ManagerInfo::dataChange(kTopic);
        if (reload) showOnPlate();
    }
    // Runs without waiting for the info request: the id is already stored, so hasUnion gives the
    // new answer.
    checkLeaveMap();
}

// The guild may change between request and reply, so the reply's id is compared with the current
// one: an answer about guild 7 that comes after a move to 9 is not stored. A true result also
// guarantees that `state` exists, which takeOwnReply relies on.
bool isOwnReply(bool isSelf, const proto::union_info::Reply& reply) {
    return isSelf && hasUnion() && reply.union_info->union_id == getUnionID();
}

void takeOwnReply(const proto::union_info::Reply& reply) {
    state->base_info = reply.union_info;
    state->join_request_info = reply.join_request_info;
    ManagerInfo::dataChange(kAnswerTopic);
    infoCache = {make<const proto::union_info::Reply>(reply), Time::time()};
}

// An icon part that is not chosen is sent as 0. This is not the reverse of flagOf, which leaves a
// missing part absent.
proto::unionSettings settingsOf(const Settings& params) {
    const IconManager::FlagChoice& icon = params.union_icon;
    return {.union_name = params.union_name,
            .lang = Localization::getLang(),
            .union_type = params.union_type,
            .union_notice = params.union_notice,
            .union_icon = proto::unionIcon{icon.icon1.value_or(0), icon.icon2.value_or(0), icon.icon3.value_or(0),
                                           icon.icon4.value_or(0)}};
}

void removeRequestOf(std::int64_t user_id, DataTopic topic) {
    removeFromJoinList(user_id);
    ManagerInfo::dataChange(topic);
}

}

// Empties everything before the listeners are registered, so a push that comes ahead of the login
// block finds no state and is dropped by the handlers above.
void init() {
    state = {};
    buildingLevels.clear();
    infoCache = {};
    clearOnReconnect();
    Connection::listen<proto::union_base_info_sync>(onBaseInfo);
    Connection::listen<proto::union_private_info_sync>(onPrivateInfo);
    Connection::listen<proto::union_building_info_sync>(onBuildingInfo);
    Connection::listen<proto::union_buff_info_sync>(onBuffInfo);
    Connection::listen<proto::union_shop_sync>(onShop);
    Connection::listen<proto::union_pve_info_sync>(syncPveInfo);
}

void clearOnReconnect() {
    memberShop().clearOnReconnect();
    forgetGuildShop();
    forgetPve();
}

// `onFailure` receives a default value, not the server's error text. On success the state is
// already replaced when `onSuccess` runs.
void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::union_query{},
        [=](const proto::union_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure({}); });
}

void onQuery(const proto::unionState& block) {
    state = make<proto::unionState>(block);
    // takeBuilding only adds or overwrites, so without this a building missing from the new block
    // would keep its old level. Nothing is announced from here.
    buildingLevels.clear();
    for (const proto::unionBuilding& building : block.building_info) takeBuilding(building);
}

void clearCache() {
    infoCache = {};
}

void clearOnScene() {
    clearCache();
}

Cell getConfig(const std::string& key) {
    const Row row = CsvParser::getCsvData("union_config", key);
    return row ? row["value"] : Cell{};
}

bool hasUnion() {
    return state && state->base_info.has() && !isEmptyID(state->base_info->union_id);
}

// Still present after exit, with the id 0; ask hasUnion whether the player is in a guild.
Ref<const proto::unionInfo> getUnionInfo() {
    if (!state || !state->base_info.has()) return nullptr;
    return state.share<const proto::unionInfo>(*state->base_info);
}

std::int64_t getUnionID() {
    return state && state->base_info.has() ? *state->base_info->union_id : 0;
}

Ref<const proto::unionPrivate> getPrivateInfo() {
    if (!state || !state->private_info.has()) return nullptr;
    return state.share<const proto::unionPrivate>(*state->private_info);
}

int getOfficial() {
    return state && state->private_info.has() ? static_cast<int>(state->private_info->official_title) : 0;
}

double getLastExitTime() {
    return state && state->private_info.has() ? static_cast<double>(state->private_info->last_exit_union_time) : 0;
}

// The guild is checked first because exit leaves the member record, and with it the old role, in
// place. A role without a row, a row without that column and a value other than 1 all refuse the
// right.
bool checkPower(const std::string& right) {
    if (!hasUnion() || getOfficial() <= 0) return false;
    const Row row = CsvParser::findCsvData("union_power", getOfficial());
    return row && row.has(right) && row.integer(right) == 1;
}

const std::vector<proto::unionJoinRequest>& getJoinList() {
    // Static, so that the returned reference stays valid when there is no state to refer to.
    static const std::vector<proto::unionJoinRequest> none;
    return state ? *state->join_request_info : none;
}

// Removes the first entry of that user; an unknown user changes nothing. It does not announce the
// change, which removeRequestOf does with the topic of its caller.
void removeFromJoinList(std::int64_t user_id) {
    if (!state) return;
    auto& list = state->join_request_info.edit();
    const auto found = std::ranges::find(list, user_id, [](const auto& entry) { return *entry.user_id; });
    if (found != list.end()) list.erase(found);
}

bool hasJoinList() {
    return hasUnion() && checkPower("ratify_member") && !getJoinList().empty();
}

// `onLoaded` is never called for a player without a guild or without the right, so nothing that
// must happen in any case may depend on it.
void checkJoinList(Callback<void()> onLoaded) {
    if (!hasUnion() || !checkPower("ratify_member")) return;
    getSelfInfo([onLoaded](const auto&) { onLoaded(); });
}

Ref<const proto::union_info::Reply> getInfoCache() {
    // An age equal to the limit is already too old: with a limit of 60, a reply is given at 59.9
    // and withheld at 60.
    if (!infoCache.reply || Time::time() - infoCache.time >= MiscConfig::union_cache_time) return nullptr;
    return infoCache.reply;
}

void resetBuilding() {
    for (const int tag : {TAG::UNION_CENTER, TAG::UNION_MONO, TAG::UNION_BUFF_OPEN}) buildingLevels[tag] = 1;
}

// Looks up with find because operator[] would add an entry of level 0 for each unknown tag asked
// for.
int getBuildingLevel(int tag) {
    const auto found = buildingLevels.find(tag);
    return hasUnion() && found != buildingLevels.end() ? found->second : 0;
}

void showInfo() {
    logShops();
    for (const auto& [tag, level] : buildingLevels) Log::print("union building {}: level {}", tag, level);
    if (state) Log::print("union state: {}", proto::toJson(*state));
}

IconManager::FlagChoice getUnionIcon() {
    const Ref<const proto::unionInfo> info = getUnionInfo();
    if (!info || !info->union_icon.has()) return {};
    return flagOf(info->union_icon);
}

// Keeps an absent part apart from a part with the id 0, so that a caller can tell the two.
IconManager::FlagChoice flagOf(const proto::unionIcon& icon) {
    const auto id = [](const Field<std::int64_t>& field) {
        return field.has() ? std::optional<std::int64_t>(*field) : std::nullopt;
    };
    return {id(icon.icon1), id(icon.icon2), id(icon.icon3), id(icon.icon4)};
}

bool inMap() {
    const std::string map = ports::currentMap();
    // The empty name is ruled out first; otherwise no current map and an empty config text would
    // match as being on the base.
    return !map.empty() && map == getConfig("map").text();
}

std::string getOnlineMapName() {
    if (!getUnionInfo()) return {};
    return "union_" + std::to_string(getUnionID());
}

void enterMap(bool refreshBuilding, OnError onFailure) {
    if (refreshBuilding) {
        // Calls back with `false`, so the second pass goes on to the map instead of asking again.
        // Its `onFailure` is left out, as only the request uses it.
        const auto refreshed = [](const auto&) { enterMap(false); };
        return void(Connection::request(proto::union_all_building_info{}, refreshed, onFailure));
    }
    notify::dispatch(InfoDungeon::kExitMap);
    Transition::setTitle(getSrcText("联盟基地"));
    DungeonState::init();
    ports::enterMap(getConfig("map").text());
}

void checkLeaveMap() {
    if (!hasUnion() && inMap()) InfoDungeon::enterCamp();
}

// ---- Requests

void create(const Settings& params, OnReply<proto::union_create> onSuccess, OnError onFailure) {
    proto::unionSettings info = settingsOf(params);
    info.join_need_check = 1;
    const auto founded = [onSuccess](const proto::union_create::Reply& reply) {
        // A new guild's buildings start at level 1, set before `onSuccess` so that the caller
        // already reads them.
        resetBuilding();
        onSuccess(reply);
    };
    Connection::request(proto::union_create{.info = info}, founded, onFailure);
}

void modify(const Settings& params, OnReply<proto::union_modify> onSuccess, OnError onFailure) {
    proto::unionSettings info = settingsOf(params);
    // The guild is always the current one, so a modify cannot name another; `join_need_check`
    // stays unset, unlike in create.
    info.union_id = getUnionID();
    Connection::request(proto::union_modify{.info = info}, onSuccess, onFailure);
}

void search(std::optional<std::int64_t> union_id, std::optional<std::string> union_name,
            std::optional<std::int64_t> union_type, OnReply<proto::union_list_query> onSuccess, OnError onFailure) {
    proto::union_list_query request;
    if (union_id) request.union_id = *union_id;
    if (union_name) request.union_name = *union_name;
    if (union_type) request.union_type = *union_type;
    Connection::request(request, onSuccess, onFailure);
}

void getInfo(std::int64_t union_id, bool isSelf, OnReply<proto::union_info> onSuccess, OnError onFailure) {
    // The held state is updated before `onSuccess`, so a callback may read it through the getters.
    // `isSelf` alone does not store a reply; isOwnReply must agree as well.
    const auto loaded = [isSelf, onSuccess](const proto::union_info::Reply& reply) {
        if (isOwnReply(isSelf, reply)) takeOwnReply(reply);
        onSuccess(reply);
    };
    Connection::request(proto::union_info{.union_id = union_id}, loaded, onFailure);
}

void getSelfInfo(OnReply<proto::union_info> onSuccess, OnError onFailure) {
    if (!hasUnion()) return;
    getInfo(getUnionID(), true, onSuccess, onFailure);
}

void join(std::int64_t union_id, OnReply<proto::union_join> onSuccess, OnError onFailure) {
    Connection::request(proto::union_join{.is_join = 1, .union_id = union_id}, onSuccess, onFailure);
}

// Withdraws a request with the same message as join, told apart only by `is_join`: 1 asks, 0
// cancels.
void joinCancel(std::int64_t union_id, OnReply<proto::union_join> onSuccess, OnError onFailure) {
    Connection::request(proto::union_join{.is_join = 0, .union_id = union_id}, onSuccess, onFailure);
}

// The request leaves the held list only once the server has answered, so a failed call keeps it
// there. The change is told under kTopic, a rejection under kAnswerTopic.
void joinPass(std::int64_t user_id, OnReply<proto::union_join_answer> onSuccess, OnError onFailure) {
    const auto passed = [user_id, onSuccess](const proto::union_join_answer::Reply& reply) {
        removeRequestOf(user_id, kTopic);
        onSuccess(reply);
    };
    Connection::request(proto::union_join_answer{.is_pass = 1, .user_id = user_id}, passed, onFailure);
}

void joinReject(std::int64_t user_id, OnReply<proto::union_join_answer> onSuccess, OnError onFailure) {
    const auto rejected = [user_id, onSuccess](const proto::union_join_answer::Reply& reply) {
        removeRequestOf(user_id, kAnswerTopic);
        onSuccess(reply);
    };
    // A rejection is 2, not 0.
    Connection::request(proto::union_join_answer{.is_pass = 2, .user_id = user_id}, rejected, onFailure);
}

void exit(OnReply<proto::union_exit> onSuccess, OnError onFailure) {
    const auto left = [onSuccess](const proto::union_exit::Reply& reply) {
        if (state && state->base_info.has()) {
            // Must come before the id is set to 0: afterwards getUnionID would give 0, and
            // onIDChange would return early and keep the old guild's buildings, buffs and
            // requests.
            onIDChange(getUnionID(), 0);
            state->base_info.edit().union_id = 0;
        }
        ManagerInfo::dataChange(kTopic);
        showOnPlate();
        // Works only after the id was cleared above, since it acts when hasUnion is false.
        checkLeaveMap();
        onSuccess(reply);
    };
    Connection::request(proto::union_exit{}, left, onFailure);
}

// Changes nothing that is held here, nor do kick and officialTransfer; a caller that shows members
// must get them anew.
void appoint(std::int64_t user_id, int official_title, OnReply<proto::union_appoint> onSuccess, OnError onFailure) {
    Connection::request(proto::union_appoint{.user_id = user_id, .official_title = official_title}, onSuccess,
                        onFailure);
}

void kick(std::int64_t user_id, OnReply<proto::union_kick> onSuccess, OnError onFailure) {
    Connection::request(proto::union_kick{.user_id = user_id}, onSuccess, onFailure);
}

void officialTransfer(std::int64_t user_id, OnReply<proto::union_official_transfer> onSuccess, OnError onFailure) {
    Connection::request(proto::union_official_transfer{.user_id = user_id}, onSuccess, onFailure);
}

}
