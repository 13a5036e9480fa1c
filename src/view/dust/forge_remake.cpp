/*
 * Lets the player pick one piece of equipment, lock some of its dust slots and pay to have the
 * others rolled again. Picking a piece and tapping a row change the chosen piece and the lock set,
 * and both then run the refresh, which rebuilds the rows and works out the price from these two
 * and the season record. The price step also starts and stops the countdown to the next reset.
 * Confirming sends the piece id together with the locked slot numbers.
 */
#include "view/dust/forge_remake.h"

#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "proto/records/equip.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "view/common/item_lists.h"

#include <cmath>

using Localization::getSrcText;

namespace {

constexpr double kForgeRemakeCellHeight = 160;
constexpr int kColumns = 2;

}

// Stands outside the unnamed namespace because the header names it as `struct DustRemakeItem`
// inside the class, which declares it in the global namespace. Moved into the unnamed one it would
// be another type, and `list_` would no longer match.
struct DustRemakeItem {
    std::optional<DustForge::Entry> data;
    std::vector<AttrValue> mainAttr;
    int index = 0;
    bool locked = false;
};

namespace {

class LIST_dust_remake final : public ListOf<DustRemakeItem> {
public:
    explicit LIST_dust_remake(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_dust_remake", .extent = kForgeRemakeCellHeight, .cols = kColumns, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const DustRemakeItem& item, int) override {
        DustForge::drawAttr(ui, item.data, false);
        const auto locker = ui.component("locker");
        // An empty slot shows no locker, in step with the tap handler, which ignores rows without
        // data.
        locker->setVisible(item.data.has_value());
        locker->setFrame(item.locked ? 2 : 1);
    }
};

/// The season record of the stage, its forge row, and the type of both its reset and its price table.
struct RemakeSeason {
    InfoDust::RecordRef record;
    Row growth;
    int costType = 0;
};

// Without a record the result is empty with type 0; with a record whose base id is not in the
// table the row tests false. Callers must test both before they use `costType`.
RemakeSeason seasonOfStage() {
    const auto season = InfoDust::getData();
    if (!season.record) return {};
    const Row growth = CsvParser::findCsvData("dust_growth_base", season.record->base_id);
    return {season.record, growth, growth ? growth.integer("remake_refresh_cost") : 0};
}

}

void FRAME_dust_remake::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_dust_remake>()->present(npc);
}

void FRAME_dust_remake::initUI() {
    DustForgeScreen::initUI();
    const auto list = createListOnFlag<LIST_dust_remake>("flag_list");
    list->setSelectEnabled(true);
    list->setTapGroup();
    list->addTap([this](const auto& tap) {
        if (tap.data.data) toggle(tap.data.index);
    });
    list_ = list;
    wireSlot("", [this] { choose(); }, [this] { return piece_; });
    button("bt_confirm", [this](engine::Vec2) { remake(); });
    showSlot("", nullptr);
}

void FRAME_dust_remake::refresh() {
    if (piece_) {
        showSlot("", piece_);
        const auto entries = DustForge::entriesOf(*piece_);
        attrCount_ = static_cast<int>(entries.size());
        std::vector<DustRemakeItem> items;
        // One row for each slot, filled or not, so the row's index is also the slot number that
        // the lock set and the request use.
        for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
            items.push_back({DustForge::entryAt(*piece_, index), {}, index, locked_.contains(index)});
        }
        list_->setItems(std::move(items), true);
    }
    refreshCost();
}

void FRAME_dust_remake::subscribe() {
    for (const DataTopic& topic : {InfoEquip::kTopic, InfoDust::kTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] { delayCall("refresh", [this] { refresh(); }); });
    }
}

