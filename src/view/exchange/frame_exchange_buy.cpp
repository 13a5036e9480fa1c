/*
 * Shows the market's goods by catalog and buys them, and lets the player choose the catalogs.
 * fillTabs measures and sets the tabs; a selected tab sets catalog_, and buildGoods fetches its
 * rows. A list may end with a waiting row, whose cell keeps asking for more goods and then puts
 * them in its own place. A purchase goes from the cell's button through onBuy to the screen, which
 * closes the good or updates it in place. When the catalog pop-up closes, it saves the choice and
 * has the tabs filled again.
 */
#include "view/exchange/frame_exchange_buy.h"

#include "engine/director.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/labels.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/common/tab_list.h"
#include "view/exchange/stall_stars.h"
#include "view/hud/frame_main_resource.h"
#include "view/item/frame_item_detail.h"

#include <algorithm>
#include <map>

namespace {

constexpr double kBuyMask = 50;
constexpr int kMarketMoney = 100900;
/// A tab's extent along the bar where four fill it, and the gap that follows each.
constexpr double kBuyTabWidth = 124;
constexpr double kTabGap = 4;
/// Beside a caption, at either side, within its tab.
constexpr double kCaptionPad = 4;
/// The waiting row asks on its first frame, and then after every ten frames of pause.
constexpr int kWaitingPause = 10;
constexpr const char* kWaitingTask = "waiting_goods";
constexpr int kCatalogColumns = 4;
constexpr double kStarGap = 10;

using InfoExchange::BuyRow;

// Layout and height come from one lookup, so that getCellName and getCellSize cannot disagree
// about a row.
struct RowLook {
    const char* cell;
    double height;
};

/// The last row is a line only while nothing follows the recommended goods' line: it then says so.
RowLook lookOf(const BuyRow& row, bool isLast) {
    if (std::holds_alternative<InfoExchange::HeaderRow>(row))
        return isLast ? RowLook{"cell_exchange_buy_line_last", 108} : RowLook{"cell_exchange_buy_line", 48};
    if (std::holds_alternative<InfoExchange::WaitingRow>(row)) return {"cell_exchange_buy_waiting", 60};
    return {"cell_exchange_buy", 110};
}

/// Each tab's extent along a bar `room` wide: as much as its caption needs, and what the bar has to spare shared among
/// them, none longer than where four fill the bar. Where the captions need more than the bar has, it scrolls.
std::map<int, double> tabExtents(const std::vector<Row>& tabs, double room) {
    // Captions are measured in the style of the unselected face; without that component, a default
    // style stands in.
    const auto face = UIManager::getComponent("cell_exchange_catalog", "unselected");
    const LabelStyle style = face && face->labelStyle ? *face->labelStyle : LabelStyle{};
    std::vector<double> needs;
    double needed = 0;
    for (const Row& tab : tabs) {
        // This label is made only to learn the caption's width and is not added to anything here.
        const double caption =
            UIManager::createLabel({0, 0, room, kBuyTabWidth}, tab.text("name"), style)->getContentSize().width;
        // A caption 60 wide with a margin of 6 needs 60 + 2 * (6 + 4) + 4 = 84.
        needs.push_back(caption + 2 * (style.margin.value_or(0) + kCaptionPad) + kTabGap);
        needed += needs.back();
    }
    // Four tabs of 84 in a room of 500 leave 164, so 41 for each. With no tabs there is nothing to
    // divide by, and with too little room nothing to share.
    const double spare = tabs.empty() || needed > room ? 0 : (room - needed) / static_cast<double>(tabs.size());
    std::map<int, double> extents;
    // Those four would come to 125 and are held to 124. The outer max lets a caption that needs
    // 150 keep it, so the limit never cuts a text.
    for (std::size_t index = 0; index < tabs.size(); ++index)
        extents[tabs[index].id()] = std::max(needs[index], std::min(needs[index] + spare, kBuyTabWidth));
    return extents;
}

}

// ---- The goods list

