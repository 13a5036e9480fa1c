/*
 * Stages a celebration for a hero on the hall's map, and gives the roster screens their common
 * order, side panel and selection. celebrate() puts a figure on the stage and hands the rest to
 * timers: effect and message, a possible change of looks, then the return. A roster screen has to
 * call initPanels() before selectCellOf() or switchEffect(), since these use the list and the
 * panel that it sets.
 */
#include "view/hero/veteran_screen.h"

#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "view/hero/hero_display.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/hero.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int kBlockerDepth = 2000;
constexpr double kEffectSeconds = 1;
constexpr double kRedressSeconds = 0.1;
constexpr double kReturnSeconds = 3;

}

void VeteranScreen::init() {
    blockTouches("bg");
    blockTouches("big_mask")->setDepth(kBlockerDepth);
    hide("big_mask");
    SidePanel::init();
}

void VeteranScreen::celebrate(const Celebration& celebration) {
    const Ref<Map> map = Map::current.lock();
    // With no map or no character, or while a figure is already on stage, the show is left out.
    // The message and `beforeReturn` still come, at once, so the caller's follow-up does not
    // depend on the show.
    if (!map || !npc_ || isOnStage()) {
        Alert::open(getSrcText(celebration.toast));
        return celebration.beforeReturn();
    }
    const Ref<Hero> figure = showOnStage(map, celebration.hero);
    // The timers fire after this call has returned, so they capture copies of the fields and not
    // the reference to `celebration`. The captured figure also stays alive until they have run.
    after(kEffectSeconds, [figure, toast = celebration.toast] {
        figure->getEffectGen()->castEffect(MiscConfig::effect_transfer);
        Alert::open(getSrcText(toast));
    });
    if (celebration.becomes) {
        after(kEffectSeconds + kRedressSeconds,
              [figure, hero = celebration.becomes] { HeroDisplay::dress(*figure, hero); });
    }
    after(kReturnSeconds, [this, beforeReturn = celebration.beforeReturn] {
        beforeReturn();
        leaveStage();
    });
}

Ref<Hero> VeteranScreen::showOnStage(const Ref<Map>& map, const HeroRef& hero) {
    const MapEventRef stage = MapEventManager::getEventByTagOne("hero_transfer");
    // Read even when there is a stage, so `npc_` must be set; celebrate() checks that first. A
    // character of size 2 on a map with 32 points a tile moves the spot by 64 both ways.
    const double step = npc_->size * map->ptPerTile;
    const MapPoint spot =
        stage ? map->tileToMap(MapEventManager::getEventCenterTile(stage)) : MapPoint{npc_->x + step, npc_->y + step};
    // The event's angle is in degrees. An angle of 0 counts as none, and the figure is then placed
    // without a given direction.
    const double angle = stage ? stage->parsedInfo()["angle"].number() : 0;
    const auto figure = make<Hero>();
    figure->setInfo(hero);
    takeStage(map, figure, spot, angle != 0 ? std::optional(engine::toRadians(angle)) : std::nullopt);
    return figure;
}

std::vector<HeroRef> VeteranRosterScreen::heroesInOrder(const InfoHero::Filter& filter,
                                                        int (*group)(const proto::heroInfo&)) {
    // Tuples compare field by field, so negated fields sort from high to low. `pos == 0` is false
    // for the team and puts it before the bench: positions 2, 0, 1 come out as 1, 2, 0. Bench
    // heroes tie on position and go on to quality, level and score; the id settles what is still
    // equal.
    const auto rank = [group](const proto::heroInfo& hero) {
        return std::tuple(-group(hero), hero.pos == 0, *hero.pos, -*hero.quality, -*hero.level,
                          -InfoHero::getScore(hero), InfoHero::getJob(hero).integer("class"), *hero.id);
    };
    // The sort computes scores anew for its comparisons, so the whole of getAll() has to lie
    // between this call and buffScoreOver().
    InfoHero::buffScoreStart();
    auto heroes = InfoHero::getAll(
        filter, [&rank](const proto::heroInfo& a, const proto::heroInfo& b) { return rank(a) < rank(b); });
    InfoHero::buffScoreOver();
    return heroes;
}

void VeteranRosterScreen::initPanels(const Ref<HeroList>& list, const char* emptyText, const std::string& sideLayout) {
    list_ = list;
    list_->setTapGroup();
    list_->useHolder();
    list_->setEmptyText(getSrcText(emptyText));
    side_ = createUIOnFlag("flag_side", sideLayout);
    side_->blockTouches("bg");
}

void VeteranRosterScreen::selectCellOf(const HeroRef& hero) {
    const auto& heroes = list_->items();
    const auto found = std::ranges::find(heroes, hero);
    if (found == heroes.end()) return list_->setUnselected();
    // The list counts its cells from 1, hence the added one.
    list_->setSelectedIndex(static_cast<int>(found - heroes.begin()) + 1);
}

void VeteranRosterScreen::switchEffect(bool isShow) {
    // The panel must be visible before its appearing effect starts, whereas for hiding it is
    // switched off only in the effect's callback.
    if (isShow) side_->setVisible(true);
    Style::switchEffect(side_, isShow, [side = side_.get(), isShow] { side->setVisible(isShow); });
}
