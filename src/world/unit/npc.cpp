// What all kinds of map object share. The files beside this one have the kinds.
#include "world/unit/npc.h"

#include "base/callback.h"
#include "base/error.h"
#include "base/ref.h"
#include "model/guide/info_guide.h"
#include "net/connection.h"
#include "runtime/app.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "ui/question.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/player.h"

namespace {

constexpr double kFadeFrames = 15;
constexpr double kWhisperFrames = 60;

std::map<std::pair<Npc::TYPE, std::string>, Weak<Npc>> registry;

}

Npc::Npc() : Unit("npc") {}

void Npc::setUp() {
    Unit::setUp();
    alwaysVisible = true;
    onUnitNear_ = [this](const Ref<Unit>& unit, bool added) { onTileUnitChanged(unit, added); };
    // A request that goes down with the line is never answered, nor refused: what it held may be asked for again.
    notify::safeRegister(this, Connection::kStateChanged, [this](const std::string& state) {
        if (state != "Closed") return;
        getRelicLock = false;
        getGatherLock = false;
    });
}

std::vector<Ref<Npc>> Npc::all() {
    std::vector<Ref<Npc>> objects;
    // A unit listed as a map object may be a bare clip, as on a map drawn for a view of its own.
    for (const auto& clip : getUnitList({"npc"})) {
        if (Ref<Npc> npc = clip.as<Npc>()) objects.push_back(std::move(npc));
    }
    return objects;
}

namespace {

/// Whether the point lies on a building of several tiles, as a house, where it hides the ground behind it: on its
/// picture, from its foot up and no wider than its ground, and over its own tiles or those behind it. The picture's
/// box also takes in ground at its sides, which shows.
bool hidesTheGround(const Npc& building, engine::Vec2 screen) {
    const std::optional<engine::Rect> figure = building.figureOnScreen(0);
    if (!figure || !figure->intersection(building.bmp->getScreenBox()).contains(screen)) return false;
    const Ref<Tile> under = building.map->mapToTile(building.map->screenToMap(screen));
    return !under || (under->x < building.tile->x + building.size && under->y < building.tile->y + building.size);
}

}

Ref<Npc> Npc::objectAt(engine::Vec2 screen) {
    Ref<Npc> front;
    double frontFoot = 0;
    for (const auto& npc : all()) {
        // What is walked over (a door) is tapped as ground; what others walk through by its nature is an object.
        const bool isWalkedOver = !npc->isBlock && !npc->blockLocked;
        if (isWalkedOver || !npc->tile || !npc->map) continue;
        if (npc->isHidden() || !npc->isInteractive()) continue;
        // The rune that floats over a rune stone is what a player sees of the stone, and taps.
        const Ref<DropItem>& rune = npc->runeItem;
        const bool isOnRune = rune && rune->bmp && rune->isShown() && rune->bmp->getScreenBox().contains(screen);
        const bool isOnFigure =
            npc->size == 1 ? npc->bmp->getScreenBox().contains(screen) : hidesTheGround(*npc, screen);
        if (!isOnFigure && !isOnRune) continue;
        // The screen's y runs up: the lower foot stands in front.
        const double foot = npc->map->mapToScreen(npc->position()).y;
        if (!front || foot < frontFoot) std::tie(front, frontFoot) = std::tuple(npc, foot);
    }
    return front;
}

Ref<Npc> Npc::getByEvent(int ofEvent) {
    for (const auto& object : all()) {
        if (object->eventData && object->eventData->index == ofEvent) return object;
    }
    return {};
}

Ref<Npc> Npc::find(TYPE kind, const TextId& baseId) {
    const auto found = registry.find({kind, baseId.text()});
    return found == registry.end() ? nullptr : found->second.lock();
}

