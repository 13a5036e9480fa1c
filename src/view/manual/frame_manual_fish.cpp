/*
 * Shows the fish codex, its collection rewards and a panel for a single fish.
 * FRAME_manual_fish::refresh flattens the groups of fish into one list that alternates a header
 * with a block, and LIST_manual_fish sizes and fills each kind of row by the variant it holds. A
 * tap on a caught fish opens the detail panel from the player's own data, while openOnline fills
 * the same panel from data handed in. The panel shows what it was given at once and adds the
 * record when the reply to its request comes.
 */
#include "view/manual/frame_manual_fish.h"

#include "base/value.h"
#include "model/fishing/info_fishing.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual_reward.h"
#include "proto/fishing.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/side_panel.h"
#include "view/item/frame_item_detail.h"
#include "view/manual/codex_cells.h"

#include <cmath>
#include <variant>

using Localization::getSrcText;

namespace {

// A header's row in the list; the block of the same group follows it.
struct FishHeader {
    int fish_type = 0;
};
using FishRow = std::variant<FishHeader, InfoFishing::ManualGroup>;

constexpr double kHeaderHeight = 60;
constexpr double kFishPitchX = 140;
constexpr double kFishPitchY = 170;
// Added once to the height of a block, however many lines it has.
constexpr double kBlockEnds = 10;
constexpr double kRewardHeight = 170;
constexpr double kUnknownOpacity = 100;
// Weights are whole thousandths of the unit shown.
constexpr double kThousand = 1000;

int fishPerLine(double width) {
    // 450 / 140 is 3.2 and gives 3 cells. A list narrower than one cell still gets 1, so the count
    // can be divided by.
    return std::max(1, static_cast<int>(std::floor(width / kFishPitchX)));
}

// A fish row has no name or quality of its own in use here; both are read from the item that it
// points to.
Row itemOf(const Row& fish) {
    return CsvParser::getCsvData("item", fish.integer("item_id"));
}

std::string weightText(double weight) {
    // 1250 becomes "1.250" and then "1.25"; 2000 becomes "2.000" and loses its point as well. The
    // three decimals hold a thousandth exactly, so nothing is rounded off.
    std::string text = fmt::format("{:.3f}", weight / kThousand);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

/// A whole number, or numeric text; anything else is none.
std::optional<std::int64_t> numberOf(const Value& value) {
    // A fraction is cut off towards zero.
    if (value.isNumber()) return static_cast<std::int64_t>(value.number());
    if (value.isText()) {
        const Cell parsed = Cell::parse(value.text());
        if (parsed.isNumber()) return parsed.integer64();
    }
    return std::nullopt;
}

}

/// Category headers and blocks of fish cells.
class LIST_manual_fish final : public ListOf<FishRow> {
public:
    // The extent is 0 because the rows differ in height and getCellSize gives each its own.
    explicit LIST_manual_fish(const engine::Rect& box) : ListOf(box, {.cell = "cell_manual_bg", .extent = 0}) {}

private:
    std::string getCellName(int row) override {
        return std::holds_alternative<FishHeader>(getData(row)) ? "cell_manual_line" : "cell_manual_bg";
    }

    engine::Size getCellSize(int row) override {
        const auto* block = std::get_if<InfoFishing::ManualGroup>(&getData(row));
        if (!block) return {rect.width, kHeaderHeight};
        const int lines = Codex::linesFor(static_cast<int>(block->fishes.size()), fishPerLine(rect.width));
        // Three lines take 3 * 170 + 10 = 520.
        return {rect.width, lines * kFishPitchY + kBlockEnds};
    }

