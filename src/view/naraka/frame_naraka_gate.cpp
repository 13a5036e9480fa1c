/*
 * Lets the player choose modes at a gate and enter a run with them, and later look at that choice
 * and start again. Both pop-ups share the mode list, the score label and a map offset that onOpen
 * sets and onClose takes back. At the gate a tap changes the set held by the mode list, and
 * refreshRewards derives the score and the reward rows from that set anew, so this screen keeps no
 * second copy of the choice. enter sends the same set to the server, and the run in the reply
 * reaches enterRun through the transition.
 */
#include "view/naraka/frame_naraka_gate.h"

#include "engine/director.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/naraka/info_naraka.h"
#include "proto/dungeon.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/transition.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/naraka/naraka_modes.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"

#include <variant>

namespace {

constexpr const char* kMapOffset = "ui_open";
constexpr double kFocusZoom = 1.4;
constexpr double kFocusInFrames = 10;
constexpr double kFocusOutFrames = 15;
constexpr double kScoreSize = 30;
constexpr double kTitleHeight = 50;
constexpr double kLineHeight = 80;
constexpr std::size_t kSlotsPerLine = 2;

// A title row without data: its type in the variant is enough to pick the cell.
struct FirstTitle {};
struct SecondTitle {
    int score = 0;
};
/// All the items under a title, in lines of two slots.
using RewardItems = std::vector<ItemCount>;
using RewardRow = std::variant<FirstTitle, SecondTitle, RewardItems>;

// Empty pieces are skipped, so "101,,205" gives the items 101 and 205. Their count stays 0 because
// the text lists ids without amounts. A piece that does not begin with a number makes std::stoi
// throw.
std::vector<ItemCount> displayedItems(const std::string& display) {
    std::vector<ItemCount> items;
    for (const std::string& id : StringUtil::split(display, ",")) {
        if (!id.empty()) items.push_back({std::stoi(id), 0});
    }
    return items;
}

// The score itself is the key of the row, with no search for the nearest lower one. A score
// without a row gives an empty list.
std::vector<ItemCount> scoreRewardsOf(int score) {
    std::vector<ItemCount> items;
    const Row row = CsvParser::findCsvData("naraka_score_reward", score);
    if (!row) return items;
    for (const Row& entry : SheetUtil::getColumnList(row, {"reward_item_", "reward_num_"}, {"id", "num"})) {
        items.push_back({entry.integer("id"), entry.integer("num")});
    }
    return items;
}

// Rounds up, so that an odd last item gets a line of its own: 5 items give (5 + 1) / 2 = 3 lines,
// 4 give 2, and none gives 0.
std::size_t linesOf(const RewardItems& items) {
    return (items.size() + kSlotsPerLine - 1) / kSlotsPerLine;
}

int chosenScore(const std::set<int>& chosen) {
    int score = 0;
    for (const int id : chosen) score += CsvParser::getCsvData(InfoNaraka::kModeSheet, id).integer("reward_score");
    return score;
}

void showScore(UILayout& ui, int score, int all) {
    ui.createLabelOnFlag("flag_score", std::to_string(score),
                         {.size = kScoreSize, .color = narakaScoreColor(score, all)});
}

// Moves the middle of the view to the middle of the strip that ends at the x of "bg". With "bg" at
// 800 in a view 1200 wide the offset is 400 - 600 = -200.
void shiftMap(const UI_base& screen) {
    const Ref<Map> map = Map::current.lock();
    if (!map) return;
    const Ref<UIComponent> bg = screen.component("bg");
    map->setPositionOffset(kMapOffset, bg->x / 2 - engine::Director::viewSize().width / 2, 0);
}

// Must use the same key as shiftMap, since the offset is stored under it.
void unshiftMap() {
    if (const Ref<Map> map = Map::current.lock()) map->setPositionOffset(kMapOffset, 0, 0);
}

/// Builds the run from the reply and enters its first map.
void enterRun(const proto::dungeonRun& run) {
    InfoDungeon::enterStage(run);
    DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
}

}

