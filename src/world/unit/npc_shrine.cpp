// Shrines, chance objects and doors.
#include "engine/skeleton.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_services.h"
#include "proto/dungeon.h"
#include "runtime/cache_data.h"
#include "runtime/game_config.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_point.h"
#include "world/map/map_utils.h"
#include "world/story/guide_manager.h"
#include "world/unit/npc.h"

namespace {

/// The free guides that these objects bring on.
namespace Guide {
// The numbers are handed to armFreeGuide: shrines of class 1 and 2 have a guide each, and
// guideOfChance picks among the other three.
enum : int { kShrine = 4, kMine = 15, kHealer = 16, kChance = 17, kSecondShrineClass = 21 };
}
constexpr int kGuidedChance = 10007;
/// The shrine that gives the support caster back.
constexpr int kSupportShrine = 101;
// The walk value that setDoorWalk forces onto the tiles under a closed door; an open one writes 0
// in its place.
constexpr int kClosedDoorWalk = 2;

// Each pair is a slot and the picture for it, still without its colour: showShrineSkin adds the
// suffix of the shrine's quality, so with quality 2 the slot light7 gets light1_b and light13 gets
// light5_b.
constexpr std::pair<const char*, const char*> kShrineLights[] = {
    {"light7", "light1"},  {"light6", "light1"},  {"light1", "light1"},  {"light8", "light1"},
    {"light4", "light1"},  {"light5", "light1"},  {"light3", "light3"},  {"light9", "light5"},
    {"light13", "light5"}, {"light10", "light5"}, {"light12", "light5"}, {"light11", "light5"},
};

// Quality counts from 1: 1 gives _g and 4 gives _o. Anything outside 1 to 4 gives an empty suffix,
// which leaves the picture's bare name.
std::string colourSuffix(int quality) {
    constexpr std::array kSuffixes{"_g", "_b", "_p", "_o"};
    return quality >= 1 && quality <= std::ssize(kSuffixes) ? kSuffixes[quality - 1] : "";
}

// Mines and healers have a guide by their type, and fights and guarded chests have none. Any other
// type has one only in the single row kGuidedChance.
std::optional<int> guideOfChance(const Row& chance) {
    using Chance = Npc::CHANCE_TYPE;
    switch (chance.integer("type")) {
    case Chance::MINE: return Guide::kMine;
    case Chance::HEALER: return Guide::kHealer;
    case Chance::GLADIATOR:
    case Chance::TRAPPED_CHEST:
    case Chance::GUARDED_CHEST: return {};
    default: return chance.id() == kGuidedChance ? std::optional<int>(Guide::kChance) : std::nullopt;
    }
}

// A door waits for as many finishes as it has links, not counting empty ones and selectors: with
// three links of which one is a selector, it is done at fin 2. An open_type of 1 turns this round,
// so that door stands open until then and closes.
bool isDoorOpen(const MapEvent& event, int fin) {
    const auto links =
        std::ranges::count_if(event.link, [](const auto& link) { return link && link->tag != "selector"; });
    // At least one finish is asked for, or a door without counted links would be done at fin 0,
    // before anything has happened.
    const bool areAllDone = fin >= std::max<std::ptrdiff_t>(links, 1);
    return event.parsedInfo()["open_type"].integer() == 1 ? !areAllDone : areAllDone;
}

}

// The class is read from the row, so setData has to come before the test. Class 1 is left to
// armShrineLesson.
void Npc::setShrineID(const TextId& baseId, const MapEventRef& event) {
    become(TYPE::SHRINE, baseId, event);
    setData(rowOf("shrine"));
    if (data.integer("class") == 2) armFreeGuide(Guide::kSecondShrineClass);
}

bool Npc::hasShrineLesson() const {
    return npcType == TYPE::SHRINE && data.integer("class") == 1;
}

