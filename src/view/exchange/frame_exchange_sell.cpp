/*
 * Draws the player's stall as two lists, sell slots and sellable items, and carries an item from a
 * tap or a drag to a listing on the server. Both gestures end in putInto, which checks the entry
 * and slot and opens the confirm dialog. That dialog settles a count, sends the listing and passes
 * the prices back, and a differing server price opens the price-change notice. The lists hold no
 * state of their own about listings or stock: they are rebuilt from InfoExchange and InfoItem when
 * those announce a change.
 */
#include "view/exchange/frame_exchange_sell.h"

#include "engine/edit_box.h"
#include "engine/input.h"
#include "model/exchange/info_exchange.h"
#include "model/item/info_item.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/exchange/stall_stars.h"
#include "view/item/frame_item_detail.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr double kSellMask = 100;
constexpr double kGridColumnWidth = 190;
constexpr double kGridSpareBeforeColumns = 100;
constexpr int kGridColumns = 2;
// The clamp in initUI bounds the extra columns with a literal 2, so the two numbers have to change
// together.
constexpr int kMostExtraColumns = 2;
constexpr double kTextMargin = 13;

// The market table shares its ids with the item table, so one id serves for both lookups and for
// the held count.
Row exchangeRow(std::int64_t itemID) {
    return CsvParser::getCsvData("exchange_items", itemID);
}

std::string itemName(std::int64_t itemID) {
    return CsvParser::getCsvData("item", itemID).text("name");
}

/// The sell slots, one row for each, with or without a listing.
struct SlotRow {
    // Counts from 1, as the slot numbers that InfoExchange takes do.
    int index = 0;
    // Null when nothing is recorded for the slot.
    Ref<proto::exchangeSell> data;

    // A record whose open is not 1 counts as an empty slot, just like a missing one. The null test
    // has to come first.
    bool isOpen() const { return data && *data->open == 1; }
};

}

class LIST_exchange_sell final : public ListOf<SlotRow> {
public:
    explicit LIST_exchange_sell(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_exchange_sell", .extent = 118, .noEmptyText = true}) {}

    // Runs for each step of a drag, so an unchanged slot returns at once and a changed one toggles
    // just the "selected" mark instead of rebuilding the rows. Rows without a cell at the moment
    // are skipped; onCellInit reads highlighted_ when it draws them.
    void setHighlighted(std::optional<int> slot) {
        if (slot == highlighted_) return;
        highlighted_ = slot;
        for (int index = 1; index <= static_cast<int>(items().size()); ++index) {
            if (const auto ui = getCellUI(index)) ui->show("selected", highlighted_ == getData(index).index);
        }
    }

    /// The slot under a point of the screen.
    std::optional<int> slotAt(engine::Vec2 screen) const {
        // A point outside the cells gives nullopt, which onPick takes as "over no slot".
        const auto hit = hitTestCell(screen);
        return hit ? std::optional(hit->data.index) : std::nullopt;
    }

private:
    void onCellInit(UILayout& ui, const SlotRow& row, int) override {
        ui.show("selected", highlighted_ == row.index);
        const bool isOpen = row.isOpen();
        // The empty slot is drawn faint by its layout.
        ui.show("empty_slot", !isOpen);
        for (const char* part : {"bt_takeback", "flag_cost_icon"}) ui.show(part, isOpen);
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        slot->setVisible(isOpen);
        if (!isOpen) {
            // Undoes what the branch for an open listing draws, so that a cell drawn again after
            // its slot was emptied shows nothing of the old listing.
            ui.removeLabelGroupOnFlag("flag_name");
            ui.removeLabelOnFlag("flag_total");
            ui.createLabelOnFlag("flag_time", getSrcText("空余出售位"));
            ui.removeIconOnFlag("flag_cost_icon");
            slot->clearDrop();
            return;
        }
        const proto::exchangeSell& listing = *row.data;
        const Row item = exchangeRow(*listing.item_id);
        slot->setDrop({DropType::ITEM, ItemCount{static_cast<int>(*listing.item_id), *listing.item_num}});
        ui.createLabelGroupOnFlag("flag_name", {{itemName(*listing.item_id), {.color = Style::golden}},
                                                {" x ", {}},
                                                {std::to_string(*listing.item_num), {.color = Style::golden}}});
        ui.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(item.integer("cost_item")),
                            {.fit = SCALE_TYPE::SMALL});
        // The listing stores a unit price: 20 items at 50 each show 1000.
        ui.createLabelOnFlag("flag_total", *listing.price * *listing.item_num);
        // By the server's clock, on which the listing was made: the device's own may be set otherwise.
        const double passed = std::max(0.0, Time::now() - static_cast<double>(*listing.create_time));
        // A create_time ahead of the clock has been raised to zero above, so the label gets no
        // negative span.
        ui.createLabelOnFlag("flag_time", Time::showPassed(passed));
        // The id and index are copied into the handler, since the row reference is not sure to
        // last until the tap.
        ui.button("bt_takeback", [id = *listing.id, index = row.index](engine::Vec2) { takeBack(id, index); });
    }

