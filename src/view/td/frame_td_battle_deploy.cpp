// Deploying heroes on the spots of the stage: a card is dragged onto a free spot, and a tap on a spot offers to take
// its hero back. In battle a deploy costs mana, and a hero who died must reload before it is deployed again.
#include "model/hero/info_hero.h"
#include "model/modao/info_modao.h"
#include "model/td/info_td.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "view/hero/frame_hero.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/td/frame_td_battle.h"
#include "view/td/frame_td_result.h"
#include "world/battle/battle_mode.h"
#include "world/battle/skill_pack.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/map/tile_set.h"
#include "world/unit/hero.h"

#include <cmath>
#include <numbers>

using engine::TouchPhase;
using engine::Vec2;

namespace {

// A move of (18, 24) has a length of exactly 30 and is still a tap; only a longer one starts a
// drag.
constexpr double tapDistanceThrehold = 30;
constexpr double kRemoveFrames = 5;
constexpr double kRemoveZoom = 1.25;
/// The range overlays keep their strength whatever the light.
constexpr double kFullOpacity = 255;

Value infoOf(const TdDeployMark& spot) {
    return ConfParser::parse(spot.eventData->info);
}

// The rectangle is half open: an event at x 3 with w 2 gives the columns 3 and 4. Needs a current
// map.
TileSet tilesOf(const TdDeployMark& spot) {
    const Map& map = *Map::current.lock();
    const MapEvent& event = *spot.eventData;
    TileSet tiles;
    for (int x = event.x; x < event.x + event.w; ++x) {
        for (int y = event.y; y < event.y + event.h; ++y) tiles.insert(map.getTile(x, y));
    }
    return tiles;
}

}

// Follows one touch on a hero's card. checkTouchTapDeploy turns a TAP into DRAG or NONE, and the
// release acts on what it finds: a tap opens the hero's details, a drag deploys or flies out, NONE
// does nothing.
void FRAME_td_battle::touchDeploy(const Ref<DungeonSlot>& slot, const HeroRef& hero, TouchPhase event, Vec2 point) {
    // A skill touch whose hero died under the finger ends as it began.
    if (touchData && touchData->index && event != TouchPhase::Began) {
        // touchSlot fills index and touches begun here leave it empty, so a filled index marks a
        // skill touch, which must be finished by the method that began it.
        return touchSlot(slot, SKILL_TYPE::HERO, *touchData->index, event, point);
    }
    deployHeroInfo = hero;
    if (event == TouchPhase::Began) {
        setToRight();
        // Must come before touchData is overwritten, since the old record is what tells whether a
        // pause still has to be lifted.
        clearBattleFreeze();
        touchData = TouchData{.began = point, .point = point, .beganTime = Time::time(), .slot = slot};
        finger_->press(point);
        finger_->startSelectionLoop([this] {
            if (touchData) checkTouchTapDeploy();
        });
        return;
    }
    if (!touchData) return;
    touchData->point = point;
    finger_->moveFinger(point);
    if (event == TouchPhase::Moved) {
        checkTouchTapDeploy();
        if (touchData->state == TOUCH_STATE::DRAG) refreshDeploySelection(point);
        return;
    }
    finger_->stopSelectionLoop();
    const TouchData touch = *std::exchange(touchData, {});
    if (touch.state == TOUCH_STATE::TAP) FRAME_hero::openDetail(hero);
    if (touch.state == TOUCH_STATE::DRAG) {
        const bool flyout = finger_->checkTouchFlyout();
        clearDeploySelection(point, !flyout, flyout);
    }
    // clearBattleFreeze works on touchData, which is already empty here, so the pause is lifted by
    // hand from the copy.
    if (touch.isFreezed) {
        MapFrameManager::resume(kTouchFreezeTag);
        notify::dispatch(FRAME_dungeon_battle::kBattleFreeze, false);
    }
}

