/*
 * Runs the crafting panel of a home station, either the player's own or a host's. refresh() asks
 * the provider for the entries, and rebuild() turns them into one list of headings and recipes,
 * with a tab for each heading. The selected recipe drives the product, the costs and the two
 * buttons. Scrolling the list moves the tab, and tapping a tab scrolls the list. A craft goes out
 * through the provider, and the topics in subscribe() bring the panel up to date again. `isOther_`
 * picks the visiting variant of the entries, the limit, the purchase and the texts.
 */
#include "view/home/frame_craft_shop.h"

#include "engine/action.h"
#include "model/building/info_building.h"
#include "model/drop/drop_manager.h"
#include "model/home/info_delay_item.h"
#include "model/home/info_home.h"
#include "model/home/info_home_station.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/tab_list.h"
#include "view/item/frame_item_detail.h"
#include "view/pay/frame_season_guide.h"
#include "view/shop/goods_grid.h"
#include "world/unit/npc.h"

#include <variant>

namespace {

/// The month card's perk of more crafts at once.
constexpr int kHomeShopPerk = 8;

constexpr double kRecipeHeight = 90, kRecipeGap = 2, kHeadingHeight = 50;
constexpr double kCostHeight = 80;
constexpr double kCraftShopTabHeight = 85;
constexpr double kDimOpacity = 200, kFadeSeconds = 0.2;
constexpr double kShadowOpacity = 100;

/// A heading is a row of the station's label sheet; a recipe is one of the station's entries.
using RecipeRow = std::variant<Row, ShopItem>;

/// What a recipe makes and costs, from its row of the station's sheet.
struct Recipe {
    // Empty when the sheet has no row for the entry; the product and the cost then mean nothing.
    Row row;
    ItemCount product;
    std::vector<ItemCount> cost;
};

// Looks the row up afresh on each call and keeps nothing. rebuild() leaves out entries without a
// row, so the recipes that reach the list had one at that time.
Recipe recipeOf(const CraftProvider& provider, const proto::shopItem& entry) {
    const Row row = CsvParser::findCsvData(provider.getShopCSV(), entry.shop_id);
    if (!row) return {};
    return {row, productOf(row), priceOf(row)};
}

}

// Headings and recipes share one list, and the variant's alternative decides the height, the
// layout and the filling of a row. The three have to agree on it. The provider is held by
// reference and must outlive the list.
class LIST_craft_shop final : public ListOf<RecipeRow> {
public:
    LIST_craft_shop(const engine::Rect& box, const CraftProvider& provider)
        : ListOf(box, {.bottomSpace = kRecipeGap}), provider_(provider) {}

private:
    // A recipe takes 92, its 90 and a gap of 2 that belongs to the cell; a heading takes 50 and
    // has no gap.
    engine::Size getCellSize(int row) override {
        return {rect.width, std::holds_alternative<Row>(getData(row)) ? kHeadingHeight : kRecipeHeight + kRecipeGap};
    }

    std::string getCellName(int row) override {
        return std::holds_alternative<Row>(getData(row)) ? "cell_craft_shop_line" : "cell_craft_shop";
    }

    void onCellInit(UILayout& ui, const Item& item, int) override {
        if (const Row* label = std::get_if<Row>(&item))
            return void(ui.createLabelOnFlag("flag_name", label->text("name")));
        const ShopItem& entry = std::get<ShopItem>(item);
        const Recipe recipe = recipeOf(provider_, *entry);
        if (!recipe.row) return;
        ui.createIconOnFlag("flag_icon", IconManager::getItemIcon(recipe.product.base_id), {.fit = SCALE_TYPE::SMALL});
        const std::string name = InfoItem::getNameDisplay(recipe.product.base_id).name;
        const std::int64_t times = recipe.row.integer("times");
        const bool isLimited = times > 0;
        ui.show("label_sold_left", isLimited);
        // A limited recipe has its name on "flag_name_1", beside the count, and an unlimited one
        // on "flag_name". The label on the other flag is removed, so a cell that was filled before
        // does not show two names.
        ui.removeLabelOnFlag(isLimited ? "flag_name" : "flag_name_1");
        ui.createLabelOnFlag(isLimited ? "flag_name_1" : "flag_name", name);
        if (isLimited) {
            // With 5 allowed and 2 made this shows 3 of 5. If more were made than the sheet now
            // allows, the result is held at 0 and drawn in red.
            const std::int64_t left = std::max<std::int64_t>(0, times - *entry->soldout);
            ui.replaceLabelGroupOnFlag(
                "label_sold_left",
                {{std::to_string(left), {.color = left == 0 ? Style::red : Style::font3}}, std::to_string(times)});
        } else {
            ui.removeLabelGroupOnFlag("label_sold_left");
        }
    }

