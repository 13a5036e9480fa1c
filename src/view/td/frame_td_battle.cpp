/*
 * Runs the battle layer of a defence stage, from placing heroes to the result screen. initUI
 * builds the hero row, the caster's slots, the mana bar and the wave signs in the PREPARE state;
 * startBattle then switches to BATTLE and hands the monsters and placed heroes to WarMachine,
 * whose notifications refresh the counters and finally call battleOver. What a hero slot does is
 * decided by InfoTD's record of spots together with deployedHeroMap, so refreshHeroList has to run
 * after either changes. Pauses are held in MapFrameManager under separate tags, which onExit
 * releases.
 */
#include "view/td/frame_td_battle.h"

#include "engine/action.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/hero/info_hero.h"
#include "model/modao/info_modao.h"
#include "model/td/info_td.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/layer_config.h"
#include "ui/pop_notice.h"
#include "view/common/pop_reward.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/pop_caution.h"
#include "view/hud/skill_aim.h"
#include "view/notice/pop_notify.h"
#include "view/td/frame_td_result.h"
#include "world/battle/modao.h"
#include "world/battle/skill_pack.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_td.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/story/guide_manager.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <cmath>

using MiscConfig::MP_BLOCK;

namespace {

constexpr int kBattleAboveDepth = 100;
constexpr int kShadowDepth = 90;
constexpr double kShadowOpacity = 100;
// Upper bound of the random seeds drawn here for the battle, the caster and the stage's own
// monsters.
constexpr int kLargestSeed = 65535;
constexpr int kBlocksInLine = 5;
constexpr double kBlockGap = 5;
constexpr double kLineHeight = 15;
// Counted from the server's reply to the finished stage, not from the end of the battle.
constexpr double kResultDelay = 2;
constexpr const char* kBattleGiveUp = "确定放弃当前关卡返回营地吗？";
constexpr const char* kStartAnyway = "有可部署单位，要直接开始吗？";

// Layout tags count from 1: "flag_skill_" with 3 gives "flag_skill_3".
std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

}

FRAME_td_battle::FRAME_td_battle(int stageID, Ref<FRAME_td> mainUI, TdDeployMap& deployMap)
    : UI_base("frame_td_battle", BIG_TYPE::FULL), mainUI(std::move(mainUI)), deployMap(deployMap), stageID_(stageID) {}

FRAME_td_battle::~FRAME_td_battle() = default;

// The order matters: the heroes are gathered before initHeroRow makes a slot for each, and
// refreshHeroList fills those slots afterwards. The stop notification is registered before
// prepareTD, and the counters are first drawn after it.
void FRAME_td_battle::initUI() {
    deployedHeroMap.clear();
    stageCSV = CsvParser::getCsvData("td_stage", stageID_);
    // The layout has flags for td_hero_max positions, so a larger hero_num in the sheet is cut to
    // that.
    const int heroNum = std::min(static_cast<int>(stageCSV.integer("hero_num")), GameConfig::td_hero_max);
    for (int slot = 1; slot <= heroNum; ++slot) {
        const std::optional<HeroId> id = InfoTD::getHeroPrepare(slot);
        // Empty prepare slots are skipped, so a position in the row is not a prepare slot: with
        // heroes in slots 1 and 3 only, they become positions 1 and 2.
        if (!id) continue;
        if (const HeroRef hero = InfoHero::getHero(*id)) heros.push_back(hero);
    }
    finger_ = add<DragAim>();
    aim_ = add<SkillAim>();

    initButtons();
    initHeroRow();
    if (const auto place = getFlagByTag("flag_notify")) {
        const auto notices = make<POP_notify>(place->rect(), std::vector<int>{InfoNotify::kLine});
        LayerConfig::addToScene(notices, LayerConfig::notify);
    }
    // The callback works the room out anew on each call, so it reflects the fighters of that
    // moment. The counters' rectangle is converted to screen coordinates, and is left out if the
    // layout has no such flag.
    expose("cautionUI", add<POP_caution>(POP_caution::kFirstRowY, [this] {
               KeepClear::Room room{.obstacles = KeepClear::fighters()};
               if (const auto counters = getFlagByTag("counters")) {
                   room.controls.push_back(getTransformToScreen().bounds(counters->rect()));
               }
               return room;
           }));
    initModao();
    refreshHeroList();
    mainUI->setDeployMarkVisible(true);
    initManaBar();
    // The layout holds all three buttons in two places; the state shows the one that acts.
    setState(STATE::PREPARE);
    notify::safeRegister(this, WarMachine::kTdStop, [this](bool isWin) { battleOver(isWin); });
    WarMachine::prepareTD(stageID_);
    refreshLife();
    refreshMonsterLeft();
    timeLoop_ = MapFrameManager::startLoop(this, [this](const Tick&) { refreshTime(); });
    initSigns();
}