void FRAME_td_battle::checkTouchTapDeploy() {
    TouchData& touch = *touchData;
    if (touch.state != TOUCH_STATE::TAP || (touch.point - touch.began).length() <= tapDistanceThrehold) return;
    // NONE lasts until the release: a card that cannot be dragged then gives neither a deploy nor
    // the details.
    if (!touch.slot->isTouchEnabledTag()) {
        touch.state = TOUCH_STATE::NONE;
        return;
    }
    touch.state = TOUCH_STATE::DRAG;
    touch.isFreezed = true;
    MapFrameManager::pause(kTouchFreezeTag);
    notify::dispatch(FRAME_dungeon_battle::kBattleFreeze, true);
    createDeploySelection();
}

void FRAME_td_battle::createDeploySelection() {
    const Ref<Map> map = Map::current.lock();
    deployFigure_ = make<Hero>();
    deployFigure_->setInfo(deployHeroInfo);
    const MapPoint at = fingerToMap(touchData->point);
    deployFigure_->display(map, at.x, at.y, map->hudHighLayer);
    // Showing the marks resets them all to block or disable, so it comes before the refresh, which
    // may set one to select.
    mainUI->setDeployMarkVisible(true);
    refreshDeploySelection(touchData->point);
}

// Gives the index of the spot whose rectangle holds the tile under the point, or nothing off the
// map and beside the spots. With freeOnly a taken spot also gives nothing.
std::optional<int> FRAME_td_battle::spotUnder(MapPoint point, bool freeOnly) const {
    const Ref<Tile> tile = Map::current->mapToTile(point);
    if (!tile) return std::nullopt;
    for (const auto& [index, spot] : deployMap) {
        if (!spot.eventData->contains(tile->x, tile->y)) continue;
        if (freeOnly && InfoTD::getDeploy(index)) return std::nullopt;
        return index;
    }
    return std::nullopt;
}

// Runs at the start of a drag and at each move after it. The marks follow the hovered spot, while
// the range is redrawn only when the tile under the finger changes.
void FRAME_td_battle::refreshDeploySelection(Vec2 finger) {
    const Ref<Map> map = Map::current.lock();
    const MapPoint at = fingerToMap(finger);
    deployFigure_->draw(at.x, at.y, true);
    deployFigure_->retile();
    const std::optional<int> hovered = spotUnder(at, true);
    if (hovered != hoveredSpot_) {
        // Only a free spot can be hovered, so block is the state to go back to.
        if (hoveredSpot_) mainUI->setDeployMark(*hoveredSpot_, "block");
        if (hovered) mainUI->setDeployMark(*hovered, "select");
        hoveredSpot_ = hovered;
    }
    const Ref<Tile> tile = map->mapToTile(at);
    if (tile == deployTile_) return;
    if (deployTile_) clearRangeAreaDeploy();
    if (!hovered) {
        // Emptied off the spots, so that coming back to the same tile counts as a change and draws
        // the range again.
        deployTile_ = {};
        return;
    }
    const Value info = infoOf(deployMap.at(*hovered));
    if (info.has("angle")) deployFigure_->setAngle(info["angle"].number() * std::numbers::pi / 180);
    deployFigure_->forceAction("idle");
    refreshRangeAreaDeploy(info["range_add"].number());
    deployTile_ = tile;
}

// Paints the reach of the figure's first automatic skill, or nothing if it has none. The range is
// computed with the spot's bonus and without it, and tiles reached only with the bonus get their
// own picture: with 12 legal tiles, 8 of them legal anyway, 4 are marked as added.
void FRAME_td_battle::refreshRangeAreaDeploy(double extraRange) {
    if (deployFigure_->autoSkills.empty()) return;
    const Row& skill = deployFigure_->autoSkills.front()->data;
    deployRange_ = SkillManager::getRangeArea(*deployFigure_, skill, true, extraRange);
    const SkillManager::RangeArea plain = SkillManager::getRangeArea(*deployFigure_, skill, true, 0.0);
    const TileSet plainTiles(plain.legal);
    for (const Ref<Tile>& tile : deployRange_.legal) {
        const bool reachedAnyway = plainTiles.contains(tile);
        const auto mark = tile->openAsset(reachedAnyway ? "skill_range" : "skill_range_add");
        if (!reachedAnyway) deployRangeAdd_.push_back(tile);
        if (!mark) continue;
        mark->setOpacity(kFullOpacity);
        tile->assetOpacityLocked = true;
    }
    for (const Ref<Tile>& tile : deployRange_.disabled) tile->openAsset("skill_range_disable");
}

