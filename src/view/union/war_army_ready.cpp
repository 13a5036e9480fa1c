/*
 * Runs the screen on which a guild sees its war army on the map, with a ring of buttons leading to
 * the reserve, buff and formation screens. A fetch fills allHeros_ and splits it into army and
 * reserve; jobTeam_ then holds the committed order by job, and jobTemp_ a preview copied from it.
 * Drawing works from the preview alone, so a drag can try a slot without touching the committed
 * order. The dragging calls come in sequence: onDragStart for a hero already on the map,
 * onPickMoved as the finger moves, onPickEnded at release. onClose undoes what onOpen changed on
 * the map, HUD and player.
 */
#include "view/union/war_army_ready.h"

#include "engine/action.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "model/union/info_union_war_army.h"
#include "proto/records/hero.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/map_hud.h"
#include "view/ring/nav_base.h"
#include "view/union/war_army_buff.h"
#include "view/union/war_army_card.h"
#include "view/union/war_army_formation.h"
#include "view/union/war_army_info.h"
#include "view/union/war_army_prepare.h"
#include "view/union/war_info.h"
#include "world/gwar/gwar_play.h"
#include "world/gwar/hero_gwar.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ranges>

namespace {

namespace action = engine::action;
using engine::Ease;

// The player's direction lock is set and released under this same tag.
constexpr const char* kLockTag = "FRAME_gwar_ready";
constexpr const char* kRangeMark = "skill_range";
constexpr double kWarArmyReadyFadeSeconds = 0.2;
constexpr double kPopSeconds = 0.2;
constexpr double kPopDelay = 0.1;
constexpr double kMoveFrames = 10;
constexpr double kLabelSize = 24;
/// How far below the view's top edge the state panel stands.
constexpr double kInfoMargin = 10;
// The number of places in one line; arrangeTeam and getJobIndexBy must both count with it, or
// drops would land in the wrong slot.
constexpr int kLineLength = static_cast<int>(GwarCore::RAW_ARR.size());

/// The right and the step flag of ring buttons 2 to 4.
struct RingRule {
    const char* right;
    const char* stepFlag;
    const char* label;
};
// Button n uses entry n - 2, as button 1 only closes the screen and needs no rule.
constexpr std::array<RingRule, 3> kRingRules{{
    {"war_prepare", "prepare_hero", "预备队"},
    {"war_support", "in_battle_hero", "支援"},
    {"war_army", "in_battle_hero", "出阵"},
}};

/// The job lists in placement order: warriors, mages, archers.
std::vector<int> jobsInPlacement(const GwarJobTeam& team) {
    std::vector<int> jobs;
    for (const auto& [job, list] : team) jobs.push_back(job);
    // The order of the map's keys is not the placement order, so the jobs are sorted by their rank
    // in UNIT_SORT.
    std::ranges::stable_sort(jobs, {}, [](int job) { return GwarCore::UNIT_SORT::of(job); });
    return jobs;
}

GwarJobTeam emptyTeam() {
    GwarJobTeam team;
    // The bare index creates an empty list for the job. Later code relies on it: a job without an
    // entry is taken as one the army cannot hold, while an empty list is a valid place to drop.
    for (const int job : GwarCore::JOBS) team[job];
    return team;
}

void stopMove(GwarArmyHero& record) {
    // The handle is cleared as it is handed over, so a second call on the same record does
    // nothing.
    if (record.move) MapFrameManager::stopTween(std::exchange(record.move, {}));
}

}

// ---- Opening and closing

void FRAME_gwar_ready::open(const Ref<engine::Node>& navUI) {
    // Held weakly so that the pending request does not keep the node alive; if it has gone, the
    // screen opens without one.
    const Weak<engine::Node> nav = navUI;
    InfoUnion::warCheckSeason([nav](const proto::union_war_check_season_enroll::Reply& season) {
        const auto screen = make<FRAME_gwar_ready>(season, nav.lock());
        screen->onOpen();
        PopManager::open(
            screen,
            {.onClose = [screen] { screen->onClose(); }, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 0});
    });
}

void FRAME_gwar_ready::takeOffMap(HeroGwar& unit) {
    unit.removeFromMap();
    unit.removeFromParent();
}

