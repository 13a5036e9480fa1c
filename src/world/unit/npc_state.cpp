// Whether a map object is there and can be used, and how it shows that it has been.
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/festival/info_festival.h"
#include "model/furnace/info_furnace.h"
#include "model/gather/info_gather.h"
#include "model/guide/info_guide.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/task/info_task_quest.h"
#include "model/user/info_function.h"
#include "runtime/game_config.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/unit/npc.h"

namespace {

using Chance = Npc::CHANCE_TYPE;

constexpr int kArtifactFeature = 10700;

/// The `fin` at which a chance event is over.
int finishLevel(int chanceType) {
    // A gladiator counts on past its last fight, since the prize comes after it: with a
    // gladiator_max of 5 it is over at 11. The two chests need 2, and other types 1.
    if (chanceType == Chance::GLADIATOR) return 2 * GameConfig::gladiator_max + 1;
    return chanceType == Chance::TRAPPED_CHEST || chanceType == Chance::GUARDED_CHEST ? 2 : 1;
}

/// Absent in a run without a mine.
std::optional<bool> isMineTaken() {
    const Row run = InfoDungeon::getDungeonCSV().run;
    if (!run || !run.isSet("mine_index")) return {};
    return InfoFurnace::getMineRecord(run.integer("mine_index")) > 0;
}

bool isSwitchedOn(std::string_view parameter) {
    return InfoParams::getValue(parameter) == 1;
}

}

int Npc::eventFin() const {
    // An object without an event reads as 0, the same as one that has not been used.
    return eventData ? InfoDungeon::getEventInfo(eventData->index)->fin : 0;
}

bool Npc::isVisible() const {
    switch (npcType) {
    case TYPE::GATHER:
    case TYPE::CHANCE:
    // A used object vanishes only if its row says so with disappear 1; otherwise it stays and
    // refreshOpened shows it used up.
    case TYPE::SHRINE: return data.integer("disappear") != 1 || isInteractive();
    case TYPE::HERO_TEMPLETE: return eventFin() != 1;
    case TYPE::NPC: return isCharacterVisible();
    default: return true;
    }
}

bool Npc::isCharacterVisible() const {
    if (data.isSet("func_open") && !InfoFunction::checkFuncOpen(data.integer("func_open"))) return false;
    if (buildingTag == InfoBuilding::TAG::SIGIL) return isSwitchedOn("sigil");
    if (buildingTag == InfoBuilding::TAG::ARTIFACT) {
        return isSwitchedOn("artifact") && InfoFunction::checkFuncOpen(kArtifactFeature);
    }
    return true;
}

// In an event set the whole set answers as its chosen member does, and without a choice each
// member answers for its own kind. Nothing can be used while the war machine is on.
bool Npc::isInteractive() const {
    if (WarMachine::on()) return false;
    if (const std::optional<int> chosen = chosenMember();
        chosen && *chosen >= 1 && *chosen <= std::ssize(eventsetArr)) {
        // set_index counts from 1, so a choice of 2 is eventsetArr[1]. Where the chosen one has
        // gone, this object answers for itself; the test against this keeps the chosen one from
        // asking itself without end.
        if (const auto member = eventsetArr[*chosen - 1].lock(); member && member != this)
            return member->isInteractive();
    }
    switch (npcType) {
    case TYPE::GATHER:
        // A global gathering place has a second record: it is also spent once InfoGather has
        // marked its id, whatever the event's fin.
        return eventData && eventFin() != 1 && !(data.integer("is_global") == 1 && InfoGather::isMarked(data.id()));
    case TYPE::SHRINE: return eventData && eventFin() != 1;
    case TYPE::RELIC: return !getRelicLock && data.integer("auto_pick") != 1;
    case TYPE::NPC: return isCharacterInteractive();
    case TYPE::CHANCE: return eventData && isChanceInteractive();
    case TYPE::MOONCARD_CHEST: return InfoOrder::moonToday();
    case TYPE::DEVICE: return data.isSet("building");
    default: return true;
    }
}

