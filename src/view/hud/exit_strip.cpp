/*
 * Picks the strip that fits the current map, ties its buttons to the ways out and redraws it as
 * the run goes on. The kind found by kindOfMap settles three things: the layout, the buttons that
 * initUI wires and the refresh that later runs. A tap on a way out goes through askToExit, which
 * is given the exit to carry out on agreement. The refreshes take no data from the notifications
 * but read the model anew, and initUI ends with one so that the strip starts out right.
 */
#include "view/hud/exit_strip.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_where.h"

#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_services.h"
#include "model/guide/info_guide.h"
#include "model/naraka/info_naraka.h"
#include "model/online/online_camp.h"
#include "model/params/info_params.h"
#include "model/union/info_union.h"
#include "runtime/config.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/frame_dungeon_exit.h"
#include "view/hud/links/banner_links.h"
#include "view/hud/links/exit_strip_links.h"
#include "view/hud/links/map_screen_links.h"
#include "view/hud/map_kind.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

using ExitStripLinks::askToExit;
using ExitStripLinks::ExitQuestion;
using InfoDungeon::ExitKind;
using Kind = ExitStrip::Kind;
namespace TYPE = InfoDungeon::TYPE;

namespace {

constexpr int kSafeReturnMilestone = 14400;
constexpr int kQuestPassedGuide = 24;
constexpr int kTaskPassedGuide = 25;
constexpr int kStagePassedGuide = 26;
constexpr double kBannerDelay = 1.5;
constexpr double kAlphabetCaptionLineHeight = 18;

// DustPrepare and Stage fall to the default and share a layout, so the layout alone does not tell
// them apart: initGuildButtons asks the kind.
const char* layoutOf(Kind kind) {
    switch (kind) {
    case Kind::Guild: return "frame_main_exit_union";
    case Kind::Abyss: return "frame_main_exit_abyss";
    case Kind::StageWithGoal: return "frame_main_exit_stage";
    case Kind::Quest: return "frame_main_exit_quest";
    default: return "frame_main_exit_stage_2";
    }
}

void onLeaveMap() {
    askToExit(ExitQuestion::SAFE, "是否离开当前地图？",
              [] { InfoDungeon::exit(ExitKind::Lossy, InfoDungeon::onLeave); });
}

// The button is there only if a war season ran when the strip was built. The season may end while
// the strip stands, so the tap asks again.
void onGuildWar() {
    if (!InfoUnion::inWarSeason()) return Alert::open(getSrcText("不在联盟会战赛季中"));
    InfoUnion::isWarEnrolling() ? Alert::open(getSrcText("联盟会战报名中，等待开启")) : MapScreenLinks::openUnionWar();
}

void onGuildBoss() {
    InfoUnion::checkPveOpen() ? MapScreenLinks::openUnionPve() : Alert::open(getSrcText("猩红之月未开启"));
}

void exitAbyss(ExitKind kind) {
    if (kind == ExitKind::FromSafeLayer) TaHelper::taGuideDetail(kSafeReturnMilestone);
    WayHomePopUp::exitWithResult(kind);
}

// `isSafe` tells which of the two buttons was tapped, not the state of the layer. That is read
// again at the tap, so in a safe layer the question is the plain one and no stone is offered for
// use, even with stones in the bag.
void onAbyssExit(bool isSafe) {
    if (InfoGuide::isAbyssExitLocked()) return Alert::open(getSrcText("当前深渊无法使用"));
    const auto by = [](ExitKind kind) { return [kind] { exitAbyss(kind); }; };
    if (!isSafe) {
        // This question has two answers: the first gives up the spoils, the second goes out by the
        // moon key.
        askToExit(ExitQuestion::MOON, "放弃战利品返回营地\n或者使用月之钥安全返回", by(ExitKind::Lossy),
                  by(ExitKind::WithMoonKey));
    } else if (InfoDungeon::isLayerSafe()) {
        askToExit(ExitQuestion::SAFE, "安全返回营地吗？", by(ExitKind::FromSafeLayer));
    } else {
        askToExit(ExitQuestion::TP, "使用小浮石安全返回营地？", by(ExitKind::WithItem));
    }
}

// Stage, heroes and chosen points are read at the moment of the call, so both callers send the
// event before onLeave gets its turn.
void trackNarakaBoss(std::string_view event) {
    if (!CONFIG.is_ta || !InfoNaraka::inNarakaBoss()) return;
    TaHelper::taTrack(event, Value::object({{"stage_id", InfoDungeon::getStage().id},
                                            {"hero_info", TaHelper::getHeroInfoAll()},
                                            {"diffpoint", InfoNaraka::getPoints().chosen}}));
}

void giveUpStage() {
    InfoDungeon::exit(ExitKind::Lossy, [] {
        trackNarakaBoss("dailyboss_lose");
        InfoDungeon::onLeave();
    });
}

/// The question closes once the stage is finished, so that it does not stand under the rewards; they sum the floor's
/// spoils and the stage's own prize where both give the same thing, under the title that a side mode's stage gives its
/// rewards.
void finishStage() {
    InfoDungeon::finishStage([](const proto::dungeon_finish_stage::Reply& reply) {
        trackNarakaBoss("dailyboss_win");
        // The pop-up on top may be another one, or none of this type. In that case the cast is
        // empty and nothing is closed.
        if (const auto asked = PopManager::top().as<FRAME_dungeon_exit>()) PopManager::closeTo(asked);
        // onLeave is handed to the reward pop-up instead of being called here, so the rewards come
        // before the way out.
        POP_reward::openMixed(reply.rewards, InfoDungeon::onLeave, getSrcText("通关奖励"), true);
    });
}

// Serves both quest buttons, passed or not. Outside a dungeon there is no quest to open, and the
// tap offers the way to the camp instead.
void onQuest() {
    if (!InfoDungeon::inDungeon()) return askToExit(ExitQuestion::SAFE, "回到营地？", InfoDungeon::enterCamp);
    InfoDungeon::getType() == TYPE::QUEST ? ExitStripLinks::openQuestBoard() : ExitStripLinks::openTasks();
}

}

