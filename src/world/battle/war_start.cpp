/*
 * Starts a battle, on the map or in the arena, and lets a hero speak after some battles. start()
 * first sets up the frame loop and the party, then fills the shared state, and only then announces
 * the battle; guides, ambush buffs, replaced events and pets follow because they act on a running
 * battle. The spoken lines have their own countdown, which lasts across battles until forgetLines.
 */
#include "base/callback.h"
#include "model/battle/dmg_count.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/mission/info_mission.h"
#include "model/modao/info_modao.h"
#include "model/online/online_camp.h"
#include "model/pet/info_pet.h"
#include "model/story/lines_manager.h"
#include "model/user/info_user.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "runtime/sheet_util.h"
#include "world/battle/battle_mode.h"
#include "world/battle/modao.h"
#include "world/battle/proxy_casters.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_internal.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"
#include "world/unit/online_players.h"
#include "world/unit/team_manager.h"

namespace WarMachine {
namespace {

constexpr int kOnlineStageRoom = 2;

// The free tutorials of a battle.
constexpr int kBattleGuide = 1;
constexpr int kAutoSkillGuide = 13;
constexpr int kSupportSkillGuide = 37;
constexpr double kManaForGuide = 200;

constexpr double kAfterBattleLineDelay = 150;

// Empty until the first battle ends or after forgetLines; a number is then drawn.
std::optional<int> battlesToNextLine;
// Passed to the choice of the next line, and updated only when a line is found.
int lastLineID = 0;

// Puts a player standing outside the battle area on its nearest walkable tile. Without an area, or
// with no walkable tile in it, the player stays put.
void moveIntoArea(Player& player) {
    const TileSet* area = getAreaTileMap();
    if (!area || !player.tile || checkAreaTileMap(player.tile)) return;
    Ref<Tile> nearest;
    int least = 0;
    for (const Ref<Tile>& tile : *area) {
        const int dx = tile->x - player.tile->x;
        const int dy = tile->y - player.tile->y;
        // Squares suffice for comparing distances: 3 across and 4 down gives 25. On a tie the tile
        // met first wins.
        const int squared = dx * dx + dy * dy;
        // The first walkable tile is taken whatever its distance, as least means nothing until
        // nearest is set. Comparing before getWalkable saves that test for tiles too far away.
        if ((nearest && squared >= least) || !tile->getWalkable(0, &player, true)) continue;
        nearest = tile;
        least = squared;
    }
    if (!nearest) return;
    const MapPoint at = player.map->tileToMap(nearest);
    player.draw(at.x, at.y, true);
    player.retile();
}

void readyParty() {
    const Ref<Player> player = Player::current.lock();
    if (!player) return;
    for (const Ref<Hero>& member : player->getTrainUnits()) {
        // battle_speed is a percentage: a speed of 4 with 25 becomes 5, and -100 or lower gives 0,
        // never a negative speed.
        member->speed = std::max(0.0, member->data.number("speed") * (1 + member->attrs["battle_speed"] / 100));
        member->stop();
    }
    moveIntoArea(*player);
}

bool isGuideDue(int id) {
    return InfoGuide::getFreeRecord(id) == 0;
}

void offerSupportSkillGuide() {
    if (isGuideDue(kSupportSkillGuide) && InfoModao::getMp().current >= kManaForGuide) {
        InfoGuide::triggerFree(kSupportSkillGuide);
    }
}

/// The casters of the support skills as the battle starts, runes included once they have been used.
void checkSupportCasters() {
    if (!Modao::current) return;
    for (const auto& [id, pack] : Modao::current->getSkills()) {
        if (const auto caster = pack->caster.as<SupportCaster>()) addCheckSum(*caster);
    }
}

// Starts at most one guide directly. The support skill guide waits for the auto skill guide,
// either as its callback or in a later battle; while the latter is due but auto skills are off,
// neither is offered.
void offerGuides() {
    if (InfoGuide::isFin()) return;
    if (isGuideDue(kBattleGuide)) {
        InfoGuide::triggerFree(kBattleGuide);
    } else if (!isGuideDue(kAutoSkillGuide)) {
        offerSupportSkillGuide();
    } else if (SkillManager::autoEnabled()) {
        InfoGuide::triggerFree(kAutoSkillGuide, false, offerSupportSkillGuide);
    }
}

void ambushEnemies() {
    if (InfoDungeon::getSneakPoint() <= 0) return;
    const auto sneak = InfoDungeon::getSneakBuff();
    if (sneak.id == 0) return;
    // Iterates over a copy, as adding a buff may alter the camp's list.
    for (const Ref<CombatUnit>& enemy : Units(getUnitsByCamp(kEnemyCamp)))
        enemy->addBuff(sneak.id, {.time = sneak.time});
}

void sayLine(Hero& speaker) {
    const RunPlan::Rows rows = InfoDungeon::getDungeonCSV();
    if (!rows.run) return;
    std::string mapType;
    if (InfoDungeon::getType() == RunType::ABYSS) {
        mapType = rows.run.text("map_type");
    } else if (rows.map) {
        mapType = rows.map.text("dungeon");
    }
    const auto line =
        LinesManager::getAfterBattle(speaker.data.integer("class"), mapType, InfoDungeon::getLevel(), lastLineID);
    if (!line.row) return;
    lastLineID = line.row.id();
    speaker.say(line.row.text("text"), line.time);
}

int drawBattlesToNextLine() {
    return SheetUtil::getInteger(MiscConfig::afterBattleTalkInterval);
}

}

bool internal::inOnlineStageRoom() {
    return OnlineCamp::inRoom() == kOnlineStageRoom;
}

// Counts battles down to the next line. If 3 is drawn, two battles pass in silence and the third
// speaks; a draw of 1 or less speaks at once. A new number is drawn even if no speaker was found.
void internal::sayAfterBattle() {
    if (!battlesToNextLine) battlesToNextLine = drawBattlesToNextLine();
    if (--*battlesToNextLine > 0) return;
    if (const Ref<Hero> speaker = TeamManager::getRandomUnit()) {
        Looper::setTimeout([speaker] { sayLine(*speaker); }, kAfterBattleLineDelay, speaker.get());
    }
    battlesToNextLine = drawBattlesToNextLine();
}

void forgetLines() {
    battlesToNextLine.reset();
    lastLineID = 0;
}

// Expects the battle's units and events to be in place already, since the ambush and the replaced
// drops go to enemies present now.
void start(const BattleParams& params, bool inArena) {
    const BattleMode& mode = inArena ? ArenaBattle::kMode : MapBattle::kMode;
    if (DEV_MODE) internal::startBenchmark();
    DmgCount::reset();
    if (global.tongji) ports::startDamageCount();
    if (mode.takesMapSteps) InfoPet::onBattleStart();
    MapFrameManager::setMode(FrameLooper::MODE::STEP);
    MapFrameManager::startLoop(&internal::state(), &update);
    // Only a map battle with a listed event is announced to the online room.
    if (mode.takesMapSteps && internal::inOnlineStageRoom() && getEventData()) {
        OnlineCamp::battleStart(getEventData()->index);
        OnlineCamp::jumpIntoBattle(getEventData()->index);
    }
    readyParty();

    internal::State& state = internal::state();
    state.mapLocked = true;
    state.on = true;
    state.event_on = true;
    state.mode = &mode;
    state.createParams = params;
    const internal::WinRule rule = internal::winRuleOf(params);
    state.winType = rule.type;
    state.winParam = rule.param;
    if (state.winType == WinType::kSurvive) notify::dispatch(WarMachine::kTimeCountStart);
    // Sent once the state is complete, so listeners can read the mode and win rule.
    notify::dispatch(WarMachine::kStart);

    if (mode.takesMapSteps) {
        offerGuides();
        ambushEnemies();
        if (InfoMission::isDramaBattle) internal::applyReplacedBattle();
    }
    // Runs for every battle, so an unused replacement cannot leak into a later one.
    internal::forgetReplacedBattle();
    if (InfoUser::getID().has()) InfoModao::refreshModaoData();
    checkSupportCasters();
    // Pets enter last, so kActivePet reaches listeners after kStart.
    internal::activateReadyPets();
}

}
