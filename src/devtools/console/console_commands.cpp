/*
 * Turns a line typed in the console into a call of one handler and tells the caller whether it was
 * accepted. cmd splits the text at its first colon, finds the command in a table built on first
 * use, runs the handler and logs the text afterwards if the handler asks for an echo. Handlers
 * flip global cheat flags, start story, map or battle tests, send InfoGM requests or open tool
 * panels, and they answer mostly through log. Server and host answers come through callbacks, so
 * what those callbacks use is captured by copy. Speed, hidden team and display state live in
 * variables here and last between commands.
 */
#include "base/json.h"
#include "devtools/console/console.h"
#include "devtools/emu/emu_scene.h"
#include "devtools/gwar/pop_gwar_test.h"
#include "devtools/panels/pop_attr_test.h"
#include "devtools/panels/pop_drop_test.h"
#include "devtools/panels/pop_envcolor.h"
#include "devtools/panels/pop_gacha_test.h"
#include "devtools/panels/pop_test_hint.h"
#include "devtools/panels/pop_usedrop.h"
#include "devtools/panels/pop_view_spine.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/host.h"
#include "engine/script.h"
#include "engine/texture.h"
#include "model/battle/dmg_count.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_where.h"
#include "model/gm/info_gm.h"
#include "model/item/info_item.h"
#include "model/mission/info_mission.h"
#include "model/modao/info_modao.h"
#include "model/order/info_order.h"
#include "model/paygift/info_paygift.h"
#include "model/sigil/info_sigil.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "runtime/cell.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/json_parser.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "runtime/resources.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/map_hud.h"
#include "view/hud/top_map.h"
#include "view/td/td_scene.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/pop_aside.h"
#include "world/story/pop_dialog.h"
#include "world/unit/avatar.h"
#include "world/unit/combat_unit.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <map>

namespace Console {
namespace {

/// A command line: the command, and everything after its first ":" as the parameter.
struct Line {
    // The whole input, kept unsplit because cmd logs it for handlers that return Echo.
    std::string text;
    std::string command;
    std::string param;

