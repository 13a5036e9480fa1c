/*
 * Runs the battle HUD from its making to its removal. The entry point `init` builds the layouts
 * and slots, then the mana bar, then the signal handlers, in that order because the later steps
 * use what the earlier ones made. After that `ready` and `out` bracket the time on screen, while
 * `onBattleReady` and `onBattleOver` bracket one fight and may run many times on the same object.
 * Between them the retry sweep, the countdown and the trial time are redrawn by frame loops that
 * the start and stop methods add and remove.
 */
#include "view/hud/frame_dungeon_battle.h"
#include "view/core/frame_core_battle.h"

#include "model/actv/info_actv_stage.h"
#include "model/core/info_core.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "model/modao/info_modao.h"
#include "model/online/online_camp.h"
#include "model/user/info_function.h"
#include "net/connection.h"
#include "rules/monster_group.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/dungeon/list_dps.h"
#include "view/hud/cooldown_sweep.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/monster_strip.h"
#include "view/hud/pop_caution.h"
#include "view/hud/pop_combo.h"
#include "view/hud/skill_aim.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/team_manager.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr int kBattleItemFeature = 10170;
constexpr int kRetryFeature = 10400;
constexpr double kSpeedupRoom = 80;
// The pause and its resumes must name the same key, so the dialog, the refused request and the
// lost line lift exactly what `askRetry` set.
constexpr const char* kRetryPause = "bt_retry";
constexpr int kCoreStripDepth = 100;
/// How far below its usual row the core run's notices begin, clear of its bar of wave, time and buttons along the top.
constexpr double kCoreBarRoom = 56;

bool isCore() {
    return InfoDungeon::getType() == InfoDungeon::TYPE::CORE;
}

// Asked twice: by `initRetry` when the HUD is built, and again at the start of a fight before the
// timer runs.
bool isRetryOffered() {
    return !OnlineCamp::isOnlineStage() && InfoGuide::isFin() && InfoFunction::checkFuncOpen(kRetryFeature);
}

double retryWait() {
    return CsvParser::getConfig("battle_retry_wait").number();
}

// Music chosen beforehand wins and is used up here, so it serves one fight. Without it only elites
// and bosses change the tune; lesser monsters leave the map's music playing, as does a terrain
// without a row.
void playBattleMusic() {
    if (const std::optional<std::string> chosen = Sound::getBattleMusic()) {
        Sound::playMusic(*chosen);
        return Sound::clearBattleMusic();
    }
    const int maxClass = WarMachine::getMaxClass();
    if (maxClass != MonsterClass::kElite && maxClass != MonsterClass::kBoss) return;
    if (const Row terrain = InfoDungeon::getTerrainCSV()) {
        Sound::playMusic(terrain.text(maxClass == MonsterClass::kBoss ? "bgm_battle_boss" : "bgm_battle_elite"));
    }
}

}

FRAME_dungeon_battle::FRAME_dungeon_battle() : MapHud("frame_dungeon_battle") {}

FRAME_dungeon_battle::~FRAME_dungeon_battle() = default;

bool FRAME_dungeon_battle::battleItem() {
    return InfoFunction::checkFuncOpen(kBattleItemFeature) && !isCore();
}

// The layout and the rune slots both hang on `battleItem`, so the flags that `initSlots` looks up
// for runes are sought only in the item layout.
std::string FRAME_dungeon_battle::getBottomUiName() {
    return battleItem() ? "frame_dungeon_battle_item" : "frame_dungeon_battle_noitem";
}

// The order matters: `initModao` builds the mana bar on `bottomUI`, and `refreshLiuhai` moves
// slots that `initUI` has made.
void FRAME_dungeon_battle::init() {
    instance = refOf(this);
    initUI();
    initNotify();
    expose("cautionUI", add<POP_caution>(isCore() ? POP_caution::kFirstRowY - kCoreBarRoom : POP_caution::kFirstRowY,
                                         [this] { return roomOfNotices(); }));
    initModao();
    subscribe();
    refreshLiuhai();
}

/// The notices of the fight leave the fighters in sight, and stay below the bars along the top; they live no longer
/// than the HUD.
KeepClear::Room FRAME_dungeon_battle::roomOfNotices() const {
    KeepClear::Room room{.obstacles = KeepClear::fighters()};
    if (headUI) room.controls = headUI->shownBoxes();
    // Heights grow upward, so the smallest `y` is the lowest bar. Bars at 900 and 860 give first
    // 900, then 860; with no bars `highest` stays unset and sets no limit.
    for (const engine::Rect& bar : monsterUI->barBoxes()) room.highest = std::min(room.highest.value_or(bar.y), bar.y);
    return room;
}