// Without the support caster there is neither mana nor a spell slot to follow. Both handlers
// ignore the value they are sent and read the current state again.
void FRAME_td_battle::subscribe() {
    if (!InfoModao::enabled()) return;
    notify::safeRegister(this, InfoModao::kManaChanged, [this](std::optional<double>) { updateModaoMana(); });
    notify::safeRegister(this, GuideManager::kModaoHidden, [this](bool) { refreshModaoSlots(); });
}

// Resuming the tags matters when the screen goes while paused, while the exit question is open or
// in the middle of a touch: MapFrameManager is not owned by this screen and would otherwise keep
// the pause.
void FRAME_td_battle::onExit() {
    stopShowSign();
    out();
    UI_base::onExit();
    MapFrameManager::clearLoop(this);
    TeamManager::clearUnitChangeListener();
    for (const char* tag : {kPauseTag, kExitTag, kTouchFreezeTag, kRemoveDeployTag}) MapFrameManager::resume(tag);
}

void FRAME_td_battle::stopShowSign() {
    removeEnterFrame("showSignLoop");
}

// Can run more than once: after the first run the block lists hold at most one entry, so the
// removal loop finds nothing more.
void FRAME_td_battle::out() {
    clearBattleFreeze();
    touchData.reset();
    finger_->stopSelectionLoop();
    removeEnterFrame("update_modao_mp");
    // The layout's own block stays, hidden; its copies go.
    for (std::size_t k = 1; k < manaBlocks_.size(); ++k) {
        manaBlocks_[k]->removeFromParent();
        manaShadows_[k]->removeFromParent();
    }
    // The loop goes over pointers so that the member lists themselves are cut. They are empty when
    // the caster is disabled, since initManaBar returned early, and front() must not be called
    // then.
    for (const auto& parts : {&manaBlocks_, &manaShadows_}) {
        if (parts->empty()) continue;
        parts->front()->setVisible(false);
        parts->resize(1);
    }
}

bool FRAME_td_battle::isTileWalkable(const Tile& tile, Unit* unit) {
    return SkillManager::isTileWalkable(tile, unit);
}

// ---- Buttons and states

void FRAME_td_battle::initButtons() {
    // The handlers check the state themselves, so a tap that arrives in another state does
    // nothing. The exit button works in every state.
    button("bt_start", [this] {
        if (state == STATE::PREPARE) tryStartBattle();
    });
    button("bt_pause", [this] {
        if (state == STATE::BATTLE) pause();
    });
    button("bt_resume", [this] {
        if (state == STATE::PAUSED) resume();
    });
    button("bt_exit", [this] { askExit(); })->setTapGroup("button_click");
}

void FRAME_td_battle::setState(STATE next) {
    state = next;
    refreshState();
}

void FRAME_td_battle::refreshState() {
    show("bt_start", state == STATE::PREPARE);
    show("bt_pause", state == STATE::BATTLE);
    show("bt_resume", state == STATE::PAUSED);
}

void FRAME_td_battle::pause() {
    MapFrameManager::pause(kPauseTag);
    setState(STATE::PAUSED);
}

void FRAME_td_battle::resume() {
    MapFrameManager::resume(kPauseTag);
    setState(STATE::BATTLE);
}

// The game stands still while the question is open, and both answers lift that pause. The state is
// left alone, so a battle that was paused before still shows its resume button after a cancel. The
// callbacks capture nothing and so do not depend on this screen being alive.
void FRAME_td_battle::askExit() {
    MapFrameManager::pause(kExitTag);
    POP_notice::open(getSrcText(kBattleGiveUp), {.confirmFunc =
                                                     [] {
                                                         MapFrameManager::resume(kExitTag);
                                                         InfoDungeon::enterCamp();
                                                     },
                                                 .cancelFunc = [] { MapFrameManager::resume(kExitTag); }});
}

