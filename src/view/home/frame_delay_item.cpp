/*
 * Lists the timed crafts of the requested kinds and lets the player collect or cancel each one.
 * Model entries are flattened into rows that hold either a heading or a craft, and the list
 * chooses cell, height and drawing by which of the two a row holds. Craft cells redraw their own
 * countdown from an update callback, so the rows need no rebuilding as time passes. A tap is
 * matched against the button that the cell shows at that moment and becomes a request, whose
 * rewards open in a pop-up. Changes in the model come back through the subscription and rebuild
 * the rows.
 */
#include "view/home/frame_delay_item.h"

#include "model/home/info_delay_item.h"
#include "model/item/info_item.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/ring/nav_base.h"

#include <algorithm>
#include <variant>

namespace {

/// A heading names a kind of craft; a craft is one of its records.
struct Heading {
    std::string label;
};
using CraftRow = std::variant<Heading, InfoDelayItem::Entry>;

constexpr double kCraftHeight = 110;
// Added to the height of a craft row, and used once more as the space below the last row.
constexpr double kCraftGap = 5;
constexpr double kDelayItemHeadingHeight = 50;

/// The time left, and the share that is done: all of it when the craft takes no time.
struct Progress {
    // Never below zero, so a craft that ended long ago reads the same as one that ends now.
    double left;
    double total;
    double done;
};

// With a start at 100, an end at 160 and the clock at 130, `left` is 30 and `total` is 60. Past
// the end `left` stays 0 while `total` is still 60.
Progress progressOf(const proto::delayItem& entry) {
    // Read once, so that the time left and the share done describe the same moment.
    const double now = Time::now();
    const double left = std::max(0.0, static_cast<double>(*entry.end_time) - now);
    const double total = static_cast<double>(*entry.end_time) - static_cast<double>(*entry.start_time);
    return {left, total, InfoDelayItem::progressOf(entry, now)};
}

/// Headings before the first craft of each kind, in the order that the model gives.
std::vector<CraftRow> rowsOf(const std::vector<InfoDelayItem::Entry>& entries) {
    std::vector<CraftRow> rows;
    // Starts empty, which equals no kind, so the first craft gets a heading too.
    std::optional<int> lastType;
    for (const auto& entry : entries) {
        const int type = static_cast<int>(*entry->type);
        // Only the craft just before is compared. Kinds 1, 1, 2 give heading, craft, craft,
        // heading, craft; a kind that came back after another one would get a second heading, so
        // the entries must arrive grouped.
        if (type != lastType) rows.emplace_back(Heading{InfoDelayItem::LABEL(type)});
        lastType = type;
        rows.emplace_back(entry);
    }
    return rows;
}

}

class LIST_delay_item final : public ListOf<CraftRow> {
public:
    explicit LIST_delay_item(const engine::Rect& box) : ListOf(box, {.bottomSpace = kCraftGap}) {}

    /// Whether the row's craft is finished, as it shows now.
    static bool isFinished(const UILayout& ui) { return ui.component("bt_reward")->isVisible(); }

private:
    engine::Size getCellSize(int row) override {
        // Rows differ in height: 50 for a heading, 110 + 5 = 115 for a craft.
        const bool heading = std::holds_alternative<Heading>(getData(row));
        return {rect.width, heading ? kDelayItemHeadingHeight : kCraftHeight + kCraftGap};
    }

    std::string getCellName(int row) override {
        return std::holds_alternative<Heading>(getData(row)) ? "cell_delay_item_line" : "cell_delay_item";
    }

    void onCellInit(UILayout& ui, const Item& row, int) override {
        // Heading cells leave here, before the slot, the bar and the update callback that only the
        // craft layout uses.
        if (const auto* heading = std::get_if<Heading>(&row)) return showHeading(ui, *heading);
        const auto& entry = std::get<InfoDelayItem::Entry>(row);
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot");
        slot->setDrop({DropType::ITEM, ItemCount{static_cast<int>(*entry->item_id), *entry->item_num}});
        slot->setAlwaysShowNumber(true);
        ui.createLabelOnFlag("flag_name", InfoItem::getNameDisplay(static_cast<int>(*entry->item_id)).name);
        ui.createBarByTag("progress", NAV_base::COLOR::PROGRESS);
        // Drawn once right away, so the cell is complete before its first update.
        showTime(ui, *entry);
        // The callback refers to the layout but holds its own copy of the entry, so it does not
        // depend on the row data staying in place.
        ui.setUpdate([&ui, entry](double) { showTime(ui, *entry); });
    }

