#include "view/hero/veteran_screen.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/hero/hero_display.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <tuple>

using namespace engine::action;

namespace {

/// Names the steering lock and the map's offset.
constexpr const char* kCelebration = "transferEffect";
constexpr int kBlockerDepth = 2000;
constexpr double kGlideFrames = 30;
constexpr double kFadeSeconds = 0.2;
constexpr double kEffectSeconds = 1;
constexpr double kRedressSeconds = 0.1;
constexpr double kReturnSeconds = 3;
constexpr double kOpaque = 255;
constexpr double kMaskOpacity = 100;

void holdParty(bool isHeld) {
    if (Player::current) Player::current->setGoDirectionLocked(kCelebration, isHeld);
    for (const auto& unit : TeamManager::getUnits()) {
        unit->getEffectGen()->fadeTo(kGlideFrames, isHeld ? 0 : kOpaque, engine::Ease::OutQuad);
    }
}

void glideTo(Map& map, MapPoint point) {
    map.tweenScrollTo(point.x, point.y, {.frames = kGlideFrames, .noFix = true});
    map.tweenFov(point.x, point.y, kGlideFrames);
}

}

VeteranScreen::VeteranScreen(std::string layout, Ref<ClipOnMap> npc)
    : SidePanel(std::move(layout)), npc_(std::move(npc)) {}

VeteranScreen::~VeteranScreen() = default;

void VeteranScreen::init() {
    blockTouches("bg");
    blockTouches("big_mask")->setDepth(kBlockerDepth);
    hide("big_mask");
    SidePanel::init();
}

double VeteranScreen::focusX() const {
    const auto panel = component("bg");
    return (panel->x + panel->width + flag("flag_side").x) / 2;
}

void VeteranScreen::onClose() {
    releaseMap();
}

void VeteranScreen::celebrate(const Celebration& celebration) {
    const Ref<Map> map = Map::current.lock();
    if (!map || !npc_ || stageFigure_) {
        Alert::open(getSrcText(celebration.toast));
        return celebration.beforeReturn();
    }
    show("big_mask");
    noCloseByKey = true;
    fadeScreen(0, 0);
    takeStage(map, celebration.hero);

    after(kEffectSeconds, [this, toast = celebration.toast] {
        stageFigure_->getEffectGen()->castEffect(MiscConfig::effect_transfer);
        Alert::open(getSrcText(toast));
    });
    if (celebration.becomes) {
        after(kEffectSeconds + kRedressSeconds,
              [this, hero = celebration.becomes] { HeroDisplay::dress(*stageFigure_, hero); });
    }
    after(kReturnSeconds, [this, beforeReturn = celebration.beforeReturn] {
        beforeReturn();
        leaveStage();
    });
}

/// The action is dropped if the celebration has been cut short by then.
void VeteranScreen::after(double seconds, Callback<void()> action) {
    runAction(sequence({delay(seconds), call([this, action] {
                            if (stageFigure_) action();
                        })}));
}

void VeteranScreen::fadeScreen(double opacity, double maskOpacity) {
    runAction(fadeTo(kFadeSeconds, opacity));
    PopManager::setMaskOpacity(maskOpacity);
}

/// On a map without a stage, the hero stands in front of the character.
void VeteranScreen::takeStage(const Ref<Map>& map, const HeroRef& hero) {
    const MapEventRef stage = MapEventManager::getEventByTagOne("hero_transfer");
    const double step = npc_->size * map->ptPerTile;
    const MapPoint spot =
        stage ? map->tileToMap(MapEventManager::getEventCenterTile(stage)) : MapPoint{npc_->x + step, npc_->y + step};
    const double angle = stage ? stage->parsedInfo()["angle"].number() : 0;

    holdParty(true);
    map->setPositionOffset(kCelebration, engine::Director::viewSize().width / 2 - focusX(), 0);
    stageFigure_ = make<Hero>();
    stageFigure_->setInfo(hero);
    if (angle != 0) stageFigure_->setAngle(engine::toRadians(angle));
    stageFigure_->display(map, spot.x, spot.y);
    glideTo(*map, spot);
}

void VeteranScreen::leaveStage() {
    const Ref<Map> map = stageFigure_->map.lock();
    if (!map) return endCelebration();
    map->setPositionOffsetTween(kCelebration, 0, 0, kGlideFrames);
    glideTo(*map, npc_->getCenter());
    MapFrameManager::setTimeout(safeFunc([this] { endCelebration(); }), kGlideFrames, this);
}

void VeteranScreen::releaseMap() {
    const Ref<Hero> figure = std::exchange(stageFigure_, {});
    if (!figure) return;
    if (figure->map) figure->map->setPositionOffset(kCelebration, 0, 0);
    figure->removeFromParent();
    holdParty(false);
}

void VeteranScreen::endCelebration() {
    if (!stageFigure_) return;
    releaseMap();
    fadeScreen(kOpaque, kMaskOpacity);
    hide("big_mask");
    noCloseByKey = false;
}

std::vector<HeroRef> VeteranRosterScreen::heroesInOrder(const InfoHero::Filter& filter,
                                                        int (*group)(const proto::heroInfo&)) {
    const auto rank = [group](const proto::heroInfo& hero) {
        return std::tuple(-group(hero), hero.pos == 0, *hero.pos, -*hero.quality, -*hero.level,
                          -InfoHero::getScore(hero), InfoHero::getJob(hero).integer("class"), *hero.id);
    };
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
    list_->setSelectedIndex(static_cast<int>(found - heroes.begin()) + 1);
}

void VeteranRosterScreen::switchEffect(bool isShow) {
    if (isShow) side_->setVisible(true);
    Style::switchEffect(side_, isShow, [side = side_.get(), isShow] { side->setVisible(isShow); });
}
