/*
 * Teaches the gestures of battle and item use in two stages. A start function stores the
 * completion callback and runs a loop that checks whether the gesture is possible yet; when it is,
 * a teach function stops the loop, pauses the map and opens the first hint. That hint passes its
 * touches to a handler that creates a GUIDE_cast overlay and feeds it. A failed try opens another
 * hint with the same handler, while success resumes the map and leads to the callback. The lessons
 * share one state, so beginning a new one first ends the one still waiting.
 */
#include "model/bag/info_bag.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/modao/info_modao.h"
#include "model/quick_slots/info_quick_slots.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "view/guide/guide_cast.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/quick_slots.h"
#include "world/battle/modao.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/story/drama_manager.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_focus.h"
#include "world/story/pop_hint.h"
#include "world/unit/hero.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

using engine::TouchPhase;
using engine::Vec2;

namespace GuideManager {
namespace {

// Pause and resume must use the same tag, or the map would stay still after the lesson.
constexpr char kPauseTag[] = "new_guide";
constexpr int kCastDepth = 120;
constexpr int kCancelDepth = 1000;
// Progress codes: the first is sent when the cast lesson begins to wait, the other two after the
// closing hint of the cast and the cancel lesson.
constexpr int kCastStarted = 11300;
constexpr int kCastTaught = 11400;
constexpr int kCancelTaught = 11500;
// The camera move starts after 60 frames and takes 60 more, so it ends at about frame 120, shortly
// before the explanation opens at 125.
constexpr double kLookFrames = 60;
constexpr double kExplainFrames = 125;

/// The lesson that waits for its moment. Once it is taught, its own callbacks carry it to the end.
struct Waiting {
    Weak<Object> unit;
    Callback<void()> onComplete;
};

Waiting waiting;
// Set while a lesson waits and empty once it is being taught; stopGuideBattle() tells the two
// states apart by it.
LoopId loop;
// Weak, because the HUD owns the overlay as its child. When the overlay is gone, the next touch of
// a lesson makes a new one.
Weak<GUIDE_cast> overlay;
/// What the hints of the lesson under way hand their touches to. The lesson's end lets it go.
TouchHandler lessonTouch;

/// Hint `number` of "how,well done,wrong[,wrong place]"; absent ones end at once.
std::string hintOf(const std::vector<std::string>& hints, std::size_t number) {
    // Numbers count from 1: with two hints given, number 2 is the last one and number 3 yields an
    // empty string.
    return number <= hints.size() ? hints[number - 1] : "";
}

void begin(const Ref<Object>& unit, Callback<void()> onComplete) {
    // Must come before the assignment: it calls the callback of a lesson still waiting, which
    // would otherwise be overwritten and lost.
    stopGuideBattle();
    waiting = {unit, std::move(onComplete)};
}

/// The moment has come: nothing may end the lesson now but the gesture.
Callback<void()> beginTeaching() {
    // Emptying the handle as the loop stops is what makes a later stopGuideBattle() leave the
    // taught lesson alone.
    Looper::stopLoop(std::exchange(loop, {}));
    MapFrameManager::pause(kPauseTag);
    // The callback moves to the caller, who is from now on responsible for its being called.
    return std::exchange(waiting, {}).onComplete;
}

void setMonstersUndying(bool undying) {
    for (const Ref<CombatUnit>& monster : WarMachine::Units(WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp))) {
        monster->setUndeadable(undying);
    }
}

/// Makes the overlay at the first touch, and gives it that touch and all that follow.
TouchHandler teach(Callback<Ref<GUIDE_cast>()> create) {
    return [create](TouchPhase phase, Vec2 point) {
        Ref<GUIDE_cast> shown = overlay.lock();
        // The overlay is kept in a local strong reference too, since the shared one is weak and
        // would not hold it until it has a parent.
        if (!shown) overlay = shown = create();
        // A new touch clears the hint and the focus away before the overlay handles it, so that
        // they do not cover the gesture.
        if (phase == TouchPhase::Began) {
            POP_hint::close();
            POP_focus::hide();
        }
        shown->forceTouch(phase, point);
    };
}

Ref<GUIDE_cast> addOverlay(const Ref<MapHud>& hud, int depth) {
    const auto shown = make<GUIDE_cast>(hud);
    hud->addChild(shown, depth);
    return shown;
}

// The place in the team counted from 1, or 0 when the hero is not in it. GUIDE_cast finds no slot
// for 0.
int teamIndexOf(const Ref<Hero>& hero) {
    const auto team = TeamManager::getTeam();
    const auto found = std::ranges::find(team, hero);
    return found == team.end() ? 0 : static_cast<int>(found - team.begin()) + 1;
}

/// The skill of the hero's record, when it may be used now.
Ref<SkillPack> readySkill(Hero& hero) {
    if (!hero.info) return nullptr;
    const Ref<SkillPack> pack = hero.getSkillPack(InfoHero::getSkill(*hero.info));
    // The cooldown is stored as the frame at which it ends: a skill with cd 500 is still refused
    // at frame 499 and accepted at 500.
    const int now = WarMachine::getFrame();
    if (!pack || pack->cd > now || !SkillManager::checkPower(*pack, now) || !pack->trigger) return nullptr;
    return pack;
}

/// Well done: hint 2, and after it the battle goes on as before.
Callback<void()> explain(const std::string& hint, bool monstersWereUndying, std::optional<int> milestone,
                         Callback<void()> onComplete) {
    return [=] {
        // The touches are let go before the closing hint opens, so that it does not feed the
        // finished overlay.
        lessonTouch = {};
        HintManager::close();
        // The map resumes only when this hint ends, so the battle stands still while it is read.
        // The callback comes last, when the battle is back in its usual state.
        HintManager::open(hint, [=] {
            MapFrameManager::resume(kPauseTag);
            if (monstersWereUndying) setMonstersUndying(false);
            if (milestone) TaHelper::taGuideDetail(*milestone);
            onComplete();
        });
    };
}

/// Every wrong gesture shows its hint, which hands on the touches as the first did.
void openAgain(const std::string& hint, const std::vector<int>& pointers = {}) {
    // The handler is the one made for the first hint, so a further try goes to the same overlay as
    // long as that exists.
    HintManager::close();
    HintManager::open(hint, {}, {.onTouch = lessonTouch, .pointerReplace = pointers});
}

void teachCast(const Ref<Hero>& hero, const Ref<SkillPack>& pack, MapPoint aim, const std::vector<std::string>& hints) {
    // Taking the callback first also stops the loop, so the check cannot start the same lesson
    // twice.
    const Callback<void()> onComplete = beginTeaching();
    // Paired with the `true` given to explain(), which lifts it again after the closing hint.
    setMonstersUndying(true);
    const auto battle = FRAME_dungeon_battle::instance.lock();
    const auto onSuccess = explain(hintOf(hints, 2), true, kCastTaught, onComplete);
    const int index = teamIndexOf(hero);
    const int skillID = pack->id;
    // A flick shows hint 3 and a wrong place hint 4. With three hints given, a wrong place
    // therefore opens an empty one.
    const auto onFailure = [=](int code) { openAgain(hintOf(hints, code == GUIDE_cast::kFlick ? 3 : 4)); };
    lessonTouch = teach([=] {
        const auto shown = addOverlay(battle, kCastDepth);
        shown->initCast(skillID, index, aim, onSuccess, onFailure);
        return shown;
    });
    HintManager::open(hintOf(hints, 1), {}, {.onTouch = lessonTouch});
}

// Follows the path of teachCast(), but leaves the monsters as they are and tells explain() so,
// since a cancelled skill is not meant to hit them.
void teachCancel(const Ref<Hero>& hero, const std::vector<std::string>& hints) {
    const Callback<void()> onComplete = beginTeaching();
    const auto battle = FRAME_dungeon_battle::instance.lock();
    const auto onSuccess = explain(hintOf(hints, 2), false, kCancelTaught, onComplete);
    const int index = teamIndexOf(hero);
    const MapPoint center = WarMachine::getCenterPosition();
    const auto onFailure = [=] { openAgain(hintOf(hints, 3)); };
    lessonTouch = teach([=] {
        const auto shown = addOverlay(battle, kCancelDepth);
        shown->initCancel(index, center, onSuccess, onFailure);
        return shown;
    });
    HintManager::open(hintOf(hints, 1), {}, {.onTouch = lessonTouch});
}

void teachModao(int skillID, int slot, MapPoint aim, const std::vector<std::string>& hints) {
    const Callback<void()> onComplete = beginTeaching();
    setMonstersUndying(true);
    const auto battle = FRAME_dungeon_battle::instance.lock();
    const auto onSuccess = explain(hintOf(hints, 2), true, std::nullopt, onComplete);
    // The slot serves twice: as the place the overlay watches and as the pointer that the hints
    // show.
    const std::vector<int> pointers{slot};
    // Both kinds of failure share hint 3, so the code is ignored.
    const auto onFailure = [=](int) { openAgain(hintOf(hints, 3), pointers); };
    lessonTouch = teach([=] {
        const auto shown = addOverlay(battle, kCastDepth);
        shown->initCast(skillID, slot, aim, onSuccess, onFailure, true);
        return shown;
    });
    HintManager::open(hintOf(hints, 1), {}, {.onTouch = lessonTouch, .pointerReplace = pointers});
}

void teachItem(int itemID, const Ref<Hero>& fallen, const std::vector<std::string>& hints) {
    const Callback<void()> onComplete = beginTeaching();
    // A copy: the story's pointers are shared state, which what runs before the hint opens may set anew.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::vector<int> pointers = DramaManager::getHintReplace();
    const auto hud = FRAME_dungeon::instance.lock();
    // Unlike explain(), this resumes the map at once and opens hint 2 after a delay, so that the
    // effect of the item can be seen first.
    const auto onSuccess = [=] {
        lessonTouch = {};
        MapFrameManager::resume(kPauseTag);
        Looper::setTimeout(
            [] {
                const auto map = Map::current.lock();
                const auto player = Player::current.lock();
                // The map or the player may be gone by the time the timer fires; then the camera
                // is left alone and the explanation still follows.
                if (!map || !player) return;
                map->tweenFov(player->x, player->y, kLookFrames);
                map->tweenScrollTo(player->x, player->y, {.frames = kLookFrames});
            },
            kLookFrames);
        Looper::setTimeout(
            [=] {
                HintManager::close();
                HintManager::open(hintOf(hints, 2), onComplete);
            },
            kExplainFrames);
    };
    const auto onFailure = [=](int) { openAgain(hintOf(hints, 3), pointers); };
    lessonTouch = teach([=] {
        const auto shown = addOverlay(hud, kCastDepth);
        shown->initItem(itemID, fallen, onSuccess, onFailure);
        return shown;
    });
    HintManager::open(hintOf(hints, 1), {}, {.onTouch = lessonTouch, .pointerReplace = pointers});
}

/// Whether the item that the preset slot holds can be dragged from the bar and used.
bool canUseFromBar(int itemID) {
    // The item must have a place in the quick bar as well as a stock in the bag, because the
    // lesson drags it from the bar.
    const auto hud = FRAME_dungeon::instance.lock();
    return itemID != 0 && hud && hud->quickSlots && hud->quickSlots->getQuickItemIndex(itemID) &&
           InfoBag::getItemNum(itemID) > 0;
}

/// A lesson without its first hint could not be followed, and would hold the map still for ever.
bool canExplain(const std::vector<std::string>& hints) {
    // Only the first hint is required: it is the one that receives the touches which start the
    // overlay.
    if (CsvParser::findCsvData("hint", hintOf(hints, 1))) return true;
    Log::warn("a lesson of the battle without its hint \"{}\"", hintOf(hints, 1));
    return false;
}

void watch(Callback<void()> check) {
    // The check repeats until it ends the loop itself, through beginTeaching() or
    // stopGuideBattle(). A plain return in a check means "not yet".
    loop = Looper::startLoop(&loop, [check] { check(); });
}

}

