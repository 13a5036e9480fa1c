/*
 * Fills the pop-up for the quest being played from the quest table, the run's own table rows and
 * the quest's record. All of it is drawn once in initUI(), which ends by giving the base class the
 * hand-in step for its finish button.
 */
#include "view/quest/frame_quest.h"

#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/quest/info_quest.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"

namespace {

constexpr int kFinishGuideStep = 12900;
constexpr double kStarGap = 12;
constexpr double kStarPitch = 25;

void finish() {
    TaHelper::taGuideDetail(kFinishGuideStep);
    InfoDungeon::finishQuest([](const auto& reply) {
        // With no rewards there is no pop-up to wait for, so the camp is entered at once;
        // otherwise POP_reward gets that step as its callback.
        if (reply.rewards.empty()) return InfoDungeon::enterCamp();
        POP_reward::openMixed(reply.rewards, InfoDungeon::enterCamp);
    });
}

}

void FRAME_quest::open() {
    PopManager::open(make<FRAME_quest>());
}

void FRAME_quest::initUI() {
    blockTouches("bg");
    closeButton();
    const Row quest = CsvParser::getCsvData("quest", InfoDungeon::getQuestID());
    const RunPlan::Rows rows = InfoDungeon::getDungeonCSV();
    createLabelOnFlag("flag_quest_name", quest.text("name"));
    createTextAreaOnFlag("flag_desc")->setText(StringUtil::expandLineBreaks(rows.map.text("desc")));

    const auto dungeonName = createLabelOnFlag("flag_dungeon_name", rows.run.text("name"));
    // The stars follow the width of the drawn name: a name ending at x 200 puts them at 212.
    component("star")->setPos(dungeonName->rect().right() + kStarGap, {});
    UIUtil::createStar(*this, "star", quest.integer("star"), {.dx = kStarPitch});

    const QuestRef record = InfoQuest::getInfo(InfoDungeon::getQuestDbID());
    const auto rewards = createListOnFlag<RewardList>("flag_reward");
    // Without a record the reward list stays empty and the rest of the screen is still drawn.
    if (record) rewards->setItems(InfoQuest::getQuestReward(*record));
    initWayOut(finish);
}
