// The camp's characters and buildings, its moon-card chest, and the devices and pets of the home.
#include "engine/drawn_box.h"
#include "model/building/info_building.h"
#include "model/drop/reward_info.h"
#include "model/farm/info_farm.h"
#include "model/gm/info_gm.h"
#include "model/guide/info_guide.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/pet/info_pet_hatch.h"
#include "model/task/info_task_quest.h"
#include "model/union/info_union.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ports/screens.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_point.h"
#include "world/story/drama_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

namespace {

namespace TAG = InfoBuilding::TAG;

namespace Guide {
enum : int { kMerchant = 11, kSupportBuilding = 14 };
}
constexpr int kMerchantGuideDistance = 10;

// The order counts: `setID` takes the first of these columns that the row sets as the building
// whose level drives the character's look, while a level signal is matched against all four.
constexpr std::array kBuildingColumns{"building", "building0", "building_hide_0", "building_hide_1"};
constexpr double kBuildFrames = 60;
constexpr double kBuildEffectScale = 0.8;
constexpr double kAppearFrames = 30;
// Locking and unlocking must use the same key, or the steering would stay locked after the hint
// closes.
const std::string kHintLock = "build_over_hint";

constexpr int kMarkKinds = 3;
/// A task's mark stands this far above the player's name plate, where the plate would cover it, in screen pixels.
constexpr double kMarkOverPlate = 2;
constexpr int kMooncardPriority = 10;

/// The chest drops into the camp once in a run of the client.
bool mooncardChestShow = false;

// Absent when the building has no level to give. An absent level compares equal to no number and
// is not above 0, so callers treat it as neither unbuilt nor built.
std::optional<int> levelOf(int building) {
    const auto level = InfoBuilding::getBuildingLevel(building);
    return level ? std::optional(level.effective) : std::nullopt;
}

// A finished task ends in 1 and an unfinished one in 2, so kind 3 unfinished gives "quest_3_2".
// Lasting effects are looked up by these names, so they must match the icon names the marks were
// added under.
std::string taskMark(int kind, bool isFinished) {
    return fmt::format("quest_{}_{}", kind, isFinished ? 1 : 2);
}

void lockSteeringForHint(bool locked) {
    if (Player::current) Player::current->setGoDirectionLocked(kHintLock, locked);
}

}

void Npc::setID(const TextId& baseId, const MapEventRef& event, bool isUnregistered) {
    // Set before `become`, which reads it to decide whether the object enters the registry.
    noAddInstance = isUnregistered;
    become(TYPE::NPC, baseId, event);
    setData(rowOf("npc"));

    const auto first =
        std::ranges::find_if(kBuildingColumns, [this](const char* column) { return data.isSet(column); });
    // A row that names no building needs neither the refresh nor the signals below.
    if (first == kBuildingColumns.end()) return;
    buildingTag = data.integer(*first);
    refreshBuilding();
    // Listens for one signal and refreshes when the building it names stands in any of the four
    // columns, since a character may be hidden by one building and take its level from another. A
    // level that is merely set changes the look at once; a level-up is played out.
    const auto follow = [this](Signal<int> signal, bool animated) {
        notify::safeRegister(this, signal, [this, animated](int building) {
            const auto namesIt = [&](const char* column) { return data.integer(column) == building; };
            if (std::ranges::any_of(kBuildingColumns, namesIt)) refreshBuilding(animated);
        });
    };
    follow(InfoGM::kBuildingSetLevel, false);
    follow(InfoBuilding::kLevelUp, true);
    if (data.integer("building") == TAG::MERCHANT) armFreeGuide(Guide::kMerchant, kMerchantGuideDistance);
}

// Runs from `display`, when the character is on the map. The building is refreshed again here
// because the refresh in `setID` came before that.
void Npc::displayCharacter() {
    refreshBuilding();
    const int building = data.integer("building");
    // The plot or nest number comes from the map event; without an event it is 0.
    const int pos = eventData ? static_cast<int>(eventData->parsedInfo()["pos"].integer()) : 0;
    if (building == TAG::PET_HATCH) {
        hatchPos = pos;
        refreshHatch();
        ManagerInfo::onDataChange(this, InfoPetHatch::kTopic, pos, [this] { refreshHatch(true); });
    } else if (building == TAG::FARM_TILE) {
        farmPos = pos;
        refreshFarmTile();
        ManagerInfo::onDataChange(this, InfoFarm::kTopic, [this] { refreshFarmTile(true); });
    }
    refreshTaskAndFestival();
}