FRAME_gwar_ready::FRAME_gwar_ready(const proto::unionWarSeason& season, Ref<engine::Node> navUI)
    : UI_base("frame_gwar_ready", BIG_TYPE::POP), seasonData_(season), navUI_(navUI), jobTeam_(emptyTeam()),
      jobTemp_(emptyTeam()) {}

void FRAME_gwar_ready::initUI() {
    // The back key leaves it open: its first ring button closes it.
    noCloseByKey = true;
    collectTiles();
    const auto info = make<FRAME_union_war_info>();
    warInfo_ = info;
    // Nothing here makes the panel wait for the army: it fades in at once, while the summary below
    // stays transparent until formation() has a count to show.
    addChild(warInfo_, 1);
    // The summary keeps the foot of the view: the state panel stands at its top, clear of the ring on the right.
    info->standAtTheTop(kInfoMargin);
    warInfo_->setCascade(true);
    warInfo_->setOpacity(0);
    warInfo_->runAction(action::fadeTo(kWarArmyReadyFadeSeconds, 255, Ease::OutSine));
    expose("war_info", warInfo_);
    formationInfo_ = make<FRAME_union_formation_info>();
    addChild(formationInfo_, 1);
    formationInfo_->setCascade(true);
    formationInfo_->setOpacity(0);
    expose("formation_info", formationInfo_);
    initButtons();
    const auto mask = component("mask");
    // The mask is invisible but takes touches over the view, so taps on the map arrive through
    // tapMap.
    mask->setOpacity(0);
    mask->toTouchable();
    mask->addTap([this](engine::Vec2 point) { tapMap(point); });
    refreshButtons();
    refreshFormation(true);
}

void FRAME_gwar_ready::collectTiles() {
    const MapEventRef area = MapEventManager::getEventByTagOne("area_1");
    const Ref<Map> map = Map::current.lock();
    if (!area || !map) return;
    // A width or height of 0 counts as 1: an area at x 10 with w 3 covers columns 10 to 12, and
    // with w 0 column 10 alone.
    for (int column = area->x; column < area->x + std::max(area->w, 1); ++column) {
        for (int row = area->y; row < area->y + std::max(area->h, 1); ++row) {
            // Keyed by tag for the lookup in getJobIndexBy. If the area or the map is absent the
            // table stays empty, and no tile accepts a hero.
            if (const auto tile = map->getTile(column, row)) enabledTilesMap_[tile->tag] = tile;
        }
    }
}

void FRAME_gwar_ready::onOpen() {
    if (const auto nav = navUI_.lock()) nav->setVisible(false);
    if (MapHud::current) MapHud::current->setVisible(false);
    if (const auto player = Player::current.lock()) {
        // The player stands still for as long as the screen is up; onClose releases the lock.
        player->stopMove();
        player->setGoDirectionLocked(kLockTag, true);
    }
    const Ref<Map> map = Map::current.lock();
    if (map) {
        // Only the minimum light changes here; the radius is taken over from the map's present
        // config.
        map->setLightConfig({.min = 1, .radius = map->config.light.radius});
        if (const MapEventRef centre = MapEventManager::getEventByTagOne("gwar_center")) {
            const MapPoint at = MapEventManager::getEventCenter(centre);
            map->scrollTo(at.x, at.y, true);
            map->setFov(at.x, at.y, true, true);
        }
    }
    Unit::setFocusUnit({}, true);
    if (const auto player = Player::current.lock()) player->setNpcNavDisabled(true);
}

void FRAME_gwar_ready::onClose() {
    // Marked closed before anything else, since replies that arrive late test isOpen() on this
    // screen.
    isOpen_ = false;
    markTile(nullptr);
    // Also stops the running slides, so none goes on moving a hero after the screen has gone.
    removeAllUnits();
    if (const auto nav = navUI_.lock()) nav->setVisible(true);
    if (MapHud::current) MapHud::current->setVisible(true);
    const auto player = Player::current.lock();
    if (player) {
        player->stopMove();
        player->setGoDirectionLocked(kLockTag, false);
    }
    const Ref<Map> map = Map::current.lock();
    // The map's own config returns before the view is scrolled and its field of view set around
    // the player again.
    if (map) map->recoverConfig();
    if (player) {
        Unit::setFocusUnit(player, true);
        if (map) {
            map->scrollTo(player->x, player->y, true);
            map->setFov(player->x, player->y, true, true);
        }
        player->checkNearNpc();
        player->setNpcNavDisabled(false);
    }
}

