/*
 * Plays one arena fight, chat duel or replay, from the entry to the result screen. enterMap stores
 * the request in the static entry and then asks for the scene; init later reads that entry to
 * build the fight, the map and the battle HUD, in this order. A replay then starts at once, while
 * a live fight waits for the choices of the prepare screen. However the fight ends, onBattleOver
 * lets the first call through; a replay goes on to its result, a live fight is reported and the
 * answer opens the result.
 */
#include "view/arena/arena_scene.h"

#include "engine/director.h"
#include "model/arena/info_arena.h"
#include "model/chat/online_chat.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "rules/arena_seal.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/sound.h"
#include "ui/transition.h"
#include "view/arena/frame_arena_battle.h"
#include "view/arena/frame_arena_over.h"
#include "view/arena/frame_arena_prepare.h"
#include "view/hud/links/map_screen_links.h"
#include "world/battle/arena_fight.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/hero_copy.h"

namespace {

constexpr double kCurtainSeconds = 1;
constexpr double kResultDelay = 2;

namespace Kind = InfoArena::ArenaKind;

}

void ArenaScene::enterMap(int type, int seed, int attrLevel, std::vector<proto::arenaTeam> teams,
                          std::string skillRecord) {
    MapScreenLinks::closeMapScreens();
    // The whole entry is replaced before the scene is requested, because init takes the type,
    // seed, teams and map from it. The map comes from the same seed that the fight gets.
    entry = {.type = type,
             .seed = seed,
             .attr_level = attrLevel,
             .teams = std::move(teams),
             .skill_record = std::move(skillRecord),
             .currentMap = InfoArena::getArenaMap(seed)};
    if (const Ref<const MapFile> file = Map::getMapData(entry.currentMap))
        Transition::setTitle(Localization::getSrcText(file->mapData.name));
    MyApp::enterScene("ArenaScene");
}

Ref<ArenaScene> ArenaScene::running() {
    return engine::Director::runningScene().as<ArenaScene>();
}

// Constructor and destructor are defined here because the header just declares ArenaFight, and the
// unique_ptr that owns it needs the full type to delete it.
ArenaScene::ArenaScene() = default;

ArenaScene::~ArenaScene() = default;

bool ArenaScene::isReplay() const {
    return entry.type == Kind::ARENA_REPLAY || entry.type == Kind::CHAT_REPLAY;
}

void ArenaScene::onEnter() {
    MyApp::onSceneEnter(*this, false, kCurtainSeconds);
    init();
}

void ArenaScene::onExit() {
    // Both statics refer to children of this scene, so they are emptied before the app's own exit
    // step.
    MapHud::current = {};
    Map::current = {};
    MyApp::onSceneExit();
}

void ArenaScene::init() {
    fight_ = std::make_unique<ArenaFight>(isReplay(), entry.seed, entry.attr_level, entry.teams, entry.skill_record);
    fight_->begin();
    const auto map = add<Map>();
    map->setGamma(Sound::getGamma());
    Map::current = map;
    map->load(entry.currentMap);
    // The HUD is created further down, so a state change raised while the teams are placed finds
    // no battleUI and is dropped; init calls ready itself once the HUD stands.
    notify::safeRegister(this, Map::kBattleStateChange, [this](bool inBattle) {
        if (!battleUI) return;
        inBattle ? battleUI->ready() : battleUI->out();
    });
    fight_->initTeams(*map);

    std::vector<Ref<HeroBase>> team(fight_->team(1).begin(), fight_->team(1).end());
    std::vector<PetRef> pets;
    if (const PetRef petTeamInfo1 = fight_->fightingPet(1)) pets.push_back(petTeamInfo1);
    FRAME_arena_battle::Exit exit{.isOver = [this] { return isOver_; },
                                  .isReportRefused = [this] { return isReportRefused_; },
                                  .retreat = [this] { recordRetreat(); }};
    // The last callback ends the fight as a timeout, which counts as a loss.
    battleUI = add<FRAME_arena_battle>(team, pets, entry.type, exit, [this] { onBattleOver(false, true); });
    MapHud::current = battleUI;
    battleUI->setControllEnabled(!isReplay());
    battleUI->ready();

    // The ratios are set before either way of starting, so a live fight and a replay with the same
    // attr_level get the same ones. A missing column gives a ratio of 1.
    if (const Row ratios = CsvParser::findCsvData("abyss_base_num", entry.attr_level)) {
        WarMachine::setRatios(ratios.number("arena_dmg_ratio", 1), ratios.number("arena_heal_ratio", 1),
                              ratios.number("arena_shield_ratio", 1));
    }
    if (isReplay()) return startBattle();

    std::vector<HeroRef> heroes;
    for (const Ref<HeroCopy>& hero : fight_->team(1)) heroes.push_back(hero->info);
    // Nothing starts the fight until the choices arrive. They go to the HUD first, then the start
    // is recorded, and startBattle comes last.
    FRAME_arena_prepare::open(heroes, notify::safeFunc(this, [this](const FRAME_arena_prepare::Choices& choices) {
                                  battleUI->startWithSkill(choices);
                                  battleUI->refreshSkillSlots();
                                  fight_->recordStart();
                                  startBattle();
                              }));
}