    /// The parameter's values, split at ",".
    std::vector<std::string> values() const { return StringUtil::split(param, ","); }
    // A position past the end gives an empty string, so handlers can ask for an optional value
    // without counting first. The parameter is split again on each call, which is fine for short
    // command lines but not meant for loops.
    std::string value(std::size_t index) const {
        const auto all = values();
        return index < all.size() ? all[index] : std::string();
    }
    // Empty when the value is missing or is not a number, so handlers treat both cases alike: as
    // an error, or as a reason to use a default.
    std::optional<double> number(std::size_t index) const { return toNumber(value(index)); }
};

// Only the first colon separates. "mission:1,3" gives the command "mission" and the parameter
// "1,3"; "aside:a:b" gives "aside" and "a:b". Text without a colon is all command with an empty
// parameter. Spaces are kept on both sides, so "fast " is a different command from "fast".
Line parse(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return {.text = text, .command = text, .param = {}};
    return {.text = text, .command = text.substr(0, colon), .param = text.substr(colon + 1)};
}

/// Whether the command was accepted, and whether it echoes its text.
enum class Result { Rejected, Accepted, Echo };

using Command = std::function<Result(const Line&)>;

constexpr double kFastSpeed = 16;
// The bounds for the seed that testBattle draws for its event.
constexpr int kSeedLeast = 1;
constexpr int kSeedMost = 65535;
// The number of rolls for "drop" and "usedrop" when the line gives none.
constexpr int kDropTimes = 10000;
// Loop ticks from one report of "display" to the next.
constexpr int kDisplayTicks = 301;
constexpr int kRandomDraws = 10;
constexpr double kRandomSeed = 65043;
constexpr double kKilo = 1024;
constexpr double kTenths = 10;
// Must match the number of entries in kTargetAbove in missionTest, which is indexed by the
// checkpoint. Raising this alone would let that index run past the array.
constexpr int kMissionCheckpoints = 3;

const char* state(bool on) {
    return on ? "true" : "false";
}

// Joins the values with commas into one text, so {"fast", "true"} is logged as "fast,true".
void logLine(const std::vector<std::string>& values) {
    log(StringUtil::join(values, ","));
}

// ---- Switches

/// The walking speed of the first use of "fast" or "autodown", which switching "fast" off brings back.
std::optional<double> savedSpeed;

void setSpeed(double speed) {
    // Saved only once. A second call, such as "autodown" after "fast", finds normalSpeed already
    // raised, and saving it then would lose the real walking speed.
    if (!savedSpeed) savedSpeed = Player::normalSpeed;
    Player::normalSpeed = speed;
    // normalSpeed alone does not reach a player who already exists, so the current one is set as
    // well. Without a player only normalSpeed changes.
    if (Player::current) Player::current->speed = speed;
}

bool fast = false;

// Works on the caller's flag by reference and logs the new state, so the line in the log tells
// what is now in force.
Result toggle(bool& field, const std::string& name) {
    field = !field;
    logLine({name, state(field)});
    return Result::Accepted;
}

Result toggleFast() {
    fast = !fast;
    if (fast)
        setSpeed(kFastSpeed);
    else if (savedSpeed)
        setSpeed(*savedSpeed);
    logLine({"fast", state(fast)});
    return Result::Accepted;
}

Result toggleAutodown() {
    global.autodown = !global.autodown;
    // ignore follows autodown in both directions, so this overwrites whatever the "ignore" command
    // had set before.
    global.ignore = global.autodown;
    // Both directions leave the fast speed on. Setting the flag along with the speed keeps them in
    // step, so the next "fast" switches off and restores the saved speed.
    fast = true;
    setSpeed(kFastSpeed);
    if (FRAME_dungeon::instance) FRAME_dungeon::instance->refreshAutoDown();
    logLine({"autodown", state(global.autodown)});
    return Result::Accepted;
}

Result toggleHideui() {
    global.hideui = !global.hideui;
    // The HUD is made transparent rather than removed, and 255 brings it back fully opaque. Either
    // HUD part may be absent in the running scene, hence the checks.
    const double opacity = global.hideui ? 0 : 255;
    if (MapHud::current) MapHud::current->setOpacity(opacity);
    if (FRAME_main_bard::main_bard) FRAME_main_bard::main_bard->setOpacity(opacity);
    // Showing the interface again must not reveal the console's button to someone who never
    // revealed it, so isGM is asked as well.
    setMenuVisible(isGM() && !global.hideui);
    logLine({"hideui", state(global.hideui)});
    return Result::Accepted;
}

bool hideteam = false;

Result toggleHideteam() {
    hideteam = !hideteam;
    // Reaches the units that are in the team at this moment. The shadow is hidden separately
    // because it is an object of its own, and a unit may have none.
    for (const auto& unit : TeamManager::getUnits()) {
        unit->setVisible(!hideteam);
        if (unit->shadow) unit->shadow->setVisible(!hideteam);
    }
    return Result::Accepted;
}

Result toggleView() {
    global.all_view = !global.all_view;
    // The flag flips wherever the command is used, but the map is revealed, and the line logged,
    // only in a dungeon whose frame has a top map. Switching off changes just the flag and logs a
    // line.
    if (!global.all_view) {
        log(getSrcText("全图视野关闭"));
    } else if (InfoDungeon::inDungeon() && FRAME_dungeon::instance && FRAME_dungeon::instance->topMap) {
        FRAME_dungeon::instance->topMap->gmView();
        log(getSrcText("全图视野打开"));
    }
    return Result::Accepted;
}

Result toggleTongji() {
    global.tongji = !global.tongji;
    logLine({getSrcText("战斗统计"), state(global.tongji)});
    // Sent after the flag has changed, so handlers that read global.tongji see the new state.
    notify::dispatch(DmgCount::kSwitched);
    return Result::Accepted;
}

Result toggleWithWords(bool& field, const char* on, const char* off) {
    // Flipped before the words are chosen, so the message describes the new state. The words are
    // passed in untranslated and go through getSrcText at the moment of logging.
    field = !field;
    log(getSrcText(field ? on : off));
    return Result::Accepted;
}

/// Turning one of a pair on turns the other off.
Result togglePair(bool& field, bool& other, const std::string& name) {
    field = !field;
    // With god on, "safe" turns safe on and god off. A second "safe" turns safe off and leaves god
    // off, so both can be off together.
    if (field) other = false;
    logLine({name, state(field)});
    return Result::Accepted;
}

// ---- Story, map and battle tests

Result drama(const Line& line) {
    // The cached sheets are dropped before the drama starts, so that changes made to them since
    // the last read can take effect without a restart.
    CsvParser::clearCache();
    DramaManager::testStart({.name = line.param, .isReset = true});
    consoleClose();
    return Result::Echo;
}

Result enterMap(const Line& line) {
    const std::string& name = line.param;
    // The checks run left to right: an empty name or one that leads out of the folder is refused
    // before it becomes part of a path. "map:camp" then needs content in res/map/camp/data.json. A
    // refusal makes cmd return false.
    const bool exists = !name.empty() && engine::files::staysInside(name) &&
                        !JsonParser::getJsonStr("res/map/" + name + "/data.json", true).empty();
    if (!exists) {
        logLine({"map not exist", name});
        return Result::Rejected;
    }
    DungeonScene::enterMap(DungeonScene::ENTER_TYPE::NEW, name);
    logLine({"map enter", name});
    return Result::Accepted;
}

Result towerDefence(const Line& line) {
    const auto id = line.number(0);
    // The id must be a number and also a row of td_stage, and both failures give the same message.
    // The command still counts as accepted, because the message is its answer.
    if (!id || !CsvParser::findCsvData("td_stage", *id)) {
        log(getSrcText("不存在的塔防ID"));
        return Result::Accepted;
    }
    TdScene::enter(toInteger(*id));
    return Result::Accepted;
}

/// What a test battle changes, put back however it ends: won, lost or left with its scene.
void endTestBattle() {
    // Each step sets a fixed state instead of toggling, so it does not matter if both the win
    // callback and the kOver handler run this for the same battle.
    MapEventManager::clearCustomLevel();
    Monster::noCheckBattle = false;
    if (Player::current) Player::current->setNpcNavDisabled(false);
}

/// Once, at the end of the next battle.
void watchTestBattleEnd() {
    // Static, because the handler has to find its own id after this function has returned. It
    // holds a value only while a handler is registered.
    static std::optional<HandlerId> watch;
    // A second "bt" before the first battle is over replaces the waiting handler. Otherwise two
    // would be registered and the id of the first would be lost.
    if (watch) notify::unregister(WarMachine::kOver, *watch);
    watch = notify::registerHandler(WarMachine::kOver, [](const Payload&) {
        endTestBattle();
        // The exchange empties watch before unregister is called, so the next test does not try to
        // remove a handler that is already gone.
        notify::unregister(WarMachine::kOver, *std::exchange(watch, std::nullopt));
    });
}

Result testBattle(const Line& line) {
    const std::string group = line.value(0);
    const auto level = line.number(1);
    const Row row = CsvParser::findCsvData("monster_create", group);
    // Without a map the event stays empty and ends in the same message as a map that has no
    // "battle_test" event. Both lookups are checked before anything global changes, so a refused
    // test has nothing to undo.
    const MapEventRef event = Map::current ? MapEventManager::getEventByTagOne("battle_test") : MapEventRef();
    if (!row) {
        log(getSrcText("$$$ 不存在战斗配置") + group);
        return Result::Accepted;
    }
    if (!event) {
        log(getSrcText("$$$ 没有事件点"));
        return Result::Accepted;
    }
    const Ref<Tile> center = MapEventManager::getEventCenterTile(MapEventManager::findLinkOne(event, "battle-center"));
    // A new seed for each test, so repeated runs of the same group can differ. The battle's Random
    // below is made from this same seed.
    event->seed = Unseeded::nextInt(kSeedLeast, kSeedMost);
    log(getSrcText("$$$ 创建测试战斗") + group);
    Monster::noCheckBattle = true;
    // "bt:7,30" sets the custom level to 30, and "bt:7" clears a level that an earlier test may
    // have left. It comes before makeMonsterSet so that the level is in place when the monsters
    // are made.
    level ? MapEventManager::setCustomLevel(toInteger(*level)) : MapEventManager::clearCustomLevel();
    // The index is raised with each call, so each test's monsters get a set number of their own.
    // The group is passed as a number when it reads as one, and as text otherwise.
    const auto pack = MapEventManager::makeMonsterSet(
        event, MapEventManager::monsterSetIndex++, false,
        Value::object({{"id", toNumber(group) ? Value(*toNumber(group)) : Value(group)}}));
    const auto random = make<Random>(event->seed);
    if (Player::current) Player::current->setNpcNavDisabled(true);
    // Registered before the battle is prepared, so its end cannot be missed. The win callback
    // below covers only one outcome, while this also restores the settings after the others.
    watchTestBattleEnd();
    Map::current->prepareBattle(
        center, event, {},
        {.id = row.integer("id"), .pack = pack, .random = random, .onBattleWin = [](const Callback<void()>& onSent) {
             // On a win the drops are removed and the settings restored before onSent is called,
             // so whatever continues from there finds the test already cleaned up.
             WarMachine::removeAllDropItems();
             endTestBattle();
             onSent();
         }});
    return Result::Accepted;
}

Result missionTest(const Line& line) {
    // Both clears run before the parameters are checked, so even a refused line drops the cached
    // sheets and the drama's retry state.
    CsvParser::clearCache();
    DramaManager::clearOnRetry();
    const auto id = line.number(0);
    const auto checkpoint = line.number(1);
    if (!id || !checkpoint) {
        log(getSrcText("参数错误"));
        return Result::Accepted;
    }
    const Row row = CsvParser::findCsvData("mission", *id);
    if (!row) {
        log(StringUtil::replaceTag(getSrcText("主线id:{1}不存在"), {{"1", line.value(0)}}));
        return Result::Accepted;
    }
    const int missionID = toInteger(*id);
    const int n = toInteger(*checkpoint);
    // The range test comes first, so the column name is built only for 1 to 3, such as
    // "cpoint2_drama", and the index n - 1 below stays within kTargetAbove. An empty column means
    // that the mission has no such checkpoint.
    if (n < 1 || n > kMissionCheckpoints || row.text(fmt::format("cpoint{}_drama", n)).empty()) {
        logLine({getSrcText("drama不存在:"), line.value(0), line.value(1)});
        return Result::Accepted;
    }
    const int layer = row.integer("abyss_layer");
    static constexpr int kTargetAbove[] = {0, 1, 3};
    // The layer to enter lies 0, 1 or 3 above the mission's abyss_layer. With abyss_layer 10,
    // checkpoint 1 enters layer 10, checkpoint 2 layer 11 and checkpoint 3 layer 13.
    const int target = layer + kTargetAbove[n - 1];
    // Three requests in a chain: abyss progress, then the mission record, then the dungeon entry.
    // Each is sent from the callback of the one before, because entry relies on the progress
    // already set. The dungeon scene opens and the window closes only after the last reply. The
    // automatic pick values and the maximum level are passed on as they are.
    InfoGM::setAbyss(layer, InfoDungeon::getAbyssMaxLevel(), InfoDungeon::autoPickTime(), InfoDungeon::autoPickCurr(),
                     [=] {
                         InfoGM::setMission(InfoMission::getRecordID(missionID, n), 0, [=] {
                             InfoGM::enterDungeon(target, layer, [](const proto::gm_dungeon_enter::Reply&) {
                                 DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
                                 consoleClose();
                             });
                         });
                     });
    return Result::Accepted;
}

/// Refused, with a toast, while a run is active.
Result emu(const Line&) {
    EmuScene::enterForOwnTeam();
    return Result::Accepted;
}

Result refillAll(const Line&) {
    TeamManager::refillAll();
    InfoModao::refill();
    return Result::Echo;
}

// ---- Server requests

/// The id of an item-like command: a number that is a row of the sheet, or the reason to reject it.
std::optional<int> sheetId(const Line& line, std::string_view sheet, const std::string& notFound) {
    const auto id = line.number(0);
    // A missing or unreadable number is rejected without a message; only an id that is absent from
    // the sheet logs notFound. The callers turn either case into Rejected.
    if (!id) return {};
    if (!CsvParser::findCsvData(sheet, *id)) {
        log(notFound);
        return {};
    }
    return toInteger(*id);
}

// Reads the second value: with a default of 1, "item:5" gives 1 and "item:5,20" gives 20. The
// number is passed on without a range check.
std::int64_t countOr(const Line& line, std::int64_t otherwise) {
    const auto count = line.number(1);
    return count ? toInteger64(*count) : otherwise;
}

Result addItem(const Line& line) {
    const auto id = sheetId(line, "item", "err:item not found");
    if (!id) return Result::Rejected;
    const std::int64_t count = countOr(line, 1);
    // setItemNum takes the total, not the increase, so the amount now held is added first. Holding
    // 7 and asking for 20 sends 27, while the log line reports the 20.
    InfoGM::setItemNum(
        *id, InfoItem::getNum(*id) + count, [=] { log(fmt::format("succ:item added {} {}", *id, count)); },
        [] { log("err:item failed"); });
    return Result::Accepted;
}

Result addBagItem(const Line& line) {
    const auto id = sheetId(line, "item", "err:item not found");
    if (!id) return Result::Rejected;
    const std::int64_t count = countOr(line, 1);
    // Unlike addItem, this request takes the increase itself, so the amount already held plays no
    // part.
    InfoGM::addBagItem(
        *id, count, [=] { log(fmt::format("succ:item added {} {}", *id, count)); }, [] { log("err:item failed"); });
    return Result::Accepted;
}

Result addBagCard(const Line& line) {
    const auto id = sheetId(line, "card", "err:card not found");
    if (!id) return Result::Rejected;
    InfoGM::addBagCard(*id, [=] { log(fmt::format("succ:card added {}", *id)); }, [] { log("err:card failed"); });
    return Result::Accepted;
}

Result initItem(const Line&) {
    InfoGM::setInitItem([] { log("succ:init item"); }, [] { log("err:init item"); });
    return Result::Accepted;
}

/// "drop" and "usedrop": a number of rolls on the server, between two lines.
Result rollTest(const Line& line, void (*send)(int, int, OnSuccess, OnError)) {
    // Without a readable id nothing is sent or logged, yet the command counts as accepted.
    const auto id = line.number(0);
    if (!id) return Result::Accepted;
    const auto times = line.number(1);
    log(getSrcText("测试开始"));
    // The closing line is written by the success callback. The error callback is empty, so a
    // failed request leaves the opening line without its partner.
    send(toInteger(*id), times ? toInteger(*times) : kDropTimes, [] { log(getSrcText("测试结束")); }, {});
    return Result::Accepted;
}

Result dropLimit(const Line&) {
    // Asks the server for the opposite of the present limit. The flag is only read here, and the
    // message waits for success, so the log does not announce a change that did not happen.
    if (DropManager::gmDropLimit)
        InfoGM::setDropLimit(0, [] { log(getSrcText("撤销全局掉落限制")); });
    else
        InfoGM::setDropLimit(1, [] { log(getSrcText("全局掉落限制")); });
    return Result::Accepted;
}

/// The new marks go at once, without waiting for the reply.
Result resetOrder(const Line&) {
    InfoGM::resetOrder();
    InfoPaygift::clearNew();
    InfoOrder::clearNewgiftNew();
    return Result::Accepted;
}

Result gachaInfo(const Line&) {
    InfoGM::gachaInfo([](const proto::gm_gacha_info::Reply& reply) {
        // Several rows of the sheet can share a group. The set lets the first one through and
        // skips the rest, so each group gets one line, in the order of the sheet.
        std::set<std::string> seen;
        for (const Row& row : CsvParser::getCsvList("gacha")) {
            const std::string group = row.text("group");
            if (!seen.insert(group).second) continue;
            // A group that the reply does not mention keeps these zeros and is still listed.
            std::int64_t hide = 0;
            std::int64_t score = 0;
            for (const proto::gmScoreGroup& entry : reply.score_group) {
                // The reply's group is formatted as text because the sheet's group is read as
                // text. If several entries match, the last one counts.
                if (fmt::format("{}", *entry.group) != group) continue;
                hide = entry.hide_count;
                score = entry.score;
            }
            logLine({getSrcText("抽卡组：") + group, getSrcText("暗保计数：") + std::to_string(hide),
                     getSrcText("明保分数：") + std::to_string(score)});
        }
    });
    return Result::Accepted;
}

Result gmTest(const Line& line) {
    const auto id = line.number(0);
    InfoGM::test(
        id ? toInteger(*id) : 0, [](const proto::gm_test::Reply& reply) { logLine({"gmtest result:", reply.result}); },
        [](const std::string& code) { logLine({"gmtest fail:", code}); });
    return Result::Accepted;
}

Result ranking(const Line& line) {
    const auto type = line.number(0);
    const auto points = line.number(1);
    const auto user = line.number(2);
    // Each missing value is sent as 0, so "ranking:2,500" sends type 2, 500 points and user 0.
    InfoGM::rankingAdd(type ? toInteger(*type) : 0, points ? toInteger64(*points) : 0, user ? toInteger64(*user) : 0,
                       [] { log("ranking ok"); });
    return Result::Accepted;
}

Result gateList(const Line&) {
    InfoUser::gateList([](const proto::user_gate_list::Reply& reply) {
        for (const proto::gateInfo& gate : reply.gate_list)
            logLine({getSrcText("网关: ") + *gate.name, getSrcText("人数: ") + std::to_string(*gate.player_num)});
    });
    return Result::Accepted;
}

/// A request whose label is logged when it is sent.
Result sendAndLog(void (*send)(OnSuccess, OnError), const char* label) {
    send({}, {});
    log(getSrcText(label));
    return Result::Accepted;
}

// ---- Panels

Result openPanel(const Callback<void()>& open) {
    // The panel opens before the window closes, and the command is accepted whatever the panel
    // does.
    open();
    consoleClose();
    return Result::Accepted;
}

Result envColor(const Line&) {
    // The panel needs a map to work on, so without one the window stays open and shows the reason.
    if (!Map::current) {
        log("envcolor control need map");
        return Result::Accepted;
    }
    return openPanel(POP_envcolor::switchOpen);
}

// ---- Information

void logVersion() {
    logLine({getSrcText("版本"), Resources::version, getSrcText("包内版本"), Resources::inpackVersion});
}

Result info(const Line&) {
    logVersion();
    // iOS counts as 64-bit without asking is64; other platforms are asked.
    logLine({getSrcText("64位"), getSrcText(engine::platform() == engine::Platform::Ios || is64() ? "是" : "否")});
    logLine({getSrcText("游戏语言"), Localization::getLang()});
    logLine({getSrcText("系统语言"), CONFIG.lang_sys});
    logLine({getSrcText("系统国家地图"), CONFIG.country_sys});
    logLine({getSrcText("设备代码"), CONFIG.device});
    logLine({getSrcText("系统版本"), CONFIG.os});
    logLine({"ta_device_id", CONFIG.ta_device_id});
    logLine({"ta_distinct_id", CONFIG.ta_distinct_id});
    logLine({"appsflyer_id", CONFIG.appsflyer_id});
    return Result::Accepted;
}

/// A value of the host's answer, or of the storage, as it reads.
std::string shownValue(const Value& value) {
    // Text is returned as it is, since encoding it would add quotes. Null reads as empty, and
    // numbers, flags, lists and objects are written as JSON.
    if (value.isText()) return value.text();
    if (value.isNull()) return "";
    return Json::encode(value);
}

void logRecord(const std::string& heading, const Value& record) {
    log(heading);
    // The heading is already in the log by now, so an answer that is no object still shows that
    // the host replied.
    if (!record.isObject()) return;
    for (const auto& [key, value] : record.members()) logLine({key, shownValue(value)});
}

Result lang(const Line&) {
    // The host answers through a callback, so its lines may appear after the ones logged directly
    // below.
    HostBridge::call("GetLang", {}, [](const Value& record) { logRecord("---- GetLang", record); });
    logLine({"getSysLang", Localization::getSysLang()});
    logLine({"getLang", Localization::getLang()});
    logLine({"Cookie", shownValue(Cookie::get("current_language"))});
    logLine({"STD_LANG_READY", shownValue(Cookie::get("STD_LANG_READY"))});
    return Result::Accepted;
}

std::string sizeText(engine::Size size) {
    return fmt::format("{}x{}", size.width, size.height);
}

/// The frame loop that "display" runs, while it does.
class DisplayReport {
public:
    bool toggle() {
        // The id is present only while the loop runs, so it serves both as the on/off state and as
        // the handle to stop with.
        if (looper_) {
            Looper::stopLoop(*looper_);
            looper_.reset();
            return false;
        }
        // Starting again from 0 makes the first tick report at once instead of after a wait.
        ticks_ = 0;
        looper_ = Looper::startLoop(this, [this](const Tick&) { tick(); });
        return true;
    }

private:
    void tick() {
        // The count is tested before it is raised, so reports come at ticks 0, 301, 602 and so on;
        // the other ticks only count.
        if (ticks_++ % kDisplayTicks != 0) return;
        HostBridge::call("GetSize", {}, [](const Value& record) {
            logRecord("---- GetSize", record);
            logLine({"display", fmt::format("{}", engine::Director::kDesignSize.width),
                     fmt::format("{}", engine::Director::kDesignSize.height)});
            logLine({"window", sizeText(engine::Director::screenSize())});
            logLine({"visible", sizeText(engine::Director::viewSize())});
            logLine({"frame", sizeText(engine::Director::screenSize())});
        });
    }