// The order of the tests decides. The guild's map and the dust camp come before the peaceful maps,
// because a map that counts as both would otherwise get no strip. Dust is asked together with the
// abyss and before the other types, so a dust floor gets the abyss strip whatever its type.
std::optional<Kind> ExitStrip::kindOfMap() {
    if (InfoUnion::inMap()) return Kind::Guild;
    if (InfoDungeon::inDungeonSafe()) return Kind::DustPrepare;
    if (MapKind::isPeaceful()) return std::nullopt;
    const int type = InfoDungeon::getType();
    if (type == TYPE::ABYSS || InfoDungeon::inDust()) return Kind::Abyss;
    if (type == TYPE::STAGE) return InfoDungeon::getStageCSV().isSet("mark") ? Kind::StageWithGoal : Kind::Stage;
    if (type == TYPE::QUEST || type == TYPE::TASK) return Kind::Quest;
    return std::nullopt;
}

ExitStrip::ExitStrip(Kind kind) : UI_base(layoutOf(kind), BIG_TYPE::TOP), kind_(kind) {}

void ExitStrip::initUI() {
    if (kind_ == Kind::Abyss) {
        createIconOnFlag("icon_tp", IconManager::getItemIcon(GameConfig::tp_item), {.fit = SCALE_TYPE::SMALL});
        button("bt_exit", [] { onAbyssExit(false); });
        button("bt_exit_tp", [] { onAbyssExit(true); });
        // The number of stones in the bag decides which way out is shown, so a change of the bag
        // matters as much as a change of the layer.
        ManagerInfo::onDataChange(this, InfoBag::kTopic, [this] { refreshExitUI(); });
        notify::safeRegister(this, InfoDungeon::kLayerSafeChanged, [this] { refreshExitUI(); });
    } else if (kind_ == Kind::StageWithGoal) {
        button("bt_exit", [] { askToExit(ExitQuestion::SAFE, "是否放弃当前关卡？", giveUpStage); });
        button("bt_finish", [] { askToExit(ExitQuestion::SAFE, "完成关卡，离开当前地图？", finishStage); });
    } else if (kind_ == Kind::Quest) {
        button("bt_quest", onQuest);
        button("bt_quest_finish", onQuest);
    } else {
        button("bt_exit", onLeaveMap);
        // Measured before initGuildButtons moves or removes anything, and again after it. Swapping
        // these steps would make both feet equal and roomLeftBelow 0.
        placesFoot_ = columnFoot();
        initGuildButtons();
        keptFoot_ = columnFoot();
    }
    notify::safeRegister(this, InfoDungeon::kPassChanged, [this] { refreshExitUI(); });
    notify::safeRegister(this, OnlineCamp::kPassChanged, [this] { refreshExitUI(); });
    refreshExitUI();
}

// Takes the buttons that exist at the moment of the call, which is why the same method gives the
// places' foot first and the kept foot later. With y up the lowest edge is the smallest: edges at
// 100, 60 and 20 give 20.
double ExitStrip::columnFoot() const {
    double foot = component("bt_exit")->getBoundingBox().y;
    for (const char* tag : {"bt_union_war", "bt_union_pve"}) {
        if (hasComponent(tag)) foot = std::min(foot, component(tag)->getBoundingBox().y);
    }
    return foot;
}