    void onCellSelected(UILayout& ui, const Item& item, bool selected, bool isInit) override {
        if (std::holds_alternative<Row>(item)) return;
        ui.show("selected", selected);
        const double opacity = selected ? 255 : kDimOpacity;
        // A fade that is still running would go on changing the opacity and override the new
        // value, so it is stopped first.
        ui.stopAllActions();
        // A cell that is just being filled takes its opacity at once; only a later change of
        // selection fades.
        if (isInit) return ui.setOpacity(opacity);
        ui.runAction(engine::action::fadeTo(kFadeSeconds, opacity));
    }

    const CraftProvider& provider_;
};

class LIST_craft_shop_tab final : public ListOf<ShopTab> {
public:
    explicit LIST_craft_shop_tab(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_any_shop_tag", .extent = kCraftShopTabHeight, .isBounc = false, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ShopTab& tab, int) override {
        labelTab(ui, tab.label.text("name"));
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const ShopTab&, bool selected, bool) override { showTabSelected(ui, selected); }
};

class LIST_craft_cost final : public ListOf<ItemCount> {
public:
    explicit LIST_craft_cost(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_craft_cost", .extent = kCostHeight, .cols = 2, .isBounc = false, .noEmptyText = true}) {
    }

private:
    void onCellInit(UILayout& ui, const ItemCount& cost, int) override {
        const std::string icon = IconManager::getItemIcon(cost.base_id);
        // The shadow is the same icon drawn once more, in black and at low opacity.
        const auto shadow = ui.createIconOnFlag("flag_shadow", icon, {.fit = SCALE_TYPE::SMALL});
        shadow->setColor(engine::kBlack);
        shadow->setOpacity(kShadowOpacity);
        ui.createIconOnFlag("flag_icon", icon, {.fit = SCALE_TYPE::SMALL});
        // A layout without this flag shows the icon alone.
        if (!ui.getFlagByTag("flag_num")) return;
        const std::int64_t owned = InfoItem::getNum(cost.base_id);
        // The comparison uses the full number and only the text is shortened. Owning 3 where 5 are
        // needed shows a red 3 beside the 5.
        ui.replaceLabelGroupOnFlag("flag_num", {{StringUtil::simplifyNumber(static_cast<double>(owned)),
                                                 {.color = owned < cost.num ? Style::red : Style::font3}},
                                                std::to_string(cost.num)});
    }
};

/// The plate over a borrowed station: whose it is, and what. Both names are shown as they are, never filled again.
class FRAME_other final : public UI_base {
public:
    FRAME_other(std::string host, std::string station)
        : UI_base("frame_other"), host_(std::move(host)), station_(std::move(station)) {}

private:
    void refresh() override {
        replaceLabelGroupOnFlag("flag_title", {{host_, {.noLocal = true}}, {station_, {.noLocal = true}}});
    }

    std::string host_;
    std::string station_;
};

// Differs from openOther() only in the flag, which stays fixed for the life of the panel.
void FRAME_craft_shop::open(CraftProvider& provider, const Ref<Npc>& npc) {
    make<FRAME_craft_shop>(provider, npc, false)->openBeside(npc);
}

void FRAME_craft_shop::openOther(CraftProvider& provider, const Ref<Npc>& npc) {
    make<FRAME_craft_shop>(provider, npc, true)->openBeside(npc);
}