// Undoes refreshRangeAreaDeploy from the stored lists, which may be empty. Both pictures are
// closed on each legal tile, as the list does not say which one was opened.
void FRAME_td_battle::clearRangeAreaDeploy() {
    for (const Ref<Tile>& tile : deployRange_.legal) {
        tile->closeAsset("skill_range");
        tile->closeAsset("skill_range_add");
        tile->assetOpacityLocked = false;
        tile->refreshAssetsLight();
    }
    for (const Ref<Tile>& tile : deployRange_.disabled) tile->closeAsset("skill_range_disable");
    deployRange_ = {};
    deployRangeAdd_.clear();
}

void FRAME_td_battle::clearDeploySelection(Vec2 finger, bool deploy, bool flyout) {
    if (hoveredSpot_) mainUI->setDeployMark(*std::exchange(hoveredSpot_, {}), "block");
    if (WarMachine::on()) mainUI->setDeployMarkVisible(false);
    const MapPoint at = fingerToMap(finger);
    if (const Ref<Hero> figure = std::exchange(deployFigure_, {})) {
        flyout ? flyFigure(figure, at) : figure->removeFromParent();
    }
    // The spot is looked up again at the release point. Off the spots or on a taken one there is
    // no result, so no mana is spent and no deploy is recorded.
    const std::optional<int> spot = deploy ? spotUnder(at, true) : std::nullopt;
    if (spot && deployHeroInfo) {
        if (WarMachine::on()) InfoModao::useMp(CsvParser::getConfig("td_reload_mana").number());
        InfoTD::setDeploy(*spot, deployHeroInfo->id);
        mainUI->refreshDeployMark();
        refreshDeployedHero();
        refreshHeroList();
        if (const std::optional<int> position = getIndexByDeploy(*spot)) {
            // Positions count from 1 and the slots from 0, so position 3 is the slot at 2.
            skillSlots.at(*position - 1)->setSkillEnabled(true);
        }
    }
    clearRangeAreaDeploy();
    deployTile_ = {};
}

// Direction and speed are read from the finger once, at the start. With angle 0 and speed 10 the
// figure moves 10 along x for each unit of tick.passed.
void FRAME_td_battle::flyFigure(const Ref<Hero>& figure, MapPoint from) {
    figure->draw(from.x, from.y, true);
    const MapPoint velocity = MapPoint{std::cos(finger_->angle()), std::sin(finger_->angle())} * finger_->speed();
    Looper::startLoop(figure, [figure, velocity](const Tick& tick) {
        const MapPoint next = figure->position() + velocity * tick.passed;
        // The map may be gone while the figure flies; this ends the flight just as leaving the
        // visible tiles does.
        const Ref<Tile> tile = Map::current ? Map::current->mapToTile(next) : nullptr;
        if (tile && tile->getVisible()) {
            figure->draw(next.x, next.y, true);
            return;
        }
        Looper::clearLoop(figure);
        figure->removeFromParent();
    });
}