void ArenaScene::startBattle() {
    WarMachine::logStart();
    fight_->start([this](bool isWin) { onBattleOver(isWin); });
}

void ArenaScene::recordRetreat() {
    if (isOver_ || isReplay()) return;
    fight_->retreat();
}

void ArenaScene::onBattleOver(bool isWin, bool /*isTimeout*/) {
    // The first end counts. If a win comes just before the timeout, isOver_ is already true at the
    // timeout, whose loss is dropped and not reported.
    if (std::exchange(isOver_, true)) return;
    if (WarMachine::on()) WarMachine::over();
    // The fight's result is the scene's to take: the battle no longer holds the map, and its record ends with it.
    WarMachine::unlockMap();
    WarMachine::logStop();
    if (isReplay()) {
        return later([isWin] { FRAME_arena_over_s::open(isWin, [] { InfoDungeon::enterCamp(); }); });
    }
    report(isWin);
}

void ArenaScene::report(bool isWin) {
    const std::string record = fight_->recordText();
    // A refusal is also an answer: with isReportAnswered_ set, a later drop of the line changes
    // nothing.
    const auto refused = notify::safeFunc(this, [this](const std::string&) {
        isReportAnswered_ = true;
        isReportRefused_ = true;
    });
    // A report whose line goes down before its answer hears nothing more, and the player would be held in the fight:
    // it counts as refused, so that the exit leads to the camp, where the over check settles the fight.
    notify::safeRegister(this, Connection::kStateChanged, [this](const std::string& state) {
        if (!isReportAnswered_ && (state == "Closed" || state == "Failed")) isReportRefused_ = true;
    });
    if (entry.type == Kind::CHAT) {
        return OnlineChat::battleOver(isWin, record,
                                      notify::safeFunc(this,
                                                       [this, isWin](const auto&) {
                                                           // From here on a lost line no longer marks the
                                                           // report as refused, even during the two seconds
                                                           // before the result opens.
                                                           isReportAnswered_ = true;
                                                           later([isWin] {
                                                               FRAME_arena_over_s::open(
                                                                   isWin, [] { InfoDungeon::enterCamp(); },
                                                                   FRAME_arena_over_s::OPEN_TYPE::CHAT,
                                                                   {.user_id = OnlineChat::getBattleUserID()});
                                                           });
                                                       }),
                                      refused);
    }
    // Without ladder data the battle index enters the hash as 0, and so does an absent user ID.
    // The hash covers the same record string that is sent, so both calls must be given the
    // identical text.
    const Ref<const proto::arenaInfo> ladder = InfoArena::getData();
    const std::int64_t battleIndex = ladder ? *ladder->battle_index_start : 0;
    const std::string hash = ArenaSeal::battleHash(InfoUser::getID().valueOr(std::int64_t{0}), battleIndex, entry.seed,
                                                   isWin ? 1 : 0, record);
    InfoArena::battleOver(
        isWin, record, hash,
        notify::safeFunc(this,
                         [this, isWin](const proto::arena_battle_over::Reply& reply) {
                             isReportAnswered_ = true;
                             // Rewards and points are copied out of the reply, because the
                             // reference need not outlive this callback and the action runs two
                             // seconds later.
                             later([isWin, rewards = *reply.rewards, points = static_cast<int>(*reply.points)] {
                                 FRAME_arena_over::open(isWin, rewards, points, [] { InfoDungeon::enterCamp(); });
                             });
                         }),
        refused);
}

void ArenaScene::later(Callback<void()> action) {
    runAfter(kResultDelay, std::move(action));
}
