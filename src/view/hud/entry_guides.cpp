/*
 * Decides what leads the player when a HUD opens: a story, a tour of buildings and features, or
 * the current guide step. `startGuide` first tries the stories; in the camp, if none starts, it
 * chains the tours, each getting the rest as a callback, and ends in `initGuidePoint`. That shows
 * the current step and does so again whenever the guide's main topic changes, or offers the free
 * guides once the guide is finished. The tours lock the player's steering under a tag and unlock
 * it under the same one.
 */
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet.h"
#include "model/rebate/info_rebate.h"
#include "model/user/info_function.h"
#include "model/user/info_user.h"
#include "runtime/game_config.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/ta_helper.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/entry_jobs.h"
#include "view/hud/links/camp_entry_links.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <utility>

using engine::Node;

namespace EntryJobs {
namespace {

using Action = Callback<void()>;

namespace Step {
// `isCurrent` compares these with the id of the current guide row, so they have to match the
// guide's data.
enum : int {
    kOpening = 1000,
    kFullTeam = 1030,
    kFingerDrag = 5030,
    kFeedHero = 7040,
    kHeroTransfer = 8010,
    kCardOn = 10020,
    kWild = 11010,
};
}
namespace Free {
enum : int { kWalking = 5, kFourthLayer = 9, kToken = 18, kQuickSlots = 28, kPetSwap = 34 };
}

constexpr std::array kFollowUpSteps{1010, 1020, 1040};
constexpr int kWalkMilestone = 11000;
constexpr int kNicknameMilestone = 10300;
constexpr int kTavernKeeper = 10001;
constexpr int kTokenItem = 113000;
constexpr int kLessonLayer = 4;
constexpr int kFoodType = 3;
constexpr int kBlueQuality = 2;
constexpr int kFedLevel = 20;
constexpr double kIntroductionDelay = 30;
constexpr double kPanFrames = 60;
/// The ring round a site lies on what else is on the ground around it.
constexpr double kSiteMarkDepth = 100;
/// For each tile that the site covers across: the ring's inner line stands round the site's edge.
constexpr double kSiteMarkScale = 2.25;

bool isRecorded(int freeGuide) {
    return InfoGuide::getFreeRecord(freeGuide) != 0;
}

bool inAbyss() {
    return InfoDungeon::getType() == InfoDungeon::TYPE::ABYSS;
}

bool isCurrent(int step) {
    return InfoGuide::getCurrent() && InfoGuide::getCurrent().id() == step;
}

void lockSteering(const char* tag, bool locked) {
    if (Player::current) Player::current->setGoDirectionLocked(tag, locked);
}

bool tryFollowUps() {
    // Stops at the first step that triggers, so one call starts at most one, and 1010 goes before
    // 1020 and 1040.
    return std::ranges::any_of(kFollowUpSteps, [](int step) { return InfoGuide::tryTrigger(step); });
}

void openNickname() {
    // The story may have been broken off just after the naming.
    if (!InfoUser::getData().nickname->empty()) return DramaManager::resumeFromEvent();
    CampEntryLinks::openNickname([] {
        TaHelper::taGuideDetail(kNicknameMilestone);
        DramaManager::resumeFromEvent();
    });
}

/// True if a story has started.
bool initGuide(Node& hud) {
    notify::safeRegister(&hud, InfoGuide::kDramaOver, [] { tryFollowUps(); });
    if (InfoDungeon::inDungeon() && !isRecorded(Free::kWalking)) {
        notify::safeRegister(&hud, Player::kMove.name, [] {
            // Asked again at each move, since the record may be made after the HUD has registered
            // this.
            if (!isRecorded(Free::kWalking)) TaHelper::taGuideDetail(kWalkMilestone);
        });
    }
    if (InfoDungeon::isCamp()) {
        notify::safeRegister(&hud, DramaManager::kOpenNickname, openNickname);
        notify::safeRegister(&hud, DramaManager::kOpenTavern, [] {
            CampEntryLinks::openTavern(kTavernKeeper, [] { DramaManager::resumeFromEvent(); });
        });
        // The follow-ups are tried only if the opening does not start, so that two stories are not
        // begun together.
        return InfoGuide::tryTrigger(Step::kOpening) || tryFollowUps();
    }
    const bool isLessonLayer = inAbyss() && InfoDungeon::getDungeonCSV().run.integer("layer") == kLessonLayer;
    return isLessonLayer && InfoGuide::triggerFree(Free::kFourthLayer);
}

// ---- Introductions

void panTo(MapPoint point, const Action& onArrival) {
    Map::current->tweenFov(point.x, point.y, kPanFrames);
    // Both tweens take the same 60 frames, and the scroll alone carries the callback, so
    // `onArrival` is not run twice.
    Map::current->tweenScrollTo(point.x, point.y, {.frames = kPanFrames, .onComplete = onArrival});
}

// Gives null both when the tag has no character and when that character is not among the map's
// events; `initBuildingGuide` treats the two alike.
MapEventRef findBuildingNpc(int tag) {
    const std::optional<int> npcID = InfoBuilding::getNpcByBuilding(tag);
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("npc")) {
        if (npcID && event->parsedInfo()["id"] == *npcID) return event;
    }
    return nullptr;
}

/// The site that the keeper speaks of is ringed as the goal of a guided walk is, for as long as her words show: other
/// sites may stand in the view beside it.
void markSite(const MapEvent& site, bool isMarked) {
    const Ref<Npc> npc = Npc::getByEvent(site.index);
    if (!npc) return;
    if (isMarked) {
        // A site two tiles across gets a scale of 4.5.
        npc->addAura(MiscConfig::guide_move_aim, kSiteMarkDepth, kSiteMarkScale * npc->size, Map::current->lowLayer);
    } else {
        npc->removeAura(MiscConfig::guide_move_aim);
    }
}

/// While the view is turned from the party to the sites, the ring open beside the party closes, and opens again once
/// the view is back: its buttons hung over the trees by the sites, with what they are for out of sight, and took taps
/// there. Only the guide's own hold is let go, not one that another screen holds. What stands near the party is looked
/// up anew then: a building that left the view is drawn anew as it comes back into it.
void holdRingsForGuide(bool held) {
    static bool holding = false;
    const Ref<Player> player = Player::current.lock();
    if (!player) return;
    if (held) {
        if (player->npcNavDisabled) return;
        holding = true;
        player->setNpcNavDisabled(true);
    } else if (std::exchange(holding, false)) {
        player->setNpcNavDisabled(false);
        player->checkNearNpc();
    }
}

// Shows one site per call and goes on to the next when its hint closes. `next` equal to the number
// of tags ends the tour: for two tags the calls are 0, 1 and 2, and the last pans home, unlocks
// and records the tags before `onComplete`. The lambdas copy what they use, because the call that
// made them has returned before the pan or the hint is over.
void initBuildingGuide(const std::vector<int>& tags, std::size_t next, MapPoint home, const Action& onComplete) {
    if (next == tags.size()) {
        return panTo(home, [=] {
            lockSteering("build_guide", false);
            holdRingsForGuide(false);
            InfoBuilding::setGuided(tags);
            onComplete();
        });
    }
    const MapEventRef site = findBuildingNpc(tags[next]);
    // A site that is not found ends the tour here: rings and steering are let go, and neither
    // `setGuided` nor `onComplete` is reached.
    if (!site) {
        holdRingsForGuide(false);
        return Player::current->clearGoDirectionLocked();
    }
    panTo(Map::current->tileToMap(site->x, site->y), [=] {
        markSite(*site, true);
        HintManager::open(InfoBuilding::getBuildingData(tags[next]).current.text("build_hint"), [=] {
            markSite(*site, false);
            initBuildingGuide(tags, next + 1, home, onComplete);
        });
    });
}

// The length of `introduced` doubles as the index of the next feature: with one id in it,
// `features[1]` follows. The ids are recorded together once the last drama is over, so a tour
// broken off before that records none.
void introduceFunctions(const std::vector<Row>& features, std::vector<int> introduced, const Action& onComplete) {
    if (introduced.size() == features.size()) {
        lockSteering("function_guide", false);
        InfoFunction::setGuided(introduced);
        return onComplete();
    }
    const Row& feature = features[introduced.size()];
    introduced.push_back(feature.id());
    lockSteering("function_guide", true);
    DramaManager::start(feature.text("open_drama"), [=] { introduceFunctions(features, introduced, onComplete); });
}

void initFunctionGuide(const Action& onComplete) {
    const std::vector<Row> features = InfoFunction::getGuideList();
    if (features.empty()) return onComplete();
    DungeonScene::stopChat();
    introduceFunctions(features, {}, onComplete);
}

// ---- Guide points

void passStepsAlreadyMet() {
    if (isCurrent(Step::kFullTeam) && std::ssize(InfoHero::getTeam()) >= GameConfig::hero_team_num) {
        InfoGuide::skipStep(Step::kFullTeam);
        ManagerInfo::dataChange(InfoGuide::kMainTopic);
    }
    // Tested on its own and not as an else, since skipping the step above may have made this one
    // current.
    if (!isCurrent(Step::kFeedHero)) return;
    const std::vector<HeroRef> team = InfoHero::getTeam();
    // The first such hero in team order counts. At level 20 the step is skipped; at 19 the hint is
    // given the hero's `pos`. With food but no such hero, the step stays as it is.
    const auto blue =
        std::ranges::find_if(team, [](const HeroRef& hero) { return InfoHero::getQuality(*hero) >= kBlueQuality; });
    if (InfoItem::getWareList({kFoodType}).empty() || (blue != team.end() && (*blue)->level >= kFedLevel)) {
        InfoGuide::skipStep(Step::kFeedHero);
    } else if (blue != team.end()) {
        DramaManager::presetHintReplace({static_cast<int>((*blue)->pos)});
    }
}

// The order of the tests matters, as a row can meet several: `change_hero` wins over `fin_type`,
// and that over `easy_guide`, so the steps picked by id further down are reached only without that
// flag. A row that meets none starts nothing.
void startGuideLoop(const Row& step) {
    const int finType = step.integer("fin_type");
    if (step.isSet("change_hero")) return GuideManager::startChangeHero(step);
    if (finType == 2 || finType == 3) return GuideManager::startBuilding(step);
    if (step.integer("easy_guide") == 1) {
        Action onHintOver;
        if (step.id() == Step::kFingerDrag) onHintOver = [step] { GuideManager::fingerDrag(step.text("hint_1"), 2); };
        return step.isSet("point_type") ? GuideManager::startBuilding(step, onHintOver)
                                        : GuideManager::startEasy(step, onHintOver);
    }
    if (step.id() == Step::kWild) return GuideManager::startWild(step);
    if (step.id() == Step::kHeroTransfer) return GuideManager::startHeroTransfer(step);
    if (step.id() == Step::kCardOn) return GuideManager::startCardOn(step);
    if (step.isSet("point_type")) GuideManager::goPointNpc(step);
}

void refreshGuidePoint() {
    if (InfoDungeon::isCamp()) GuideManager::removeGuideMove();
    // This runs again at each change of the guide, and without the stop the step before would go
    // on leading beside the new one. The current step is read after the skipping, so one already
    // met is not started.
    GuideManager::stopStepLoops();
    passStepsAlreadyMet();
    if (const Row step = InfoGuide::getCurrent(); step && InfoDungeon::isCamp()) startGuideLoop(step);
}

void offerFreeGuides() {
    if (InfoDungeon::isCamp()) {
        // The reward check takes its turn only when the token guide is done or there is no token,
        // so the two do not open together.
        if (isRecorded(Free::kToken) || InfoItem::getNum(kTokenItem) == 0) return InfoRebate::checkReward();
        InfoGuide::triggerFree(Free::kToken);
    } else if (inAbyss() && InfoPet::getTeam().size() > 1) {
        InfoGuide::triggerFree(Free::kPetSwap);
    }
}

/// Once the camp's greetings have closed, and before what the camp offers then.
void sayClosingWords(const Action& then) {
    // Asked for in the camp alone, so that a HUD elsewhere does not use the words up.
    const std::optional<std::string> words = InfoDungeon::isCamp() ? InfoGuide::takeClosingWords() : std::nullopt;
    if (!words) return then();
    HintManager::open(*words, then);
}

void initGuidePoint(Node& hud) {
    if (InfoGuide::isFin()) return sayClosingWords(notify::safeFunc(&hud, offerFreeGuides));
    if (InfoDungeon::inDungeon() && !isRecorded(Free::kQuickSlots)) {
        notify::safeRegister(&hud, WarMachine::kBattleOverDrama, [] { GuideManager::free28(); });
    }
    refreshGuidePoint();
    ManagerInfo::onDataChange(&hud, InfoGuide::kMainTopic, refreshGuidePoint);
    if (InfoDungeon::getEnterLayer() != 0) return;

    const auto leadOn = [] { GuideManager::tryGuideRantile(); };
    leadOn();
    ManagerInfo::onDataChange(&hud, InfoGuide::kMainTopic, leadOn);
    // Put off through the HUD's timer, so that it runs outside the notification that asks for it.
    notify::safeRegister(&hud, InfoDungeon::kGuideRantile, [&hud, leadOn] { hud.runAfter(0, leadOn); });
}

}

void startGuide(Node& hud) {
    if (InfoGuide::isFin() && !isRecorded(Free::kQuickSlots)) InfoGuide::finishFree(Free::kQuickSlots);
    const Action showPoints = notify::safeFunc(&hud, [&hud] { initGuidePoint(hud); });
    if (initGuide(hud) || !InfoDungeon::isCamp()) return showPoints();

    const Action introduceFeatures = [showPoints] { initFunctionGuide(showPoints); };
    const std::vector<int> buildList = InfoBuilding::getBuildGuideList();
    // The building tour pans back to the player and so needs one; the feature tour can go on
    // without.
    if (buildList.empty() || !Player::current) return introduceFeatures();
    DungeonScene::stopChat();
    lockSteering("build_guide", true);
    holdRingsForGuide(true);
    // Home is read when the timer fires, not now. Steering is locked already, so the party is not
    // led away before the tour begins.
    Looper::setTimeout([=] { initBuildingGuide(buildList, 0, Player::current->position(), introduceFeatures); },
                       kIntroductionDelay, &hud);
}

}