// A shrine whose checkGuideFree_ is already set is left alone, so a repeated call does not arm it
// twice.
void Npc::armShrineLesson() {
    if (hasShrineLesson() && !checkGuideFree_) armFreeGuide(Guide::kShrine);
}

void Npc::showShrineSkin() {
    // Only these two spines are dressed. The test for an empty list comes first, as front() below
    // needs a skeleton.
    if (skeletons.empty() || (spineName != "shenkan" && spineName != "shenkan2")) return;
    engine::Skeleton& skeleton = *skeletons.front().node;
    const std::string suffix = colourSuffix(data.integer("quality"));
    if (data.isSet("buff_icon")) skeleton.setAttachment("gongji", data.text("buff_icon") + suffix);
    for (const auto& [slot, picture] : kShrineLights) skeleton.setAttachment(slot, picture + suffix);
}

void Npc::openShrine(std::optional<int> memberIndex) {
    // The callback holds a reference to the shrine, not a bare this, as it may run after the
    // caller has let go. The shrine shows its own opening first, then the rest of its event set is
    // refreshed, since its members depend on which one was chosen.
    InfoDungeon::getShrine(eventData->index, memberIndex, [self = refOf(this)] {
        self->leaveNearList();
        self->refreshOpened(true);
        self->refreshEventset();
        self->shrineEffect();
    });
}

void Npc::shrineEffect() {
    if (data.integer("type") == kSupportShrine) GuideManager::setModaoHidden(false);
}

void Npc::startRead(double time, Done onComplete, Callback<void(double)> onUpdate) {
    // A second call during a reading is dropped together with its callbacks; the running one goes
    // on.
    if (std::exchange(gathering, true)) return;
    readLoop_ = MapFrameManager::startLoop(this, [=, this, remaining = time](const Tick& tick) mutable {
        remaining -= tick.passed;
        // With a time of 3 and one second passed, 2 remain and the progress is 1 - 2 / 3, a third.
        // The end is reported as exactly 1, which also keeps a time of 0 from being divided by.
        onUpdate(remaining <= 0 ? 1 : 1 - remaining / time);
        // If onUpdate has itself stopped the reading, stopRead gives false here and onComplete is
        // not called.
        if (remaining <= 0 && stopRead()) onComplete();
    });
}

// Gives whether a reading was under way, so a caller can tell a real stop from an idle call. The
// loop's id is cleared along with it.
bool Npc::stopRead() {
    MapFrameManager::stopLoop(std::exchange(readLoop_, {}));
    return std::exchange(gathering, false);
}

void Npc::setChanceID(const TextId& baseId, const MapEventRef& event) {
    become(TYPE::CHANCE, baseId, event);
    setData(rowOf("chance"));
    if (data.isSet("action")) setFixedAction(data.text("action"));
    if (data.integer("no_turn") == 1) setFixedAngle(Unseeded::nextInt(1, 360));
    if (const auto guide = guideOfChance(data)) armFreeGuide(*guide);
}

bool Npc::isGladiator() const {
    // The kind is tested as well, because other kinds have a type column with meanings of its own,
    // such as the shrine's 101.
    return npcType == TYPE::CHANCE && data.integer("type") == CHANCE_TYPE::GLADIATOR;
}

void Npc::displayChance() {
    if (isGladiator() && tile) MapUtils::setRelicDisable(*map.lock(), *tile, 1);
    // The rune is made once: a repeated call finds runeItem set and leaves. A stone that is used
    // up gets none.
    if (data.integer("type") != CHANCE_TYPE::RUNE || runeItem || !isInteractive()) return;

    constexpr int kHumpsAndDips = 3;
    const double ownScale = data.number("scale", 1);
    // A scale of 1 gives a height of 125 and a rune scale of 0.8; a scale of 2 gives 150 and 1.6.
    const double floatHeight = 100 + 25 * ownScale;
    runeItem = make<DropItem>();
    runeItem->setDrop({DropType::ITEM, ItemCount{data.integer("value1"), 1}});
    runeItem->setScale(ownScale * 0.8);
    runeItem->getLocked = true;
    runeItem->display(map.lock(), x, y);
    // It floats high over the stone, and goes in front of or behind a figure as if it stood where it is drawn: a
    // party behind the stone, under the rune, stands in front of it.
    runeItem->zorderOffset = zorderOffset + 1 - floatHeight * runeItem->scale * runeItem->exScale;
    runeItem->draw();
    runeItem->getEffectGen()->floatStart(kHumpsAndDips, 120, 5, floatHeight);
}