// ---- The ring

void FRAME_gwar_ready::initButtons() {
    for (int n = 1; n <= static_cast<int>(buttons_.size()); ++n) {
        RingButton& entry = buttons_.at(n - 1);
        entry.index = n;
        entry.button = component(fmt::format("button_{}", n));
        entry.shadow = getComponentByTag<UIComponent>(fmt::format("shadow_{}", n));
        entry.button->toTouchable();
        // The buttons share one handler that finds the button from the touch point, so it does not
        // matter which node of the ring received the tap.
        entry.button->addTap([this](engine::Vec2 point) { tapRing(point); });
        if (n > 1) {
            const RingRule& rule = kRingRules.at(n - 2);
            // The overlay stands over the button, whose own picture is made fully transparent.
            entry.overlay = UIManager::getUI("com_gwar_ready");
            entry.overlay->setContentSize(entry.button->getContentSize());
            entry.overlay->setAnchor({0.5, 0.5});
            entry.overlay->setPosition(entry.button->getPosition());
            addChild(entry.overlay, entry.button->getDepth() + 1);
            expose(fmt::format("overlay_{}", n), entry.overlay);
            const auto label = entry.overlay->createLabelOnFlag("flag_name", getSrcText(rule.label));
            // The label is made once at its default size to measure the text, and made again only
            // if that width calls for a smaller size.
            const double size = NAV_base::getLabelSize(label->getContentSize().width);
            if (size < kLabelSize) {
                entry.overlay->createLabelOnFlag("flag_name", getSrcText(rule.label), {.size = size});
            }
            entry.button->setCascade(true);
            entry.button->setOpacity(0);
        }
        // The square root shortens the gaps along the ring: buttons 1 to 4 start after 0, 0.1,
        // about 0.14 and about 0.17 seconds.
        const double wait = std::sqrt(n - 1.0) * kPopDelay;
        for (const auto& node :
             {Ref<engine::Node>(entry.button), Ref<engine::Node>(entry.shadow), Ref<engine::Node>(entry.overlay)}) {
            // Button 1 has no overlay, and a button may lack a shadow.
            if (!node) continue;
            node->setScale(0);
            node->runAction(action::sequence({action::delay(wait), action::scaleTo(kPopSeconds, 1, Ease::OutBack)}));
        }
    }
}

FRAME_gwar_ready::BUTTON_STATE FRAME_gwar_ready::checkButton(int index) const {
    // Takes indexes from 2 up; index 1 has no rule, and at() would throw.
    const RingRule& rule = kRingRules.at(index - 2);
    // No guild, no office or no right hides the button. A closed step only locks it, so the member
    // sees that the function exists.
    if (!InfoUnion::hasUnion() || InfoUnion::getOfficial() == 0 || !InfoUnion::checkPower(rule.right)) return HIDE;
    // The war's step is the one fetched at opening; the boss's is worked out afresh.
    const bool banned = InfoUnion::warStepBan(rule.stepFlag, static_cast<int>(*seasonData_.step)) ||
                        InfoUnion::pveStepBan(rule.stepFlag, InfoUnion::pveSeason());
    return banned ? LOCKED : NORMAL;
}

void FRAME_gwar_ready::refreshButtons() {
    // Starts at 2 because button 1 has neither a rule nor an overlay and stays visible.
    for (int n = 2; n <= static_cast<int>(buttons_.size()); ++n) {
        RingButton& entry = buttons_.at(n - 1);
        const BUTTON_STATE state = checkButton(n);
        entry.button->setVisible(state != HIDE);
        entry.overlay->setVisible(state != HIDE);
        if (entry.shadow) entry.shadow->setVisible(state != HIDE);
        const auto face = entry.overlay->component("bg");
        face->setCascade(true);
        face->setColor(state == LOCKED ? Style::gray : Style::white);
    }
}

