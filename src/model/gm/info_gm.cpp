/*
 * Turns each developer call into a request to the server and passes the caller's callbacks along
 * with it. Where the client has work of its own on acceptance, such as raising a signal, updating
 * a model or making maps, a wrapper does that first and then runs onSuccess. Calls with optional
 * arguments fill in just the fields that were given. The error report stands apart: a parameter
 * gates it, and a set of texts already sent stops repeats.
 */
#include "model/gm/info_gm.h"

#include "base/utf8.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/params/info_params.h"
#include "model/task/info_task_quest.h"
#include "net/connection.h"
#include "runtime/notify.h"
#include "runtime/ports/devtools.h"
#include "runtime/ports/screens.h"
#include "runtime/resources.h"
#include "ui/transition.h"

#include <set>

namespace InfoGM {
namespace {

/// A frame holds 64 KB, and a report that does not fit would be an error of its own.
constexpr std::size_t kLongestReport = 15000;

// Keyed by the whole text, before the cut, and not by the tag: two texts that differ only beyond
// the cut are both sent, while the same text under a second tag is dropped.
std::set<std::string> alreadySendErrorMap;

}

void sendError(const std::string& tag, const std::string& content) {
    // The parameter is tested first, so a text that arrives while reporting is off is not marked
    // as sent and can still go out later. Marking comes before the request: if sending raised the
    // same text again, that call would stop here.
    if (InfoParams::getValue("client_err_log") != 1 || !alreadySendErrorMap.insert(content).second) return;
    // The cut comes before the repair, so the repair also covers whatever the cut left at the end.
    const std::string text = Utf8::repaired(Utf8::prefix(content, kLongestReport));
    Connection::request(proto::gm_log_error{{.tag = tag, .content = text, .version = Resources::version}});
}

void sendLog(const std::string&, const std::string&) {}

void setBuildingLevel(int tag, int level, OnSuccess onSuccess, OnError onFailure) {
    const auto onAccepted = [=] {
        // Raised only after acceptance and before the caller's callback. It carries the tag alone,
        // so a listener has to get the level elsewhere.
        notify::dispatch(kBuildingSetLevel, tag);
        onSuccess();
    };
    Connection::request(proto::gm_building_level{.tag = tag, .level = level}, onAccepted, onFailure);
}

void setHero(std::int64_t id, int base_id, int level, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_set_hero{.id = id, .base_id = base_id, .level = level}, onSuccess, onFailure);
}

void setPet(std::int64_t id, const std::string& name, int base_id, int level, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_set_pet{.id = id, .name = name, .base_id = base_id, .level = level}, onSuccess,
                        onFailure);
}

void setInitItem(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_init_item{}, onSuccess, onFailure);
}

void setItemNum(int id, std::int64_t num, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_set_item{.id = id, .num = num}, onSuccess, onFailure);
}

void setItemLimit(int id, std::int64_t num, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_set_item_limit{.id = id, .num = num}, onSuccess, onFailure);
}

void addBagItem(int id, std::int64_t num, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_bag_item{.id = id, .num = num}, onSuccess, onFailure);
}

void addBagCard(int id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_bag_card{.id = id}, onSuccess, onFailure);
}

void setCurrentGuide(int id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_guide{.id = id}, onSuccess, onFailure);
}

void setFreeGuide(int id, int isFin, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_guide_free{.id = id, .is_fin = isFin}, onSuccess, onFailure);
}

void setMission(int id, int isFin, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_mission{.id = id, .is_fin = isFin}, onSuccess, onFailure);
}

void setBook(int base_id, int id, int record, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_book{.base_id = base_id, .id = id, .record = record}, onSuccess, onFailure);
}

void setMine(int mine_index, int is_active, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_mine{.mine_index = mine_index, .is_active = is_active}, onSuccess, onFailure);
}

void setMirror(int type, int level, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_mirror_set_level{.type = type, .level = level}, onSuccess, onFailure);
}