void startGuideBattle(const Ref<Hero>& hero, Callback<void()> onComplete, const std::string& hints) {
    begin(hero, std::move(onComplete));
    TaHelper::taGuideDetail(kCastStarted);
    // The loop holds the hero weakly, so that waiting does not keep a removed hero alive.
    watch([hero = Weak<Hero>(hero), hints = StringUtil::split(hints, ",")] {
        const auto unit = hero.lock();
        // When the lesson has become impossible it is ended through its callback, so whoever
        // started it is not left waiting.
        if (!WarMachine::on() || !unit || unit->isDead()) return stopGuideBattle();
        const Ref<SkillPack> pack = readySkill(*unit);
        if (!pack) return;
        const auto [isReady, target] = SkillManager::findAutoSkillTarget(*unit, pack->data, unit->battleData.target);
        if (!isReady || !target) return;
        // The target's position is taken at this moment and stays the aim for the whole lesson, as
        // the map is paused right after.
        canExplain(hints) ? teachCast(unit, pack, target.position(), hints) : stopGuideBattle();
    });
}

void startGuideCancel(const Ref<Hero>& hero, Callback<void()> onComplete, const std::string& hints) {
    begin(hero, std::move(onComplete));
    watch([hero = Weak<Hero>(hero), hints = StringUtil::split(hints, ",")] {
        const auto unit = hero.lock();
        if (!WarMachine::on() || !unit || unit->isDead()) return stopGuideBattle();
        // No target is looked for here, since the skill will not be cast; the hero must only be
        // free to use it.
        if (!readySkill(*unit) || !unit->isSkillFree()) return;
        canExplain(hints) ? teachCancel(unit, hints) : stopGuideBattle();
    });
}