// ---- The hero row

void FRAME_td_battle::initHeroRow() {
    // Fills the row from its far end. If the maximum were 5 and there were 3 heroes, shift would
    // be 2, and positions 1 to 3 would take the places of 3 to 5.
    const int count = static_cast<int>(heros.size());
    const int shift = GameConfig::td_hero_max - count;
    // Where each position lies in the layout, before anything moves.
    std::vector<engine::Vec2> flagCentres;
    std::vector<engine::Vec2> backgrounds;
    std::vector<engine::Vec2> bars;
    for (int i = 1; i <= GameConfig::td_hero_max; ++i) {
        flagCentres.push_back(flag(numbered("flag_skill_", i)).center());
        backgrounds.push_back(component(numbered("skill_bg_", i))->getPosition());
        bars.push_back(component(numbered("skill_bar_", i))->getPosition());
    }
    for (int i = 1; i <= count; ++i) {
        const int place = i + shift;
        const auto slot = widgetOnFlag<DungeonSlot>(numbered("flag_skill_", i), "com_td_slot");
        slot->setDepth(kBattleAboveDepth);
        // widgetOnFlag has already put the slot on its own flag; adding the distance between the
        // two flag centres keeps whatever offset it has from a flag.
        slot->setPosition(slot->getPosition() + (flagCentres[place - 1] - flagCentres[i - 1]));
        component(numbered("skill_bg_", i))->setPosition(backgrounds[place - 1]);
        component(numbered("skill_bar_", i))->setPosition(bars[place - 1]);
        // The handler belongs to the slot, so it holds a plain pointer: a Ref there would make the
        // slot keep itself alive.
        DungeonSlot* const raw = slot.get();
        const int position = i;
        slot->toTouchable();
        slot->addTouch([this, raw, position](engine::TouchPhase phase, engine::Vec2 point) {
            // Looked up at each touch, because the same slot is a card while its hero is off the
            // map and a skill slot once the hero stands there. The skill lock blocks skill touches
            // but not deploying.
            const HeroAtPosition at = getHeroByIndex(position);
            if (at.unit && at.deployIndex) {
                if (SkillManager::isLocked()) return;
                return onSlotTouch(refOf(raw), *at.deployIndex, phase, point);
            }
            touchDeploy(refOf(raw), at.hero, phase, point);
        });
        skillSlots.push_back(slot);
    }
    // These are the pieces numbered above the hero count. The places they leave have been taken by
    // the pieces moved in the loop above.
    for (int i = count + 1; i <= GameConfig::td_hero_max; ++i) {
        removeComponentByTag(numbered("skill_bg_", i));
        removeComponentByTag(numbered("skill_bar_", i));
    }
    expose("skillSlots", skillSlots);
}

// Positions start at 1, and one outside the row throws from at(). A unit is set only together with
// a deployIndex; a deployIndex without a unit means the spot is recorded but no hero stands on it.
FRAME_td_battle::HeroAtPosition FRAME_td_battle::getHeroByIndex(int position) const {
    HeroAtPosition at{.hero = heros.at(position - 1)};
    at.deployIndex = InfoTD::getHeroDeploy(at.hero->id);
    if (at.deployIndex) {
        const auto found = deployedHeroMap.find(*at.deployIndex);
        if (found != deployedHeroMap.end()) at.unit = found->second;
    }
    return at;
}

// The reverse of getHeroByIndex's lookup. Empty if no hero is recorded for the spot, or if the
// recorded one is not in this row.
std::optional<int> FRAME_td_battle::getIndexByDeploy(int deployIndex) const {
    const std::optional<HeroId> id = InfoTD::getDeploy(deployIndex);
    if (!id) return std::nullopt;
    for (int position = 1; position <= std::ssize(heros); ++position) {
        if (heros[position - 1]->id == *id) return position;
    }
    return std::nullopt;
}

