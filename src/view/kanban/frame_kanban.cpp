/*
 * Draws the panel of a quest board: one quest for each dungeon that has one, the price of a
 * refresh, and the point targets with their chests. refresh either queries the model first or
 * draws at once, and both ways end in refreshDetail, which reads the state anew from InfoKanban. A
 * change on the model's topic leads to the same redraw. The frame callback "time" runs the
 * countdown and starts the next query when it has passed zero, so reload takes it away and
 * refreshDetail puts it back.
 */
#include "view/kanban/frame_kanban.h"

#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_where.h"
#include "model/festival/info_festival.h"
#include "model/guide/info_guide.h"
#include "model/kanban/info_kanban.h"
#include "model/order/info_order.h"
#include "model/quest/info_quest.h"
#include "proto/quest.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/frame_reward_preview.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/frame_dungeon_prepare.h"
#include "view/pay/frame_season_guide.h"
#include "world/unit/unit.h"

using Localization::getSrcText;

namespace {

/// The season card's perk of more action points.
constexpr int kActPointPerk = 1;

/// The tutorial's step in which the first quest is played.
constexpr int kBoardGuideStep = 3010;
constexpr int kPaidRefresh = 1;
constexpr int kPointLights = 4;
constexpr double kCostWidth = 130;
constexpr double kRowHeight = 118;
constexpr double kStarPitch = 24;
constexpr double kSlotGap = 6;

/// The frames of a target's chest.
enum TargetState : int { kAhead = 1, kClaimable = 2, kClaimed = 3 };

// One row of the list: a dungeon and the first of the quests that InfoQuest has for it.
struct Offer {
    Row dungeon;
    QuestRef quest;
};

// The result is also the frame number of the chest's icon. Points are compared first: with 30
// points a target of 40 is ahead, and one of exactly 30 is claimable until its reward is on
// record.
TargetState stateOf(const Row& target) {
    if (InfoKanban::getQuestTargetPoints().points < target.integer("point")) return kAhead;
    // The record is looked up by the target's points, while a claim is sent with its id.
    return InfoKanban::getRewardRecord(target.integer("point")) ? kClaimed : kClaimable;
}

/// Summed by item, in the order in which they first come up.
std::vector<ItemCount> festivalDrops(const Row& target) {
    std::vector<ItemCount> sums;
    for (const int dropID : InfoFestival::getKanbanDropList(target.id())) {
        for (const auto& item : DropManager::drop(dropID, InfoDungeon::getAbyssMaxLevel(), 0, 0)) {
            // An unknown item is appended with a count of 0 and then takes the same addition as a
            // known one. Drops of 2 A, 5 B and 3 A give 5 A and 5 B.
            const auto known = std::ranges::find(sums, item.base_id, &ItemCount::base_id);
            (known != sums.end() ? *known : sums.emplace_back(ItemCount{item.base_id, 0})).num += item.num;
        }
    }
    return sums;
}

void previewTarget(const Row& target) {
    const auto asRewards = [](const auto& items) { return DropManager::convertDropList(DropType::ITEM, items); };
    std::vector<FRAME_reward_preview::Group> groups{
        {getSrcText("看板奖励"), asRewards(itemCounts(target, "reward_id_", "reward_num_"))}};
    // Without festival drops the preview has just the board's own group, not an empty second one.
    if (const auto extra = festivalDrops(target); !extra.empty()) {
        groups.push_back({getSrcText("活动奖励"), asRewards(extra)});
    }
    FRAME_reward_preview::open(groups);
}

/// Absent when there are no more refreshes today.
auto nextRefreshCost() {
    // The price is that of the next refresh: after two refreshes the third one's entry is read.
    return RefreshManager::get(RefreshManager::TYPE::KANBAN, InfoKanban::getRefreshCount() + 1).materials;
}

void onRefresh() {
    if (!InfoGuide::isFin()) return Alert::open(getSrcText("引导期间该功能无法使用"));
    // With no refresh left the tap does nothing, since showRefreshCost already puts a message in
    // place of the price.
    if (nextRefreshCost()) InfoKanban::refresh(kPaidRefresh);
}

}

