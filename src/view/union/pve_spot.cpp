/*
 * Holds the two pop-ups of the guild boss month's map, one for a stage and one for a boss, and
 * turns a boss battle into a scene. Both pop-ups open at an offset from the screen's centre and
 * share the drawing of model and description. The stage's pop-up leads into a dungeon run; the
 * boss's offers the ranking, the replays, a real challenge and a practice. New fights and replays
 * alike go through playPveBattle, where two flags tell them apart.
 */
#include "view/union/pve_spot.h"

#include "engine/director.h"
#include "engine/sprite.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/item_count.h"
#include "model/union/info_union.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/floating_pop_up.h"
#include "view/common/item_lists.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/gwar/gwar_scene.h"
#include "view/union/pve_ranking.h"
#include "view/union/pve_replay.h"
#include "view/union/tap_guard.h"
#include "world/unit/unit.h"

namespace {

constexpr double kModelScale = 1.75;
constexpr double kSpotTextSpace = 5;
constexpr double kValueSize = 24;

/// The row's model at the middle of `flag_unit`, on its shadow, from a random frame of its idle.
void showModel(UILayout& popUp, const Row& row) {
    // The idle action is set before the random frame is taken, so that the frame belongs to the
    // idle.
    const auto model = makePveModel(row);
    model->selfUpdate();
    model->setAction("idle");
    model->rawSetScale(kModelScale);
    model->randomizeFrame();
    const auto shadow = make<engine::Sprite>("#map_assets_shadow");
    // The negative depth puts the shadow behind the model that carries it.
    model->addChild(shadow, -1);
    const UIFlag& box = popUp.flag("flag_unit");
    model->setPosition(box.width / 2, box.height / 2);
    popUp.createNodeOnFlag("flag_unit", model);
}

void showDesc(UILayout& popUp, const Row& row) {
    const auto desc = popUp.createTextAreaOnFlag("flag_desc");
    desc->setSpace(kSpotTextSpace, kSpotTextSpace);
    // The table writes a line break as the two characters backslash and n, which are turned into a
    // real one here.
    desc->setText(StringUtil::replaceAll(row.text("desc"), "\\n", "\n"));
}

/// Stands the pop-up `offset` from the screen's centre, in a container that the tutorial's look-ups step through.
template <class PopUp>
void openBeside(const Ref<PopUp>& popUp, engine::Vec2 offset) {
    const engine::Size view = engine::Director::viewSize();
    // Half the free space centres the pop-up and the offset then shifts it: on a view 1000 wide, a
    // pop-up 400 wide with an offset of 50 stands at 300 + 50 = 350.
    popUp->setPosition((view.width - popUp->width) / 2 + offset.x, (view.height - popUp->height) / 2 + offset.y);
    popUp->onOpen();
    // The closing callback holds its own reference to the pop-up, so the object still exists when
    // its onClose is called.
    openFloating(popUp, {.onClose = [popUp] { popUp->onClose(); }});
}

}

// Copies the server's battle into the record that the scene plays, with the seed and hash carried
// over as they came. A fresh fight passes isReplay as false and a recorded one as true; isEmu
// marks a practice in both cases.
void playPveBattle(const proto::unionBossBattle& battle, bool isReplay, bool isEmu) {
    GwarBossRecord record{.stage_id = static_cast<int>(*battle.stage_id),
                          .buffs = {battle.buffs->begin(), battle.buffs->end()},
                          .battle_seed = battle.battle_seed,
                          .score = static_cast<double>(*battle.score),
                          .battle_hash = battle.battle_hash,
                          .isReplay = isReplay,
                          .isEmu = isEmu};
    for (const proto::gwarHeroInfo& hero : *battle.heros) {
        // Each hero is copied into shared storage of its own, so the record doesn't depend on the
        // reply staying alive.
        record.heros.push_back(std::make_shared<const proto::gwarHeroInfo>(hero));
    }
    GwarScene::pve(record);
}

// ---- A stage

void POP_pve_spot::open(const PveSpotData& spotData, engine::Vec2 offset) {
    openBeside(make<POP_pve_spot>(spotData), offset);
}

// Starts from the stage's own level if it has one. Otherwise a score_level of 1 takes the player's
// quest level and any other value the highest abyss level. An ex_level is added in either case: a
// quest level of 40 with an ex_level of 5 gives 45.
int POP_pve_spot::getLevel(const Row& csv) {
    const Row stage = CsvParser::findCsvData("stage", csv.integer("stage"));
    int level = stage.integer("level");
    if (!stage.isSet("level")) {
        level = stage.integer("score_level") == 1 ? InfoDungeon::getQuestLevel() : InfoDungeon::getAbyssMaxLevel();
    }
    if (stage.isSet("ex_level")) level += stage.integer("ex_level");
    return level;
}

