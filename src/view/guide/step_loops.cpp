/*
 * Polls for the moment when a guide step can go on, then shows the step's hint through HintManager
 * with list positions filled into its paths. All steps share one loop, so starting a step replaces
 * the one before it. Some steps first walk the player to a person, some show a single hint and
 * stop the loop, and others judge the game's state afresh at each pass and pick the lesson from
 * it. The two functions at the end use no loop: they check the bag and the team once and do
 * nothing if the guide does not apply.
 */
#include "model/bag/info_bag.h"
#include "model/drop/reward_info.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/mirror/info_mirror.h"
#include "model/quick_slots/info_quick_slots.h"
#include "runtime/csv_parser.h"
#include "runtime/looper.h"
#include "runtime/ta_helper.h"
#include "ui/pop_manager.h"
#include "ui/scroll_map.h"
#include "ui/ui_manager.h"
#include "view/common/player_hold.h"
#include "view/guide/hint_manager.h"
#include "view/hero/frame_hero_transfer.h"
#include "view/hero/frame_team.h"
#include "view/hud/frame_dungeon.h"
#include "view/mirror/frame_mirror.h"
#include "view/wild/frame_wild.h"
#include "world/story/drama_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <algorithm>

namespace GuideManager {
namespace {

using Action = Callback<void()>;
using PlayerHold::Kind;

/// What a step that waits for the screen to clear waits for.
constexpr std::initializer_list<Kind> kScreens{Kind::Dialog, Kind::PopUp};

constexpr double kCheckFrames = 10;
constexpr int kFinishedByHints = 1;
constexpr int kPointWithoutRings = 4;
constexpr int kOldQuality = 1;
constexpr int kNewQuality = 2;
constexpr int kFoodItem = 300401;
constexpr int kFoodType = 3;
constexpr int kWeaponPos = 1;
constexpr int kLastGearPos = 4;
constexpr int kTaughtMirrorSkills = 4;
constexpr double kMirrorOpenFrames = 30;
constexpr double kMirrorSkillFrames = 12;
constexpr int kCardDragRow = 4;
constexpr int kNewHeroMilestone = 13200;
constexpr int kFedMilestone = 13400;
constexpr int kEquipGuide = 20;
constexpr int kReviveGuide = 28;
constexpr int kHealUse = 1;
constexpr int kReviveUse = 7;

// The one loop of all steps. A pass may stop it from inside, which is how most steps make sure
// that they run once.
LoopId loop;

struct Pace {
    // A step that teaches on an open screen turns this off, or that screen would hold back its own
    // lessons.
    bool waitsForPopUps = true;
    // Counted only in ticks on which nothing holds the player; 0 gives a pass on every such tick.
    double interval = kCheckFrames;
};

/// Runs `pass` now and then, while no hint or script has the screen.
void startLoop(Action pass, Pace pace = {}) {
    stopStepLoops();
    loop = Looper::startLoop(&loop, [=, countdown = 0.0](const Tick& tick) mutable {
        if (PlayerHold::isHeldBy({Kind::Script, Kind::Hint})) return;
        if (pace.waitsForPopUps && PlayerHold::isHeldBy(kScreens)) return;
        if (countdown > 0) {
            // The tick that uses up the countdown still returns. With an interval of 10 and ticks
            // of 1, ten ticks count down and the eleventh runs the pass.
            countdown -= tick.passed;
            return;
        }
        // Set before the pass, since the pass may stop this very loop or start another.
        countdown = pace.interval;
        pass();
    });
}

// The number picks the column of the step's row, so 2 reads the hint's id from "hint_2". `onOver`
// also runs when the row or its target is not found, but not when the hint is ended by
// HintManager::close.
void showHint(const Row& step, int number, std::vector<int> values = {}, Action onOver = {}) {
    HintManager::open(step.text({"hint_", number}), std::move(onOver), {.pointerReplace = std::move(values)});
}

void halt() {
    Player::current->stop();
    if (FRAME_dungeon::instance) FRAME_dungeon::instance->stopControl();
}

// Arriving does not end the loop. `onArrive` has to stop it, or a later pass sets the player
// walking again.
void startWalk(const Row& step, const Action& onArrive, Pace pace = {}) {
    const auto arrive = [=] {
        halt();
        onArrive();
    };
    startLoop(
        [=] {
            // Asked at each pass, so a walk that was broken off is taken up again, while one under
            // way is left alone.
            if (!isGuideMove()) goPointNpc(step, arrive);
        },
        pace);
}

/// From 1; absent if none passes the test.
template <class List, class Test>
std::optional<int> positionIn(const List& list, Test test) {
    // Lists count from 0 and the hint paths from 1: a match at index 2 gives 3.
    const auto found = std::ranges::find_if(list, test);
    return found == list.end() ? std::nullopt : std::optional(static_cast<int>(found - list.begin()) + 1);
}

// Falls back to 1 when no ready hero passes, so that the path still gets a number.
int readyPosition(const Callback<bool(const proto::heroInfo&)>& test) {
    const auto isMeant = [&](const HeroRef& hero) { return InfoHero::getQuality(*hero) >= kNewQuality && test(*hero); };
    return positionIn(FRAME_hero_transfer::getHeroReady(), isMeant).value_or(1);
}

/// A piece of the first page of gear that the hero can wear; `isForEmptyPlace` asks also that its place be empty.
bool isGearFor(const proto::heroInfo& hero, const rewardInfo& entry, bool isForEmptyPlace) {
    // Entries that are not gear, such as items, drop out here.
    const EquipRef piece = entry.equip();
    if (!piece) return false;
    const int pos = CsvParser::getCsvData("equip", piece->base_id).integer("equip_pos");
    return pos >= 1 && pos <= kLastGearPos && (!isForEmptyPlace || !InfoEquip::getEquipOnHero(hero, pos)) &&
           InfoEquip::checkEquipForHero(hero, *piece);
}

/// Whether one of the entries is a piece for an empty place of the hero.
bool hasGearFor(const proto::heroInfo& hero, const std::vector<rewardInfo>& entries) {
    return std::ranges::any_of(entries, [&](const rewardInfo& entry) { return isGearFor(hero, entry, true); });
}

/// Where the first piece of the bag for an empty place of the hero stands in the hero screen's list of gear, which
/// opens on the pieces of the bag that the hero can wear on the first page, in the order of storage.
int bagPositionOfGearFor(const proto::heroInfo& hero) {
    // The list is built with the wider test and searched with the narrower one. If its first two
    // pieces fit only filled places and the third fits an empty one, the result is 3, counting the
    // pieces that the player sees before it.
    const std::vector<rewardInfo> listed = InfoEquip::sortWareList(
        InfoBag::getAll([&](const rewardInfo& entry) { return isGearFor(hero, entry, false); }));
    return positionIn(listed, [&](const rewardInfo& entry) { return isGearFor(hero, entry, true); }).value_or(1);
}

/// Has a better hero take an old one's place, and be fed and armed.
class HeroChange : public Object {
public:
    explicit HeroChange(Row step) : step_(std::move(step)), class_(step_.integer("change_hero")) {}