void Npc::refreshGladiator() {
    // The champion of the stage before goes first, since the one of the current stage is added at
    // the end.
    clearEffect();
    const int wins = eventFin();
    const Row stage = CacheData::chance_getGladiator(data.id(), wins);
    const std::string champion = stage && stage.isSet("model") ? stage.text("model") : "";
    // A count equal to gladiator_max is still a fight; the final prize comes one win later. While
    // that prize is there and its fin is not 1, the object blocks and stays opened; after that, or
    // without a prize, it is idle and can be walked through.
    if (wins > GameConfig::gladiator_max) {
        const auto prize = InfoDungeon::getFinalRelic(eventData->index);
        isBlock = prize && prize->fin != 1;
        setAction(isBlock ? "opened" : "idle");
    } else {
        // Before the first win it blocks only if the stage names a champion's model; from the
        // first win on it blocks in any case.
        isBlock = wins > 0 || !champion.empty();
        setAction(wins > 0 ? "open" : "idle");
    }
    if (isBlock && !champion.empty()) addLastingEffect(champion);
}

bool Npc::checkChance() {
    return ports::checkChance(refOf(this));
}

void Npc::openChance() {
    ports::openChance(refOf(this));
}

void Npc::setDoorID(const TextId& baseId, const MapEventRef& event) {
    noFillTile = true;
    become(TYPE::DOOR, baseId, event);
    setData(rowOf("door"));
    refreshOpened();
}

void Npc::refreshDoor(bool animated) {
    const bool isOpen = isDoorOpen(*eventData, eventFin());
    // doorOpening is unset before the first refresh and so differs from both answers, which makes
    // a new door take its pose. Later refreshes change the pose only when the door really turns.
    if (std::exchange(doorOpening, isOpen) != isOpen) {
        playChange(isOpen ? "open" : "close", isOpen ? "opened" : "idle", animated);
    }
    setDoorWalk(isOpen);
}

void Npc::setDoorWalk(bool isOpen) {
    if (!tile) return;
    // Compared with an empty rectangle, the whole square of size by size tiles counts as added, so
    // a large door changes each tile under it. Places off the map have no tile and are skipped.
    for (const auto [column, row] : MapUtils::compareRect(TileRect{tile->x, tile->y, size, size}, {}).added) {
        if (const auto under = map->getTile(column, row)) under->setForceWalk("door", isOpen ? 0 : kClosedDoorWalk);
    }
}

// True only if this closed door alone keeps the mover from its goal. The path is searched as
// things stand, and if there is none, again with the door's tiles opened for the moment. With two
// closed doors in a row neither bars the way by this test, as opening one still leaves no path. A
// door that has not been refreshed yet counts as open.
bool Npc::barsTheWay(const Ref<Tile>& from, const Ref<Tile>& to, int moverWalkLevel, int moverSize) {
    if (npcType != TYPE::DOOR || doorOpening.value_or(true) || !tile || !map || !from || !to) return false;
    const PathOptions options{.walkLevel = moverWalkLevel, .size = moverSize};
    if (!map->findPath(from, to, options).empty()) return false;
    setDoorWalk(true);
    const bool isOpened = !map->findPath(from, to, options).empty();
    // The door is known to be closed here, so this puts its tiles back as they were; no return may
    // come between the two calls.
    setDoorWalk(false);
    return isOpened;
}
