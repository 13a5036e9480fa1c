/*
 * Fills two dialogs about a character's task: the offer with its buttons, and the task being
 * played with its way out. Both draw the same details through showTask(), which joins the task,
 * its quest and the quest's map from the sheets. They differ in where the record and the reward
 * level come from: the offer is handed them or derives the level, while the running task asks
 * InfoDungeon.
 */
#include "view/task/frame_task.h"

#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/common/item_lists.h"

using InfoTaskQuest::NpcTask;
using OPEN_TYPE = FRAME_task_start::OPEN_TYPE;

namespace {

constexpr double kStarPitch = 25;
constexpr double kButtonStripHeight = 60;

// The order matters: initButtons() pairs tag i with callback i, so for ENTER_REJECT callback 0
// enters and callback 1 declines. NONE gives no tags.
std::vector<std::string> buttonsOf(OPEN_TYPE openType) {
    if (openType == OPEN_TYPE::ENTER) return {"bt_enter_1"};
    if (openType == OPEN_TYPE::ENTER_REJECT) return {"bt_enter_2", "bt_reject"};
    return {};
}

/// `level` is that of its quest reward.
void showTask(UILayout& ui, const NpcTask& record, int level) {
    const Row task = CsvParser::getCsvData("task", record.base_id);
    const Row quest = CsvParser::getCsvData("task_quest", task["quest_id"]);
    // The map row is keyed by dungeon and quest together: dungeon 3 with quest 12 reads "3_12".
    const Row map = CsvParser::getCsvData("task_quest_map", fmt::format("{}_{}", *record.dungeon_id, quest.key()));
    ui.replaceLabelOnFlag("flag_name", {task.text("tag"), map.text("name")});
    ui.createTextAreaOnFlag("flag_desc")->setText(StringUtil::expandLineBreaks(map.text("desc")));
    ui.createLabelOnFlag("flag_npc_name", CsvParser::getCsvData("npc", task["npc"]).text("name"));
    UIUtil::createStar(ui, "star", quest.integer("star"), {.dx = kStarPitch, .align = Style::center});
    ui.createListOnFlag<RewardList>("flag_reward")->setItems(InfoTaskQuest::getRewards(record, level));
}

}

void FRAME_task_start::open(NpcTask task, OPEN_TYPE openType, Callbacks callbacks) {
    PopManager::open(make<FRAME_task_start>(std::move(task), openType, std::move(callbacks)));
}

FRAME_task_start::FRAME_task_start(NpcTask task, OPEN_TYPE openType, Callbacks callbacks)
    : UI_base("frame_task_start", BIG_TYPE::POP), task_(std::move(task)), openType_(openType),
      callbacks_(std::move(callbacks)) {}

void FRAME_task_start::initUI() {
    blockTouches("bg");
    closeButton();
    // Comes before showTask(), because it may resize flag_desc, on which showTask() then creates
    // the text area.
    initButtons();
    const Row task = CsvParser::getCsvData("task", task_.base_id);
    // A task without a level of its own takes the abyss's highest level for its rewards.
    showTask(*this, task_, task.isSet("task_level") ? task.integer("task_level") : InfoDungeon::getAbyssMaxLevel());
}

void FRAME_task_start::initButtons() {
    for (const char* tag : {"bt_enter_1", "bt_enter_2", "bt_reject"}) hide(tag);
    const std::vector<std::string> tags = buttonsOf(openType_);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        show(tags[i]);
        // The button only runs its callback and hands it this dialog; closing is left to the
        // callback. callbacks_ must hold an entry for each tag.
        button(tags[i], [this, i] { checkedAt(callbacks_, i)(refOf(this)); });
    }
    // Without buttons the description takes over their strip. It moves by 60 and grows by 60, so
    // its far edge stays put: y 200 with height 100 becomes y 140 with height 160, and both end at
    // 300.
    if (!tags.empty()) return;
    hide("line");
    flag("flag_desc").y -= kButtonStripHeight;
    flag("flag_desc").height += kButtonStripHeight;
}

void FRAME_task::open() {
    PopManager::open(make<FRAME_task>());
}

void FRAME_task::initUI() {
    blockTouches("bg");
    closeButton();
    // The way out stays, even if the server has withdrawn the task.
    if (const auto task = InfoTaskQuest::getData(InfoDungeon::getQuestDbID())) {
        showTask(*this, *task, InfoDungeon::getQuestLevel());
    }
    initWayOut([] { InfoDungeon::finishQuest(InfoDungeon::enterCamp); });
}