void startGuideModao(int skillID, Callback<void()> onComplete, const std::string& hints) {
    const int slot = skillID ? InfoModao::getPosBySkill(skillID).value_or(0) : 0;
    // A skill without a slot, or a missing player, completes at once. That happens before begin(),
    // so a lesson already waiting is not touched.
    if (!Player::current || slot <= 0) return onComplete();
    begin(Player::current.lock(), std::move(onComplete));
    watch([slot, hints = StringUtil::split(hints, ",")] {
        if (!WarMachine::on() || !Modao::current) return stopGuideBattle();
        const Ref<SkillPack> pack = Modao::current->getActiveSkill(slot);
        // Cooldown and mp pass with time, so these cases wait instead of ending the lesson.
        if (!pack || pack->cd > WarMachine::getFrame() || !InfoModao::checkMp(pack->data.number("mp"))) return;
        if (!pack->caster) return;
        const auto [isReady, target] = SkillManager::findAutoSkillTarget(*pack->caster, pack->data);
        if (!isReady || !target) return;
        canExplain(hints) ? teachModao(pack->id, slot, target.position(), hints) : stopGuideBattle();
    });
}

void startGuideItem(Callback<void()> onComplete, const std::string& hints) {
    if (!Player::current) return onComplete();
    begin(Player::current.lock(), std::move(onComplete));
    watch([hints = StringUtil::split(hints, ",")] {
        // The reverse of the other lessons: this one belongs outside battle, and a battle that
        // starts ends it.
        if (WarMachine::on()) return stopGuideBattle();
        const std::vector<int>& pointers = DramaManager::getHintReplace();
        // The first pointer of the story's hint names the preset slot whose item is taught, so
        // nothing can be checked before one is set.
        if (pointers.empty()) return;
        const int itemID = InfoQuickSlots::get(pointers.front());
        // The item is used on a fallen hero; until there is one the lesson keeps waiting.
        const Ref<Hero> fallen = TeamManager::getDieHero();
        if (!fallen) return;
        // A lesson that the bar cannot finish would hold the map still for ever.
        if (!canUseFromBar(itemID) || !canExplain(hints)) return stopGuideBattle();
        teachItem(itemID, fallen, hints);
    });
}

void stopGuideBattle() {
    // Without a loop no lesson waits, and one being taught runs on to its own end.
    if (!loop) {
        waiting = {};
        return;
    }
    Looper::stopLoop(std::exchange(loop, {}));
    // The callback is taken out of the shared state before it is called, so it may itself start
    // another lesson.
    std::exchange(waiting, {}).onComplete();
}

// Drops the state without calling the callback, unlike stopGuideBattle(). The overlay is merely
// forgotten here, not removed from its parent.
void clearCastGuides() {
    Looper::stopLoop(std::exchange(loop, {}));
    waiting = {};
    overlay = {};
    lessonTouch = {};
}

void setModaoHidden(bool hidden) {
    // The flag is set before the notice goes out, so a listener that reads it already sees the new
    // value.
    global.modaoHidden = hidden;
    notify::dispatch(kModaoHidden, hidden);
}

}
