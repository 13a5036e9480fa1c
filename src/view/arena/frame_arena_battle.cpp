/*
 * Lays the heads, skill slots, speed-up buttons and exit over an arena fight, and steers the
 * heroes only in setting their automatic casting at the start. `initUI` stacks four layouts,
 * creates the slots and then fills them from the team, matching slot and hero by position. The
 * exit works through the three callbacks in `exit_`, which tell whether the fight has ended or its
 * report was refused and carry out a retreat. The retreat question holds the map under a named
 * pause that each way out of it must lift. The speed-up choice lives in the user's cookie and is
 * applied to the map from there.
 */
#include "view/arena/frame_arena_battle.h"

#include "model/arena/info_arena.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/modao/info_modao.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/pop_notice.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/pop_combo.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero_base.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr const char* kSpeedupKey = "arena_speedup";
// Pause and resume must use the same name: it identifies this screen's hold on the map.
constexpr const char* kRetreatPause = "arena_retreat_pause";
constexpr const char* kArenaMusic = "battle_elite";
constexpr int kSlotDepth = 100;
constexpr const char* kManaParts[] = {"mana_bg",   "mana_block", "mana_shadow",    "mana_light",
                                      "mana_left", "mana_right", "mana_hightlight"};

bool isReplayKind(int type) {
    return type == InfoArena::ArenaKind::ARENA_REPLAY || type == InfoArena::ArenaKind::CHAT_REPLAY;
}

}

FRAME_arena_battle::FRAME_arena_battle(std::vector<Ref<HeroBase>> team, std::vector<PetRef> petTeam, int type,
                                       Exit exit, Callback<void()> onTimeout)
    : MapHud("frame_dungeon_battle"), team_(std::move(team)), petTeam_(std::move(petTeam)), type_(type),
      exit_(std::move(exit)), onTimeout_(std::move(onTimeout)) {}

// Defined here, where DungeonSlot and HeroBase are complete types; the header only declares them.
FRAME_arena_battle::~FRAME_arena_battle() = default;

bool FRAME_arena_battle::isSpeedup() {
    return UserCookie::get(kSpeedupKey).isSet();
}

void FRAME_arena_battle::initUI() {
    expose("mainUI", mainUI = add<UILayout>("frame_dungeon_battle_main", BIG_TYPE::BOTTOM));
    expose("headUI", headUI = add<FRAME_main_head>(true, FRAME_main_head::OnHead{}, true));
    headUI->setTeam(team_);
    headUI->setPetTeam(petTeam_);
    expose("bottomUI", bottomUI = add<UILayout>("frame_dungeon_battle_noitem", BIG_TYPE::BOTTOM));
    expose("arenaUI", arenaUI = add<UILayout>("frame_arena_battle", BIG_TYPE::TOP));
    arenaUI->removeLabelOnFlag("flag_timecount");
    initExit();

    // The slots only show: the heroes cast by themselves.
    for (int index = 1; index <= GameConfig::hero_team_num; ++index) {
        // The flags count from 1 while `skillSlots` counts from 0, so the slot on "flag_skill_1"
        // is `skillSlots[0]`.
        const auto slot = bottomUI->widgetOnFlag<DungeonSlot>("flag_skill_" + std::to_string(index));
        slot->setDepth(kSlotDepth);
        skillSlots.push_back(slot);
    }
    expose("skillSlots", skillSlots);
    mainUI->removeLabelOnFlag("flag_timecount");
    mainUI->widgetOnFlag<POP_combo>("flag_combo")->setPosition(mainUI->flag("flag_combo").center());
    initDeveloperButtons(*mainUI);
    initSpeedup();
    bottomUI->hide("bt_retry");
    hideSupportCaster();
    // Has to come after the loop that creates the slots, since it walks `skillSlots`.
    refreshSkillSlots();
    refreshSpeedup();
}

void FRAME_arena_battle::subscribe() {
    notify::safeRegister(this, WarMachine::kStart,
                         [this] { battleEndTime_ = Time::now() + GameConfig::arena_battle_time; });
    // Once the fight has stopped, no cooldown runs on: the slots stop following their heroes and keep their icons.
    notify::safeRegister(this, WarMachine::kOver, [this] {
        for (const auto& slot : skillSlots) slot->reset();
    });
}

void FRAME_arena_battle::onExit() {
    MapHud::onExit();
    // If the scene is left while the retreat question is still open, neither of its buttons runs;
    // without this the named pause would outlast the screen.
    MapFrameManager::resume(kRetreatPause);
}

void FRAME_arena_battle::initExit() {
    if (isReplayKind(type_)) {
        // A replay leaves at once, without the tap's feedback, and shows no result.
        arenaUI->blockTouches("bt_exit")->addTap([] {
            WarMachine::logStop();
            InfoDungeon::enterCamp();
        });
        return;
    }
    // A CHAT fight gets the plain question; the other kinds are warned that leaving counts as a
    // defeat.
    const std::string question =
        type_ == InfoArena::ArenaKind::CHAT ? "是否结束战斗？" : "退出后本次战斗将视为战败，是否确认退出？";
    arenaUI->button("bt_exit", [this, question] {
        // A fight is reported once: after its end the exit records nothing, and after a refused report it leaves.
        if (exit_.isOver()) {
            if (exit_.isReportRefused()) InfoDungeon::enterCamp();
            return;
        }
        askRetreat(question);
    });
}