void FRAME_dungeon_battle::initUI() {
    expose("mainUI", mainUI = add<UILayout>("frame_dungeon_battle_main", BIG_TYPE::BOTTOM));
    expose("monsterUI", monsterUI = add<MonsterStrip>());
    expose("headUI", headUI = add<FRAME_main_head>(true));
    // The first hero's signs of better gear stand in the top row, where the bars of the elites and bosses begin.
    monsterUI->keepClearOf([heads = Weak<FRAME_main_head>(headUI)] {
        // The head is held weakly, so the strip's callback does not keep it alive; once it is
        // gone, there is nothing to keep clear of.
        const auto shown = heads.lock();
        return shown ? shown->shownBoxes() : std::vector<engine::Rect>{};
    });
    expose("bottomUI", bottomUI = add<UILayout>(getBottomUiName(), BIG_TYPE::BOTTOM));
    finger_ = add<DragAim>();
    aim_ = add<SkillAim>();
    // From here the steps work on `bottomUI`, so it has to exist before the slots, the speed-up
    // buttons, the retry button and the trial time are set up.
    setToRight();
    initSlots();

    mainUI->removeLabelOnFlag("flag_timecount");
    mainUI->widgetOnFlag<POP_combo>("flag_combo")->setPosition(mainUI->flag("flag_combo").center());
    initDeveloperButtons(*mainUI);
    initMapTaps();
    initSpeedup();
    initRetry();
    initTimeUsed();
    if (isCore()) addChild(make<FRAME_core_battle>(), kCoreStripDepth);
}

void FRAME_dungeon_battle::subscribe() {
    notify::safeRegister(this, WarMachine::kBattleOver, [this] { onBattleOver(); });
    // From the last blow the walking HUD keeps a tap on the map, until the fight's closing play lets the party go.
    notify::safeRegister(this, WarMachine::kOver, [this] { mainUI->show("bg"); });
    // A retry whose request goes down with the line is never answered: the battle that it paused goes on.
    notify::safeRegister(this, Connection::kStateChanged, [](const std::string& state) {
        if (state == "Closed") MapFrameManager::resume(kRetryPause);
    });
    notify::safeRegister(this, WarMachine::kTimeCountStart, [this] { startTimecount(); });
    notify::safeRegister(this, WarMachine::kTimeCountStop, [this] { stopTimecount(); });
    notify::safeRegister(this, UIManager::kLiuhaiChange, [this] { refreshLiuhai(); });
    // What follows is for online stages alone. The list is created before the first refresh, since
    // `refreshDpsUI` fetches it by its flag.
    if (!OnlineCamp::isOnlineStage()) return;
    bottomUI->createListOnFlag<LIST_dps>("flag_dps");
    notify::safeRegister(this, OnlineCamp::kDpsChanged, [this] { refreshDpsUI(); });
    refreshDpsUI();
}

// `updateTimecount` runs under `Looper` and `updateModaoManaLoop` under `MapFrameManager`, so both
// are cleared of this object; a loop left behind would call a HUD that has gone.
void FRAME_dungeon_battle::onExit() {
    MapHud::onExit();
    MapFrameManager::clearLoop(this);
    Looper::clearLoop(this);
    TeamManager::clearUnitChangeListener();
}

// The mana bar exists even when the spells are disabled, because `initModao` makes it before it
// checks. Before the first fight `bottomX_` is still empty, and the bard is refreshed with that.
void FRAME_dungeon_battle::ready() {
    manaBar_->updateModaoMax();
    refreshSpeedup();
    headUI->ready();
    setNotifyActive(true);
    refreshBardPosition();
}

void FRAME_dungeon_battle::out() {
    clearBattleFreeze();
    mainUI->hide("bg");
    // A touch on the map that began before the HUD went must not be completed by one that comes
    // after its return.
    mapTouchStart_.reset();
    monsterUI->stopWaveCountdown();
    removeEnterFrame("battle_retry_loop");
    manaBar_->clearModaoBlock();
    setNotifyActive(false);
}