// Brings the character in line with its building's level. Unanimated, or off the map, the change
// is made at once and shows no hint; otherwise an action or a delay comes first and
// `showBuildingChange` is handed on as `change`.
void Npc::refreshBuilding(bool animated) {
    if (!buildingTag) return;
    const std::optional<int> level = levelOf(*buildingTag);
    // Rows are asked for by level less one, so level 3 asks with 2. Level 0 or an absent level
    // gets an empty row, and with it no hint, instead of asking with -1.
    const Row built = level.value_or(0) > 0 ? InfoBuilding::getBuildingData(*buildingTag, *level - 1).current : Row();
    const std::string hint = built && built.isSet("build_over_hint") ? built.text("build_over_hint") : "";
    const auto change = [this, animated, hint] { showBuildingChange(animated, hint); };

    if (!animated || !map) {
        showBuildingChange(false, {});
    } else if (buildingTag == TAG::MONO) {
        if (InfoGuide::getFreeRecord(Guide::kSupportBuilding) == 0) {
            DramaManager::presetUnit(refOf(this));
            InfoGuide::triggerFree(Guide::kSupportBuilding);
        }
        setAction(level == 0 ? "open" : "open2", 1, change);
    } else {
        // Steering is held through the whole wait and until the hint is closed. With an empty hint
        // nothing would release it, so it is not locked either.
        if (!hint.empty()) lockSteeringForHint(true);
        if (!data.isSet("building_hide_0")) addEffect("@building")->setScale(kBuildEffectScale);
        // It is the change that gives the steering back, so that comes even if the character has left the view.
        Looper::setTimeout([self = refOf(this), change] { change(); }, kBuildFrames);
    }
    // Comes last, so that "opened" replaces the "ready" or "idle" that an immediate change has
    // just set.
    if (buildingTag == TAG::UNION_GWAR && InfoParams::getValue("union_gwar") == 1 && InfoUnion::inWarSeason()) {
        setAction("opened");
    }
}

// Reads the levels afresh, as it may run well after `refreshBuilding` did. It needs `buildingTag`
// to be set, which `refreshBuilding` has checked.
void Npc::showBuildingChange(bool animated, const std::string& hint) {
    if (data.isSet("building_hide_0")) {
        // With `building_hide_0` the character is hidden while that building is at level 0 and
        // appears from level 1; with `building_hide_1` it is the reverse. If a row sets both, the
        // first decides.
        const std::optional<int> level = levelOf(data.integer("building_hide_0"));
        setHidden("npc-buidling", level == 0);
        // Only the step to level 1 brings the character into sight, so later level-ups do not fade
        // it in again.
        if (animated && level == 1) {
            setOpacity(0);
            Looper::tween(kAppearFrames, 0, 255, "linear", {},
                          [self = refOf(this)](double value) { self->setOpacity(value); });
        }
    } else if (data.isSet("building_hide_1")) {
        setHidden("npc-buidling", levelOf(data.integer("building_hide_1")) > 0);
    }

    // This is the building of `buildingTag`, which may differ from the one that hides the
    // character above.
    const std::optional<int> level = levelOf(*buildingTag);
    if (level == 0 && hasAction("ready")) {
        // "idle" is set just when leaving "ready" or after the MONO building has played its
        // opening, so any other action under way is left alone.
        setAction("ready");
    } else if (rawAction == "ready" || (animated && buildingTag == TAG::MONO)) {
        setAction("idle");
    }
    if (!animated) return;
    // The player may already be standing beside what has just been built, so near objects are
    // looked for again without waiting for a step.
    if (level == 1 && Player::current) Player::current->checkNearNpc();
    if (!hint.empty()) ports::openHint(hint, [] { lockSteeringForHint(false); });
}

