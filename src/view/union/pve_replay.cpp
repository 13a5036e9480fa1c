/*
 * Lists the guild's recorded fights against one boss and plays one again on request. The records
 * are fetched before the frame exists, so the frame is built with its data and fills its list at
 * once. Each cell shows who fought, when, the score and the army, and a tap on its replay button
 * fetches that battle and hands it to playPveBattle. The boss is the same in every row, so the
 * list holds its id once and uses it for both the heads and the replay request.
 */
#include "view/union/pve_replay.h"

#include "model/union/info_union.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/entered_text.h"
#include "view/union/pve_ranking.h"
#include "view/union/pve_spot.h"
#include "view/union/war_army_info.h"

namespace {

constexpr double kPveReplayRowHeight = 135;
constexpr double kPveReplayRowSpace = 2;
constexpr double kPveReplayHolderSpace = 5;
constexpr int kPracticeFrame = 1;
constexpr int kChallengeFrame = 2;

// Kept as an attachment of the cell, so a cell that is reused for another record finds its two
// lists again and only their items change.
struct ArmyLists {
    Ref<LIST_gwar_formation_info> formation;
    Ref<LIST_gwar_buff_info> buffs;
};

}

LIST_pve_replay::LIST_pve_replay(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_pve_replay",
                   .extent = kPveReplayRowHeight,
                   .topSpace = kPveReplayRowSpace,
                   .bottomSpace = kPveReplayRowSpace}) {}

void LIST_pve_replay::onCellInit(UILayout& ui, const Item& record, int) {
    // A fight_type of 0 is a practice and any other value a real challenge; tapCell uses the same
    // test, so the two must change together.
    const bool isEmu = record.fight_type == 0;
    ui.component("bg")->setFrame(isEmu ? kPracticeFrame : kChallengeFrame);
    if (isEmu) {
        ui.createLabelOnFlag("flag_type", getSrcText("模拟战"));
    } else {
        ui.createLabelOnFlag("flag_type", getSrcText("世界首领挑战"), {.color = Style::golden});
    }
    ui.replaceLabelOnFlag("flag_time", {Time::mdtFormat(static_cast<double>(*record.create_time))});
    // A title without a row in "union_power" leaves the role's part of the label empty, and the
    // nickname still shows.
    const Row role = CsvParser::findCsvData("union_power", record.official_title);
    const LabelStyle name = enteredTextStyle(record.nicklang, {.color = Style::font2});
    ui.replaceLabelOnFlag("flag_leader", {role ? role.text("name") : std::string(), *record.nickname}, name);
    showBossPortrait(ui, CsvParser::findCsvData("gwar_boss", stage_), "slot_1", "border_1");
    ui.replaceLabelOnFlag("flag_score", {*record.score});
    showArmy(ui, record);
}

/// The counts by job and the support buffs of the fight, in lists made once for the cell.
void LIST_pve_replay::showArmy(UILayout& ui, const Item& record) {
    auto& lists = ui.attachment<ArmyLists>();
    if (!lists.formation) lists.formation = ui.createListOnFlag<LIST_gwar_formation_info>("flag_formation", true);
    if (!lists.buffs) lists.buffs = ui.createListOnFlag<LIST_gwar_buff_info>("flag_buff", true);
    // The record counts heroes in its own message type, while ofArmyJobs takes war formations, so
    // type and number are copied across one by one.
    std::vector<proto::unionWarFormation> counts;
    for (const proto::unionHeroCount& count : *record.formation) {
        counts.push_back({.hero_type = count.hero_type, .hero_num = count.hero_num});
    }
    lists.formation->setItems(LIST_gwar_formation_info::ofArmyJobs(counts));
    lists.buffs->setItems(LIST_gwar_buff_info::withRows(*record.buffs));
}

// An empty row makes showBossPortrait take the head off the slot and put nothing in its place.
void LIST_pve_replay::onCellRemove(UILayout& ui, const Item&, int) {
    showBossPortrait(ui, Row(), "slot_1", "border_1");
}

// The list reports taps anywhere on a cell, so the point is turned into screen coordinates and
// tested against the button; a tap elsewhere does nothing here.
void LIST_pve_replay::tapCell(const Event& tap) const {
    const UILayout& cell = *tap.ui;
    if (!cell.hitTestByComponent("bt_replay", toScreen(tap.point), true)) return;
    // Stage, battle and kind are copied out because the request is answered later, when the cell
    // may already show another record or be gone.
    const int stage = stage_;
    const bool isEmu = tap.data.fight_type == 0;
    const std::int64_t battle = tap.data.battle_id;
    UIManager::callTapGroup("button_click", cell.component("bt_replay"), [stage, battle, isEmu] {
        InfoUnion::pveReplay(stage, battle, [isEmu](const auto& reply) { playPveBattle(reply, true, isEmu); });
    });
}

// The reply arrives after this function has returned, so the stage id is captured by value.
void FRAME_pve_replay::open(int stage_id) {
    InfoUnion::pveRecord(stage_id, [stage_id](const auto& reply) {
        PopManager::open(make<FRAME_pve_replay>(stage_id, *reply.records));
    });
}

void FRAME_pve_replay::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_pve_replay>("flag_list");
    list_->setTapGroup("list_click");
    list_->setHolders({component("holder")}, false, kPveReplayHolderSpace);
    // Must precede setItems, because cells look up the boss's head by this stage; until it is set,
    // the list's stage is 0.
    list_->setStage(stage_);
    list_->addTap([this](const auto& tap) { list_->tapCell(tap); });
    list_->setItems(records_);
}