// Runes are prepared before the slots read them, and the spell slots learn their costs before
// `updateModaoMana` tells them the mana. Setting `isBattle` also lets the mana loop do its work.
void FRAME_dungeon_battle::onBattleReady() {
    isBattle = true;
    mainUI->hide("bg");
    playBattleMusic();
    InfoModao::initDungeon(true);
    InfoDungeon::prepareRune();
    refreshSkillAndruneSlots();
    refreshModaoSlots();
    monsterUI->initMonsterBar();
    updateModaoMana();
    stopTimecount();
    headUI->resetPet();
    // The sweep is absent if no retry was offered when the HUD was built, and `startRetryTimer`
    // would then draw on nothing.
    if (retrySweep_ && isRetryOffered()) startRetryTimer();
}

void FRAME_dungeon_battle::onBattleOver() {
    isBattle = false;
    clearBattleFreeze();
    for (const auto& slot : skillSlots) slot->reset();
    for (const auto& slot : modaoSlots) slot->reset();
    monsterUI->clearMonsterBar();
    stopTimecount();
}

void FRAME_dungeon_battle::initRetry() {
    if (!isRetryOffered()) return bottomUI->hide("bt_retry");
    const auto retry = bottomUI->button("bt_retry", [this] { askRetry(); });
    UIFlag& square = bottomUI->flag("retry_cd");
    // The button and the square of its sweep move left together: with the button at 500 and the
    // square at 490 they end at 420 and 410. The flag itself is changed, so this has to come
    // before the sweep takes its rectangle.
    if (InfoDungeon::isSpeedup()) {
        retry->setPos(retry->x - kSpeedupRoom, {});
        square.x -= kSpeedupRoom;
    }
    retrySweep_ = bottomUI->add<CooldownSweep>(square.rect(), CooldownSweep::kButtonShade);
}

void FRAME_dungeon_battle::startRetryTimer() {
    retryStartTime_ = Time::time();
    addEnterFrame("battle_retry_loop", [this, wait = retryWait()] {
        // With a wait of 20, a moment 5 after the start gives a share of 0.25, so the sweep still
        // covers 0.75. A wait of zero or less counts as over at once, which also avoids dividing
        // by zero. At a full share the loop takes itself away.
        const double share = wait > 0 ? std::clamp((Time::time() - *retryStartTime_) / wait, 0.0, 1.0) : 1;
        setRetryPercent(1 - share);
        if (share >= 1) removeEnterFrame("battle_retry_loop");
    });
}

void FRAME_dungeon_battle::setRetryPercent(double percent) {
    retrySweep_->setFraction(percent);
}

void FRAME_dungeon_battle::askRetry() {
    // A tap does nothing before a first timer has started, during the wait, or when no fight is
    // on. The start time is tested first because the next test reads its value.
    if (!retryStartTime_ || Time::time() - *retryStartTime_ < retryWait() || !WarMachine::on()) return;
    MapFrameManager::pause(kRetryPause);
    // A retry that the server refuses leaves the battle to go on, as does one lost with the line (see `initUI`).
    const auto goOn = [] { MapFrameManager::resume(kRetryPause); };
    POP_notice::open(getSrcText(isCore() ? "要从第一轮重新开始吗？" : "要回到战斗开始前吗？"),
                     {.confirmFunc =
                          [goOn] {
                              if (isCore()) {
                                  InfoCore::retry();
                              } else {
                                  InfoDungeon::retry({}, [goOn](const std::string&) { goOn(); });
                              }
                          },
                      .cancelFunc = goOn});
}

void FRAME_dungeon_battle::startTimecount() {
    // The direct call below draws the label at once instead of at the loop's next turn.
    Looper::startLoop(this, &FRAME_dungeon_battle::updateTimecount);
    updateTimecount();
}

void FRAME_dungeon_battle::updateTimecount() {
    // The time left is in frames, and a begun second is cut off: at 60 frames to the second, 150
    // frames show as 2. Below zero it stays at 0.
    const int seconds = static_cast<int>(std::max(WarMachine::getTimeLeft(), 0.0) / FrameLooper::kFramesPerSecond);
    // The label is rebuilt only when the second changes. An empty `preTimeleft_` equals no number,
    // so the first call after `stopTimecount` draws even if the second is the same as before.
    if (std::exchange(preTimeleft_, seconds) == seconds) return;
    mainUI->replaceLabelOnFlag("flag_timecount", {getSrcText("连接倒计时"), Time::formatMinite(seconds)});
}