// Rebuilds every slot from scratch: a standing hero gives a skill slot with its auto state, any
// other a card to drag. Reloads are restarted last because clearContent has just ended their
// countdowns.
void FRAME_td_battle::refreshHeroList() {
    for (int position = 1; position <= std::ssize(heros); ++position) {
        const HeroAtPosition at = getHeroByIndex(position);
        const Ref<DungeonSlot>& slot = skillSlots[position - 1];
        slot->clearContent();
        if (at.unit) {
            slot->setContent(Ref<HeroBase>(at.unit), at.unit->getActiveSkill());
            slot->clearMp();
            at.unit->refreshAutoSkill();
            slot->setAuto(at.unit->isAutoSkill());
        } else {
            slot->setDrop({DropType::HERO, at.hero});
            slot->setAuto(false);
            // A card shows a mana cost only while the battle runs; placing heroes beforehand shows
            // none.
            WarMachine::on() ? slot->setMp(1) : slot->clearMp();
        }
    }
    restartReloads();
}

/// Clearing a slot ends its countdown, so a reload that is still due starts again from its own end.
void FRAME_td_battle::restartReloads() {
    if (!WarMachine::on()) return;
    const double length = CsvParser::getConfig("td_reload_cd").number();
    // Entries are not erased here, so finished reloads and heroes that stand again are filtered
    // out. An end at frame 900 restarts at frame 600 but not at frame 900 itself. As the end is an
    // absolute frame, restarting does not delay it.
    for (const auto& [position, end] : reloadEnds_) {
        if (end > WarMachine::getFrame() && !getHeroByIndex(position).unit) {
            skillSlots.at(position - 1)->startCD(end, length, true);
        }
    }
}

// ---- Counters

void FRAME_td_battle::refreshLife() {
    // Shows 0 before there is battle data and when life has fallen below 0. The cast drops the
    // fraction, so 2.7 shows as 2.
    const Ref<WarMachine::TdData>& data = WarMachine::getTdData();
    createLabelOnFlag("flag_life", static_cast<std::int64_t>(std::max(0.0, data ? data->life : 0.0)));
}

void FRAME_td_battle::refreshMonsterLeft() {
    createLabelOnFlag("flag_monster_left", WarMachine::getTDMonsterLeft());
}

void FRAME_td_battle::refreshTime() {
    // Runs on every tick but redraws only when the second changes: frames 60 to 119 all give 1.
    // preDisplayTime starts empty, so second 0 is drawn too.
    const int seconds = WarMachine::getFrame() / 60;
    if (preDisplayTime == seconds) return;
    preDisplayTime = seconds;
    createLabelOnFlag("flag_time", Time::formatMinite(seconds), {.noLocal = true});
}

// ---- Wave signs

void FRAME_td_battle::initSigns() {
    // Entrances are found by the index in their event's info; if two events share an index, the
    // later one replaces the earlier.
    for (const MapEventRef& event : MapEventManager::getEventByTagArray("td-enter")) {
        enterEvents_[static_cast<int>(ConfParser::parse(event->info)["index"].integer())] = event;
    }
    for (const Row& wave :
         SheetUtil::getColumnList(stageCSV, {"wave_", "enter_", "time_", "sign_"}, {"id", "enter", "time", "sign"})) {
        // A wave whose sign column is 1 is not announced.
        if (wave.integer("sign") == 1) continue;
        signWaves_.push_back({.id = static_cast<int>(wave.integer("id")),
                              .enter = static_cast<int>(wave.integer("enter")),
                              .time = static_cast<int>(wave.integer("time"))});
    }
    // showSignLoop takes waves from the front, so they must be in order of time. The stable sort
    // keeps waves of the same time in their listed order.
    std::ranges::stable_sort(signWaves_, {}, &Wave::time);
    signCountdown_ = MiscConfig::TD_SIGN_FIRST_START_TIME;
    addEnterFrame("showSignLoop", [this](double) { showSignLoop(); });
}