    // The state decides the lesson anew at each pass: a better hero already in the team is settled
    // in, otherwise one outside it is brought in. With neither, no lesson is given.
    void pass() {
        if (const HeroRef member = InfoHero::findGuideHero(class_, kNewQuality, true)) {
            settleIn(*member);
        } else if (const HeroRef recruit = InfoHero::findGuideHero(class_, kNewQuality, false)) {
            bringIn(recruit);
        }
        removeGuideMove();
    }

private:
    // The values double as the numbers of the step's hint columns, so kFeed shows "hint_4".
    // Reordering them would show the wrong hints.
    enum Lesson : int { kNone = 0, kOpenTeam, kSwap, kOldHero, kFeed, kArm, kDone };

    /// Present only once its background is on the screen.
    static Ref<FRAME_team> teamScreen() {
        if (!UIManager::findComponent("frame_team.bg")) return {};
        return UIManager::findScreen("frame_team").as<FRAME_team>();
    }

    static int benchPosition(const HeroRef& hero) {
        return positionIn(FRAME_team::getHeroList(), [&](const HeroRef& other) { return other->id == hero->id; })
            .value_or(1);
    }

    void bringIn(const HeroRef& recruit) {
        // Without the screen there is nothing to drag on, and `teach` will ask for the screen to
        // be opened first.
        if (!teamScreen()) fingerDragStop();
        std::vector<int> values{benchPosition(recruit)};
        // The second number is there only while an old hero holds a place in the team; otherwise
        // "{2}" in a path stays unfilled.
        if (const HeroRef old = InfoHero::findGuideHero(class_, kOldQuality, true)) values.push_back(old->pos);
        // The hand starts once the hint is over, and is given the same hint's id.
        teach(kSwap, values, [step = step_] { fingerDrag(step.text({"hint_", kSwap})); });
    }