void FRAME_dust_remake::choose() {
    pick(
        getSrcText("选择要重构的装备"), piece_ ? std::vector<EquipId>{*piece_->id} : std::vector<EquipId>{},
        [](const proto::equipInfo& piece) {
            return InfoDust::checkEquip(piece) && InfoEquip::countDustAttr(piece) > 0;
        },
        safeFunc([this](const EquipRef& chosen) {
            piece_ = chosen;
            // Locks are slot numbers of the piece chosen before, so they go before the refresh
            // draws and prices the new one. Row 1 is selected last, once the rows exist.
            locked_.clear();
            refresh();
            list_->setSelectedIndex(1);
        }));
}

void FRAME_dust_remake::toggle(int index) {
    if (!locked_.erase(index)) locked_.insert(index);
    refresh();
}

void FRAME_dust_remake::refreshCost() {
    const RemakeSeason season = seasonOfStage();
    if (!season.record || !season.growth) {
        removeEnterFrame("countdown");
        removeLabelOnFlag("flag_reset_time");
        return;
    }
    const double now = Time::now();
    const double last = static_cast<double>(season.record->remake_time);
    const bool isNewPeriod = RefreshManager::checkTimePassed(season.costType, now, last);
    // The stored count holds for its own period only. With `remake_count` 3 in the running period
    // the price is that of remake 4; once the period has passed the count is taken as 0 and the
    // price is that of remake 1.
    const int number = isNewPeriod ? 0 : static_cast<int>(*season.record->remake_count);
    const auto price = RefreshManager::get(season.costType, number + 1).materials;

    const int locks = static_cast<int>(locked_.size());
    // No locks means factor 1, otherwise the column for that number of locks decides. With 2
    // locks, a factor of 1.5 and 15 of a material, floor(22.5) gives 22 and the label shows 150.
    // If the row has no such column, the cost list stays empty and the label shows 0.
    const std::optional<double> factor =
        locks == 0 ? std::optional(1.0)
        : season.growth.has(fmt::format("lock_cost_raito_{}", locks))
            ? std::optional(season.growth.number(fmt::format("lock_cost_raito_{}", locks)))
            : std::nullopt;
    std::vector<ItemCount> cost;
    if (price && factor) {
        for (const auto& material : *price)
            cost.push_back({material.base_id, static_cast<std::int64_t>(std::floor(material.num * *factor))});
    }
    if (cost_) cost_->setItems(cost);
    replaceLabelGroupOnFlag("flag_lock_cost",
                            {{locks, {.color = Style::font3}},
                             {static_cast<int>(std::floor(factor.value_or(0) * 100)), {.color = Style::font3}}});

    if (isNewPeriod) {
        showReset();
        return;
    }
    resetAt_ = RefreshManager::getNextTime(season.costType, last);
    show("label_times", true);
    show("label_times0", false);
    countDown();
    addEnterFrame("countdown", [this](double) { countDown(); });
}

void FRAME_dust_remake::countDown() {
    if (!resetAt_) return;
    const double left = std::max(0.0, std::floor(*resetAt_ - Time::now()));
    if (left > 0) {
        createLabelOnFlag("flag_reset_time", Time::showMin(left));
        return;
    }
    showReset();
    // The price of the new period shows as soon as it begins, not at the next change.
    refreshCost();
}

void FRAME_dust_remake::showReset() {
    removeEnterFrame("countdown");
    resetAt_.reset();
    show("label_times", false);
    show("label_times0", true);
    removeLabelOnFlag("flag_reset_time");
}

void FRAME_dust_remake::remake() {
    if (!piece_) return;
    // Taps lock filled slots only, so the two counts compare directly: 3 attributes with 3 locks
    // stop here, with 2 locks the request goes out.
    if (std::ssize(locked_) >= attrCount_) return Alert::open(getSrcText("至少要有一条属性未锁定"));
    InfoEquip::dustRemake(piece_->id, std::vector<std::int64_t>(locked_.begin(), locked_.end()), safeFunc([this] {
                              Alert::open(getSrcText("重构成功"));
                              bounce();
                          }));
}