    void onCellInit(UILayout& ui, const FishRow& row, int index) override {
        if (const auto* header = std::get_if<FishHeader>(&row)) {
            return Codex::showHeader(ui, getSrcText(MiscConfig::FISH_TYPE(header->fish_type)), rect.width);
        }
        const auto& block = std::get<InfoFishing::ManualGroup>(row);
        // The slots of an earlier fill go first, so a row that is filled again doesn't pile up
        // cells. The size is the one the list reserves for this row.
        Codex::BlockSlots& cells = Codex::resetBlock(ui, getCellSize(index), rect.width);
        // Must be the count that getCellSize used, or the cells would need more or fewer lines
        // than the row has room for.
        const int perLine = fishPerLine(rect.width);
        std::vector<Ref<DropSlot>> shown;
        for (std::size_t k = 0; k < block.fishes.size(); ++k) {
            const InfoFishing::ManualFish& fish = block.fishes[k];
            const auto cell = Codex::addSlotCell(ui, cells, static_cast<int>(k), perLine, kFishPitchX, kFishPitchY,
                                                 "cell_manual_fish");
            const auto slot = cell->widgetOnFlag<DropSlot>("flag_slot", "slot_manual_monster");
            const Row item = itemOf(fish.csv);
            const bool caught = fish.info != nullptr;
            for (const char* mark : {"wenhao", "king", "new"})
                cell->component(mark)->setDepth(UILayout::kLabelDepth + 1);
            // This codex has no new badge for a fish, so the one in the layout stays hidden.
            cell->hide("new");
            cell->show("wenhao", !caught);
            cell->component("wenhao")->setOpacity(kUnknownOpacity);
            if (caught) {
                slot->setDrop({DropType::ITEM, ItemCount{item.id(), 0}});
                // The slot stands for a kind of fish and not for a stack, so it shows no number.
                slot->clearNum();
                cell->createLabelOnFlag("flag_name", item.text("name"));
                const auto best = InfoFishing::getBestWeight(fish.csv.id());
                // There may be no best catch on record even for a caught fish, and a weight of 0
                // doesn't count, so both are ruled out before isKing is asked.
                cell->show("king",
                           best && best->best_weight > 0 && InfoManualReward::isKing(fish.csv.id(), best->best_weight));
            } else {
                slot->clearDrop();
                // An uncaught fish hides its picture and name but still shows its quality by the
                // border.
                slot->setBorderColor(InfoHero::getQualityColor(item.integer("quality")));
                cell->createLabelOnFlag("flag_name", "???", {.noLocal = true});
                cell->hide("king");
            }
            slot->setTapGroup("slot_click");
            // The id and the state are copied, as the handler outlives this loop and `fish` refers
            // into the row's data.
            slot->addTap([id = fish.csv.id(), caught](const auto&) {
                if (!caught) return Alert::open(getSrcText("未激活图鉴"));
                FRAME_manual_fish_detail::open(id);
            });
            shown.push_back(slot);
        }
        ui.expose("slot", shown);
    }
};

/// The fish collection rewards, each with its progress and one of its three buttons.
class LIST_manual_fish_reward final : public ListOf<Row> {
public:
    explicit LIST_manual_fish_reward(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_manual_fish_reward", .extent = kRewardHeight}) {}

private:
    void onCellInit(UILayout& ui, const Row& reward, int) override {
        // Fetched once and used for both the counts and the buttons, so the two can't disagree.
        const InfoManualReward::Progress progress = InfoManualReward::getFishNum(reward.integer("value"));
        ui.createLabelOnFlag("flag_desc", reward.text("desc"));
        Codex::showCounts(ui, "flag_num", progress.done, progress.counted);
        Codex::showRewardButtons(ui, reward, progress);
    }
};

// ---- The codex

void FRAME_manual_fish::open() {
    PopManager::open(make<FRAME_manual_fish>());
}

void FRAME_manual_fish::initUI() {
    blockTouches("bg");
    closeButton();
    const int extra = ScreenWidth::extraColumns(*this, kFishPitchX);
    // The extra width is a whole number of cells: 2 more columns make 280, of which 140 goes to
    // each side. A part of a cell would add width that fishPerLine rounds away.
    const double growth = extra * kFishPitchX;
    ScreenWidth::widenLeft(*this, {"bg", "flag_list", "flag_list_bg"}, growth / 2);
    ScreenWidth::widenRight(*this, {"bg", "flag_list", "flag_list_bg"}, growth / 2);
    ScreenWidth::moveLeft(*this, {"flag_reward", "flag_reward_bg"}, -growth / 2);
    // Created after the flags have been widened, since the list takes its box from the flag.
    grid_ = createListOnFlag<LIST_manual_fish>("flag_list");
    grid_->useHolder();
    rewards_ = createListOnFlag<LIST_manual_fish_reward>("flag_reward");
}

void FRAME_manual_fish::refresh() {
    std::vector<FishRow> rows;
    for (InfoFishing::ManualGroup& group : InfoFishing::getManualList()) {
        // The header goes in before its block, and takes its type before the group is moved away.
        rows.emplace_back(FishHeader{group.fish_type});
        rows.emplace_back(std::move(group));
    }
    grid_->setItems(std::move(rows), true);
    rewards_->setItems(CsvParser::getCsvList("manual_reward", {.filters = {{"type", InfoManualReward::TYPE::FISH}}}),
                       true);
}

void FRAME_manual_fish::subscribe() {
    // Claiming a reward changes the buttons; refresh sets both lists anew.
    ManagerInfo::onDataChange(this, InfoManualReward::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

// ---- One fish

void FRAME_manual_fish_detail::open(int fishID) {
    const auto best = InfoFishing::getBestWeight(fishID);
    Catch shown{.fishID = fishID, .count = best ? best->count : 0};
    // The weight stays unset when there is no positive one, and the panel then shows the text for
    // none instead of 0.
    if (best && best->best_weight > 0) shown.weight = best->best_weight;
    PopManager::open(make<FRAME_manual_fish_detail>(shown));
}

void FRAME_manual_fish_detail::openOnline(const Value& fishData, std::int64_t userID) {
    const auto fishID = numberOf(fishData["base_id"]);
    // Data without a usable id, or with one that the fish table doesn't have, opens nothing;
    // initUI relies on the row being there.
    if (!fishID || !CsvParser::findCsvData("fishing_fish", *fishID)) return;
    // The id is known to be in the table by now. A missing weight stays unset and a missing count
    // becomes 0.
    Catch shown{.fishID = static_cast<int>(*fishID),
                .weight = numberOf(fishData["weight"]),
                .count = numberOf(fishData["count"]).value_or(0)};
    PopManager::open(make<FRAME_manual_fish_detail>(shown, userID));
}

void FRAME_manual_fish_detail::initUI() {
    blockTouches("bg");
    closeButton();
    const Row fish = CsvParser::getCsvData("fishing_fish", shown_.fishID);
    const Row item = itemOf(fish);
    const auto slot = widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setDrop({DropType::ITEM, ItemCount{item.id(), 1}});
    slot->setDetailEnabled(true);
    createLabelOnFlag("flag_name", item.text("name"));
    replaceLabelOnFlag("flag_weight",
                       {shown_.weight ? weightText(static_cast<double>(*shown_.weight)) : getSrcText("无")});
    replaceLabelOnFlag("flag_count", {shown_.count});
    component("king")->setDepth(UILayout::kLabelDepth + 1);
    show("king", shown_.weight && InfoManualReward::isKing(shown_.fishID, *shown_.weight));

    // These labels wait for the reply, so the layout's own text is taken away first; a field that
    // the reply lacks then stays blank.
    for (const char* tag : {"flag_user_name", "flag_record_weight", "flag_user_count"}) removeLabelOnFlag(tag);
    // The handler touches this panel and may run after it has closed, which is why it goes through
    // safeFunc.
    InfoFishing::getRecord(shown_.fishID, safeFunc([this](const proto::fishing_get_record_reply& reply) {
                               if (reply.user_name.has()) {
                                   replaceLabelOnFlag("flag_user_name", {*reply.user_name}, {.noLocal = true});
                               }
                               // Each field is checked by itself, so a reply with only some of
                               // them still fills those.
                               if (reply.weight.has()) {
                                   replaceLabelOnFlag("flag_record_weight",
                                                      {weightText(static_cast<double>(*reply.weight))});
                               }
                               if (reply.user_count.has()) replaceLabelOnFlag("flag_user_count", {*reply.user_count});
                           }));
}