void POP_pve_spot::initUI() {
    blockTouches("bg");
    const Row& row = spot_.csv;
    createLabelOnFlag("flag_name", row.text("name"));
    showModel(*this, row);
    replaceLabelOnFlag("flag_level", {getLevel(row)}, {.size = kValueSize, .color = Style::font3});
    showDesc(*this, row);
    replaceLabelOnFlag("flag_reward_1", {row.integer("support_point")}, {.size = kValueSize, .color = Style::font3});
    replaceLabelOnFlag("flag_reward_2", {row.integer("reward_point")}, {.size = kValueSize, .color = Style::font3});
    // Reading the stage throws if the spot holds a boss, so this pop-up may only be opened for a
    // stage.
    const bool cleared = spot_.stage().pass_flag > 0;
    show("bt_fight", !cleared);
    show("already", cleared);
    // The button gets its handler only while the stage is uncleared, the one case in which it is
    // shown.
    if (!cleared) button("bt_fight", [this] { enter(); })->setTapGroup("button_click");
}

// A tap that acceptTap refuses sends no request. The reply's handler captures nothing of the
// pop-up, so it works even if that has closed meanwhile.
void POP_pve_spot::enter() {
    if (!acceptTap(lastTap_)) return;
    InfoUnion::pveNormal(spot_.csv.id(), [](const proto::dungeonRun& run) {
        // The run is given to InfoDungeon first, so that it is in place when the dungeon scene is
        // entered.
        InfoDungeon::enterStage(run);
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
}

// ---- A boss

void POP_pve_spot_boss::open(const PveSpotData& spotData, engine::Vec2 offset) {
    openBeside(make<POP_pve_spot_boss>(spotData), offset);
}

void POP_pve_spot_boss::initUI() {
    blockTouches("bg");
    const Row& row = spot_.csv;
    createLabelOnFlag("flag_name", row.text("name"));
    showModel(*this, row);
    showDesc(*this, row);
    const auto rewards = createListOnFlag<RewardList>("flag_reward");
    rewards->setAlwaysShowNumber(true);
    rewards->setItems(itemCounts(row, "reward_", "reward_num_"));
    // The two buttons below capture only this copy of the id, so their handlers need nothing from
    // the pop-up.
    const int id = row.id();
    button("bt_ranking", [id] { FRAME_pve_boss_ranking::open(id); })->setTapGroup("button_click");
    button("bt_replay", [id] { FRAME_pve_replay::open(id); })->setTapGroup("button_click");
    initFightButtons();
    showStanding();
}

void POP_pve_spot_boss::initFightButtons() {
    // The window is looked up by the boss's place in the month's list, counted from 1, whereas the
    // challenge, ranking and replays go by the row's id; the two numbers aren't interchangeable.
    const bool isOpen = InfoUnion::isBossOpen(spot_.index);
    show("not_open", !isOpen);
    // All four buttons are hidden first and one of each pair is shown again below. For a closed
    // boss the function returns in between, which leaves just the notice.
    for (const char* tag : {"bt_fight", "bt_fight_disabled", "bt_emu", "bt_emu_disabled"}) show(tag, false);
    if (!isOpen) return;
    const auto refuse = [] { Alert::open(getSrcText("联盟管理者才能发起世界挑战")); };
    // Challenge and practice are separate powers, so a member may see one button enabled and the
    // other disabled. Without a union both are refused before any power is checked.
    const bool mayFight = InfoUnion::hasUnion() && InfoUnion::checkPower("gwar_challenge");
    const bool mayPractise = InfoUnion::hasUnion() && InfoUnion::checkPower("gwar_practise");
    show(mayFight ? "bt_fight" : "bt_fight_disabled");
    show(mayPractise ? "bt_emu" : "bt_emu_disabled");
    button("bt_fight_disabled", refuse)->setTapGroup("button_click");
    button("bt_emu_disabled", refuse)->setTapGroup("button_click");
    // A real challenge uses up a try and is therefore confirmed first; the practice button below
    // starts at once. The notice keeps a reference to the pop-up, since confirming calls back into
    // it.
    button("bt_fight", [this] {
        if (!acceptTap(lastTap_)) return;
        POP_notice::open(getSrcText("消耗次数对首领发起挑战？"),
                         {.confirmFunc = [self = refOf(this)] { self->challenge(false); }});
    })->setTapGroup("button_click");
    button("bt_emu", [this] {
        if (acceptTap(lastTap_)) challenge(true);
    })->setTapGroup("button_click");
}

// Sends the row's id with the kind of fight and plays the battle that comes back. Only isEmu is
// captured, so the reply doesn't need the pop-up.
void POP_pve_spot_boss::challenge(bool isEmu) {
    InfoUnion::pveBoss(spot_.csv.id(), isEmu, [isEmu](const auto& battle) {
        // A fresh practice is marked as one, as a practice's replay is.
        playPveBattle(battle, false, isEmu);
    });
}

// The success label appears for a score above 0 or for a ranking, the crown for a ranking alone: a
// score of 500 without a ranking shows the label and no crown. The spot must hold a boss, as
// reading it from a stage throws.
void POP_pve_spot_boss::showStanding() {
    replaceLabelOnFlag("flag_score_reward", {spot_.csv.integer("score_reward")});
    const proto::unionPveBoss& boss = spot_.boss();
    const bool ranked = boss.ranking.has();
    show("label_succ", boss.score > 0 || ranked);
    show("crown", ranked);
}