class LIST_kanban final : public ListOf<Offer> {
public:
    explicit LIST_kanban(const engine::Rect& box) : ListOf(box, {.cell = "cell_kanban", .extent = kRowHeight}) {}

private:
    void onCellInit(UILayout& ui, const Offer& offer, int) override {
        const proto::questInfo& quest = *offer.quest;
        // The row's key joins both ids: dungeon 12 with quest 305 reads "12_305".
        const Row map = CsvParser::getCsvData("quest_map", fmt::format("{}_{}", offer.dungeon.key(), *quest.base_id));
        ui.createLabelOnFlag("flag_dungeon_name", offer.dungeon.text("name"));
        ui.createLabelOnFlag("flag_quest_name", map.text("name"));
        UIUtil::createStar(ui, "star", CsvParser::getCsvData("quest", quest.base_id).integer("star"),
                           {.dx = kStarPitch});
        showRewards(ui, InfoQuest::getQuestReward(quest));
        ui.show("already", quest.fin == 1);
        // One above the labels, so that the mark of a finished quest covers the cell's texts.
        ui.component("already")->setDepth(UILayout::kLabelDepth + 1);
    }

    static void showRewards(UILayout& ui, const std::vector<ItemCount>& rewards) {
        // The slots are attached to the cell's layout, so a cell that is filled again finds its
        // former ones here and removes them before it adds new ones.
        auto& slots = ui.attachment<std::vector<Ref<DropSlot>>>();
        for (const auto& slot : std::exchange(slots, {})) slot->removeFromParent();
        engine::Rect box = ui.flag("flag_reward").rect();
        // Slots are square, as high as the flag, and run to the right with a gap: at a height of
        // 60 they start at 0, 66 and 132 from the flag's left edge.
        box.width = box.height;
        for (const ItemCount& reward : rewards) {
            const auto slot = slots.emplace_back(make<DropSlot>(box, "slot_01"));
            ui.addChild(slot, UILayout::kListDepth);
            slot->setDrop({DropType::ITEM, reward});
            box.x += box.width + kSlotGap;
        }
    }
};

void FRAME_kanban::open(const Ref<Unit>& board) {
    make<FRAME_kanban>(board->data.integer("building"))->openBeside(board);
}

void FRAME_kanban::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    component("right_arrow")->setScaleX(-1);
    button("bt_refresh", onRefresh);
    tapArea("refresh_timeleft_bg", [] { POP_msg::open(RefreshManager::getDesc(RefreshManager::TYPE::KANBAN)); });
    cost_ = createListOnFlag<CostListH>("flag_refresh_cost", "cell_cost", kCostWidth);
    list_ = createListOnFlag<LIST_kanban>("flag_list");
    list_->setTapGroup();
    // List positions count from 1, so this compares the tapped quest with the one in the top row.
    // onQuest needs that for the tutorial.
    list_->addTap([this](const auto& tap) { onQuest(*tap.data.quest, tap.data.quest == list_->getData(1).quest); });
    // Fills the label before the first frame callback; showTimeLeft rewrites it from then on.
    createLabelOnFlag("flag_refresh_time", Time::formatHour(InfoKanban::getNextRefreshTime() - Time::now()));
    FRAME_season_guide::addTo(*this, InfoOrder::kSeasonID, kActPointPerk);
}

void FRAME_kanban::subscribe() {
    // Redraws without asking whether a query is due; that question belongs to refresh.
    ManagerInfo::onDataChange(this, InfoKanban::kTopic, [this] { refreshDetail(); });
}

void FRAME_kanban::refresh() {
    InfoKanban::needRefresh() ? reload() : refreshDetail();
}

void FRAME_kanban::reload() {
    // With the callback left in place, an expired countdown would send another query each second
    // until the reply came.
    removeEnterFrame("time");
    // Forgetting the last value makes the next countdown draw its label even if the second is the
    // same.
    shownSeconds_.reset();
    InfoKanban::query(safeFunc([this] { refreshDetail(); }));
}

void FRAME_kanban::refreshDetail() {
    addEnterFrame("time", [this] { showTimeLeft(); });
    showRefreshCost();
    createLabelOnFlag("flag_actpoint", InfoKanban::getActPoints().left,
                      {.color = InfoOrder::inSeason() ? std::optional(Style::green) : std::nullopt});
    showQuests();
    showTargets();
}

void FRAME_kanban::showTimeLeft() {
    const auto board = InfoKanban::getData();
    if (!board) return;
    // Rounding down gives one value for a whole second, so 59.8 and 59.1 both count as 59 and the
    // label is rebuilt once, not each frame.
    const double seconds = std::floor(board->refresh_time - Time::now());
    if (std::exchange(shownSeconds_, seconds) == seconds) return;
    createLabelOnFlag("flag_refresh_time", Time::formatHour(std::max(0.0, seconds)));
    // At 0.4 seconds left the value is 0 and nothing happens; just after the deadline it is -1,
    // which shows as 0 and fetches the new board.
    if (seconds < 0) reload();
}