    // Success touches no cell here; the slots are redrawn through the subscription to
    // InfoExchange::kTopic.
    static void takeBack(std::int64_t id, int index) {
        InfoExchange::takeback(
            id,
            [](const auto& reply) {
                if (!reply.rewards->empty()) POP_reward::openMixed(*reply.rewards, {}, getSrcText("商品取回"));
            },
            [index](const std::string& err) {
                // The server has already given this listing back, so the local record is closed to
                // match. It is found by slot number, not by listing id.
                if (err == "exchange_takeback_already") InfoExchange::closeListing(index);
            });
    }

    // A slot number, not a list position; empty while no drag is over a slot.
    std::optional<int> highlighted_;
};

class LIST_exchange_sell_ready final : public ListOf<SellableEntry> {
public:
    LIST_exchange_sell_ready(const engine::Rect& box, int columns)
        : ListOf(box, {.cell = "cell_exchange_sell_ready", .extent = 160, .cols = columns}) {}

private:
    void onCellInit(UILayout& ui, const SellableEntry& entry, int) override {
        const Row row = exchangeRow(entry.exchangeID);
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        slot->setDrop({DropType::ITEM, entry.info});
        // Holding 4 where min_num is 10 turns the 4 red. The entry can still be tapped or dragged,
        // and putInto then tells the player the minimum.
        if (entry.info.num < row.integer("min_num")) {
            slot->createLabelOnFlag("flag_num", entry.info.num, {.color = Style::red, .noLocal = true});
        }
        ui.createLabelOnFlag("flag_name", itemName(entry.exchangeID));
        ui.replaceLabelOnFlag("flag_percent", {InfoExchange::getPricePercent(entry.exchangeID)});
        // A cell may be drawn again after a pick hid its labels, so it starts from the unpicked
        // look.
        showPicked(ui, false);
    }

    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }

    void onCellPicked(UILayout& ui, const SellableEntry&, bool picked) override { showPicked(ui, picked); }

    static void showPicked(UILayout& ui, bool picked) {
        ui.show("flag_name", !picked);
        ui.show("flag_percent", !picked);
    }
};

namespace {

// Entries that can be listed come first, those below their min_num after them, each group in table
// order. With a minimum of 10, an item held 30 times precedes one held 4 times, wherever they
// stand in the table.
std::vector<SellableEntry> sellableEntries() {
    std::vector<SellableEntry> ready;
    std::vector<SellableEntry> short_;
    for (const Row& row : CsvParser::getCsvList("exchange_items")) {
        const std::int64_t held = InfoItem::getNum(row.id());
        if (held <= 0) continue;
        const SellableEntry entry{.exchangeID = row.id(), .info = {row.id(), held}};
        (held >= row.integer("min_num") ? ready : short_).push_back(entry);
    }
    ready.insert(ready.end(), short_.begin(), short_.end());
    return ready;
}

}

// ---- The stall