void FRAME_gwar_ready::tapRing(engine::Vec2 point) {
    // The buttons' centres are in the layout's own scale.
    const engine::Vec2 at = toLocal(point);
    for (const RingButton& entry : buttons_) {
        const engine::Vec2 centre = entry.button->getPosition();
        // The sum of both offsets makes the hit area a diamond. For a button 100 wide, a touch 30
        // across and 15 down (45) hits, while 30 across and 25 down (55) misses. The first match
        // in ring order takes the tap.
        const double distance = std::abs(at.x - centre.x) + std::abs(at.y - centre.y);
        if (distance < entry.button->getContentSize().width / 2) return pressButton(entry.index);
    }
}

void FRAME_gwar_ready::pressButton(int index) {
    // Rights and the boss's step may have changed since the buttons were last drawn, so the look
    // is renewed and the state below is worked out again.
    refreshButtons();
    if (index == 1) return PopManager::closeTo(refOf(this));
    const BUTTON_STATE state = checkButton(index);
    // tapRing goes by position and not by visibility, so a press can still resolve to a hidden
    // button.
    if (state == HIDE) return Alert::open(getSrcText("没有使用权限"));
    if (state == LOCKED) return Alert::open(getSrcText("现在无法使用该功能"));
    const auto self = refOf(this);
    if (index == 2) FRAME_gwar_prepare::open(self);
    if (index == 3) FRAME_gwar_buff::open(self);
    if (index == 4) FRAME_gwar_formation::open(self);
}

void FRAME_gwar_ready::onControlOpen() {
    // A screen opened from the ring calls this and its counterpart, so that the two panels do not
    // show beneath it.
    if (warInfo_) warInfo_->setVisible(false);
    formationInfo_->setVisible(false);
}

void FRAME_gwar_ready::onControlClose() {
    if (warInfo_) warInfo_->setVisible(true);
    formationInfo_->setVisible(true);
}

void FRAME_gwar_ready::refreshBuff() {
    formationInfo_->refreshBuff();
}

// ---- Map taps

void FRAME_gwar_ready::tapMap(engine::Vec2 point) {
    // The mask receives the touch before the bard's panel can, so that panel is tested by hand and
    // goes ahead of the map.
    if (const auto bard = FRAME_main_bard::main_bard.lock(); bard && bard->hitTestByComponent("bg", point, true)) {
        return bard->popDetail();
    }
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const Ref<Tile> tile = map->mapToTile(map->screenToMap(point));
    if (!tile) return;
    for (const Ref<Unit>& unit : tile->getUnitArr()) {
        const auto hero = unit.as<HeroGwar>();
        if (!hero) continue;
        // Units that belong to no record of this army are passed over.
        if (const GwarArmyRef record = recordOf(*hero)) FRAME_hero_gwar::open(record->hero.info);
    }
}

// ---- Placement

void FRAME_gwar_ready::arrangeTeam(GwarJobTeam& team) {
    int line = 1;
    int fill = 1;
    std::optional<int> previousJob;
    for (const int job : jobsInPlacement(team)) {
        for (const GwarArmyRef& record : team.at(job)) {
            if ((previousJob && *previousJob != job) || fill > kLineLength) {
                ++line;
                fill = 1;
            }
            record->y = line;
            // RAW_ARR gives the column for the nth place in a line, so heroes need not stand in
            // column order.
            record->x = GwarCore::RAW_ARR.at(fill - 1);
            ++fill;
            previousJob = job;
        }
    }
}

Ref<Tile> FRAME_gwar_ready::getTile(int x, int y) const {
    const Ref<Map> map = Map::current.lock();
    const std::optional<TilePos> place = GwarPlay::getTile(1, x, y);
    // Null without a map or when the formation place has no tile; callers test for it.
    return map && place ? map->getTile(place->x, place->y) : nullptr;
}

std::optional<std::pair<int, int>> FRAME_gwar_ready::getUnitPos(const Tile& tile) const {
    const std::optional<TilePos> place = GwarPlay::getUnitPos(1, tile.x, tile.y);
    if (!place) return std::nullopt;
    return std::pair{place->x, place->y};
}

// Creates the figure only; formation(true) puts it on the map once the record has its place.
Ref<HeroGwar> FRAME_gwar_ready::makeUnit(const GwarArmyHero& record) {
    const auto unit = make<HeroGwar>();
    unit->setInfo(record.hero.info);
    unit->fixedDarkness = true;
    unit->setAngle(std::numbers::pi);
    return unit;
}