void FRAME_kanban::showRefreshCost() {
    const auto materials = nextRefreshCost();
    cost_->setVisible(materials.has_value());
    // The empty text clears the message of an earlier draw when there is a price again.
    createLabelOnFlag("flag_refresh_cost", materials ? "" : getSrcText("本时段没有刷新次数了"));
    if (!materials) return;
    std::vector<ItemCount> cost;
    for (const auto& material : *materials) cost.push_back({material.base_id, material.num});
    cost_->setItems(cost);
}

void FRAME_kanban::showQuests() {
    // Until the tutorial is past its board step, the dungeons come from a sheet of their own.
    const char* sheet = InfoGuide::isAfter(kBoardGuideStep) ? "quest_dungeon" : "quest_dungeon_guide";
    std::vector<Offer> offers;
    for (const Row& dungeon :
         CsvParser::getCsvList(sheet, {.sortKey = "index", .filters = {{"building", building_}}})) {
        const std::vector<QuestRef> quests = InfoQuest::getDungeonQuests(dungeon.id());
        // A dungeon without quests gets no row.
        if (!quests.empty()) offers.push_back({dungeon, quests.front()});
    }
    list_->setItems(std::move(offers));
}

void FRAME_kanban::showTargets() {
    const auto [points, max] = InfoKanban::getQuestTargetPoints();
    replaceLabelOnFlag("flag_points", {points, max});
    // With 3 points the lights 1 to 3 are on and the fourth is off.
    for (int light = 1; light <= kPointLights; ++light) show(fmt::format("target_{}", light), light <= points);

    for (const auto& marker : std::exchange(targets_, {})) marker->removeFromParent();
    const engine::Rect track = flag("flag_target_reward").rect();
    for (const Row& target : InfoKanban::getQuestTargets()) {
        // The marker is added to targets_ only further down, so the vector is empty for the first
        // target alone.
        const auto marker = addTarget(target, targets_.empty());
        // The marker's middle stands at the target's share of the track. For a track at 100 with a
        // width of 400, a maximum of 8 and a target of 2, that is 200; a marker 40 wide is then
        // placed at 180.
        marker->setPosition({track.x + track.width * target.number("point") / max - marker->width / 2,
                             track.center().y - marker->height / 2});
        targets_.push_back(marker);
    }
    expose("target", targets_);
}

Ref<UILayout> FRAME_kanban::addTarget(const Row& target, bool isFirst) {
    // The first target uses "icon_1" and the others "icon_2"; the unused icon is hidden.
    const auto marker = UIManager::getUI("com_quest_target_reward");
    addChild(marker, kListDepth);
    marker->hide(isFirst ? "icon_2" : "icon_1");
    const auto icon = marker->component(isFirst ? "icon_1" : "icon_2");
    icon->setFrame(stateOf(target));
    if (icon->frame == kClaimable) Style::makePuyo(icon);
    // The tap keeps its own copy of the row, and onTarget works out the state again at that
    // moment.
    marker->button("bg", [this, target] { onTarget(target); });
    return marker;
}

void FRAME_kanban::onTarget(const Row& target) {
    const TargetState state = stateOf(target);
    if (state == kAhead) return previewTarget(target);
    if (state == kClaimed) return;
    // Only a claimable target gets here: one still ahead opens its preview, and a claimed one
    // ignores the tap.
    InfoKanban::getQuestTargetReward(target.id(), safeFunc([](const proto::kanban_get_target_reward::Reply& reply) {
                                         if (reply.rewards.empty()) return;
                                         POP_reward::openMixed(reply.rewards, {}, getSrcText("获得奖励"));
                                     }));
}

void FRAME_kanban::onQuest(const proto::questInfo& quest, bool isFirst) {
    if (quest.fin == 1) return;
    // During the tutorial, up to its board step, only the top quest can be taken.
    if (!isFirst && !InfoGuide::isFin() && !InfoGuide::isAfter(kBoardGuideStep)) {
        return Alert::open(getSrcText("请先完成前序引导"));
    }
    // A quest may use up the last points: a cost of 2 passes with 2 left and is refused with 1.
    if (CsvParser::getCsvData("quest", quest.base_id).integer("act_point") > InfoKanban::getActPoints().left) {
        return Alert::open(getSrcText("没有行动点数了"));
    }
    FRAME_dungeon_prepare::open({.id = quest.id,
                                 .base_id = toInteger(quest.base_id),
                                 .dungeon_id = toInteger(quest.dungeon_id),
                                 .rewards = InfoQuest::getQuestReward(quest)});
}