// Both feet are turned into screen units before they are subtracted, so the result also holds for
// a scaled strip. At scale 1, a kept foot of 60 over a places' foot of 20 leaves 40.
double ExitStrip::roomLeftBelow() const {
    return toScreen({0, keptFoot_}).y - toScreen({0, placesFoot_}).y;
}

void ExitStrip::initGuildButtons() {
    // The buttons that are kept stand one under another in the layout's places, leaving none of them empty.
    std::vector<double> places;
    for (const char* tag : {"bt_union_war", "bt_union_pve"}) {
        if (hasComponent(tag)) places.push_back(component(tag)->y);
    }
    std::size_t next = 0;
    // Hands out the places in the order of the calls, so war must be kept before boss, as in the
    // list of tags above. With places at 60 and 20 and no war, the boss button moves from 20 up to
    // 60. The empty first argument leaves x as it is.
    const auto keep = [&](const char* tag, TapHandler onTap) {
        const auto kept = button(tag, std::move(onTap));
        if (next < places.size()) kept->setPos({}, places[next++]);
        return kept;
    };
    // A stage shares its layout with the dust camp but has no guild buttons, so both are removed
    // there whatever the season.
    const bool isHub = kind_ != Kind::Stage;
    if (isHub && InfoParams::getValue("union_gwar") == 1 && InfoUnion::inWarSeason()) {
        keep("bt_union_war", onGuildWar);
    } else {
        removeComponentByTag("bt_union_war");
    }
    if (!isHub || InfoParams::getValue("union_pve") != 1 || !InfoUnion::checkPveOpen()) {
        return removeComponentByTag("bt_union_pve");
    }
    const auto boss = keep("bt_union_pve", onGuildBoss);
    if (Localization::isAlphabet()) boss->resetLabel({.lineHeight = kAlphabetCaptionLineHeight});
}

// Outside a dungeon there is nothing to count or compare, and the strip stays as it was built. The
// guild, dust camp and plain stage kinds pass through without effect, although they listen to the
// same notifications.
void ExitStrip::refreshExitUI() {
    if (!InfoDungeon::inDungeon()) return;
    if (kind_ == Kind::Abyss) refreshAbyss();
    if (kind_ == Kind::StageWithGoal) refreshStage();
    if (kind_ == Kind::Quest) refreshQuest();
}

// Shows exactly one of the two ways out. On an unsafe layer with 2 stones it is the safe one, with
// a 2 beside it. Once the last stone is gone, bt_exit takes its place, which asks about giving up
// the spoils or using the moon key.
void ExitStrip::refreshAbyss() {
    const std::int64_t stones = InfoBag::getItemNum(GameConfig::tp_item);
    const bool isSafe = InfoDungeon::isLayerSafe() || stones > 0;
    show("bt_exit_tp", isSafe);
    show("bt_exit", !isSafe);
    createLabelOnFlag("flag_tp", stones);
}

void ExitStrip::refreshStage() {
    // An online stage takes its count from the room, any other from the player's own run. Both
    // give the same three values.
    const auto [isPassed, count, total] =
        OnlineCamp::isOnlineStage() ? OnlineCamp::isPassed() : InfoDungeon::isPassed();
    show("bt_exit", !isPassed);
    show("bt_finish", isPassed);
    replaceLabelOnFlag("flag_passed", {count, total});
    if (isPassed) announcePassed(kStagePassedGuide);
}

// exitButtonHidden is a plain field and shows its effect only at the next refreshExitUI. It
// outweighs the pass: while it is set, plate, buttons and count are all gone, yet a passed quest
// is still announced.
void ExitStrip::refreshQuest() {
    const auto [isPassed, count, total] = InfoDungeon::isPassed();
    show("quest_bg", !exitButtonHidden);
    show("bt_quest", !exitButtonHidden && !isPassed);
    show("bt_quest_finish", !exitButtonHidden && isPassed);
    if (exitButtonHidden) {
        removeLabelOnFlag("flag_quest");
    } else {
        replaceLabelOnFlag("flag_quest", {count, total});
    }
    if (isPassed) announcePassed(InfoDungeon::getType() == TYPE::QUEST ? kQuestPassedGuide : kTaskPassedGuide);
}

// The banner waits for its delay and is left out in an online room. The guide is triggered at once
// in either case.
void ExitStrip::announcePassed(int freeGuide) {
    if (!OnlineCamp::inRoom()) runAfter(kBannerDelay, BannerLinks::openQuestFinish);
    InfoGuide::triggerFree(freeGuide);
}