std::optional<std::string> Npc::getStageDialog(const TextId& group, int stageIndex) {
    const auto& dialogs = CsvParser::kept([] {
        std::map<std::pair<std::string, int>, std::string> table;
        for (const Row& row : CsvParser::getCsvRaw("stage_dialog")) {
            table[{row.text("group"), row.integer("stage_index")}] = row.text("dialog");
        }
        return table;
    });
    const auto found = dialogs.find({group.text(), stageIndex});
    return found == dialogs.end() ? std::nullopt : std::optional(found->second);
}

void Npc::become(TYPE kind, const TextId& baseId, const MapEventRef& event) {
    npcType = kind;
    baseID = baseId.text();
    eventData = event;
    if (kind != TYPE::RELIC && kind != TYPE::MOONCARD_CHEST && !noAddInstance) registry[{kind, baseID}] = weakOf(this);
}

Row Npc::rowOf(const char* sheet) const {
    const Row row = CsvParser::findCsvData(sheet, baseID);
    if (!row) fail("{} miss id:{}", sheet, baseID);
    return row;
}

void Npc::armFreeGuide(int guide, std::optional<int> distance) {
    if (InfoGuide::getFreeRecord(guide) == 0) watchForGuide(guide, distance);
}

void Npc::watchForGuide(int guide, std::optional<int> distance, bool force) {
    const auto forget = [self = weakOf(this)] {
        if (self) self->checkGuideFree_ = nullptr;
    };
    checkGuideFree_ = InfoGuide::guideFree(guide, refOf(this), {forget, distance, force});
}

void Npc::setData(const Row& row) {
    Unit::setData(row);
    updateAvatar();
    warn = row.integer("warn");
    if (row.integer("no_block") == 1) {
        blockLocked = true;
        isBlock = false;
    }
    if (row.integer("warn_fadein") == 1) setOpacity(0);
}

void Npc::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                  const Ref<engine::Node>& customLayer) {
    Unit::display(onMap, atX, atY, customLayer);
    if (npcType == TYPE::NPC) displayCharacter();
    if (npcType == TYPE::SHRINE) showShrineSkin();
    if (npcType == TYPE::CHANCE) displayChance();
    if (eventData) refreshOpened();
    // Only on the map does it have its full height.
    if (costIcon) floatCost();
    checkGuideFree_();
}

void Npc::retile() {
    const Ref<Tile> before = tile;
    Unit::retile();
    if (tile == before) return;
    listenAround(before, tile);
    if (tile && tile->getVisible()) {
        wake();
    } else {
        sleep();
    }
}

void Npc::listenAround(const Ref<Tile>& before, const Ref<Tile>& after) {
    if (warn == 0 || !map) return;
    const auto change =
        MapUtils::compareRect(MapUtils::squareAround(after, warn), MapUtils::squareAround(before, warn));
    for (const auto [column, row] : change.removed) {
        if (const auto left = map->getTile(column, row)) left->removeUnitChangeListener(this, onUnitNear_);
    }
    for (const auto [column, row] : change.added) {
        if (const auto near = map->getTile(column, row)) near->addUnitChangeListener(this, onUnitNear_);
    }
}

void Npc::removeFromMap() {
    listenAround(tile, {});
    Unit::removeFromMap();
}

void Npc::onTileUnitChanged(const Ref<Unit>& unit, bool added) {
    if (map->isBattle() || unit->type != "hero" || isLeaving_) return;
    if (data.integer("warn_fadein") == 1) getEffectGen()->fadeTo(kFadeFrames, added ? 255 : 0);
    if (!added) return;
    if (data.isSet("warn_action")) playOnce(data.text("warn_action"));
    if (data.isSet("warn_flee")) patrol(data.text("warn_flee"), {unit});
    if (isSaying() || !data.isSet("whisper")) return;
    if (const std::string line = SheetUtil::getString(data["whisper"]).value_or(""); !line.empty()) {
        say(line, kWhisperFrames);
    }
}

void Npc::wake() {
    if (!std::exchange(waking, true)) waitForPatrol(true);
}