    void settleIn(const proto::heroInfo& hero) {
        TaHelper::taGuideDetail(kNewHeroMilestone);
        fingerDragStop();
        const int pos = static_cast<int>(*hero.pos);
        // The replaced hero comes first: as long as one is outside the team, neither feeding nor
        // arming is taught.
        if (const HeroRef old = InfoHero::findGuideHero(class_, kOldQuality, false)) {
            return teach(kOldHero, {benchPosition(old)});
        }
        const InfoHero::Progress progress = InfoHero::getExp(hero);
        const auto food = positionIn(InfoItem::getWareList({kFoodType}),
                                     [](const rewardInfo& entry) { return entry.item().base_id == kFoodItem; });
        // A hero at the top level, or a bag without the food, skips this lesson, so that the step
        // cannot get stuck on it.
        if (progress.level < progress.levelMax && food) return teach(kFeed, {pos, *food});

        TaHelper::taGuideDetail(kFedMilestone);
        if (!InfoEquip::getEquipOnHero(hero, kWeaponPos) && hasGearFor(hero, InfoEquip::getWareList())) {
            return teach(kArm, {pos});
        }
        // The callback carries its own copy of the row, because stopping the loop lets go of the
        // closure that owns this object.
        InfoGuide::finish(step_.id(), [step = step_] {
            stopStepLoops();
            PopManager::closeAll();
            showHint(step, kDone);
        });
    }

    /// Each lesson is given once for each visit to the team's screen.
    void teach(Lesson lesson, std::vector<int> values, Action onOver = {}) {
        // Every lesson needs the team's screen. Without it the player is shown how to open it, and
        // the end of that hint clears `given_`, so that the lesson is given again on the new
        // visit.
        const auto screen = teamScreen();
        if (!screen) {
            PopManager::closeAll();
            return showHint(step_, kOpenTeam, {}, [self = refOf(this)] { self->given_ = kNone; });
        }
        // Stores the new lesson and compares the old one in one go: kFeed after kFeed returns,
        // kArm after kFeed is shown.
        if (std::exchange(given_, lesson) == lesson) return;
        if (lesson == kSwap) screen->setGuide();
        PopManager::closeBefore(screen);
        showHint(step_, lesson, std::move(values), std::move(onOver));
    }