void setAbyss(std::optional<std::int64_t> maxLayer, std::optional<std::int64_t> maxLevel,
              std::optional<std::int64_t> autoPickTime, std::optional<std::int64_t> autoPickCurr, OnSuccess onSuccess,
              OnError onFailure) {
    const auto onAccepted = [=] {
        // The fallbacks are read when the reply arrives, not when the request is made, so a value
        // that moved in between is kept. With maxLayer 30 and the rest absent, the model gets 30
        // and its own three current values.
        InfoDungeon::gmSetAbyss(static_cast<int>(maxLayer.value_or(InfoDungeon::getAbyssMaxLayer())),
                                static_cast<int>(maxLevel.value_or(InfoDungeon::getAbyssMaxLevel())),
                                autoPickTime.value_or(InfoDungeon::autoPickTime()),
                                static_cast<int>(autoPickCurr.value_or(InfoDungeon::autoPickCurr())));
        onSuccess();
    };
    proto::gm_set_abyss request;
    // Presence counts, not the value: a 0 that was passed is sent, and only an absent argument
    // leaves its field unset.
    if (maxLayer) request.max_layer = *maxLayer;
    if (maxLevel) request.max_level = *maxLevel;
    if (autoPickTime) request.autopick_time = *autoPickTime;
    if (autoPickCurr) request.autopick_curr = *autoPickCurr;
    Connection::request(request, onAccepted, onFailure);
}

void setArena(std::optional<std::int64_t> season, std::optional<std::int64_t> points,
              std::optional<std::int64_t> vs_points, OnSuccess onSuccess, OnError onFailure) {
    // Unlike setAbyss, this writes nothing to a client model on success.
    proto::gm_set_arena request;
    if (season) request.season = *season;
    if (points) request.points = *points;
    if (vs_points) request.vs_points = *vs_points;
    Connection::request(request, onSuccess, onFailure);
}

void unionRes(std::optional<std::int64_t> money, std::optional<std::int64_t> res, OnSuccess onSuccess,
              OnError onFailure) {
    // The two amounts are independent. With both absent the request still goes out, with neither
    // field set.
    proto::gm_union_set_money_and_res request;
    if (money) request.money = *money;
    if (res) request.res = *res;
    Connection::request(request, onSuccess, onFailure);
}

void setQuestState(int questID, int state, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_quest_state{.quest_id = questID, .state = state}, onSuccess, onFailure);
}

void dustModify(const proto::gmDust& record, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_dust_modify{record}, onSuccess, onFailure);
}

void dismissNonposHero(OnReply<proto::gm_hero_dismiss_nonpos> onSuccess, OnError onFailure) {
    const auto onAccepted = [=](const auto& reply) {
        // A reply without rewards opens no window, but onSuccess runs and gets the whole reply
        // either way.
        if (!reply.rewards.empty()) ports::openServerRewards(reply.rewards, "返还物品");
        onSuccess(reply);
    };
    Connection::request(proto::gm_hero_dismiss_nonpos{}, onAccepted, onFailure);
}

void removeUnequipedEquip(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_equip_remove_unequiped{}, onSuccess, onFailure);
}

void removeUnequipedCard(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_card_remove_unequiped{}, onSuccess, onFailure);
}

void clearNonexistItem(OnSuccess onSuccess, OnError onFailure) {
    const auto onAccepted = [=](const auto& reply) {
        // onSuccess takes no argument, so the count reaches the developer through this line and
        // not through the callback.
        ports::logError(fmt::format("清理,{},个物品", reply.count));
        onSuccess();
    };
    Connection::request(proto::gm_clear_nonexist_item{}, onAccepted, onFailure);
}

void resetTask(OnSuccess onSuccess, OnError onFailure) {
    const auto onAccepted = [=] {
        // Waits for acceptance and comes before onSuccess, so the caller's code runs after it; a
        // refused request never gets here.
        InfoTaskQuest::snapshotReset();
        onSuccess();
    };
    Connection::request(proto::gm_task_reset{}, onAccepted, onFailure);
}

void resetOrder(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_order_reset{}, onSuccess, onFailure);
}

void dropItemNum(int id, std::int64_t num, OnReply<proto::gm_drop_item> onSuccess, OnError onFailure) {
    Connection::request(proto::gm_drop_item{.id = id, .num = num}, onSuccess, onFailure);
}

