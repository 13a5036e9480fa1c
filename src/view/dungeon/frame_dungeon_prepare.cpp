/*
 * Shows a quest's briefing, with texts and stars from tables read by the quest's ids, and starts
 * the run once checkFullTeam passes.
 */
#include "view/dungeon/frame_dungeon_prepare.h"
#include "model/dungeon/dungeon_where.h"

#include "runtime/csv_parser.h"
#include "runtime/ta_helper.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/common/item_lists.h"
#include "view/dungeon/run_entry.h"

namespace {

constexpr double kPrepareTextMargin = 13;
constexpr double kStarGap = 20;
constexpr double kStarPitch = 25;
constexpr int kEnterGuideStep = 12800;

}

void FRAME_dungeon_prepare::open(Quest quest) {
    PopManager::open(make<FRAME_dungeon_prepare>(std::move(quest)));
}

FRAME_dungeon_prepare::FRAME_dungeon_prepare(Quest quest)
    : UI_base("frame_dungeon_prepare", BIG_TYPE::POP), quest_(std::move(quest)) {}

void FRAME_dungeon_prepare::initUI() {
    blockTouches("bg");
    closeButton();
    const Row quest = CsvParser::getCsvData("quest", quest_.base_id);
    createLabelOnFlag("flag_quest_name", quest.text("name"));

    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kPrepareTextMargin, kPrepareTextMargin);
    // The text belongs to the pair of dungeon and quest: dungeon 3 with quest 12 reads row 3_12.
    desc->setText(
        CsvParser::getCsvData("quest_map", fmt::format("{}_{}", quest_.dungeon_id, quest_.base_id)).text("desc"));

    const Row dungeon = CsvParser::getCsvData("quest_dungeon", quest_.dungeon_id);
    // The stars follow the name, so the label has to be made first for its right edge.
    component("star")->setPos(createLabelOnFlag("flag_dungeon_name", dungeon.text("name"))->rect().right() + kStarGap,
                              {});
    // The layout already holds one star, so a rating of 3 adds 2 copies.
    duplicateComponent("star", quest.integer("star") - 1, kStarPitch, 0);
    createListOnFlag<RewardList>("flag_reward")->setItems(quest_.rewards);

    button("bt_enter", [this] {
        // A team that fails the check neither logs the guide step nor enters.
        if (!RunEntry::checkFullTeam()) return;
        TaHelper::taGuideDetail(kEnterGuideStep);
        RunEntry::enter(InfoDungeon::TYPE::QUEST, {.id = quest_.id, .base_id = quest_.base_id});
    });
}