FRAME_craft_shop::FRAME_craft_shop(CraftProvider& provider, Ref<Npc> npc, bool isOther)
    : SidePanel("frame_craft_shop"), provider_(provider), npc_(std::move(npc)), isOther_(isOther) {}

void FRAME_craft_shop::initUI() {
    blockTouches("bg");
    closeButton();
    FRAME_season_guide::addTo(*this, InfoOrder::kMoonID, kHomeShopPerk);

    list_ = createListOnFlag<LIST_craft_shop>("flag_list", provider_);
    list_->setTapGroup();
    list_->useHolder();
    list_->setSelectEnabled(true);
    // Headings cannot be selected, so the selection is a recipe or nothing.
    list_->setSelectableCheck([](const RecipeRow& row) { return std::holds_alternative<ShopItem>(row); });
    list_->addTap([this](const auto&) { showDetail(); });
    // Works against the tab tap below: that one scrolls the list to a heading, and the scrolling
    // then sets the tab from what is in view.
    list_->on(List::kScroll, [this] { selectTabInView(); });

    tabs_ = createListOnFlag<LIST_craft_shop_tab>("flag_tag_list");
    tabs_->setTapGroup();
    tabs_->setSelectEnabled(true);
    // A tab's index is the row of its heading in the recipe list, counted from 1, and not the
    // tab's own place.
    tabs_->addTap([this](const auto& tap) { list_->toIndex(tap.data.index, true); });

    costs_ = createListOnFlag<LIST_craft_cost>("flag_cost");
    costs_->setTapGroup();
    costs_->addTap([](const auto& tap) { DropManager::popDetail({DropType::ITEM, tap.data}); });

    const auto product = widgetOnFlag<DropSlot>("flag_slot");
    product->setDetailEnabled(true);
    // The two buttons are shown in turn, never together: one crafts, the other tells why crafting
    // is not possible.
    button("bt_confirm", [this] { craft(); });
    button("bt_disable", [this] { explain(); });
    tapArea("hint_bg", [this] { showHint(); })->setTapGroup("bg_click");

    if (isOther_) {
        const auto plate = createUIOnFlag("flag_other", "frame_other");
        expose("other", plate);
        // A character without data gives an empty station name, and the host's name is still
        // shown.
        const std::string station = npc_ && npc_->data ? npc_->data.text("name") : std::string();
        plate->replaceLabelGroupOnFlag("flag_title",
                                       {{InfoHome::getHosterName(), {.noLocal = true}}, {station, {.noLocal = true}}});
    }
}

// A change in the shop or in the items can alter sold counts and costs, so it reloads the whole
// panel. A change in the running crafts affects only the slots and the buttons, and leaves the
// list and its selection alone.
void FRAME_craft_shop::subscribe() {
    for (const std::string& topic : {provider_.getShopName(), std::string(InfoItem::kTopic.text())}) {
        ManagerInfo::onDataChange(this, DataTopic(topic), [this] { delayCall("refresh", [this] { refresh(); }); });
    }
    ManagerInfo::onDataChange(this, InfoDelayItem::kTopic, [this] { delayCall("slots", [this] { showSlots(); }); });
}

void FRAME_craft_shop::refresh() {
    // The provider may answer after the panel has gone. The callbacks therefore hold a weak
    // reference, and also check for a panel that still exists but has been cleaned up.
    const auto self = weakOf(this);
    if (isOther_) {
        provider_.getVisitShopList([self] {
            if (self && !self->isCleanedUp()) self->rebuild(self->provider_.getVisitShopItems());
        });
    } else {
        provider_.getShopList([self] {
            if (!self || self->isCleanedUp()) return;
            const ShopItems items = self->provider_.getShopItems();
            // The provider's items come in more than one form, and this panel takes only the plain
            // list. With another form the rows stay as they are.
            if (const auto* plain = std::get_if<std::vector<ShopItem>>(&items)) self->rebuild(*plain);
        });
    }
    // Does not wait for the entries, so the slots may be drawn before the list has its rows.
    showSlots();
}