    Row step_;
    int class_;
    Lesson given_ = kNone;
};

// Finds the first skill still at level 0 and calls itself again after each hint, until none is
// left among the first four.
void teachMirror(const Row& step) {
    const auto skill = positionIn(InfoMirror::getList(), [](const auto& info) { return info.level == 0; });
    if (!skill || *skill > kTaughtMirrorSkills) return stopStepLoops();
    const bool isOpen = static_cast<bool>(UIManager::findComponent("frame_mirror.bg"));
    if (const auto mirror = UIManager::findScreen("frame_mirror").as<FRAME_mirror>(); isOpen && mirror) {
        mirror->setGuide();
    }
    halt();
    // With the screen closed, "hint_1" leads to it; with it open, skill 2 shows "hint_3". The
    // pause before the next look depends on which of the two was shown.
    showHint(step, isOpen ? 1 + *skill : 1, {},
             [=] { Looper::setTimeout([=] { teachMirror(step); }, isOpen ? kMirrorSkillFrames : kMirrorOpenFrames); });
}

// The count rises when a hint ends, not when it starts, so a hint closed without completion is
// given again.
void teachWild(const Row& step, const std::shared_ptr<int>& hintsGiven) {
    const auto give = [&](int number) { showHint(step, number, {}, [=] { *hintsGiven = number; }); };
    if (!UIManager::findScreen("frame_wild")) {
        // The loop does not wait for pop-ups here, so the first hint checks for them itself.
        if (!PlayerHold::isHeldBy(kScreens) && *hintsGiven == 0) give(1);
    } else if (*hintsGiven < 2) {
        // Also reached with a count of 0, when the player opened the screen without the first
        // hint.
        give(2);
    } else {
        // The spot is opened as if tapped, so that the last hint can follow on it.
        if (const auto wild = FRAME_wild::ui()) {
            if (const auto* spot = wild->map().getIconData("wood_1")) wild->onSpotTap(*spot);
        }
        give(3);
        stopStepLoops();
    }
}

/// The quick slot of the bag's first item with that use.
std::optional<int> quickSlotFor(int useType) {
    // The first item with the use decides, in the bag's order; later ones are not looked at.
    for (const rewardInfo& entry : InfoBag::getAll()) {
        if (entry.type != DropType::ITEM) continue;
        const int itemID = entry.item().base_id;
        if (CsvParser::getCsvData("item", itemID).integer("use_type") == useType)
            return InfoQuickSlots::findItem(itemID);
    }
    return std::nullopt;
}

}

void startEasy(const Row& step, Action onHintOver) {
    startLoop([=] {
        stopStepLoops();
        showHint(step, 1, DramaManager::getHintReplace(), [=] {
            // Other finish types are left unfinished here, but `onHintOver` runs for them as well.
            if (step.integer("fin_type") == kFinishedByHints) InfoGuide::finish(step.id());
            onHintOver();
        });
    });
}

void startBuilding(const Row& step, Action onHintOver) {
    const auto shutRings = [step](bool isShut) {
        if (step.integer("point_type") == kPointWithoutRings && Player::current) {
            Player::current->setNpcNavDisabled(isShut);
        }
    };
    // The rings are off from the start of the walk until the arrival, and only for steps of that
    // point type.
    shutRings(true);
    startWalk(step, [=] {
        stopStepLoops();
        shutRings(false);
        showHint(step, 1, {}, onHintOver);
    });
}

void startChangeHero(const Row& step) {
    // The loop owns the object, which is how `given_` lasts from one pass to the next.
    startLoop([change = make<HeroChange>(step)] { change->pass(); }, {.waitsForPopUps = false});
}

void startEquipEnhance(const Row& step) {
    const auto teach = [step] {
        stopStepLoops();
        const std::vector<rewardInfo> list = InfoEquip::getEnhanceList();
        const auto piece = positionIn(list, [](const rewardInfo& entry) { return static_cast<bool>(entry.equip()); });
        const auto stone = positionIn(list, [](const rewardInfo& entry) { return entry.type == DropType::ITEM; });
        // The piece on the anvil has left the list by the time that the stone is pointed at.
        const int stoneAt = stone.value_or(1) - (piece && stone && *piece < *stone ? 1 : 0);
        // With the piece at 2 and the stone at 5, the stone is pointed at as 4; with the stone at
        // 1 and the piece at 3, it stays 1.
        showHint(step, 1, {piece.value_or(1), stoneAt});
    };
    startWalk(step, teach, {.waitsForPopUps = false});
}

void startHeroTransfer(const Row& step) {
    startWalk(step, [step] {
        stopStepLoops();
        const auto isGrown = [](const proto::heroInfo& hero) {
            return hero.level >= InfoHero::getJob(hero).integer("lv_max");
        };
        showHint(step, 1, {readyPosition(isGrown)});
    });
}

void startMirror(const Row& step) {
    // The loop goes on after the arrival; `teachMirror` stops it when no skill is left to teach.
    startWalk(step, [step] { teachMirror(step); }, {.waitsForPopUps = false});
}

void startCardOn(const Row& step) {
    startLoop([step] {
        stopStepLoops();
        const auto hasJob = [](const proto::heroInfo& hero) {
            return InfoHero::getJob(hero).integer("job_level") >= 0;
        };
        // The words that say how to drag stay beside the card's place while the hand shows it.
        showHint(step, 1, {readyPosition(hasJob)},
                 [step] { fingerDrag(step.text("hint_1"), kCardDragRow, step.text("hint_2")); });
    });
}

void startWild(const Row& step) {
    // The count is shared because the hints' callbacks write it after the pass has returned.
    startLoop([step, hintsGiven = std::make_shared<int>(0)] { teachWild(step, hintsGiven); },
              {.waitsForPopUps = false, .interval = 0});
}

void stopStepLoops() {
    // Ends only the polling: a hint already on the screen stays, and its callback still runs.
    Looper::stopLoop(loop);
}

void free20() {
    if (InfoGuide::getFreeRecord(kEquipGuide) != 0) return;
    const std::vector<rewardInfo> bag = InfoBag::getAll();
    const std::vector<HeroRef> team = InfoHero::getTeam();
    // The first hero of the team with an empty place that something in the bag fits. `place`
    // counts from 1, hence the `- 1` for the index below.
    const auto place = positionIn(team, [&](const HeroRef& hero) { return hasGearFor(*hero, bag); });
    if (!place) return;
    showHint(CsvParser::getCsvData("guide_free", kEquipGuide), 1, {*place, bagPositionOfGearFor(*team[*place - 1])},
             [] { InfoGuide::finishFree(kEquipGuide); });
}

void free28() {
    const Ref<Hero> fallen = TeamManager::getDieHero();
    const std::optional<int> revive = quickSlotFor(kReviveUse);
    const std::optional<int> heal = quickSlotFor(kHealUse);
    // The guide needs all three: a fallen hero and both items in quick slots.
    if (!fallen || !revive || !heal) return;
    DramaManager::presetUnit(fallen);
    // The revive slot fills "{1}" and the heal slot "{2}". Both presets come before the trigger,
    // so that they are in place when the guide starts.
    DramaManager::presetHintReplace({*revive, *heal});
    InfoGuide::triggerFree(kReviveGuide);
}

}