LIST_exchange_buy::LIST_exchange_buy(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_exchange_buy", .extent = 110, .noEmptyText = true}) {}

std::string LIST_exchange_buy::getCellName(int row) {
    // Rows count from 1, so the last one equals the item count. A header's look can therefore
    // change when rows are added after it.
    return lookOf(getData(row), row == getItemCount()).cell;
}

engine::Size LIST_exchange_buy::getCellSize(int row) {
    return {cellSize.width, lookOf(getData(row), row == getItemCount()).height};
}

void LIST_exchange_buy::onCellInit(UILayout& ui, const BuyRow& row, int) {
    // The cell may have shown a waiting row before; its task would go on asking under the new
    // content.
    ui.removeEnterFrame(kWaitingTask);
    if (const auto* header = std::get_if<InfoExchange::HeaderRow>(&row)) {
        const auto label = ui.createLabelOnFlag("flag_line", header->line, {.align = Style::left, .noLocal = true});
        // Only a stall is rated: the recommended goods' line has no stars, nor words for their lack.
        if (!header->score) {
            // A cell filled earlier for a stall may still hold stars or the words in their place,
            // so both are removed.
            ui.removeNodeOnFlag("flag_stars");
            return ui.removeLabelOnFlag("flag_stars");
        }
        // The stars follow the name, however long it is.
        const double nameEnd = ui.flag("flag_line").rect().x + label->getContentSize().width + kStarGap;
        // The last argument is a shift from the flag, not a position. A name from x 20 that is 120
        // wide ends at 150 with the gap; with the flag at 100 the shift is 50.
        showStallStars(ui, "flag_stars", header->score.value_or(0), nameEnd - ui.flag("flag_stars").rect().x);
        return;
    }
    if (const auto* waiting = std::get_if<InfoExchange::WaitingRow>(&row))
        return startWaiting(ui, waiting->waiting_index);
    // The two other kinds have returned by now, so the row must be goods; std::get would throw on
    // anything else.
    showGood(ui, std::get<InfoExchange::GoodsRow>(row).data);
}

void LIST_exchange_buy::onCellRemove(UILayout& ui, const BuyRow&, int) {
    // The task holds a reference to this cell's layout, so it must end when the cell is taken
    // away.
    ui.removeEnterFrame(kWaitingTask);
}

void LIST_exchange_buy::showGood(UILayout& ui, const Ref<proto::exchangeGood>& good) {
    const auto itemID = static_cast<int>(*good->item_id);
    const Row row = CsvParser::getCsvData("exchange_items", itemID);
    // The currency belongs to the item's row in the table, not to the offer.
    const int currency = row.integer("cost_item");
    // The price is for one item: 4 at 250 cost 1000.
    const std::int64_t total = *good->price * *good->item_num;
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setDrop({DropType::ITEM, ItemCount{itemID, *good->item_num}});
    // The slot's own detail is switched off because the tap added below opens the item's detail
    // with the amount on offer.
    slot->setDetailEnabled(false);
    slot->toTouchable();
    slot->addTap([itemID, count = *good->item_num](engine::Vec2) { FRAME_item_detail::open({itemID, count}); });
    ui.createLabelGroupOnFlag("flag_name",
                              {{CsvParser::getCsvData("item", itemID).text("name"), {.color = Style::golden}},
                               {" x ", {}},
                               {std::to_string(*good->item_num), {.color = Style::golden}}});
    ui.createIconOnFlag("flag_cost_icon", IconManager::getItemIcon(currency), {.fit = SCALE_TYPE::SMALL});
    // Red is only a hint, and the button stays usable. Owning exactly the total is enough.
    const bool isShort = InfoItem::getNum(currency) < total;
    ui.createLabelOnFlag("flag_total", total, isShort ? LabelStyle{.color = Style::red} : LabelStyle{});
    ui.createLabelOnFlag("flag_seller", *good->user_name, {.noLocal = true});
    // Holds the good itself, so when the screen updates its price or amount, the next press sends
    // the new terms.
    ui.button("bt_buy", [this, good](engine::Vec2) { onBuy(good); });
}

void LIST_exchange_buy::startWaiting(UILayout& ui, std::int64_t index) {
    // On the heap, so that the count goes on from frame to frame and survives copies of the
    // callback.
    auto frames = std::make_shared<int>(0);
    ui.addEnterFrame(kWaitingTask, [this, &ui, index, frames](double) {
        // The count is tested before it rises, so frames 0, 11 and 22 ask.
        if ((*frames)++ % (kWaitingPause + 1) != 0) return;
        std::optional<InfoExchange::MoreGoods> more = InfoExchange::getMoreGoods(catalog_, index);
        // Nothing there yet: the task stays and asks again after the pause.
        if (!more) return;
        ui.removeEnterFrame(kWaitingTask);
        appendMore(std::move(more->rows));
    });
}

void LIST_exchange_buy::appendMore(std::vector<BuyRow> rows) {
    std::vector<BuyRow> all = items();
    // The arrived rows take the place of the waiting row. If they end with another one, its cell
    // starts asking with its own index.
    if (!all.empty() && std::holds_alternative<InfoExchange::WaitingRow>(all.back())) all.pop_back();
    all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // Keeps the scroll offset, so the list does not jump while the player reads it.
    setItems(std::move(all), true);
}

// ---- The screen

void FRAME_exchange_buy::open(const Ref<ClipOnMap>& npc, std::optional<proto::exchangeStall> stallData) {
    make<FRAME_exchange_buy>(std::move(stallData))->openBeside(npc, kBuyMask);
}

void FRAME_exchange_buy::initUI() {
    InfoExchange::onBuyOpen();
    blockTouches("bg");
    expose("resource", add<FRAME_main_resource>(1, std::vector<int>{kMarketMoney}, "frame_sys_resource"));
    // The tabs are filled again only if this screen is still there when the choice has been saved.
    button("bt_select", [this](engine::Vec2) { FRAME_exchange_catalog::open(safeFunc([this] { fillTabs(); })); });

    tabs_ = createListOnFlag<TabList<Row>>(
        "flag_tabs", TabList<Row>::Options{.cellName = "cell_exchange_catalog",
                                           .cellSpace = kBuyTabWidth,
                                           .onSelect =
                                               [this](UILayout&, const Row& tab, int) {
                                                   // Selecting the catalog already shown does nothing,
                                                   // which is why showTab must build the goods itself
                                                   // in that case.
                                                   if (catalog_ == tab.id()) return;
                                                   catalog_ = tab.id();
                                                   // Collected over the life of the screen and handed
                                                   // over in onClose; a set, so a catalog viewed twice
                                                   // counts once.
                                                   viewed_.insert(std::to_string(tab.id()));
                                                   buildGoods();
                                               },
                                           .onCellInit =
                                               [this](UILayout& ui, const Row& tab) {
                                                   // The extent includes the gap, so a tab of 124 draws
                                                   // faces 120 wide.
                                                   const double width = tabExtents_.at(tab.id()) - kTabGap;
                                                   for (const char* face : {"selected", "unselected"})
                                                       ui.component(face)->setSize(width, {});
                                                   labelTab(ui, tab.text("name"));
                                               },
                                           .direction = ListDirection::DIRECTION_HORIZONTAL,
                                           .extentOf = [this](const Row& tab) { return tabExtents_.at(tab.id()); }});
    // Made before fillTabs, because selecting a tab leads to buildGoods, which fills this list.
    list_ = createListOnFlag<LIST_exchange_buy>("flag_list");
    list_->useHolder();
    list_->onBuy = [this](const Ref<proto::exchangeGood>& good) { buy(good); };
    fillTabs();
}

void FRAME_exchange_buy::onClose() {
    InfoExchange::need(viewed_);
}

double FRAME_exchange_buy::focusX() const {
    // The middle of the space right of the panel: an edge at 700 in a view 1280 wide gives 990.
    return (component("bg")->rect().right() + engine::Director::viewSize().width) / 2;
}

void FRAME_exchange_buy::fillTabs() {
    // Remembers the place, not the catalog, so after a new choice another catalog may stand there.
    // The first call has no selection and takes 1.
    const int position = tabs_->getSelectedIndex().value_or(1);
    std::vector<Row> catalogs = InfoExchange::getBuyCatalog();
    // Must be set before the items: the tab list asks it for extents, and at() throws for an id it
    // lacks.
    tabExtents_ = tabExtents(catalogs, tabs_->rect.width);
    tabs_->setItems(std::move(catalogs));
    showTab(position);
}

void FRAME_exchange_buy::showTab(int position) {
    const int count = static_cast<int>(tabs_->items().size());
    if (count == 0) {
        // Without a catalog, buildGoods returns at once and the emptied list stays empty.
        catalog_.reset();
        return list_->setItems({});
    }
    // If place 4 was selected and only 3 tabs are left, the first is taken.
    const int place = position <= count ? position : 1;
    const int catalog = tabs_->getData(place).id();
    // Read before the selection, whose onSelect overwrites catalog_. For another catalog onSelect
    // builds the goods; for the same one it returns early and the line at the end does it.
    const bool isSame = catalog_ == catalog;
    tabs_->setSelectedIndex(place);
    // The tab at that place may now be another catalog; the goods follow it at once.
    if (isSame) buildGoods();
}

void FRAME_exchange_buy::buildGoods(bool keepOffset) {
    if (!catalog_) return;
    InfoExchange::clearStalledID();
    // A screen opened without a stall passes null here.
    std::vector<BuyRow> rows = InfoExchange::getBuyItems(*catalog_, stall_ ? &*stall_ : nullptr);
    // Set before the rows, because a waiting row asks for more goods under the list's catalog.
    list_->setCatalog(*catalog_);
    list_->setItems(std::move(rows), keepOffset);
}

void FRAME_exchange_buy::closeGood(const Ref<proto::exchangeGood>& good) {
    good->open = 0;
    // The good is marked closed by id as well as on the object, since buildGoods fetches the rows
    // anew instead of filtering those shown.
    InfoExchange::addClosedID(*good->id);
    if (stall_) {
        // The screen's stall has its own goods, which getBuyItems is given again, so the one with
        // this id must be closed there too.
        for (proto::exchangeGood& own : stall_->goods.edit()) {
            if (*own.id == *good->id) own.open = 0;
        }
    }
    buildGoods(true);
}

void FRAME_exchange_buy::buy(const Ref<proto::exchangeGood>& good) {
    // The first callback handles success, the second a refusal. Success keeps the screen alive
    // through a reference, because the rewards must be shown even if the player has left it.
    InfoExchange::buy(
        *good->type, *good->id, *good,
        [self = refOf(this), good](const auto& reply) {
            // A screen already cleaned up has no list to rebuild, so only the rewards remain to be
            // shown.
            if (!self->isCleanedUp()) self->closeGood(good);
            if (!reply.rewards->empty()) POP_reward::openMixed(*reply.rewards, {}, getSrcText("购买成功"));
        },
        safeFunc([this, good](const proto::exchange_buy::Reply& reply) {
            const std::string& err = *reply.err;
            // The good is gone in both cases, so it is closed as after a purchase, but without
            // rewards.
            if (err == "exchange_buy_no_id" || err == "exchange_buy_already") return closeGood(good);
            // Other errors leave the list as it is.
            if (err != "exchange_buy_changed") return;
            // The offer has changed: its new terms are written into the object the rows share, and
            // the player has to press buy again to accept them.
            good->item_id = *reply.item_id;
            good->item_num = *reply.item_num;
            good->price = *reply.price;
            // Setting the same rows again redraws them at the same offset. This is done only for
            // an item the table knows, since showGood reads its currency there.
            if (CsvParser::findCsvData("exchange_items", *reply.item_id)) list_->setItems(list_->items(), true);
        }));
}

// ---- The catalog choice

namespace {

class LIST_catalog_select final : public ListOf<Row> {
public:
    explicit LIST_catalog_select(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_catalog_select", .extent = 60, .cols = kCatalogColumns}) {}

private:
    void onCellInit(UILayout& ui, const Row& row, int) override { ui.createLabelOnFlag("flag_name", row.text("name")); }
    void onCellSelected(UILayout& ui, const Row&, bool selected, bool) override {
        // Frame 2 is the marked look, frame 1 the plain one.
        ui.component("selected")->setFrame(selected ? 2 : 1);
    }
};

}

void FRAME_exchange_catalog::open(Callback<void()> onComplete) {
    const auto screen = make<FRAME_exchange_catalog>();
    // There is no confirm step: closing the pop-up saves the choice. The callback holds the
    // screen, so that its list can still be read then.
    PopManager::open(screen,
                     {.onClose = [screen, onComplete] { InfoExchange::setCatalog(screen->chosen(), onComplete); }});
}

void FRAME_exchange_catalog::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_catalog_select>("flag_list");
    list_->setTapGroup();
    // Tapping a catalog must not unselect the others, as several may be chosen together.
    list_->setMultiSelectEnabled(true);
    const std::vector<Row> catalogs = CsvParser::getCsvList("exchange_catalog");
    // The rows go in before the selection, which refers to them by position.
    list_->setItems(catalogs);
    const std::set<std::string> chosen = InfoExchange::getCatalogMap();
    std::vector<int> selected;
    for (int index = 1; index <= static_cast<int>(catalogs.size()); ++index) {
        // Positions count from 1 and the vector from 0, hence the - 1. The saved ids are strings,
        // so the number is converted for the comparison.
        if (chosen.contains(std::to_string(catalogs[index - 1].id()))) selected.push_back(index);
    }
    list_->setSelectedMulti(selected);
}

// Returns ids in the order of the list, not of the taps; with nothing selected the result is empty
// and is saved as such.
std::vector<int> FRAME_exchange_catalog::chosen() const {
    std::vector<int> ids;
    for (int index = 1; index <= static_cast<int>(list_->items().size()); ++index) {
        if (list_->isSelectedMulti(index)) ids.push_back(list_->getData(index).id());
    }
    return ids;
}