void FRAME_exchange_sell::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_exchange_sell>()->openBeside(npc, kSellMask);
}

void FRAME_exchange_sell::initUI() {
    coverScreen("mask1");
    coverScreen("mask2");
    blockTouches("bg1");
    blockTouches("bg2");
    // The width passed is what the two extra columns need: 100 + 2 × 190 = 480.
    const double spare = ScreenWidth::gained(*this, kGridSpareBeforeColumns + kMostExtraColumns * kGridColumnWidth);
    // A spare of 300 gives floor(200 / 190) = 1 extra column. A spare of 50 gives -1, which the
    // clamp raises to 0.
    const int extra =
        std::clamp(static_cast<int>(std::floor((spare - kGridSpareBeforeColumns) / kGridColumnWidth)), 0, 2);
    // Has to precede the creation of grid_, whose list takes its box from flag_list.
    widenLeft({"bg2", "mask2", "flag_list", "flag_list_bg"}, extra * kGridColumnWidth);

    slots_ = createListOnFlag<LIST_exchange_sell>("flag_sell_list");
    slots_->useHolder("holder1");
    slots_->addTap([](const auto& tap) {
        if (!tap.data.isOpen()) return;
        const UILayout& cell = *tap.ui;
        // A press on the take-back button also lies within the cell; without this test it would
        // open the item's details too.
        if (cell.hitTestByComponent("bt_takeback", tap.ui->toScreen(tap.point), true)) return;
        FRAME_item_detail::open({static_cast<int>(*tap.data.data->item_id), *tap.data.data->item_num});
    });

    grid_ = createListOnFlag<LIST_exchange_sell_ready>("flag_list", kGridColumns + extra);
    grid_->setEmptyText(getSrcText("没有可出售的物品"));
    grid_->setTapGroup();
    grid_->useHolder("holder2");
    grid_->setPickable(true);
    // With no free slot the index is empty, and putInto answers with the alert.
    grid_->addTap([this](const auto& tap) { putInto(tap.data, InfoExchange::getFreeSellIndex()); });
    grid_->addPick([this](const auto& pick) { onPick(pick.data, pick.point, pick.state); });
    // Drawn once: neither refresh nor the subscriptions below redraw the stars.
    showStallStars(*this, "flag_stars", InfoExchange::getStallScore());
}

void FRAME_exchange_sell::refresh() {
    refreshSlots();
    refreshGrid();
}

// A price change redraws just the grid, whose cells show the current percent. The slots show the
// price stored in each listing.
void FRAME_exchange_sell::subscribe() {
    ManagerInfo::onDataChange(this, InfoExchange::kTopic, [this] { refreshSlots(); });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refreshGrid(); });
    notify::safeRegister(this, InfoExchange::kPriceChanged, [this] { refreshGrid(); });
}

// Midway between the two panels: a bg1 ending at 400 and a bg2 at 600 give 500.
double FRAME_exchange_sell::focusX() const {
    return (component("bg1")->rect().right() + component("bg2")->x) / 2;
}

void FRAME_exchange_sell::refreshSlots() {
    std::vector<SlotRow> rows;
    for (int index = 1; index <= GameConfig::exchange_sell_max; ++index) {
        // Added even when the info is null, so that free slots keep their row and can be dropped
        // on.
        rows.push_back({index, InfoExchange::getSellInfo(index)});
    }
    slots_->setItems(rows, true);
}

void FRAME_exchange_sell::refreshGrid() {
    grid_->setItems(sellableEntries(), true);
}

std::optional<int> FRAME_exchange_sell::slotUnder(engine::Vec2 finger) const {
    return slots_->slotAt(finger);
}

void FRAME_exchange_sell::onPick(const SellableEntry& entry, engine::Vec2 finger, engine::TouchPhase state) {
    const std::optional<int> under = slotUnder(finger);
    // While the finger is still down, the drag does no more than move the highlight.
    if (state != engine::TouchPhase::Ended && state != engine::TouchPhase::Cancelled) {
        return slots_->setHighlighted(under);
    }
    slots_->setHighlighted(std::nullopt);
    grid_->stopPickAnimation();
    // A cancelled drag, or a release away from the slots, lists nothing. Without the test of
    // `under`, a release outside would raise putInto's alert about no free slot.
    if (state == engine::TouchPhase::Ended && under) putInto(entry, under);
}