// Entries with labels 3, 1, 3 become five rows: heading 3 with its two recipes, then heading 1
// with its one. The tabs get the indices 1 and 4.
void FRAME_craft_shop::rebuild(const std::vector<ShopItem>& entries) {
    // Groups by label, in the order in which each is first met.
    std::vector<std::pair<std::int64_t, std::vector<ShopItem>>> groups;
    for (const ShopItem& entry : entries) {
        const Recipe recipe = recipeOf(provider_, *entry);
        if (!recipe.row) continue;
        const std::int64_t label = recipe.row.integer("label");
        // A linear search through a vector keeps the groups in the order of arrival, which a map
        // sorted by label would lose.
        auto found = std::ranges::find(groups, label, [](const auto& group) { return group.first; });
        if (found == groups.end()) found = groups.insert(groups.end(), {label, {}});
        found->second.push_back(entry);
    }
    std::vector<RecipeRow> rows;
    std::vector<ShopTab> tabs;
    for (const auto& [label, members] : groups) {
        const Row heading = CsvParser::findCsvData(provider_.getShopLabelCSV(), label);
        rows.emplace_back(heading);
        // Taken right after the heading was added, so the size is that heading's row counted from
        // 1.
        tabs.push_back({heading, static_cast<int>(rows.size())});
        for (const ShopItem& entry : members) rows.emplace_back(entry);
    }
    list_->setItems(std::move(rows), true);
    // Row 1 is a heading, so row 2 is the first recipe. A group has at least one recipe, so fewer
    // than two rows means that there are none. A rebuild thus moves the selection back to the
    // first recipe.
    list_->setSelectedIndex(list_->getItemCount() >= 2 ? std::optional(2) : std::nullopt);
    tabs_->setItems(tabs);
    // A single group needs no tabs, and selectTabInView() does nothing while they are hidden.
    tabs_->setVisible(tabs.size() >= 2);
    selectTabInView();
    showDetail();
}

void FRAME_craft_shop::showDetail() {
    const auto product = widgetOnFlag<DropSlot>("flag_slot");
    const std::optional<RecipeRow> selected = list_->getSelectedItem();
    const ShopItem* entry = selected ? std::get_if<ShopItem>(&*selected) : nullptr;
    const Recipe recipe = entry ? recipeOf(provider_, **entry) : Recipe{};
    // With nothing to show, the remains of the last recipe are cleared and the slot is dimmed to
    // 100. The return skips canCraft(), so "bt_confirm" stays hidden.
    if (!recipe.row) {
        product->clearDrop();
        product->setOpacity(kDimOpacity / 2);
        removeLabelOnFlag("flag_name");
        removeLabelOnFlag("flag_time");
        costs_->setItems({});
        show("bt_confirm", false);
        show("bt_disable", true);
        return;
    }
    product->setOpacity(255);
    product->setDrop({DropType::ITEM, recipe.product});
    const std::string name = InfoItem::getNameDisplay(recipe.product.base_id).name;
    // The number is added to the name only when one craft yields more than one piece.
    if (recipe.product.num > 1) {
        replaceLabelOnFlag("flag_name", {name, recipe.product.num});
    } else {
        createLabelOnFlag("flag_name", name);
    }
    replaceLabelOnFlag("flag_time", {Time::showMin(recipe.row.number("craft_time"), true)});
    costs_->setItems(recipe.cost);
    const bool possible = canCraft();
    show("bt_confirm", possible);
    show("bt_disable", !possible);
}

// Gives the crafts that are running and how many may run at once. Visiting has a count and a limit
// of its own, so crafts at a host's station do not use up the player's own slots.
FRAME_craft_shop::Slots FRAME_craft_shop::slots() const {
    if (isOther_) {
        const int used = InfoDelayItem::count(provider_.getDelayItemTypeVisit().value_or(0));
        const Row config = CsvParser::findCsvData("config", provider_.getOtherLimitConfig().value_or(""));
        // Without a config row the limit is 0, and as no count is below 0, canCraft() then
        // refuses.
        return {used, config ? static_cast<int>(config.integer("value")) : 0};
    }
    const int used = InfoDelayItem::count(provider_.getDelayItemType());
    const Row level = InfoBuilding::getBuildingData(provider_.getBuildingTag()).current;
    const int own = level ? static_cast<int>(level.integer("value1")) : 0;
    // The station's level gives the base and the order perk adds to it: a `value1` of 3 and a perk
    // of 2 make 5. Without a level row only the perk counts.
    return {used, own + InfoOrder::getHomeShopLimit()};
}