void FRAME_gwar_ready::standIdle(GwarArmyHero& record) const {
    // The record must have its unit by now, as it is used without a test.
    record.unit->setAngle(std::numbers::pi);
    // The class's battle idle.
    record.unit->setAction("idle");
}

void FRAME_gwar_ready::makeJobTeam(const std::vector<GwarArmyRef>& records) {
    std::vector<GwarArmyRef> sorted = records;
    std::ranges::stable_sort(sorted, [](const GwarArmyRef& a, const GwarArmyRef& b) {
        const int sortA = GwarCore::UNIT_SORT::of(a->hero.job);
        const int sortB = GwarCore::UNIT_SORT::of(b->hero.job);
        if (sortA != sortB) return sortA < sortB;
        // The saved position orders heroes of one rank; equal positions keep the order in which
        // the caller gave them.
        return *a->hero.info->position < *b->hero.info->position;
    });
    jobTeam_ = emptyTeam();
    for (const GwarArmyRef& record : sorted) {
        const auto list = jobTeam_.find(record->hero.job);
        // A hero whose job has no list gets neither a place nor a unit.
        if (list == jobTeam_.end()) continue;
        // The old figure leaves the map first; once the pointer is replaced, the record could no
        // longer remove it.
        if (record->unit) takeOffMap(*record->unit);
        record->unit = makeUnit(*record);
        list->second.push_back(record);
    }
    arrangeTeam(jobTeam_);
}

void FRAME_gwar_ready::cloneJobTeam() {
    // Copies the records and not just the pointers, because arranging a preview writes x and y.
    // With shared records, the first line that getJobIndexBy reads from jobTeam_ would shift
    // during a drag. The copies still point to the same units.
    jobTemp_ = emptyTeam();
    for (const auto& [job, list] : jobTeam_) {
        for (const GwarArmyRef& record : list) jobTemp_[job].push_back(std::make_shared<GwarArmyHero>(*record));
    }
    arrangeTeam(jobTemp_);
}

void FRAME_gwar_ready::formation(bool isInit) {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    for (const auto& [job, list] : jobTemp_) {
        for (const GwarArmyRef& record : list) {
            const Ref<Tile> tile = getTile(record->x, record->y);
            if (!tile || !record->unit) continue;
            const MapPoint target = map->tileToMap(tile);
            const Ref<HeroGwar>& unit = record->unit;
            // The first drawing places units at their targets at once; later ones slide them
            // there.
            if (isInit) {
                unit->display(map, target.x, target.y);
                standIdle(*record);
                continue;
            }
            // The hero under the finger jumps straight to its slot, so that it keeps up with the
            // drag.
            if (unit == pickedUnit_.lock()) {
                unit->draw(target.x, target.y, true);
                continue;
            }
            // The preview's copies share their committed record's unit and its move.
            const GwarArmyRef owner = recordOf(*unit);
            // The handle of the slide is kept on the committed record: the next cloneJobTeam
            // throws the copies away, and a handle stored there could no longer be stopped.
            GwarArmyHero& mover = owner ? *owner : *record;
            // Stopped even if the unit already stands on its target, since the old slide may be
            // heading for another place.
            stopMove(mover);
            if (unit->x == target.x && unit->y == target.y) continue;
            mover.move = MapFrameManager::tween(kMoveFrames, {unit->x, unit->y}, {target.x, target.y}, "outQuad", {},
                                                [weak = Weak<HeroGwar>(unit)](const TweenValues& at) {
                                                    // The weak reference lets a unit removed in
                                                    // mid-slide go; the remaining steps then draw
                                                    // nothing.
                                                    if (const auto moved = weak.lock()) moved->draw(at[0], at[1], true);
                                                });
        }
    }
    formationInfo_->refreshHeros(heroCount());
    formationInfo_->stopAllActions();
    formationInfo_->runAction(action::fadeTo(kWarArmyReadyFadeSeconds, 255, Ease::OutSine));
}