void FRAME_dungeon_battle::stopTimecount() {
    Looper::stopLoop(this, &FRAME_dungeon_battle::updateTimecount);
    preTimeleft_.reset();
    mainUI->removeLabelOnFlag("flag_timecount");
}

void FRAME_dungeon_battle::initSpeedup() {
    const auto wire = [this](const char* tag, const Value& ban) {
        bottomUI->button(tag, [this, ban] {
            Cookie::set("speedup_ban", ban, true);
            Map::current->refreshSpeedup();
            refreshSpeedup();
        });
    };
    // The button that shows the speed-up as on stores the ban, and the other one stores an empty
    // value, which `refreshSpeedup` reads as no ban. One of the two is visible at a time, and
    // neither in a run without speed-up.
    wire("bt_speedup_yes", true);
    wire("bt_speedup_no", {});
    refreshSpeedup();
}

void FRAME_dungeon_battle::refreshSpeedup() {
    const bool isBanned = Cookie::get("speedup_ban") == Value(true);
    bottomUI->show("bt_speedup_yes", InfoDungeon::isSpeedup() && !isBanned);
    bottomUI->show("bt_speedup_no", InfoDungeon::isSpeedup() && isBanned);
}

void FRAME_dungeon_battle::initTimeUsed() {
    if (InfoDungeon::getType() != InfoDungeon::TYPE::STAGE) return;
    const InfoDungeon::Stage stage = InfoDungeon::getStage();
    if (stage.type != InfoDungeon::STAGE_TYPE::ACTV || !InfoActvStage::isTimeTrial(stage.id)) return;
    // The caption and time are worked out each frame, but the labels are made anew only when their
    // joined text differs from the last. Once the stage is passed, its time mark replaces the
    // running time.
    addEnterFrame("updateTimeUsed", [this, id = stage.id] {
        const bool isRecord = InfoActvStage::checkNewRecord(id);
        const std::string caption = getSrcText(isRecord ? "新纪录" : "用时");
        const std::string time = Time::showSec(InfoDungeon::isPassed().isPassed ? InfoActvStage::getLevelTimeMark(id)
                                                                                : InfoDungeon::getTimeUsed());
        if (std::exchange(timeUsedText_, caption + time) == caption + time) return;
        bottomUI->createLabelGroupOnFlag(
            "flag_time_used",
            {{caption, {.color = isRecord ? Style::golden : Style::font1}}, " ", {time, {.color = Style::font3}}});
    });
}

// Positions are changed by the difference between the old shift and the new, so repeated calls do
// not add up. For a notch width of 40, the first call on the right moves a slot from 300 to 260, a
// second leaves it there, and a turn to the left brings it back to 300. Without rune slots nothing
// is moved.
void FRAME_dungeon_battle::refreshLiuhai() {
    if (runeSlots.empty()) return;
    const double shift = UIManager::getLiuhai() == "right" ? UIManager::LIUHAI_WIDTH : 0;
    const auto move = [&](const std::string& tag) {
        const auto part = bottomUI->component(tag);
        part->setPos(part->x + notchShift_ - shift, {});
    };
    for (int index = 1; const auto& slot : skillSlots) {
        slot->setPositionX(slot->getPosition().x + notchShift_ - shift);
        move("skill_bg_" + std::to_string(index++));
    }
    move("bt_speedup_yes");
    move("bt_speedup_no");
    notchShift_ = shift;
}

void FRAME_dungeon_battle::refreshDpsUI() {
    bottomUI->getMember("flag_dps").as<LIST_dps>()->setItems(OnlineCamp::getDpsList(WarMachine::getEventIndexArr()));
}

void FRAME_dungeon_battle::startCount() {
    coutDmg(0, 0);
    const auto showTime = [this] {
        // Six frames make a tenth of a second at 60 frames to the second: frame 95 gives 15
        // tenths, shown as 1.5.
        const int tenths = WarMachine::getFrame() / 6;
        mainUI->createLabelOnFlag("flag_count_time", fmt::format("time: {}s", tenths / 10.0));
    };
    addEnterFrame("battle_count", showTime);
    showTime();
}

void FRAME_dungeon_battle::stopCount() {
    removeEnterFrame("battle_count");
}

void FRAME_dungeon_battle::coutDmg(double total, double dmg) {
    mainUI->createLabelOnFlag("flag_count_dmg",
                              fmt::format("mdskill {}%", total > 0 ? std::lround(dmg / total * 100) : 0));
}