void FRAME_exchange_sell::putInto(const SellableEntry& entry, std::optional<int> slot) {
    if (!slot) return Alert::open(getSrcText("没有空余出售位"));
    const Row row = exchangeRow(entry.exchangeID);
    if (entry.info.num < row.integer("min_num")) {
        return Alert::open(StringUtil::replace(getSrcText("至少需要{1}个"), row.integer("min_num")));
    }
    // Needed for drags, which can end on a slot that already holds an open listing.
    const auto listing = InfoExchange::getSellInfo(*slot);
    if (listing && *listing->open == 1) return Alert::open(getSrcText("待售栏位已被占用"));
    // The item id is copied because the callback runs after the server's reply, when the entry
    // reference may be gone.
    FRAME_exchange_sell_confirm::open(entry, *slot,
                                      [itemID = entry.exchangeID](std::int64_t sent, std::int64_t listed, int count) {
                                          if (sent != listed)
                                              FRAME_exchange_price_change::open(itemID, sent, listed, count);
                                      });
}

// ---- The listing dialog

void FRAME_exchange_sell_confirm::open(const SellableEntry& entry, int slot, OnListed onComplete) {
    PopManager::open(make<FRAME_exchange_sell_confirm>(entry, slot, std::move(onComplete)));
}

FRAME_exchange_sell_confirm::FRAME_exchange_sell_confirm(const SellableEntry& entry, int slot, OnListed onComplete)
    : UI_base("frame_exchange_sell_confirm", BIG_TYPE::POP), entry_(entry), row_(exchangeRow(entry.exchangeID)),
      slot_(slot), onComplete_(std::move(onComplete)) {
    smallest_ = row_.integer("min_num");
    // The minimum is taken in 64 bits before the cast, so a huge stock is cut to max_num first.
    // Holding 35 with limits of 10 and 99 gives a range of 10 to 35.
    largest_ = static_cast<int>(std::min<std::int64_t>(entry.info.num, row_.integer("max_num")));
    count_ = smallest_;
}

void FRAME_exchange_sell_confirm::initUI() {
    blockTouches("bg");
    const Row item = CsvParser::getCsvData("item", entry_.exchangeID);
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::ITEM, entry_.info});
    createLabelOnFlag("flag_name", item.text("name"), {.wrap = true});
    const auto description = createTextAreaOnFlag("flag_desc");
    description->setSpace(kTextMargin, kTextMargin);
    description->setText(StringUtil::expandLineBreaks(item.text("desc")), {.align = Style::left, .wrap = true});
    createIconOnFlag("flag_price_icon", IconManager::getItemIcon(row_.integer("cost_item")),
                     {.fit = SCALE_TYPE::SMALL});
    // The total is worked out at the tap, from the count and percent of that moment.
    tapArea("price_bg", [this](engine::Vec2) {
        FRAME_item_detail::open({row_.integer("cost_item"), InfoExchange::listingTotal(row_, percent(), count_)});
    });
    // With a range of 10 to 35, position 0.5 gives floor(12.5) + 10 = 22. Rounding down means 35
    // is reached at the very end of the bar.
    createScrollerByTag("bar", "flag_bar", [this](double position, bool) {
        setCount(static_cast<int>(std::floor((largest_ - smallest_) * position)) + smallest_);
    });
    button("bt_add", [this](engine::Vec2) { setCount(std::min(count_ + 1, largest_)); });
    button("bt_minus", [this](engine::Vec2) { setCount(std::max(count_ - 1, smallest_)); });
    button("bt_confirm", [this](engine::Vec2) { confirm(); });
    // A developer may list at a percent of their own; the field says what it takes.
    if (DEV_MODE) {
        createEditBoxOnComponent("eb_price")->setPlaceholder(getSrcText("价格百分比"));
    } else {
        // Without the field, percent() falls through to the market's own percent.
        removeComponentByTag("eb_price");
    }
}