bool Npc::isCharacterInteractive() const {
    if (data.isSet("building")) {
        const int building = data.integer("building");
        // A building with no data for level 0 counts as usable at once; one that has such data
        // must be above level 0.
        if (!InfoBuilding::getBuildingData(building, 0) || InfoBuilding::getBuildingLevel(building).effective > 0) {
            return true;
        }
    }
    if (data.isSet("building0")) {
        const auto level = InfoBuilding::getBuildingLevel(data.integer("building0"));
        // building0 is the reverse: the character can be used while that building is still at
        // level 0.
        if (level && level.effective == 0) return true;
    }
    return hasTaskOrFestival();
}

bool Npc::hasTaskOrFestival() const {
    return InfoTaskQuest::getDataForNPC(data.id()) || InfoFestival::getDataForNPC(data.id());
}

bool Npc::isChanceInteractive() const {
    const int chanceType = data.integer("type");
    // This comes before the test of fin, so an endless event stays usable whatever its count.
    if (chanceType == Chance::ENDLESS) return true;
    if (eventFin() >= finishLevel(chanceType)) return false;
    // In a run without a mine isMineTaken is empty, which equals neither false nor true: the mine
    // is then neither usable here nor done in isChanceDone.
    if (chanceType == Chance::MINE) return isMineTaken() == false;
    return chanceType != Chance::GUIDE_PET || InfoGuide::getGuidePetState() == 0;
}

bool Npc::isChanceDone() const {
    const int chanceType = data.integer("type");
    return chanceType == Chance::MINE ? isMineTaken() == true : eventFin() == finishLevel(chanceType);
}

/// Absent outside an event set, and until one of it has been used.
std::optional<int> Npc::chosenMember() const {
    if (eventsetArr.empty() || !eventData) return {};
    return InfoDungeon::getEventInfo(eventData->index)->set_index;
}

bool Npc::checkEventsetIndex() const {
    const std::optional<int> chosen = chosenMember();
    // True as long as nothing of the set has been chosen; after that only for the chosen member,
    // so the others show as used up.
    return !chosen || chosen == eventsetIndex;
}

void Npc::refreshEventset() {
    for (const auto& link : eventsetArr) {
        // The object itself is left out, since its caller has already refreshed it and another
        // refresh could cut its opening short.
        if (const auto member = link.lock(); member && member != this) member->refreshOpened();
    }
}

void Npc::refreshOpened(bool animated) {
    // A refresh can come late, from a reply or another member of the set, when this object is
    // already gone.
    if (isCleanedUp()) return;
    const bool isThere = isVisible();
    // Hiding comes first and ends the refresh, so a hidden object keeps its last pose. When it is
    // there again, the switch below brings the pose up to date.
    setHidden("npc-visible", !isThere);
    if (!isThere) return;

    switch (npcType) {
    case TYPE::GATHER:
    case TYPE::SHRINE: return showUsedUp(!isInteractive() || !checkEventsetIndex(), animated);
    case TYPE::MOONCARD_CHEST: return showUsedUp(!InfoOrder::moonToday(), animated);
    case TYPE::DOOR: return refreshDoor(animated);
    case TYPE::CHANCE: return refreshChance(animated);
    default: return;
    }
}

void Npc::refreshChance(bool animated) {
    // The gladiator has poses of its own for each stage, but only while the set has not chosen
    // another member; then it is shown used up like any other chance.
    if (checkEventsetIndex() && isGladiator()) return refreshGladiator();
    const bool isDone = !checkEventsetIndex() || isChanceDone();
    // runeItem is emptied as it is removed, so later refreshes do not remove it twice.
    if (isDone && runeItem) std::exchange(runeItem, nullptr)->removeFromParent();
    showUsedUp(isDone, animated);
}

void Npc::showUsedUp(bool isUsedUp, bool animated) {
    if (!isUsedUp) return setAction("idle");
    if (animated) castRowEffect("open_effect");
    // The unanimated call goes straight to the opened pose, as for an object that was used before
    // the map was shown.
    playChange("open", "opened", animated);
}

/// Shows `state`, after playing `change` if it is animated and the model can.
void Npc::playChange(const std::string& change, const std::string& state, bool animated) {
    if (animated && hasAction(change)) return playOnce(change, state);
    setAction(state);
}

void Npc::refreshLight(std::optional<MapPoint> at) {
    const bool hasLight = customLight || light.light != 0;
    // Visibility is read from the row, so it is not asked before there is one; until then the
    // light follows the unit's usual rules.
    if (hasLight && data && !isVisible()) return clearLight();
    Unit::refreshLight(at);
}