void drop(int drop_id, int level, int rare, OnReply<proto::gm_drop> onSuccess, OnError onFailure) {
    Connection::request(proto::gm_drop{.drop_id = drop_id, .level = level, .rare = rare}, onSuccess, onFailure);
}

void dropCheck(int dropID, int num, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_drop_check{.drop_id = dropID, .num = num}, onSuccess, onFailure);
}

void usedrop(int itemID, int num, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_item_usedrop{.item_id = itemID, .num = num}, onSuccess, onFailure);
}

// Takes the same arguments as usedrop but hands the reply back, where usedrop reports only
// success.
void usedropUI(int itemID, int num, OnReply<proto::gm_item_usedrop_ui> onSuccess, OnError onFailure) {
    Connection::request(proto::gm_item_usedrop_ui{.item_id = itemID, .num = num}, onSuccess, onFailure);
}

void gachaInfo(OnReply<proto::gm_gacha_info> onSuccess, OnError onFailure) {
    Connection::request(proto::gm_gacha_info{}, onSuccess, onFailure);
}

void dropTest(std::int64_t loop, std::int64_t mf, std::int64_t equipLevel, OnReply<proto::gm_drop_test> onSuccess,
              OnError onFailure) {
    Connection::request(proto::gm_drop_test{.loop = loop, .mf = mf, .equip_level = equipLevel}, onSuccess, onFailure);
}

void gachaTestClear(std::int64_t gachaID, OnSuccess onDone) {
    // Both outcomes end in onDone and the error text is dropped, so a test chained behind this
    // runs even when the clearing was refused, and the caller cannot tell the two apart.
    Connection::request(
        proto::gm_gacha_test_clear{.gacha_id = gachaID}, [onDone](const auto&) { onDone(); },
        [onDone](const std::string&) { onDone(); });
}

void gachaTest(std::int64_t loop, std::int64_t gachaID, const std::optional<std::vector<std::int64_t>>& weights,
               OnReply<proto::gm_gacha_test> onSuccess, OnError onFailure) {
    proto::gm_gacha_test request{.loop = loop, .gacha_id = gachaID};
    // An empty list still counts as given; only an absent one leaves the field unset. With {70,
    // 25, 5}, quality 1 weighs 70, quality 2 weighs 25 and quality 3 weighs 5.
    if (weights) request.weight_arr = *weights;
    Connection::request(request, onSuccess, onFailure);
}

void getAttrs(OnReply<proto::gm_attrs> onSuccess, OnError onFailure) {
    Connection::request(proto::gm_attrs{}, onSuccess, onFailure);
}

void test(int id, OnReply<proto::gm_test> onSuccess, OnError onFailure) {
    Connection::request(proto::gm_test{.id = id}, onSuccess, onFailure);
}

void rankingAdd(int type, std::int64_t points, std::int64_t user_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::gm_ranking_add{.type = type, .points = points, .user_id = user_id}, onSuccess,
                        onFailure);
}

void setDropLimit(int value, OnSuccess onSuccess, OnError onFailure) {
    const auto onAccepted = [=] {
        // Just 1 turns the flag on; 0, 2 or any other value turns it off. A refused request leaves
        // it as it was.
        DropManager::gmDropLimit = value == 1;
        onSuccess();
    };
    Connection::request(proto::gm_drop_limit{.value = value}, onAccepted, onFailure);
}

void enterDungeon(int layer, int enter_layer, OnReply<proto::gm_dungeon_enter> onSuccess, OnError onFailure) {
    const auto onAccepted = [=](const auto& run) {
        const auto [title, subtitle] = InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
        // Set before leave is called, so the transition has its title from the start.
        Transition::setTitle(title, subtitle);
        // The reply is copied into this callback, which may run after the reply object is gone.
        // The maps are made before onSuccess, which enters the scene and needs them.
        Transition::leave([=] {
            InfoDungeon::makeMaps(run);
            onSuccess(run);
        });
    };
    Connection::request(proto::gm_dungeon_enter{.layer = layer, .enter_layer = enter_layer}, onAccepted, onFailure);
}

}