// Works in two ways. During the battle each wave is announced once, ahead of its time, and then
// dropped. Before it, the sign of the first wave is repeated and the list stays whole, so that
// wave is still announced in the battle.
void FRAME_td_battle::showSignLoop() {
    const auto showEntrance = [this](int enter) {
        const auto found = enterEvents_.find(enter);
        if (found != enterEvents_.end()) mainUI->showSign(found->second);
    };
    if (WarMachine::on()) {
        // Wave times are battle frames. If TD_SIGN_TIME were 120, a wave at 600 would be announced
        // from frame 481 on. One wave is taken per call, so waves of the same time follow in
        // successive calls.
        if (!signWaves_.empty() && WarMachine::getFrame() > signWaves_.front().time - MiscConfig::TD_SIGN_TIME) {
            // Copied before the erase, which would leave a reference to the front element invalid.
            // An unknown entrance shows no sign, but its wave is used up all the same.
            const Wave wave = signWaves_.front();
            signWaves_.erase(signWaves_.begin());
            showEntrance(wave.enter);
        }
        return;
    }
    // Counts calls of this loop, not battle frames. An interval of 100 passes 100 calls in silence
    // and shows the sign on the next, so signs come 101 calls apart.
    if (signCountdown_ > 0) {
        --signCountdown_;
        return;
    }
    // With no wave left to announce there is no sign, and the countdown goes on.
    if (!signWaves_.empty()) showEntrance(signWaves_.front().enter);
    signCountdown_ = MiscConfig::TD_SIGN_FIRST_INTERVAL_TIME;
}

// ---- The support caster

void FRAME_td_battle::initModao() {
    // Leaving modaoSlots empty here is what makes refreshModaoSlots and the slot loop in
    // updateModaoMana do nothing without the caster.
    if (!InfoModao::enabled()) {
        for (const char* tag : {"mana_bg", "mana_block", "mana_shadow"}) hide(tag);
        for (int i = 1; i <= GameConfig::modao_skill_num; ++i) hide(numbered("modao_bg_", i));
        return;
    }
    for (int position = 1; position <= GameConfig::modao_skill_num; ++position) {
        const auto slot = widgetOnFlag<DungeonSlot>(numbered("flag_modao_", position));
        slot->setDepth(kBattleAboveDepth);
        DungeonSlot* const raw = slot.get();
        slot->toTouchable();
        slot->addTouch([this, raw, position](engine::TouchPhase phase, engine::Vec2 point) {
            if (!SkillManager::isLocked()) onModaoSlotTouch(refOf(raw), position, phase, point);
        });
        modaoSlots.push_back(slot);
        // Its spell is built with the battle: until then it stands hidden, as no empty plate is to show.
        showModaoSlot(position, false);
    }
    expose("modaoSlots", modaoSlots);
}

/// A slot's plate goes with it, so that no empty plate stands where a slot is hidden.
void FRAME_td_battle::showModaoSlot(int position, bool shown) {
    modaoSlots.at(position - 1)->setVisible(shown);
    show(numbered("modao_bg_", position), shown);
}

// Also runs when the guide hides or shows the caster, and each run calls initBattle with a new
// seed before the spells are read.
void FRAME_td_battle::refreshModaoSlots() {
    if (modaoSlots.empty()) return;
    Modao::current->initBattle(Unseeded::nextInt(1, kLargestSeed));
    for (int position = 1; const auto& slot : modaoSlots) {
        const Ref<SkillPack> spell = Modao::current->getActiveSkill(position);
        // position moves on here, after the spell was fetched and before the continue below, so a
        // slot without a spell does not shift the ones after it.
        showModaoSlot(position++, spell && !global.modaoHidden);
        if (!spell || global.modaoHidden) continue;
        slot->setContent(Modao::current, spell);
        // The slot takes the cost in blocks of the mana bar, not in mana points.
        slot->setMp(spell->data.number("mp") / MP_BLOCK);
    }
}