void Npc::sleep() {
    if (std::exchange(waking, false)) stopPatrolWaiting();
}

void Npc::stop(int code) {
    Unit::stop(code);
    waitForPatrol();
}

bool Npc::go(double toX, double toY, const WalkCheck& checkUnit) {
    focusRelease();
    return Unit::go(toX, toY, checkUnit);
}

void Npc::setHidden(const std::string& reason, bool hidden) {
    Unit::setHidden(reason, hidden);
    refreshBlock();
    // A lesson about it waits for it to show, and may come as it does, where the party already stands near.
    if (!isHidden() && checkGuideFree_) checkGuideFree_();
}

void Npc::refreshBlock() {
    if (blockLocked) return;
    const bool isWalkedOver = npcType == TYPE::DOOR || (npcType == TYPE::RELIC && data.integer("auto_pick") == 1);
    isBlock = !isHidden() && !isWalkedOver;
}

void Npc::focusTo(const Ref<Unit>& player) {
    if (npcType == TYPE::GATHER || npcType == TYPE::RELIC || noFocusToPlayer) return;
    stop(StopCode::kFacingPlayer);
    stopPatrolWaiting();
    stopFacing();
    focusUnit_ = player;
    focusListener_ = player->addEventListener(kRetile.text(), [this] { turnToFocus(); });
    turnToFocus();
}

void Npc::turnToFocus() {
    if (fixedAngle) return setAngle(*fixedAngle);
    faceToTile(focusUnit_->tile);
    refreshSpineScale();
}

void Npc::focusRelease() {
    if (npcType == TYPE::GATHER) return;
    stopFacing();
    if (isLeaving_) return;
    if (patrolData && patrolData->area) {
        waitForPatrol(true);
    } else if (freeAngle) {
        turnTo(*freeAngle);
    }
}

void Npc::stopFacing() {
    if (const auto faced = std::exchange(focusUnit_, {}).lock())
        faced->removeEventListener(kRetile.text(), focusListener_);
}

void Npc::turnTo(double radians) {
    setAngle(radians);
    refreshSpineScale();
}

void Npc::setFreeAngle(double degrees) {
    turnTo(freeAngle.emplace(engine::toRadians(degrees)));
}

void Npc::setFixedAngle(double degrees) {
    turnTo(fixedAngle.emplace(engine::toRadians(degrees)));
}

void Npc::onNear() {
    if (!std::exchange(nearEffect_already_, true)) castRowEffect("near_effect");
    if (costIcon) beatCost();
}

std::optional<std::string> Npc::getRumor() {
    if (!data.isSet("rumor")) return {};
    const auto lines = StringUtil::split(data.text("rumor"), ";");
    return lines[nextRumor_++ % lines.size()];
}

void Npc::castRowEffect(const char* column) {
    if (data.isSet(column) && !isCleanedUp()) getEffectGen()->castEffect(data.text(column));
}

/// Stops the player in front of it.
void Npc::holdPlayer() {
    const auto player = Player::current.lock();
    player->stop(StopCode::kUsingObject);
    player->faceToTile(tile);
    player->stopMoveDirection();
}

void Npc::leaveNearList() {
    if (Player::current) Player::current->onNpcDisable(refOf(this));
}

void Npc::onExit() {
    // Those who hear of its going must not set it walking or fading again.
    const MapSwitch leaving(isLeaving_, true);
    if (find(npcType, baseID) == this) registry.erase({npcType, baseID});
    if (mooncardChest.lock() == this) mooncardChest.reset();
    stopFacing();
    if (!MyApp::sceneChanging()) {
        if (runeItem) runeItem->delayRemove();
        if (gatherHud_) std::exchange(gatherHud_, {})->node->removeFromParent();
    }
    Unit::onExit();
}

void Npc::onCleanup() {
    Unit::onCleanup();
    checkGuideFree_ = nullptr;
}
