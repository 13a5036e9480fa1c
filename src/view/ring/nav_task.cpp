// The button of a character who has a task for the player, or waits for its result.
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/task/info_task_quest.h"
#include "proto/records/drop.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "ui/alert.h"
#include "ui/animation.h"
#include "ui/pop_manager.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/ring/ring_parts.h"
#include "view/task/frame_task.h"
#include "world/story/pop_dialog.h"

namespace Rings {
namespace {

using InfoTaskQuest::NpcTask;

// Puts the quest's animated icon on the button face, centred on its flag.
void showMark(UILayout& face, const NpcTask& quest) {
    constexpr int kLastFrameHold = 10;
    const auto mark = make<Animation>();
    mark->load("icon_" + InfoTaskQuest::getIconName(quest));
    mark->setLooper(Looper::core());
    mark->setLastFrameFreeze(kLastFrameHold);
    mark->setCascade(true);
    // The mark's picture stands on its foot, as over a character's head; on the button its middle is the flag's.
    const engine::Rect picture = mark->getPicture()->getBoundingBox();
    // With the flag's middle at (40, 40) and the picture's middle at (0, -20), the mark is placed
    // at (40, 60), and the two middles meet.
    mark->setPosition(face.flag("flag_task_icon").center() - picture.center());
    face.addChild(mark, UILayout::kListDepth);
}

/// The talk of the quest's map holds over the task's own.
void talk(const NpcTask& quest, const char* column, const Action& then) {
    const Row task = CsvParser::getCsvData("task", quest.base_id);
    const Row map =
        CsvParser::findCsvData("task_quest_map", fmt::format("{}_{}", *quest.dungeon_id, task.text("quest_id")));
    // Decided for each column: a map row with only "talk_start" set still leaves "talk_over" to
    // the task's row.
    const Row source = map && map.isSet(column) ? map : task;
    // With no text in either row the next step follows at once, so a quest without talk isn't
    // stuck.
    if (!source.isSet(column)) return then();
    POP_dialog::open(source.text(column), then);
}

void enter(const NpcTask& quest) {
    // The toast has already been shown by requireFullTeam, so this just stops.
    if (!requireFullTeam()) return;
    InfoDungeon::enter(InfoDungeon::TYPE::TASK, {.id = *quest.id, .base_id = toInteger(quest.base_id)},
                       [] { DungeonScene::enterDungeon(); });
}

void reject(const NpcTask& quest, const Ref<engine::Node>& screen) {
    // The screens close only in the callback; until then the briefing stays as it is.
    InfoTaskQuest::reject(quest.id, [screen] {
        InfoTaskQuest::snapshotReset();
        PopManager::closeTo(screen);
    });
}

void openBriefing(const NpcTask& quest) {
    constexpr int kRejectableTask = 1;
    // Tasks of any other type open the briefing without the choice to reject.
    const bool mayReject = CsvParser::getCsvData("task", quest.base_id).integer("type") == kRejectableTask;
    // The callbacks hold copies of the quest, since the window calls them after this function has
    // returned.
    const auto onEnter = [quest] { enter(quest); };
    const auto onReject = [quest](const Ref<engine::Node>& screen) { reject(quest, screen); };
    using enum FRAME_task_start::OPEN_TYPE;
    FRAME_task_start::open(quest, mayReject ? ENTER_REJECT : ENTER, {onEnter, onReject});
}

void handIn(Owner npc, const NpcTask& quest) {
    InfoTaskQuest::finish(quest.id, [npc](const proto::task_quest_finish::Reply& reply) {
        // The finished quest is dropped from the model before the ring is renewed. The new ring is
        // chosen by asking for this character's quest, and would otherwise offer the same one
        // again.
        InfoTaskQuest::removeDataForNPC(npc->data.id());
        npc->removeTask();
        renewRing();
        notify::dispatch(InfoTaskQuest::kSnapshot);
        // A quest without rewards gets a toast in place of the reward window.
        if (reply.rewards.empty()) return Alert::open(getSrcText("任务完成"));
        POP_reward::openMixed(reply.rewards, {}, getSrcText("任务完成"));
    });
}

}

Ring NAV_task(Owner npc, const NpcTask& taskData, bool standsAlone) {
    // Built directly, as openRing has no way to pass these options.
    const auto ring = make<NAV_base>(npc, "nav_task", NAV_base::Options{.isInner = true, .standsAlone = standsAlone});
    showMark(ring->face(1), taskData);
    ring->setAction(1, [npc, quest = taskData] {
        facePlayerTo(*npc);
        // At fin 0 the quest is still to be done and leads to the briefing; at 1 its result is
        // handed in. With another value the tap only turns the player towards the character.
        if (quest.fin == 0) talk(quest, "talk_start", [=] { openBriefing(quest); });
        if (quest.fin == 1) talk(quest, "talk_over", [=] { handIn(npc, quest); });
    });
    return ring;
}

}