void FRAME_arena_battle::askRetreat(const std::string& question) {
    // The fight stands still while the player decides. Confirming and cancelling both lift the
    // pause, and `onExit` covers the case where neither happens.
    MapFrameManager::pause(kRetreatPause);
    POP_notice::open(getSrcText(question), {.confirmFunc = safeFunc([this] {
                                                MapFrameManager::resume(kRetreatPause);
                                                // Asked again after the question, so that a fight
                                                // that has ended in the meantime is not given up as
                                                // well.
                                                if (!exit_.isOver()) exit_.retreat();
                                            }),
                                            .cancelFunc = [] { MapFrameManager::resume(kRetreatPause); }});
}

void FRAME_arena_battle::initSpeedup() {
    bottomUI->button("bt_speedup_no", [this] {
        UserCookie::set(kSpeedupKey, true, true);
        refreshSpeedup();
    });
    bottomUI->button("bt_speedup_yes", [this] {
        // Switching off stores an empty value instead of false, because `isSpeedup` tests whether
        // the setting is present.
        UserCookie::set(kSpeedupKey, Value(), true);
        refreshSpeedup();
    });
}

void FRAME_arena_battle::refreshSpeedup() {
    const bool isOn = isSpeedup();
    bottomUI->show("bt_speedup_no", !isOn);
    bottomUI->show("bt_speedup_yes", isOn);
    // Set from the stored choice each time, with 1 as normal speed, so calling this twice does not
    // multiply the ratio.
    MapFrameManager::setSuperTimeRatio(isOn ? CsvParser::getConfig("speedup_ratio").number(1) : 1);
}

void FRAME_arena_battle::hideSupportCaster() {
    for (const char* part : kManaParts) bottomUI->removeComponentByTag(part);
    for (int index = 1; index <= GameConfig::modao_skill_num; ++index) {
        bottomUI->hide("modao_bg_" + std::to_string(index));
    }
}

void FRAME_arena_battle::refreshSkillSlots() {
    for (int place = 1; place <= static_cast<int>(skillSlots.size()); ++place) {
        const Ref<DungeonSlot>& slot = skillSlots[place - 1];
        // Slots beyond the team are hidden: with three heroes, places 4 and up disappear. Slots
        // within it are made visible again, so the method can be repeated.
        if (place > static_cast<int>(team_.size())) {
            slot->setVisible(false);
            continue;
        }
        const Ref<HeroBase>& hero = team_[place - 1];
        slot->setVisible(true);
        slot->setContent(hero, hero->getActiveSkill());
        slot->setAuto(hero->isAutoSkill());
    }
}

void FRAME_arena_battle::startWithSkill(const std::vector<bool>& autoSkillMap) {
    for (int place = 1; place <= static_cast<int>(team_.size()); ++place) {
        const Ref<HeroBase>& hero = team_[place - 1];
        // Heroes without an entry count as false. For a team of three and the choices {true,
        // false}, the first hero casts automatically, the second and third do not.
        const bool choice = place <= static_cast<int>(autoSkillMap.size()) && autoSkillMap[place - 1];
        hero->setAutoSkill(choice);
        // A hero with two forms also turns the choice into a form: true gives form 2, false form
        // 1.
        if (hero->isSwitchSkill()) hero->updateSwitchSkill(choice ? 2 : 1);
        // The slot shows what the hero reports after the change, not the raw choice, so the two
        // cannot disagree if the hero decides otherwise.
        if (place <= static_cast<int>(skillSlots.size())) skillSlots[place - 1]->setAuto(hero->isAutoSkill());
    }
}

void FRAME_arena_battle::ready() {
    refreshSpeedup();
    headUI->ready();
    // The map is held weakly and may be gone. That case and an empty "new_bgm" both end in the
    // default arena music.
    const Ref<Map> map = Map::current.lock();
    const std::string music = map ? map->params["new_bgm"].text() : std::string();
    Sound::playMusic(music.empty() ? kArenaMusic : music);
}

void FRAME_arena_battle::out() {}

void FRAME_arena_battle::onBattleReady() {
    InfoModao::initDungeon(true);
    mainUI->removeLabelOnFlag("flag_timecount");
    headUI->resetPet();
}

void FRAME_arena_battle::timeOutOver() {
    WarMachine::over();
    onTimeout_();
}

void FRAME_arena_battle::startCount() {
    coutDmg(0, 0);
    const auto showTime = [this] {
        // Frames are turned into seconds at 60 per second with whole-number division, so frame 150
        // reads as 2s.
        mainUI->createLabelOnFlag("flag_count_time", fmt::format("time: {}s", WarMachine::getFrame() / 60));
    };
    addEnterFrame("battle_count", showTime);
    // Called once directly, so that the label is there before the first frame update.
    showTime();
}

void FRAME_arena_battle::stopCount() {
    // Ends the updates only; the label keeps the last time written.
    removeEnterFrame("battle_count");
}

void FRAME_arena_battle::coutDmg(double total, double dmg) {
    mainUI->createLabelOnFlag("flag_count_dmg",
                              fmt::format("mdskill {}%", total > 0 ? std::lround(dmg / total * 100) : 0));
}