int FRAME_gwar_ready::heroCount() const {
    int count = 0;
    // Counts the preview, so the number shown includes a carried hero while it hovers over a valid
    // slot and drops by one when it leaves.
    for (const auto& [job, list] : jobTemp_) count += static_cast<int>(list.size());
    return count;
}

void FRAME_gwar_ready::removeAllUnits() {
    // The fetched records, the committed team and the preview are all walked, as a team can hold
    // records that are not in allHeros_. One unit may turn up several times, so taking it off must
    // bear repeating.
    for (const GwarArmyRef& record : allHeros_) {
        stopMove(*record);
        if (record->unit) takeOffMap(*record->unit);
    }
    for (const auto& team : {&jobTeam_, &jobTemp_}) {
        for (const auto& [job, list] : *team) {
            for (const GwarArmyRef& record : list) {
                stopMove(*record);
                if (record->unit) takeOffMap(*record->unit);
            }
        }
    }
}

GwarArmyRef FRAME_gwar_ready::recordOf(const HeroGwar& unit) const {
    for (const GwarArmyRef& record : allHeros_) {
        // Compares the unit itself and searches allHeros_, so a caller gets the lasting record and
        // not a preview copy.
        if (record->unit.get() == &unit) return record;
    }
    return nullptr;
}

void FRAME_gwar_ready::refreshFormation(
    bool isWatch, Callback<void(const std::vector<GwarArmyRef>&, const std::vector<GwarArmyRef>&)> onRefresh) {
    InfoUnion::getAllHero(isWatch, safeFunc([this, onRefresh](const proto::union_war_get_all_hero::Reply& reply) {
                              // Must come before the lists are emptied, because it finds the units
                              // through their records.
                              removeAllUnits();
                              allHeros_.clear();
                              inHeros_.clear();
                              outHeros_.clear();
                              for (const proto::gwarHeroInfo& info : *reply.all_heros) {
                                  // The info is copied into the record, which outlives the reply.
                                  const auto record = std::make_shared<GwarArmyHero>(GwarArmyHero{
                                      .hero = GwarCore::makeHero(std::make_shared<const proto::gwarHeroInfo>(info))});
                                  allHeros_.push_back(record);
                                  (info.position > 0 ? inHeros_ : outHeros_).push_back(record);
                              }
                              std::ranges::stable_sort(
                                  inHeros_, {}, [](const GwarArmyRef& record) { return *record->hero.info->position; });
                              makeJobTeam(inHeros_);
                              cloneJobTeam();
                              formation(true);
                              // Called last, so the receiver finds the teams arranged and drawn.
                              onRefresh(inHeros_, outHeros_);
                          }));
}

void FRAME_gwar_ready::setAutoTeam(const std::vector<GwarArmyRef>& team) {
    removeAllUnits();
    makeJobTeam(team);
    outHeros_.clear();
    for (const GwarArmyRef& record : allHeros_) {
        // Heroes are matched by uid, so the team may consist of other record objects than those in
        // allHeros_.
        const bool chosen = std::ranges::any_of(
            team, [&](const GwarArmyRef& each) { return each->hero.info->uid == record->hero.info->uid; });
        if (!chosen) outHeros_.push_back(record);
    }
    // The preview must be copied after the team is built, since formation draws only the preview.
    cloneJobTeam();
    formation(true);
}

// ---- Dragging

std::optional<int> FRAME_gwar_ready::getJobIndexBy(const Ref<Tile>& tile, const GwarArmyHero& record) const {
    if (!tile || !enabledTilesMap_.contains(tile->tag)) return std::nullopt;
    const auto list = jobTeam_.find(record.hero.job);
    if (list == jobTeam_.end()) return std::nullopt;
    const int reference = list->second.empty() ? 1 : list->second.front()->y;
    const auto place = getUnitPos(*tile);
    if (!place) return std::nullopt;
    const auto [column, line] = *place;
    // A drop in front of the job's own lines means its first place.
    if (line < reference) return 1;
    const auto found = std::ranges::find(GwarCore::RAW_ARR, column);
    // Turns the column back into its place in the filling order, the reverse of what arrangeTeam
    // does; a column not in RAW_ARR counts as the first place.
    const int fill = found == GwarCore::RAW_ARR.end() ? 1 : static_cast<int>(found - GwarCore::RAW_ARR.begin()) + 1;
    const int index = (line - reference) * kLineLength + fill;
    return std::min(index, static_cast<int>(list->second.size()) + 1);
}