// Brings the units in line with InfoTD: makes one for each deploy that has a mark but no unit yet,
// then drops the entries whose deploy is gone. A second run without a change makes nothing new.
void FRAME_td_battle::refreshDeployedHero() {
    const Ref<Map> map = Map::current.lock();
    for (const auto& [index, heroID] : InfoTD::getDeployMap()) {
        if (deployedHeroMap.contains(index) || !deployMap.contains(index)) continue;
        const TdDeployMark& spot = deployMap.at(index);
        const Value info = infoOf(spot);
        const auto unit = make<Hero>();
        if (info.has("angle")) unit->setAngle(info["angle"].number() * std::numbers::pi / 180);
        unit->setInfo(InfoHero::getHero(heroID));
        unit->setAdditionalRange(info["range_add"].number());
        unit->setSideMode(TowerDefence::kMode);
        unit->noKnock = true;
        unit->noWayout = true;
        const MapPoint at = MapEventManager::getEventCenter(spot.eventData);
        unit->display(map, at.x, at.y);
        if (const double height = info["height"].number(); height != 0) {
            // A height of 50 with a unit of 20 gives floor(2.5), an offset of 2 whole steps.
            const double z = std::floor(height / map->config.scale.unit);
            unit->zorderOffset = z;
            unit->zOffset = z;
            unit->highStand = true;
            unit->setBmpY();
            unit->setAvatarZ();
            unit->refreshShadow();
            unit->draw();
        }
        const TileSet tiles = tilesOf(spot);
        unit->setPathLimited(tiles, tiles.size() <= 1);
        // The listener runs long after this pass of the loop, so it gets its own copy of the
        // index.
        const int deployIndex = index;
        // A hero dies once; the screen may be gone by then.
        unit->addEventListener(CombatUnit::kDie.text(),
                               safeFunc([this, deployIndex](const TargetEvent&) { onHeroDie(deployIndex); }));
        if (WarMachine::on()) WarMachine::addUnit(unit, WarMachine::kOwnCamp);
        deployedHeroMap[index] = unit;
    }
    std::erase_if(deployedHeroMap, [](const auto& entry) { return !InfoTD::getDeploy(entry.first); });
}

// Frees the spot of a hero who died or was taken back. In battle it also starts the reload: at
// frame 1000 with a length of 300 it ends at frame 1300. The position is looked up while the
// deploy is still recorded, and the cooldown starts after the list is refreshed.
void FRAME_td_battle::onHeroDie(int deployIndex) {
    const std::optional<int> position = getIndexByDeploy(deployIndex);
    const double length = CsvParser::getConfig("td_reload_cd").number();
    if (WarMachine::on() && position) reloadEnds_[*position] = WarMachine::getFrame() + length;
    InfoTD::removeDeploy(deployIndex);
    refreshHeroList();
    // This erases the unit from deployedHeroMap, so a caller that still needs the unit must hold
    // its own Ref.
    refreshDeployedHero();
    if (WarMachine::on() && position) skillSlots.at(*position - 1)->startCD(reloadEnds_[*position], length, true);
    mainUI->refreshDeployMark();
}

void FRAME_td_battle::startRemoveDeploy(int deployIndex) {
    const TdDeployMark& spot = deployMap.at(deployIndex);
    // Read once and captured, so that showing the mark, hiding it and the way of removal all go by
    // the same answer.
    const bool inBattle = WarMachine::on();
    if (inBattle) spot.container->setVisible(true);
    const Ref<Map> map = Map::current.lock();
    const MapPoint centre = MapEventManager::getEventCenter(spot.eventData);
    const Ref<engine::Node> mark = spot.container;
    const auto onScrolled = safeFunc([this, deployIndex, mark, inBattle] {
        MapFrameManager::pause(kRemoveDeployTag);
        // Captures no screen, so the zoom, the mark and the pause are put back even if the battle
        // screen is gone. onConfirm does need the screen and is wrapped in safeFunc.
        const auto onClose = [mark, inBattle] {
            if (Map::current) Map::current->tweenViewZoom(1, kRemoveFrames, {}, false, "linear");
            if (inBattle) mark->setVisible(false);
            MapFrameManager::resume(kRemoveDeployTag);
        };
        const auto onConfirm = [this, deployIndex, inBattle] {
            const auto found = deployedHeroMap.find(deployIndex);
            if (found == deployedHeroMap.end()) return;
            const Ref<Hero> unit = found->second;
            // In battle the death event leads to onHeroDie. Outside it, onHeroDie is called
            // directly and the unit is taken off the map by hand.
            if (inBattle) return unit->die();
            onHeroDie(deployIndex);
            unit->removeFromParent();
        };
        FRAME_td_remove_deploy::open(safeFunc(onConfirm), onClose);
    });
    map->tweenScrollTo(centre.x, centre.y, {.frames = kRemoveFrames, .onComplete = onScrolled, .easing = "linear"});
    map->tweenViewZoom(kRemoveZoom, kRemoveFrames, {}, false, "linear");
}