    std::optional<LoopId> looper_;
    int ticks_ = 0;
};

// Lives as long as the program, which the loop needs because its callback holds a pointer to this
// object.
DisplayReport display;

Result toggleDisplay(const Line&) {
    log(display.toggle() ? "display on" : "display off");
    return Result::Accepted;
}

Result memory(const Line&) {
    // Logs the last line but one of the summary, or the first when there is only one. The size is
    // checked because the index would wrap around on a shorter list.
    const auto lines = StringUtil::split(engine::TextureCache::summary(), "\n");
    if (lines.size() >= 2)
        log(lines[lines.size() - 2]);
    else if (!lines.empty())
        log(lines.front());
    const double kilobytes = static_cast<double>(engine::script::memoryInUse()) / kKilo;
    // The megabytes are taken up to their next tenth, so that a small use never reads as none.
    const double megabytes = std::ceil(kilobytes / kKilo * kTenths) / kTenths;
    // 1500 KB is about 1.465 MB, which is taken up to 1.5 and shown as "1500.00 KB (1.50 MB)".
    log(fmt::format("script memory: {:0.2f} KB ({:0.2f} MB)", kilobytes, megabytes));
    return Result::Accepted;
}

Result randomTest(const Line&) {
    const auto draws = [](Random& random) {
        std::vector<double> values;
        for (int i = 0; i < kRandomDraws; ++i) {
            values.push_back(random.next(true));
            Log::debug("{} {}", values.back(), random.state());
        }
        return values;
    };
    Random first(kRandomSeed);
    Random second(kRandomSeed);
    // Two generators with one seed must give the same ten values, so the doubles are compared
    // exactly. Each list has its own generator, so the order in which the two sides are evaluated
    // cannot change the result. The outcome goes to the debug log, not to the console.
    const bool same = draws(first) == draws(second);
    Log::debug("{}", same ? "===========" : "！！！！！！");
    return Result::Accepted;
}

Result unionInfo(const Line&) {
    InfoUnion::showInfo();
    return Result::Accepted;
}

Result openUrl(const Line& line) {
    // The parameter is passed whole, so further colons and commas in the address are kept.
    HostBridge::call("OpenURL", line.param);
    return Result::Accepted;
}

Result help(const Line&) {
    showHelp();
    return Result::Accepted;
}

using Commands = std::map<std::string, Command, std::less<>>;

/// Client-side switches.
void addSwitches(Commands& all) {
    // Each flag appears in two entries with the roles swapped, so whichever command is used clears
    // the other flag. A new pair needs both entries.
    all["super"] = [](const Line&) { return togglePair(CombatUnit::cheats.super, global.weak, "super"); };
    all["weak"] = [](const Line&) { return togglePair(global.weak, CombatUnit::cheats.super, "weak"); };
    all["safe"] = [](const Line&) { return togglePair(CombatUnit::cheats.safe, CombatUnit::cheats.god, "safe"); };
    all["god"] = [](const Line&) { return togglePair(CombatUnit::cheats.god, CombatUnit::cheats.safe, "god"); };
    all["ignore"] = [](const Line&) { return toggle(global.ignore, "ignore"); };
    all["dummy"] = [](const Line&) { return toggle(global.dummy, "dummy"); };
    all["fast"] = [](const Line&) { return toggleFast(); };
    all["freemove"] = [](const Line&) { return toggle(global.freemove, "freemove"); };
    all["autodown"] = [](const Line&) { return toggleAutodown(); };
    all["hideui"] = [](const Line&) { return toggleHideui(); };
    all["hideteam"] = [](const Line&) { return toggleHideteam(); };
    all["view"] = [](const Line&) { return toggleView(); };
    all["tongji"] = [](const Line&) { return toggleTongji(); };
    all["shuxing"] = [](const Line&) { return toggle(global.shuxing, "shuxing"); };
    all["quick"] = [](const Line&) { return toggleWithWords(global.quick, "快速测试打开", "快速测试关闭"); };
    all["tutou"] = [](const Line&) { return toggleWithWords(tutouCheck, "秃头检测开", "秃头检测关"); };
}

/// Story, map and battle tests.
void addTests(Commands& all) {
    all["drama"] = drama;
    all["dialog"] = [](const Line& line) {
        POP_dialog::open(line.param);
        return Result::Echo;
    };
    all["aside"] = [](const Line& line) {
        POP_aside::open(line.param);
        return Result::Echo;
    };
    all["hint"] = [](const Line& line) {
        HintManager::open(line.param);
        return Result::Echo;
    };
    all["ubb"] = [](const Line& line) {
        POP_msg::open(line.param, {.noLocal = true});
        return Result::Accepted;
    };
    all["map"] = enterMap;
    all["td"] = towerDefence;
    all["bt"] = testBattle;
    all["mission"] = missionTest;
    all["emu"] = emu;
    all["full"] = refillAll;
}

/// Requests to the server.
void addRequests(Commands& all) {
    all["item"] = addItem;
    all["bagitem"] = addBagItem;
    all["bagcard"] = addBagCard;
    all["init_item"] = initItem;
    all["drop"] = [](const Line& line) { return rollTest(line, InfoGM::dropCheck); };
    all["usedrop"] = [](const Line& line) { return rollTest(line, InfoGM::usedrop); };
    all["droplimit"] = dropLimit;
    all["resetorder"] = resetOrder;
    all["task_reset"] = [](const Line&) { return sendAndLog(InfoGM::resetTask, "重置任务"); };
    all["remove_equip"] = [](const Line&) { return sendAndLog(InfoGM::removeUnequipedEquip, "装备删除"); };
    all["remove_hero"] = [](const Line&) {
        InfoGM::dismissNonposHero();
        log(getSrcText("佣兵删除"));
        return Result::Accepted;
    };
    all["remove_card"] = [](const Line&) { return sendAndLog(InfoGM::removeUnequipedCard, "卡片删除"); };
    all["clear_non_item"] = [](const Line&) { return sendAndLog(InfoGM::clearNonexistItem, "物品清理"); };
    all["sigil_off"] = [](const Line&) {
        InfoSigil::autoOff();
        log(getSrcText("卸下星级不够的魔纹"));
        return Result::Accepted;
    };
    all["gachainfo"] = gachaInfo;
    all["gmtest"] = gmTest;
    all["ranking"] = ranking;
    all["gatelist"] = gateList;
}

/// The panels of the other tools.
void addPanels(Commands& all) {
    all["envcolor"] = envColor;
    all["testhint"] = [](const Line&) { return openPanel([] { POP_test_hint::switchOpen("hint"); }); };
    all["testdialog"] = [](const Line&) { return openPanel([] { POP_test_hint::switchOpen("dialog"); }); };
    all["testguide"] = [](const Line&) { return openPanel([] { POP_test_hint::switchOpen("guide"); }); };
    all["real_usedrop"] = [](const Line&) { return openPanel(POP_usedrop::open); };
    all["view_spine"] = [](const Line&) { return openPanel(POP_view_spine::open); };
    all["attrtest"] = [](const Line&) { return openPanel([] { POP_attr_test::open(); }); };
    all["droptest"] = [](const Line&) { return openPanel([] { POP_drop_test::open(); }); };
    all["gachatest"] = [](const Line&) { return openPanel([] { POP_gacha_test::open(); }); };
    all["gwartest"] = [](const Line&) { return openPanel(POP_gwar_test::open); };
    all["gwarpve"] = [](const Line&) { return openPanel(POP_gwar_pve_test::open); };
}

/// Build and device.
void addInformation(Commands& all) {
    all["version"] = [](const Line&) {
        logVersion();
        return Result::Accepted;
    };
    all["info"] = info;
    all["lang"] = lang;
    all["display"] = toggleDisplay;
    all["mem"] = memory;
    all["rantest"] = randomTest;
    all["union"] = unionInfo;
    all["openurl"] = openUrl;
    all["help"] = help;
}

const Commands& commands() {
    // Built once, on the first lookup, so it does not depend on the start-up order of other
    // globals. A name assigned twice would keep the later handler without notice.
    static const Commands table = [] {
        Commands all;
        addSwitches(all);
        addTests(all);
        addRequests(all);
        addPanels(all);
        addInformation(all);
        return all;
    }();
    return table;
}

constexpr const char* kSeparator = "--------------------------------------------------------------------------------";

/// Spaced as they are written.
constexpr const char* kHelpLines[] = {
    kSeparator,
    "quick   快速测试（抽卡界面等）",
    "emu   当前队伍平衡工具",
    "view_spine   spine查看器",
    "real_usedrop   物品usedrop真实测试",
    "gwarpve     公会PVE测试",
    "gwartest     快速公会战测试",
    "drop     drop表万测机 参数1：drop表id，参数2(缺省10000)：次数",
    "usedrop   物品usedrop万测机 参数1：物品id，参数2(缺省10000)：次数",
    "init_item   获得测试账号初始物品",
    "resetorder   重置各种购买，每日奖励，月周卡奖励",
    "droplimit   测试全局掉落限制",
    "mission   测试主线,参数1：mission表id,参数2：1,2,3段, 例如 mission:1,3",
    "view   全图视野",
    "info   显示基本信息",
    "gachainfo   抽卡信息",
    "gachatest   抽卡万测机",
    "droptest   掉落万测机",
    "attrtest   属性万测机",
    "full   满血满蓝（仅客户端）",
    "bt:xxx   测试战斗",
    "td:xxx   测试塔防",
    "shuxing   战斗属性",
    "tongji   战斗统计",
    "task_reset   重置任务",
    "clear_non_item   清理不存在的道具",
    "remove_hero   删除所有未上阵和派遣的佣兵",
    "remove_equip   删除所有未装备的装备",
    "remove_card   删除所有未装备的卡片",
    "bagitem   掉落物品进背包",
    "super   秒杀",
    "weak   被秒杀",
    "safe   所有单位不会扣血",
    "god    我方不会扣血",
    "ignore   不触发怪物",
    "fast   快速移动",
    "hideui   隐藏界面",
    "hideteam   隐藏队伍",
    "envcolor   环境颜色",
    "hint   开启hint",
    "aside   开启aside",
    "dialog   开启dialog",
    "map   强跳地图 map:camp",
    kSeparator,
};

}

bool cmd(const std::string& text) {
    const Line line = parse(text);
    // The match is exact, including case and spaces. Empty text finds nothing and returns false.
    const auto found = commands().find(line.command);
    if (found == commands().end()) return false;
    const Result result = found->second(line);
    // The echo comes after the handler has run, so it follows any lines the handler logged itself.
    // For "drama" the window has already been closed by then.
    if (result == Result::Echo) log(line.text);
    // False therefore covers both an unknown command and one whose handler refused its parameter,
    // such as "map" with a name that does not exist.
    return result != Result::Rejected;
}

/// A line is a command, its spaces and what it does, which is said in the player's language.
void showHelp() {
    // The help lines are kept apart from the command table, so a new command appears here only
    // once a line is added for it.
    for (const std::string line : kHelpLines) {
        // In "quick   快速测试…" the first space is at 5 and the words start at 8, so the first eight
        // characters stay as written and only the rest is translated. A separator has no space, so
        // both searches find nothing and it is logged unchanged.
        const std::size_t gap = line.find(' ');
        const std::size_t said = line.find_first_not_of(' ', gap);
        log(said == std::string::npos ? line : line.substr(0, said) + getSrcText(line.substr(said)));
    }
}

}