void Npc::refreshTaskAndFestival() {
    if (npcType != TYPE::NPC) return;
    if (const auto task = InfoTaskQuest::getDataForNPC(data.id()); task && (task->fin == 0 || task->fin == 1)) {
        addLastingEffect(InfoTaskQuest::getIconName(*task));
        MapFrameManager::startLoop(this, &Npc::keepMarksOverPlate);
    }
    // A row marked hidden shows its character just while there is a task or festival for it.
    if (data.integer("hidden") == 1) setHidden("no_TaskAndFestival", !hasTaskOrFestival());
}

namespace {

// Boxes that merely touch share no width or no height, and do not count.
bool overlaps(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

}

/// A hero of the party who stands behind the character, its figure reaching under the mark, is drawn over the mark, as
/// it is over the character's head: the mark goes just behind the hindmost such hero.
double Npc::markDepthBehindParty(const engine::Rect& mark) const {
    constexpr double kLeastFigureWidth = 40;
    const int own = depthAt(drawY);
    std::optional<int> behind;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        // Depths are compared only between figures of one parent on one map; a hero with a greater
        // depth than the character is passed over.
        if (!hero || hero->map.lock() != map.lock() || hero->getParent() != getParent() || hero->getDepth() > own)
            continue;
        const auto figure = hero->figureOnScreen(kLeastFigureWidth);
        if (figure && overlaps(*figure, mark)) behind = std::min(behind.value_or(hero->getDepth()), hero->getDepth());
    }
    // The result is an offset from `drawY`: with `drawY` 500 and the hindmost hero at depth 480 it
    // is -21, which puts the mark at 479. 0 means that no hero calls for a change.
    return behind ? *behind - 1 - drawY : 0;
}

void Npc::keepMarksOverPlate() {
    const Ref<Player> player = Player::current.lock();
    // Without a player or a visible name plate the box is empty, and its zero width makes every
    // mark count as uncovered.
    const engine::Rect plate = player && player->titleLabel && player->titleLabel->isVisible()
                                   ? player->titleLabel->getScreenBox()
                                   : engine::Rect();
    bool isMoved = false;
    for (int kind = 1; kind <= kMarkKinds; ++kind) {
        for (const bool isFinished : {true, false}) {
            const auto held = last_effects.find(taskMark(kind, isFinished));
            if (held == last_effects.end() || !held->second.clip->getParent()) continue;
            // The mark lies in a layer of the map, and rises in that layer's units.
            const engine::Node& layer = *held->second.clip->getParent();
            const double screenPerUnit = layer.toScreen({0, 1}).y - layer.toScreen({}).y;
            // The rise is divided by this scale, so a layer scaled to nothing is skipped.
            if (screenPerUnit <= 0) continue;
            // Where the mark stands of its own, and whether the player's plate lies across it there.
            engine::Rect own = engine::drawnBox(*held->second.clip);
            // The rise already given is taken off first. Judged where it now stands, a raised mark
            // would seem clear of the plate, drop back, and be covered again.
            own.y -= held->second.rise * screenPerUnit;
            const engine::Rect common = own.intersection(plate);
            const bool isCovered = plate.width > 0 && common.width > 0 && common.height > 0;
            // With the plate's top at 300, the mark's foot at 280 and 2 pixels to a unit, the rise
            // is (300 + 2 - 280) / 2 = 11 units, which puts the foot at 302.
            const double rise = isCovered ? (plate.top() + kMarkOverPlate - own.y) / screenPerUnit : 0;
            own.y += rise * screenPerUnit;
            const double behind = markDepthBehindParty(own);
            // Drawn among the figures only while it goes behind one, the mark stands over them in its own layer.
            engine::Node& among =
                behind != 0 && getParent() ? *getParent() : layerOf(*map.lock(), held->second.clip->layer);
            // Noted before the move, so a mark that changes layers goes on to be updated even if
            // its rise and depth are the same.
            const bool isAmong = held->second.clip->getParent().get() == &among;
            if (!isAmong) held->second.clip->moveToParent(among);
            if (isAmong && rise == held->second.rise &&
                depthAt(drawY + behind) == depthAt(drawY + held->second.zOffset))
                continue;
            held->second.rise = rise;
            held->second.zOffset = behind;
            isMoved = true;
        }
    }
    if (isMoved) draw();
}