/// The stage's rewards under the first title, the rewards of the chosen points under the second.
class LIST_naraka_reward final : public ListOf<RewardRow> {
public:
    explicit LIST_naraka_reward(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_naraka_reward", .extent = kLineHeight + 2}) {}

    // The total that the second title's score is coloured against. The owner sets it before the
    // first setItems, or the title would be coloured as if there were no points at all.
    int allPoints = 0;

    /// The slots that a cell of items has placed, in the order of its items.
    struct Slots {
        std::vector<Ref<DropSlot>> placed;
    };

private:
    std::string getCellName(int row) override {
        const RewardRow& item = getData(row);
        if (std::holds_alternative<FirstTitle>(item)) return "cell_naraka_reward_title_1";
        if (std::holds_alternative<SecondTitle>(item)) return "cell_naraka_reward_title_2";
        return "cell_naraka_reward";
    }

    // The height follows the number of lines: 5 items take 3 * 80 + 2 = 242, and an empty list
    // still keeps a cell 2 high. Titles are 50. onCellInit places its slots by the same linesOf,
    // so the two must change together.
    engine::Size getCellSize(int row) override {
        const auto* items = std::get_if<RewardItems>(&getData(row));
        return {cellSize.width, items ? static_cast<double>(linesOf(*items)) * kLineHeight + 2 : kTitleHeight};
    }

    void onCellInit(UILayout& ui, const Item& row, int) override {
        if (const auto* title = std::get_if<SecondTitle>(&row)) {
            ui.replaceLabelOnFlag("flag_title", {title->score}, {.color = narakaScoreColor(title->score, allPoints)});
            return;
        }
        const auto* items = std::get_if<RewardItems>(&row);
        if (!items) return;
        // A cell's layout can be filled more than once. The slots of the previous filling are
        // detached first and the list emptied, or old slots would stay under the new ones and the
        // indexes would no longer match the items.
        auto& placed = ui.attachment<Slots>().placed;
        for (const auto& slot : std::exchange(placed, {})) slot->removeFromParent();
        // Two slots a line at the places of the layout's two, from the top line down and from left to right.
        const std::size_t lines = linesOf(*items);
        for (std::size_t index = 0; index < items->size(); ++index) {
            const engine::Rect flag = ui.flag("slot_" + std::to_string(index % kSlotsPerLine + 1)).rect();
            // The layout's two slots stand on the bottom line, and earlier lines are lifted above
            // it. With 5 items in 3 lines, index 0 is lifted by 160, index 2 by 80 and index 4 by
            // 0. The unsigned subtraction cannot wrap, because index / 2 is at most lines - 1.
            const double lift = static_cast<double>(lines - 1 - index / kSlotsPerLine) * kLineHeight;
            const auto slot = make<DropSlot>(engine::Rect{flag.x, flag.y + lift, flag.width, flag.height}, "slot_01");
            ui.addChild(slot, UILayout::kListDepth + 1);
            slot->setDrop({DropType::ITEM, (*items)[index]});
            ui.expose("slot_" + std::to_string(index + 1), slot);
            placed.push_back(slot);
        }
    }
};

// ---- The gate

void FRAME_naraka_gate::open(const Ref<Npc>& gate) {
    const auto screen = make<FRAME_naraka_gate>(gate);
    // The close callback holds a Ref to the screen, so the object still exists when onClose undoes
    // what onOpen did to the map.
    PopManager::open(
        screen,
        {.onClose = [screen] { screen->onClose(); }, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 100});
    screen->onOpen();
}

void FRAME_naraka_gate::initUI() {
    blockTouches("bg");
    closeButton();
    modes_ = createListOnFlag<LIST_naraka_mode>("flag_list");
    modes_->setTapGroup();
    // The toggle comes first, because refreshRewards reads the chosen set back from the list.
    modes_->addTap([this](const auto& tap) {
        modes_->toggle(tap.data.id());
        refreshRewards();
    });
    modes_->setItems(CsvParser::getCsvList(InfoNaraka::kModeSheet));
    rewards_ = createListOnFlag<LIST_naraka_reward>("flag_reward");
    // Has to be set before refreshRewards below, which colours both the score label and the second
    // title with it.
    rewards_->allPoints = InfoNaraka::getPoints().all;
    // One cell holds many slots, so the list's tap does not tell which item was meant. The point
    // is turned into screen coordinates and tested against each slot; the index of the first hit
    // is also the index of the item, as placed follows the order of items. Taps on titles or
    // between slots do nothing.
    rewards_->addTap([this](const auto& tap) {
        const auto* items = std::get_if<RewardItems>(&tap.data);
        if (!items) return;
        const engine::Vec2 point = rewards_->toScreen(tap.point);
        const auto& placed = tap.ui->template attachment<LIST_naraka_reward::Slots>().placed;
        for (std::size_t index = 0; index < placed.size() && index < items->size(); ++index) {
            if (!placed[index]->hitTest(point)) continue;
            UIManager::callTapGroup("slot_click", placed[index]);
            return DropManager::popDetail({DropType::ITEM, (*items)[index]});
        }
    });
    button("enter_pb", [this] { enter(); });
    refreshRewards();
}

void FRAME_naraka_gate::refreshRewards() {
    const int score = chosenScore(modes_->chosen());
    showScore(*this, score, rewards_->allPoints);
    // The list has these four rows whatever the score: title, shown items, title, score rewards.
    // An empty item list keeps its row.
    rewards_->setItems({FirstTitle{}, displayedItems(InfoNaraka::getNarakaCSV().text("item_display")),
                        SecondTitle{score}, scoreRewardsOf(score)});
}

void FRAME_naraka_gate::enter() {
    // entering_ stops a second tap from sending another request while the first is under way. It
    // is set back on failure alone; after a success the transition takes over. Without event data
    // the gate has no index to send, so nothing happens.
    if (entering_ || !gate_->eventData) return;
    entering_ = true;
    Value chosen = Value::array();
    for (const int id : modes_->chosen()) chosen.push(Value(id));
    // Taken now and captured by value, so the tracked score belongs to the modes that were sent,
    // even if the player toggles others before the reply.
    const int score = chosenScore(modes_->chosen());
    InfoDungeon::getChance(
        gate_, gate_->eventData->index, chosen,
        [score](const proto::chanceResult& reply) {
            if (CONFIG.is_ta) {
                TaHelper::taTrack("dailyboss_challenge", Value::object({{"stage_id", InfoDungeon::getStage().id},
                                                                        {"hero_info", TaHelper::getHeroInfoAll()},
                                                                        {"diffpoint", score}}));
            }
            // Copied out of the reply, because the callback given to Transition::leave keeps its
            // own copy and must not depend on the reply's lifetime.
            const proto::dungeonRun run = reply.stage;
            const auto [title, subtitle] =
                InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
            Transition::setTitle(title, subtitle);
            Transition::leave([run] { enterRun(run); });
        },
        safeFunc([this](const std::string&) { entering_ = false; }));
}

void FRAME_naraka_gate::onOpen() {
    shiftMap(*this);
    // Paired with focusOut in onClose: both name the same gate, and the way back takes 15 where
    // the way in takes 10.
    MapUtils::focusIn(gate_, {.time = kFocusInFrames, .zoom = kFocusZoom});
}

void FRAME_naraka_gate::onClose() {
    unshiftMap();
    MapUtils::focusOut(gate_, {.time = kFocusOutFrames});
}

// ---- The boss stage's pop-up

void FRAME_naraka_boss::open() {
    const auto screen = make<FRAME_naraka_boss>();
    PopManager::open(
        screen,
        {.onClose = [screen] { screen->onClose(); }, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 100});
    screen->onOpen();
}

void FRAME_naraka_boss::initUI() {
    blockTouches("bg");
    closeButton();
    const auto modes = createListOnFlag<LIST_naraka_mode>("flag_list");
    // No tap is added to this list, so the choice stays as it was made at the gate.
    modes->setItems(CsvParser::getCsvList(InfoNaraka::kModeSheet));
    const std::vector<int> chosen = InfoNaraka::getModes();
    modes->setChosen({chosen.begin(), chosen.end()});
    const InfoNaraka::Points points = InfoNaraka::getPoints();
    showScore(*this, points.chosen, points.all);
    const int stage = InfoNaraka::getNarakaCSV().id();
    // The stage id is captured by value through both lambdas, so neither the button nor the
    // confirmation needs this pop-up to be alive.
    button("restart_pb", [stage] {
        POP_notice::open(getSrcText("要重新开始永劫之庭吗？"), {.confirmFunc = [stage] {
                             InfoNaraka::enterStage(stage, [](const proto::dungeonRun& run) { enterRun(run); });
                         }});
    });
}

void FRAME_naraka_boss::onOpen() {
    shiftMap(*this);
    // There is no gate to focus on here, so the view is zoomed directly, by the same factor as at
    // the gate. onClose brings it back to 1.
    if (const Ref<Map> map = Map::current.lock()) map->tweenViewZoom(kFocusZoom, kFocusInFrames);
}

void FRAME_naraka_boss::onClose() {
    unshiftMap();
    if (const Ref<Map> map = Map::current.lock()) map->tweenViewZoom(1, kFocusOutFrames);
}