// Setting the same count again recomputes the percent and price labels, which is what a price
// change needs.
void FRAME_exchange_sell_confirm::refresh() {
    setCount(count_);
}

void FRAME_exchange_sell_confirm::subscribe() {
    notify::safeRegister(this, InfoExchange::kPriceChanged, [this] { refresh(); });
}

int FRAME_exchange_sell_confirm::percent() const {
    if (const auto field = getEditBoxByTag("eb_price")) {
        const std::string typed = field->getText();
        int value = 0;
        const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
        // The whole text has to be one integer: an empty field, "80%" or a number too large for
        // int falls back to the market's percent.
        if (!typed.empty() && error == std::errc() && end == typed.data() + typed.size()) return value;
    }
    return InfoExchange::getPricePercent(entry_.exchangeID);
}

// Does not check the range itself; the slider and both buttons pass counts already within
// smallest_ and largest_.
void FRAME_exchange_sell_confirm::setCount(int count) {
    count_ = count;
    // With one count only the slider has nowhere to go, and stays at its start.
    const double span = largest_ - smallest_;
    // The span is a double, so the division keeps its fraction: 22 in a range of 10 to 35 puts the
    // slider at 12 / 25 = 0.48.
    setScollerProgressByTag("flag_bar", span > 0 ? (count_ - smallest_) / span : 0);
    replaceLabelOnFlag("flag_num", {count_});
    replaceLabelOnFlag("flag_percent", {InfoExchange::getPricePercent(entry_.exchangeID)});
    createLabelOnFlag("flag_price",
                      InfoExchange::listingTotal(row_, InfoExchange::getPricePercent(entry_.exchangeID), count_));
}

void FRAME_exchange_sell_confirm::confirm() {
    // Can happen when min_num is 0, since the count starts there.
    if (count_ == 0) return Alert::open(getSrcText("请选择出售数量"));
    const int quality = CsvParser::getCsvData("item", entry_.exchangeID).integer("quality");
    // Items up to the configured quality are sold at once; those above it need a second
    // confirmation.
    if (quality <= CsvParser::getConfig("itemsell_tips_quality").integer()) return sell();
    POP_notice::open(getSrcText("出售的道具是稀有道具，确定要这么做吗？"),
                     {.confirmFunc = safeFunc([this] { sell(); })});
}

void FRAME_exchange_sell_confirm::sell() {
    const std::int64_t price = InfoExchange::unitPrice(row_, percent());
    // The captured reference keeps the dialog alive until the reply, so onComplete_ can run even
    // if the player has closed it meanwhile; isCleanedUp guards against closing it again. The
    // captured price is the one sent, whatever the percent has become since.
    InfoExchange::sell(slot_, entry_.exchangeID, count_, price,
                       [self = refOf(this), price, count = count_](const auto& reply) {
                           if (!self->isCleanedUp()) self->closeSelf();
                           self->onComplete_(price, *reply.price, count);
                       });
}

// ---- The price-change notice

void FRAME_exchange_price_change::open(int itemID, std::int64_t sent, std::int64_t listed, int count) {
    PopManager::open(make<FRAME_exchange_price_change>(itemID, sent, listed, count));
}

void FRAME_exchange_price_change::initUI() {
    blockTouches("bg");
    closeButton();
    const auto slot = widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, ItemCount{itemID_, count_}});
    createLabelOnFlag("flag_name", itemName(itemID_));
    replaceLabelOnFlag("flag_count", {count_});
    createLabelOnFlag("flag_sent", sent_);
    // Totals are multiplied in 64 bits. For 20 items sent at 100 and listed at 90, the notice
    // compares 2000 with 1800.
    createLabelOnFlag("flag_sent_total", sent_ * count_);
    createLabelOnFlag("flag_listed", listed_);
    createLabelOnFlag("flag_listed_total", listed_ * count_);
}