// Grows the figure's box to take in each mark shown. A figure from 100 to 160 across and a mark
// from 90 to 130 give a box that starts at 90 and is 70 wide.
std::optional<engine::Rect> Npc::figureWithMarks(double leastWidth) const {
    std::optional<engine::Rect> figure = figureOnScreen(leastWidth);
    if (!figure) return figure;
    for (int kind = 1; kind <= kMarkKinds; ++kind) {
        for (const bool isFinished : {true, false}) {
            const auto held = last_effects.find(taskMark(kind, isFinished));
            if (held == last_effects.end() || !held->second.clip->getParent() || !held->second.clip->isShown())
                continue;
            const engine::Rect mark = engine::drawnBox(*held->second.clip);
            // An empty box would still stretch the result towards its corner.
            if (mark.width <= 0 || mark.height <= 0) continue;
            const double left = std::min(figure->x, mark.x);
            const double bottom = std::min(figure->y, mark.y);
            figure = engine::Rect{left, bottom, std::max(figure->right(), mark.right()) - left,
                                  std::max(figure->top(), mark.top()) - bottom};
        }
    }
    return figure;
}

std::optional<engine::Rect> Npc::buildingOnScreen() const {
    const Ref<Map> on = map.lock();
    if (!bmp || !isShown() || !on) return std::nullopt;
    if (size <= 1 || !tile) {
        const engine::Rect whole = bmp->getScreenBox();
        if (whole.width <= 0 || whole.height <= 0) return std::nullopt;
        return whole;
    }
    // The part of its picture that has pixels: a building's picture leaves room over and beside it.
    std::optional<engine::Rect> drawn = bmp->getPaintedScreenBox();
    if (drawn->width <= 0 || drawn->height <= 0) return std::nullopt;
    // The tiles behind the building's back corner, in the column of its middle, on its own ground: a tree behind a
    // house on the meadow is no part of it.
    for (int back = 1; back <= 2; ++back) {
        // For a building on tile (8, 5) these are (7, 4) and then (6, 3). A tile that fails is
        // skipped without ending the search, so the farther one can still count.
        if (!on->isOfOneGround(tile->x, tile->y, tile->x - back, tile->y - back)) continue;
        const std::optional<engine::Rect> object = on->objectOnScreen(tile->x - back, tile->y - back);
        if (!object) continue;
        const double left = std::min(drawn->x, object->x);
        const double bottom = std::min(drawn->y, object->y);
        drawn = engine::Rect{left, bottom, std::max(drawn->right(), object->right()) - left,
                             std::max(drawn->top(), object->top()) - bottom};
    }
    return drawn;
}

// All six names are tried, so the mark is found even if the task's state has changed since it was
// added.
void Npc::removeTask() {
    for (int kind = 1; kind <= kMarkKinds; ++kind) {
        for (const bool isFinished : {true, false}) removeLastingEffect(taskMark(kind, isFinished));
    }
}

void Npc::setMooncardChest(const MapEventRef& event) {
    // `become` keeps this kind out of the registry, so the chest is found through `mooncardChest`,
    // which `onExit` clears.
    become(TYPE::MOONCARD_CHEST, MiscConfig::moonDailyGather, event);
    priority = kMooncardPriority;
    mooncardChest = weakOf(this);
    setData(rowOf("gather"));
    refreshMooncardChest(true);
}

void Npc::refreshMooncardChest(bool animated) {
    setHidden("npc-mooncard", !InfoOrder::inMoon());
    refreshOpened();
    // The flag is tested last, so a refresh that does not qualify does not use up the one showing.
    if (InfoOrder::moonToday() && animated && !std::exchange(mooncardChestShow, true)) {
        getEffectGen()->castEffect(MiscConfig::moonDailyEffect);
    }
}

void Npc::setDeviceID(const TextId& baseId) {
    become(TYPE::DEVICE, baseId);
    setData(CsvParser::getCsvData("device", baseId));
    // Makes `focusTo` return at once, so a device does not turn towards the player.
    noFocusToPlayer = true;
}

void Npc::setPetID(const TextId& baseId) {
    become(TYPE::PET, baseId);
    setData(rowOf("pet"));
}