void FRAME_craft_shop::showSlots() {
    const auto [used, limit] = slots();
    // The limit is coloured only where the perk is part of it, which is never the case while
    // visiting.
    const bool withCard = !isOther_ && InfoOrder::getHomeShopLimit() > 0;
    replaceLabelGroupOnFlag("flag_times_limit",
                            {{std::to_string(used), {.color = used >= limit ? Style::red : Style::font3}},
                             {std::to_string(limit), {.color = withCard ? Style::enableColor : Style::font3}}});
    // The list may not have been made yet. Once it exists, the buttons are judged again here,
    // because a slot that fills or frees changes the answer without a new selection.
    if (list_) {
        const bool possible = list_->getSelectedItem().has_value() && canCraft();
        show("bt_confirm", possible);
        show("bt_disable", !possible);
    }
}

bool FRAME_craft_shop::canCraft() const {
    const std::optional<RecipeRow> selected = list_->getSelectedItem();
    const ShopItem* entry = selected ? std::get_if<ShopItem>(&*selected) : nullptr;
    if (!entry) return false;
    const auto [used, limit] = slots();
    // Needs both a free slot and the materials. With 3 running of 3 it is false however much the
    // player owns.
    return used < limit && static_cast<bool>(InfoItem::checkCost(recipeOf(provider_, **entry).cost));
}

// Orders one piece of the selected recipe and changes nothing on the panel itself; the new counts
// arrive through the topics in subscribe(). The message is handed to the provider as the callback
// of the purchase.
void FRAME_craft_shop::craft() {
    const std::optional<RecipeRow> selected = list_->getSelectedItem();
    const ShopItem* entry = selected ? std::get_if<ShopItem>(&*selected) : nullptr;
    if (!entry) return;
    const auto started = [](const proto::shopPurchase&) { Alert::open(getSrcText("开始制作")); };
    const int shopID = static_cast<int>(*(*entry)->shop_id);
    isOther_ ? provider_.buyVisit(shopID, 1, started) : provider_.buy(shopID, 1, started);
}

void FRAME_craft_shop::explain() const {
    const auto [used, limit] = slots();
    // Full slots are named first, so a player who also lacks materials is told of the limit.
    if (used >= limit) {
        return Alert::open(getSrcText(isOther_ ? "达到使用他人设备同时制作数量上限" : "达到该设备同时制作数量上限"));
    }
    Alert::open(getSrcText("材料数量不足#craft"));
}

void FRAME_craft_shop::showHint() const {
    if (!isOther_) {
        POP_msg::open(getSrcText("提升设备等级能提升同时制作数量\n月之钥激活时同时制作数量+2"));
        return;
    }
    // The `{1}` in the text takes the visiting limit, the same number that showSlots() displays.
    POP_msg::open(StringUtil::replace(getSrcText("使用他人设备同时只能制作{1}件物品"), slots().limit));
}

void FRAME_craft_shop::selectTabInView() {
    if (!tabs_->isVisible() || tabs_->items().empty()) return;
    // Probes a third of the way down the visible area and not at its top edge, so the tab changes
    // once a new group has moved well into view.
    const int row = list_->getCellIndexByPx(list_->scrollOffset.value_or(0) + list_->rect.height / 3);
    // The tabs' indices rise, so the number of headings at or above the probed row is the place of
    // the current tab. With headings at rows 1 and 4, row 3 gives tab 1 and row 4 gives tab 2. The
    // lower bound of 1 covers a probe that lies before the first heading.
    const auto passed = std::ranges::count_if(tabs_->items(), [row](const ShopTab& tab) { return tab.index <= row; });
    tabs_->setSelectedIndex(std::max(1, static_cast<int>(passed)));
}