// Lays the mana out in lines of five blocks, each block with a shadow that marks its full size.
// The number of blocks is fixed here from the maximum mana; updateModaoMana then changes only
// their visibility, colour and width.
void FRAME_td_battle::initManaBar() {
    if (!InfoModao::enabled()) return;
    const UIFlag& area = flag("flag_mana");
    // Five blocks and the four gaps between them fill the flag: a width of 220 gives (220 - 20) /
    // 5 = 40.
    const double width = (area.width - kBlockGap * (kBlocksInLine - 1)) / kBlocksInLine;
    const double most = InfoModao::getMpMax();
    // Rounded up, so a remainder gets a block of its own, and at least 1, for the block the layout
    // already has. Seven blocks make (7 + 4) / 5 = 2 lines.
    const int count = std::max(1, static_cast<int>(std::ceil(most / MP_BLOCK)));
    const int lines = (count + kBlocksInLine - 1) / kBlocksInLine;
    const auto background = component("mana_bg");
    // With two lines the plate becomes 15 higher and its position drops by 7.5, towards the second
    // line, which lies 15 below the first.
    background->setSize({}, background->originalHeight + kLineHeight * (lines - 1));
    background->setPosition(background->getPosition() - engine::Vec2{0, kLineHeight * (lines - 1) / 2});

    const auto block = component("mana_block");
    const auto shadow = component("mana_shadow");
    manaBlocks_ = {block};
    manaShadows_ = {shadow};
    const auto blockCopies = duplicateComponent("mana_block", count - 1, 0, 0);
    const auto shadowCopies = duplicateComponent("mana_shadow", count - 1, 0, 0);
    // Entry 0 is the layout's own component, so copies fill the entries from 1. Both lists keep
    // the same length and order, as the loops below and out() rely on.
    for (int k = 1; k < count; ++k) {
        manaBlocks_.push_back(blockCopies.at(k));
        manaShadows_.push_back(shadowCopies.at(k));
    }
    const double firstHeight = block->getPosition().y;
    for (int k = 0; k < count; ++k) {
        const auto [line, column] = std::div(k, kBlocksInLine);
        for (const auto& part : {manaBlocks_[k], manaShadows_[k]}) {
            part->setSize(width, {});
            // Anchored at the left edge, so that x is where a block begins and setScaleX shortens
            // it from the right.
            part->setAnchor({0, 0.5});
            part->setPosition(area.x + column * (width + kBlockGap), firstHeight - line * kLineHeight);
        }
        manaBlocks_[k]->setDepth(kBattleAboveDepth);
        manaShadows_[k]->setDepth(kShadowDepth);
        manaShadows_[k]->setOpacity(kShadowOpacity);
    }
    // With a maximum of 250 and blocks of 100 there are 3 blocks, and the last shadow is scaled to
    // 0.5. At an exact multiple the share equals a whole block and nothing is scaled.
    const double lastShare = most - MP_BLOCK * (count - 1);
    if (lastShare < MP_BLOCK) manaShadows_.back()->setScaleX(lastShare / MP_BLOCK);
    addEnterFrame("update_modao_mp", [this](double) { updateModaoMana(); });
}

// Called on each displayed frame and whenever mana changes. It derives everything from the current
// mana and keeps nothing between calls, so extra calls do no harm.
void FRAME_td_battle::updateModaoMana() {
    if (!InfoModao::enabled()) return;
    for (int position = 1; const auto& slot : modaoSlots) {
        const Ref<SkillPack> spell = Modao::current ? Modao::current->getActiveSkill(position++) : nullptr;
        if (spell) slot->setSkillEnabled(InfoModao::checkMp(spell->data.number("mp")));
    }
    if (WarMachine::on()) {
        // Bringing a hero onto the map costs mana once the battle runs, so cards of absent heroes
        // are enabled only while it can be paid. Before the battle they are left as they are.
        const double cost = CsvParser::getConfig("td_reload_mana").number();
        for (int position = 1; position <= std::ssize(heros); ++position) {
            if (!getHeroByIndex(position).unit) skillSlots[position - 1]->setSkillEnabled(InfoModao::checkMp(cost));
        }
    }
    const double mana = InfoModao::getMp().current;
    // Block i stands for the mana from (i - 1) to i blocks. With 250 mana and blocks of 100,
    // blocks 1 and 2 are full and coloured, block 3 is white at half width and block 4 is hidden.
    // At exactly 200, block 3 is hidden as well.
    for (int i = 1; i <= std::ssize(manaBlocks_); ++i) {
        const auto& block = manaBlocks_[i - 1];
        const double before = (i - 1) * MP_BLOCK;
        block->setVisible(mana > before);
        const bool full = i * MP_BLOCK <= mana;
        block->setColor(full ? Style::mana : engine::kWhite);
        block->setScaleX(full ? 1 : std::clamp((mana - before) / MP_BLOCK, 0.0, 1.0));
    }
}

// ---- Starting and ending