void FRAME_gwar_ready::markTile(const Ref<Tile>& tile) {
    // The previous mark goes first, so at most one tile is lit; passing null just clears it.
    if (preTile_) std::exchange(preTile_, {})->closeAsset(kRangeMark);
    if (!tile) return;
    preTile_ = tile;
    preTile_->openAsset(kRangeMark);
}

void FRAME_gwar_ready::onDragStart(const Ref<Tile>&, const Ref<HeroGwar>& unit) {
    const GwarArmyRef record = recordOf(*unit);
    if (!record) return;
    // The hero leaves the committed team for the length of the drag, so slots are counted without
    // it. onPickEnded must follow, as until then it is in neither the team nor the reserve.
    for (auto& [job, list] : jobTeam_) std::erase(list, record);
    // Lines may have closed up, and getJobIndexBy reads the first one from these records.
    arrangeTeam(jobTeam_);
    unit->rawSetAction("idle");
    unit->setAngle(0);
    cloneJobTeam();
    formation(false);
}

bool FRAME_gwar_ready::onPickMoved(const Ref<Tile>& tile, const Ref<HeroGwar>& unit) {
    const GwarArmyRef record = recordOf(*unit);
    if (!record) return false;
    // Set before drawing, because formation uses it to tell the carried hero from those that
    // should slide.
    pickedUnit_ = unit;
    const std::optional<int> index = getJobIndexBy(tile, *record);
    // Rebuilds the preview only when the slot changes; otherwise each small finger movement would
    // restart the slides of the whole army.
    if (index != perInsertIndex_) {
        perInsertIndex_ = index;
        // A fresh copy drops the hero from the slot it was previewed in before.
        cloneJobTeam();
        if (index) {
            auto& list = jobTemp_.at(record->hero.job);
            // The slot counts from 1, so slot 1 inserts at the front. The record itself goes in
            // here, not a copy, and takes the previewed place.
            list.insert(list.begin() + std::min<std::ptrdiff_t>(*index - 1, std::ssize(list)), record);
            arrangeTeam(jobTemp_);
        }
        formation(false);
    }
    const Ref<Map> map = Map::current.lock();
    // Without a slot the preview does not contain the hero, so it is drawn at the tile under the
    // finger.
    if (!index && tile && map) {
        const MapPoint centre = map->tileToMap(tile);
        unit->draw(centre.x, centre.y, true);
    }
    // Read after the drawing, so that the mark lies where the unit has ended up and not where the
    // finger is.
    markTile(unit->tile);
    return index.has_value();
}

std::optional<int> FRAME_gwar_ready::onPickEnded(const Ref<Tile>& tile, const Ref<HeroGwar>& unit, bool isDrag) {
    const GwarArmyRef record = recordOf(*unit);
    if (!record) return std::nullopt;
    stopMove(*record);
    // Forgets the last slot, so the next drag builds its preview even if it begins over the same
    // one.
    perInsertIndex_.reset();
    markTile(nullptr);
    // Worked out afresh from the tile of release, not taken from the last preview.
    const std::optional<int> index = getJobIndexBy(tile, *record);
    if (index) {
        standIdle(*record);
        auto& list = jobTeam_.at(record->hero.job);
        list.insert(list.begin() + std::min<std::ptrdiff_t>(*index - 1, std::ssize(list)), record);
        // Every committed record takes its drawn place again, so that the next drop reads the right first line.
        arrangeTeam(jobTeam_);
        cloneJobTeam();
        formation(false);
        // A hero from the list leaves the reserve once it is placed; one dragged on the map was
        // not in it.
        if (!isDrag) std::erase(outHeros_, record);
    } else {
        // With no slot, the copy of the committed team removes the hero from the preview and
        // closes the gap.
        cloneJobTeam();
        formation(false);
        // A hero dragged off the army joins the reserve; one from the list is still there and must
        // not be added twice.
        if (isDrag) outHeros_.push_back(record);
    }
    // Cleared only after the drawing, so that the dropped hero snaps to its place instead of
    // sliding.
    pickedUnit_ = {};
    return index;
}