    // Without this, a layout passed on to another row would keep drawing the old craft's time.
    void onCellRemove(UILayout& ui, const Item&, int) override { ui.setUpdate({}); }

    void showHeading(UILayout& ui, const Heading& heading) const {
        ui.createLabelOnFlag("flag_name", heading.label);
        // The line's own width is kept on the layout, which the pool hands round.
        const auto line = ui.component("line");
        auto& own = ui.attachment<std::optional<double>>();
        // Measured only the first time, because the next statement changes the line's width.
        if (!own) own = line->width;
        // The line grows by as much as the list is wider than the layout. A line of 400 in a
        // layout of 500 becomes 460 in a list 560 wide; starting from the changed width would make
        // it 520 on the next use.
        line->setSize(*own + rect.width - ui.width, {});
    }

    // Handles both states on every call, since a craft can finish while its row is on screen.
    static void showTime(UILayout& ui, const proto::delayItem& entry) {
        const Progress progress = progressOf(entry);
        const bool finished = progress.left <= 0;
        ui.show("label_already", finished);
        if (finished) {
            ui.removeLabelOnFlag("flag_time");
        } else {
            ui.replaceLabelOnFlag("flag_time", {Time::showSec(progress.left), Time::showMin(progress.total, true)});
        }
        ui.setBarColorByTag("progress", finished ? NAV_base::COLOR::HIGH : NAV_base::COLOR::PROGRESS);
        ui.setBarProgressByTag("progress", progress.done);
        // Exactly one of the two buttons is visible. `isFinished` reads this state back, so a tap
        // does what the player sees rather than what the clock says a moment later.
        ui.show("bt_cancel", !finished);
        ui.show("bt_reward", finished);
    }
};

void FRAME_delay_item::open(const std::vector<int>& types) {
    PopManager::open(make<FRAME_delay_item>(types));
}

FRAME_delay_item::FRAME_delay_item(std::vector<int> types)
    : UI_base("frame_delay_item", BIG_TYPE::POP), types_(std::move(types)) {}

void FRAME_delay_item::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_delay_item>("flag_list");
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        const auto* entry = std::get_if<InfoDelayItem::Entry>(&tap.data);
        // Headings do not react to taps.
        if (!entry) return;
        const engine::Vec2 point = list_->toScreen(tap.point);
        const bool finished = LIST_delay_item::isFinished(*tap.ui);
        const char* button = finished ? "bt_reward" : "bt_cancel";
        // Only the visible button counts; a tap elsewhere on the row does nothing.
        if (!tap.ui->hitTestByComponent(button, point, true)) return;
        UIManager::callTapGroup("button_click", tap.ui->component(button));
        // The id is copied out because the callbacks below run later, and they use neither the row
        // nor this screen.
        const std::int64_t id = (*entry)->id;
        if (finished) {
            InfoDelayItem::get(id, [](const auto& reply) {
                if (!reply.rewards->empty()) POP_reward::openMixed(*reply.rewards, {}, getSrcText("制作完成"));
            });
            return;
        }
        // The request is sent from the confirm callback, so closing the question without
        // confirming changes nothing.
        POP_notice::open(getSrcText("取消会返还所有材料\n确认取消吗？"), {.confirmFunc = [id] {
                             InfoDelayItem::cancel(id, [](const auto& reply) {
                                 if (!reply.rewards->empty())
                                     POP_reward::openMixed(*reply.rewards, {}, getSrcText("返还材料"));
                             });
                         }});
    });
}

void FRAME_delay_item::refresh() {
    list_->setItems(rowsOf(InfoDelayItem::getList(types_)));
}

void FRAME_delay_item::subscribe() {
    ManagerInfo::onDataChange(this, InfoDelayItem::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}