void FRAME_td_battle::tryStartBattle() {
    // Asks first only if a hero is still waiting and a spot is still free: three heroes with both
    // of two spots taken start at once. A hero recorded for a spot where no unit stands counts as
    // waiting.
    const auto waiting = std::ranges::count_if(heros, [this](const HeroRef& hero) {
        const std::optional<int> spot = InfoTD::getHeroDeploy(hero->id);
        return !spot || !deployedHeroMap.contains(*spot);
    });
    const auto freeSpots =
        std::ranges::count_if(deployMap, [this](const auto& entry) { return !deployedHeroMap.contains(entry.first); });
    if (waiting > 0 && freeSpots > 0) {
        POP_notice::open(getSrcText(kStartAnyway), {.confirmFunc = safeFunc([this] { startBattle(); })});
        return;
    }
    startBattle();
}

void FRAME_td_battle::startBattle() {
    // The question may be answered after the state has changed, and a second run would add the
    // units to the battle again.
    if (state != STATE::PREPARE) return;
    setState(STATE::BATTLE);
    mainUI->setDeployMarkVisible(false);
    onBattleReady();
    // Registered before startTD, so that nothing sent from the start of the battle on is missed.
    for (const EventName name : {WarMachine::kTdStart, WarMachine::kTdLife}) {
        notify::safeRegister(this, name, [this] { refreshLife(); });
    }
    notify::safeRegister(this, WarMachine::kTdMonsterLeft, [this] { refreshMonsterLeft(); });
    Map::current->battleOn(TowerDefence::kMode);
    WarMachine::startTD(Unseeded::nextInt(1, kLargestSeed));
    const auto enter = [](const Ref<Monster>& monster, int camp) {
        // Seeds come one after another from the battle's own generator, so they must be drawn
        // after startTD has been given its seed. The order of the two loops below decides which
        // monster gets which seed.
        monster->seed = WarMachine::random().nextInt(1, kLargestSeed);
        monster->random = make<Random>(monster->seed);
        WarMachine::addUnit(monster, camp);
    };
    const Ref<FRAME_td> stage = mainUI.lock();
    for (const auto& monster : stage->fixedMonsters) enter(monster, WarMachine::kEnemyCamp);
    for (const auto& monster : stage->blockMonsters) enter(monster, WarMachine::kOwnCamp);
    // Heroes join in the order of their spots, which is fixed for a stage.
    for (const auto& [index, unit] : deployedHeroMap) WarMachine::addUnit(unit, WarMachine::kOwnCamp);
    // Comes last because the cards show their cost and reloads only while WarMachine::on() holds.
    refreshHeroList();
}

void FRAME_td_battle::onBattleReady() {
    // A stage may set its own mana recovery value; without one the caster's data stays untouched.
    // It is written before refreshModaoSlots starts the caster's battle.
    if (const std::optional<double> resume = stageCSV.numberIf("mp_resume")) {
        InfoModao::getModaoData().set("mp_resume", *resume);
    }
    refreshModaoSlots();
    updateModaoMana();
    const std::string music = Map::current->params["new_bgm"].text();
    Sound::playMusic(music.empty() ? MiscConfig::bgm_td : music);
}

// Reports the result first and shows it only after the reply and the delay. The callback holds a
// strong reference, so the screen still exists when the reply arrives.
void FRAME_td_battle::battleOver(bool isWin) {
    MapFrameManager::stopLoop(timeLoop_);
    const Ref<FRAME_td_battle> self = refOf(this);
    InfoTD::finishStage(
        isWin ? InfoTD::kResultWin : InfoTD::kResultLose, [self, isWin](const proto::td_finish_stage::Reply& reply) {
            // Copied because the reply is only passed by reference, while the rewards are read
            // after the delay.
            const std::vector<proto::serverReward> rewards = reply.rewards;
            self->runAction(
                engine::action::sequence({engine::action::delay(kResultDelay), engine::action::call([isWin, rewards] {
                                              const auto toCamp = [] { InfoDungeon::enterCamp(); };
                                              isWin ? FRAME_td_win::open(toCamp) : FRAME_td_lose::open(toCamp);
                                              if (!rewards.empty()) {
                                                  POP_reward::openMixed(rewards, {}, getSrcText("通关奖励"));
                                              }
                                          })}));
        });
}

void FRAME_td_battle::onMapTap(engine::Vec2 point) {
    // Passing false also finds spots that are taken, which are the ones wanted here: a tap on a
    // free spot or beside the spots does nothing.
    const std::optional<int> spot = spotUnder(Map::current->screenToMap(point), false);
    if (spot && deployedHeroMap.contains(*spot)) startRemoveDeploy(*spot);
}
