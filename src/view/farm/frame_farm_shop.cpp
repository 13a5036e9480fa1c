/*
 * Builds a menu of dishes in `menu_` and buys it from the kitchen in one go. A tap on a dish leads
 * to addPortion(), which changes `menu_` and calls refresh(); that rebuilds `reserved_` from the
 * menu and then fills the lists, whose cells read it back through reserved(). The reservation must
 * therefore be up to date before a list gets its items. confirm() empties the menu and sends it
 * off, and the reply starts cook(), a scene on the map that comeBack() undoes. A countdown checked
 * every frame clears the menu once the shop's time has run out.
 */
#include "view/farm/frame_farm_shop.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/drop/drop_manager.h"
#include "model/farm/farm_kitchen.h"
#include "model/farm/info_farm.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "proto/farm.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/pay/frame_season_guide.h"
#include "world/clip/drop_item.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/unit/npc.h"

#include <algorithm>
#include <cmath>

namespace {

// A second column of dishes needs this much room beyond kBaseWidth: a view of 1280 leaves 320 and
// gets it, a view of 1260 leaves 300 and does not.
constexpr double kCellWidth = 310;
/// The view that has room for one column of dishes.
constexpr double kBaseWidth = 960;
constexpr double kCellHeight = 170;
constexpr double kMiniCellWidth = 80;
constexpr double kSeedCellWidth = 57;
// Bounds both the cost flags a cell fills and the `cost_id_` columns a tap looks up, so the two
// stay in step.
constexpr int kCostColumns = 3;
/// Before this tutorial step, any tap on a dish adds a portion.
constexpr int kDetailGuideStep = 7040;
constexpr int kSeasonPerk = 4;
constexpr double kAskFrames = 90;
constexpr double kRenewFrames = 120;
constexpr double kMaskOpacity = 50;
constexpr double kMaskBack = 100;

// The cooking scene, in frames unless said otherwise.
constexpr const char* kCookOffset = "transferEffect";
constexpr double kCookZoom = 1.6;
// The same zoom that framing() asks for, so the view returns to it after the scene; change both
// together.
constexpr double kBackZoom = 1.4;
constexpr double kZoomFrames = 15;
constexpr double kFadeSeconds = 0.2;
constexpr double kSceneFrames = 170;
constexpr double kDishScale = 0.45;
constexpr double kDishStart = 120;
constexpr double kDishRest = 78;
constexpr double kDishGone = 100;
constexpr double kDishFrames = 15;

Row dishOf(int shopID) {
    return CsvParser::findCsvData("farm_shop", shopID);
}

std::vector<ItemCount> costOf(const Row& dish) {
    return itemCounts(dish, "cost_id_", "cost_num_");
}

// An item the menu does not use counts as 0, so callers can subtract the result without a check.
std::int64_t reservedOf(const FRAME_farm_shop::Reserved& reserved, int itemID) {
    const auto found = reserved.items.find(itemID);
    return found == reserved.items.end() ? 0 : found->second;
}

int portionsOf(const FRAME_farm_shop::Reserved& reserved, int shopID) {
    const auto found = reserved.portions.find(shopID);
    return found == reserved.portions.end() ? 0 : found->second;
}

// Decides both the larger limit and its green colour; out of season a special dish falls back to
// its plain `times`.
bool isSeasonDish(const Row& dish) {
    return dish.integer("is_special") == 1 && InfoOrder::inSeason();
}

}

/// The dishes of the kitchen.
class LIST_farm_shop final : public ListOf<ShopItem> {
public:
    LIST_farm_shop(const engine::Rect& box, FRAME_farm_shop& screen, int cols)
        : ListOf(box, {.cell = "cell_farm_shop", .extent = kCellHeight, .cols = cols}), screen_(screen) {}

private:
    void onCellInit(UILayout& ui, const ShopItem& entry, int) override {
        const Row dish = dishOf(static_cast<int>(*entry->shop_id));
        const auto& reserved = screen_.reserved();
        showProductSlot(ui, dish);
        const Row product = CsvParser::getCsvData("item", dish.integer("product_id"));
        ui.createLabelOnFlag("flag_name", product.text("name"));
        ui.replaceLabelOnFlag("flag_count", {dish.integer("product_num")});
        const auto cost = costOf(dish);
        for (int i = 1; i <= kCostColumns; ++i) {
            const std::string icon = "flag_cost_" + std::to_string(i);
            const std::string num = "flag_cost_num_" + std::to_string(i);
            // Columns beyond the dish's costs are cleared, in case the cell has drawn a dish with
            // more ingredients before.
            if (i > static_cast<int>(cost.size())) {
                ui.removeIconOnFlag(icon);
                ui.removeLabelOnFlag(num);
                continue;
            }
            const ItemCount& need = cost[i - 1];
            ui.createIconOnFlag(icon, IconManager::getItemIcon(need.base_id), {.fit = SCALE_TYPE::SMALL});
            // Asks whether one more portion can be paid for, as addPortion() does. With 10 owned,
            // 6 held back and 5 needed, 4 are free and the number turns red.
            const bool isShort = InfoItem::getNum(need.base_id) - reservedOf(reserved, need.base_id) < need.num;
            ui.createLabelOnFlag(num, need.num, isShort ? LabelStyle{.color = Style::red} : LabelStyle{});
        }
        const int limit = FRAME_farm_shop::stockLimit(dish);
        const bool isSoldOut = limit != 0 && entry->soldout >= limit;
        // Sold out wins over owned, so the two marks do not show together.
        const bool isOwned = !isSoldOut && dish.isSet("item_check") && InfoItem::getNum(dish.integer("item_check")) > 0;
        showSoldOut(ui, isSoldOut);
        ui.show("owned", isOwned);
        if (limit == 0) {
            ui.createLabelGroupOnFlag("label_sold_left", {"--"});
            return;
        }
        // With a limit of 5, 2 sold and 1 on the menu, 2 are left. The clamp keeps the label at 0
        // if the sold count rises after the menu was filled.
        const int left = std::max<int>(0, limit - static_cast<int>(*entry->soldout) - portionsOf(reserved, dish.id()));
        const LabelStyle leftStyle = left == 0 ? LabelStyle{.color = Style::red} : LabelStyle{};
        const LabelStyle limitStyle = isSeasonDish(dish) ? LabelStyle{.color = Style::green} : LabelStyle{};
        ui.createLabelGroupOnFlag("label_sold_left", {{left, leftStyle}, "/", {limit, limitStyle}});
    }

    // Read while a cell is being filled, so the screen has to set its reservation before it hands
    // this list new items.
    FRAME_farm_shop& screen_;
};

/// The menu: one slot for each dish, with its portions.
class LIST_farm_mini final : public ListOf<proto::farmOrder> {
public:
    explicit LIST_farm_mini(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_farm_mini",
                       .extent = kMiniCellWidth,
                       .direction = DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .noEmptyText = true}) {}

    Callback<void(int shopID)> onRemove;

private:
    void onCellInit(UILayout& ui, const proto::farmOrder& order, int) override {
        const Row dish = dishOf(static_cast<int>(*order.shop_id));
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
        slot->setAlwaysShowNumber(true);
        // The slot counts portions, while a tap on it opens the detail with `product_num`, the
        // yield of a single portion.
        slot->setDrop({DropType::ITEM, ItemCount{dish.integer("product_id"), *order.num}});
        const int productNum = dish.integer("product_num");
        ui.tapArea("flag_slot_area",
                   [dish, productNum](engine::Vec2) { openItemDetail({dish.integer("product_id"), productNum}); });
        // The id is copied into the handler because removing a portion changes the menu and sets
        // the list's items again, so a reference to `order` could dangle.
        ui.button("bt_remove", [this, id = static_cast<int>(*order.shop_id)](engine::Vec2) { onRemove(id); });
    }
};

/// What the farm's crops have brought in, less what the menu holds back.
class LIST_farm_seed final : public ListOf<Row> {
public:
    LIST_farm_seed(const engine::Rect& box, const FRAME_farm_shop& screen)
        : ListOf(box, {.cell = "cell_farm_seed",
                       .extent = kSeedCellWidth,
                       .direction = DIRECTION_HORIZONTAL,
                       .isBounc = false,
                       .noEmptyText = true}),
          screen_(screen) {}

    // A crop without a `food_item` of its own yields the common farm item. The cell and the tap on
    // it both ask here, so they agree on the item.
    static int itemOf(const Row& seed) {
        return seed.isSet("food_item") ? seed.integer("food_item") : GameConfig::farm_item;
    }

private:
    void onCellInit(UILayout& ui, const Row& seed, int) override {
        ui.createIconOnFlag("flag_pic", IconManager::getMiscFarm(seed.text("seed_pic")), {.fit = SCALE_TYPE::SMALL});
        const int item = itemOf(seed);
        // With 1200 owned and 300 held back the strip shows 900; the detail opened by a tap gives
        // the full 1200.
        const auto left = InfoItem::getNum(item) - reservedOf(screen_.reserved(), item);
        ui.createLabelOnFlag("flag_num", StringUtil::simplifyNumber(static_cast<double>(left)));
    }

    const FRAME_farm_shop& screen_;
};

void FRAME_farm_shop::open(FarmKitchen& kitchen, const Ref<Npc>& npc) {
    make<FRAME_farm_shop>(kitchen, npc)->openBeside(npc, kMaskOpacity);
}

// The kitchen is kept by reference and must outlive the panel. The cook is kept weakly, so each
// use has to lock it and cope with its absence.
FRAME_farm_shop::FRAME_farm_shop(FarmKitchen& kitchen, Ref<Npc> npc)
    : ShopPanel("frame_farm_shop"), kitchen_(kitchen), npc_(npc) {}

int FRAME_farm_shop::stockLimit(const Row& dish) {
    const int times = dish.integer("times");
    // Returns before the perk is added: otherwise a special dish without a limit would be capped
    // at the size of the perk.
    if (times == 0) return 0;
    return times + (isSeasonDish(dish) ? InfoOrder::getSeasonFunc(kSeasonPerk) : 0);
}

double FRAME_farm_shop::expiry() const {
    return kitchen_.getShopTime().value_or(0);
}

void FRAME_farm_shop::initUI() {
    coverScreen();
    blockTouches("bg");
    const double view = std::max(getBigWidth(), engine::Director::viewSize().width);
    const int moreCols = view - kBaseWidth >= kCellWidth ? 1 : 0;
    const double extra = moreCols * kCellWidth;
    // Has to come before the menu strip is placed below, which measures the left edge of `bg`.
    widenLeft({"bg", "bg1", "refresh_time_bg", "flag_list"}, extra);
    // The layout has one pair of caption and time flags for each width; the caption of the pair
    // not in use is removed, and countDown() writes to the flag chosen here.
    removeLabelOnFlag(moreCols > 0 ? "flag_refresh_1" : "flag_refresh_2");
    timeFlag = moreCols > 0 ? "flag_refresh_time_2" : "flag_refresh_time_1";
    tapArea("refresh_time_bg",
            [this](engine::Vec2) { POP_msg::open(RefreshManager::getDesc(kitchen_.getRefreshType().value_or(0))); });

    list_ = createListOnFlag<LIST_farm_shop>("flag_list", *this, 1 + moreCols);
    list_->setTapGroup();
    // The product slot is tested first, then the cost icons, and a tap that hits none of them adds
    // a portion. The point is turned into screen coordinates because the hit tests take those.
    list_->addTap([this](const auto& tap) {
        const Row dish = dishOf(static_cast<int>(*tap.data->shop_id));
        const engine::Vec2 screen = list_->toScreen(tap.point);
        if (InfoGuide::isAfter(kDetailGuideStep)) {
            if (tap.ui->hitTestByFlag("flag_slot", screen, true))
                return openItemDetail({dish.integer("product_id"), dish.integer("product_num")});
            for (int i = 1; i <= kCostColumns; ++i) {
                if (!dish.isSet({"cost_id_", i})) continue;
                if (tap.ui->hitTestByFlag("flag_cost_" + std::to_string(i), screen, true)) {
                    const int item = dish.integer({"cost_id_", i});
                    return openItemDetail({item, InfoItem::getNum(item)});
                }
            }
        }
        addPortion(*tap.data);
    });

    // The menu strip stands in the middle of what the panel leaves of the view.
    mini_ = createUIOnFlag("flag_mini", "frame_farm_mini");
    // With the panel's left edge at 400 and a strip 300 wide, the strip starts at 400 / 2 - 300 /
    // 2 = 50.
    const double panelLeft = component("bg")->getScreenBox().x;
    mini_->setPositionX(panelLeft / 2 - mini_->getContentSize().width / 2);
    menuList_ = mini_->createListOnFlag<LIST_farm_mini>("flag_menu");
    menuList_->onRemove = [this](int shopID) { removePortion(shopID); };
    seedList_ = mini_->createListOnFlag<LIST_farm_seed>("flag_seed", *this);
    seedList_->setTapGroup();
    seedList_->addTap([](const auto& tap) {
        const int item = LIST_farm_seed::itemOf(tap.data);
        openItemDetail({item, InfoItem::getNum(item)});
    });
    mini_->button("bt_confirm", [this](engine::Vec2) { confirm(); });
    expose("mini", mini_);
    FRAME_season_guide::addTo(*this, InfoOrder::kSeasonID, kSeasonPerk, "flag_season");
}

void FRAME_farm_shop::subscribe() {
    ManagerInfo::onDataChange(this, DataTopic("farm"), [this] { refresh(); });
    // A change in the player's items redraws just the seed strip, from the rows it already has;
    // the kitchen is not asked again.
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { seedList_->setItems(seedList_->items(), true); });
    addEnterFrame("countdown", [this](double) { countDown(); });
}

void FRAME_farm_shop::refresh() {
    // Rebuilt from nothing each time, so the reservation cannot drift from the menu. An order of 3
    // portions of a dish that needs 2 of an item holds back 6, added to what other dishes hold of
    // it.
    reserved_ = {};
    for (const proto::farmOrder& order : menu_) {
        const Row dish = dishOf(static_cast<int>(*order.shop_id));
        reserved_.portions[dish.id()] = static_cast<int>(*order.num);
        for (const ItemCount& need : costOf(dish)) reserved_.items[need.base_id] += need.num * order.num;
    }
    refreshMenu();
    // Read before the request, so that the callback can tell whether the shop has moved on to a
    // new list. Dishes chosen from the old list are then dropped.
    const int before = kitchen_.refreshIndex();
    kitchen_.getShopList(safeFunc([this, before] {
        const auto items = kitchen_.getShopItems();
        list_->setItems(std::get<std::vector<ShopItem>>(items), true);
        if (kitchen_.refreshIndex() != before && !menu_.empty()) clearMenu();
    }));
}

void FRAME_farm_shop::refreshMenu() {
    menuList_->setItems(menu_, true);
    seedList_->setItems(CsvParser::getCsvList("farm_seed"), true);
}

void FRAME_farm_shop::clearMenu() {
    // Emptied before refresh(), which releases the reservation. It also ends the loop when
    // refresh()'s own callback calls this: the second pass finds an empty menu and does not clear
    // again.
    menu_.clear();
    refresh();
}

void FRAME_farm_shop::addPortion(const proto::shopItem& entry) {
    const Row dish = dishOf(static_cast<int>(*entry.shop_id));
    const int limit = stockLimit(dish);
    // Both checks come before any change, so a refused tap leaves the menu as it was. With a limit
    // of 5, 3 sold and 2 on the menu, 5 - 3 - 2 = 0 and the dish is refused.
    if (limit > 0 && limit - entry.soldout - portionsOf(reserved_, dish.id()) <= 0)
        return Alert::open(getSrcText("菜品备货不足"));
    for (const ItemCount& need : costOf(dish)) {
        if (InfoItem::getNum(need.base_id) - reservedOf(reserved_, need.base_id) < need.num)
            return Alert::open(getSrcText("食材不足"));
    }
    // A dish has at most one order in the menu. refresh() relies on this, as it assigns the
    // portions of a dish instead of adding them up.
    const auto found = std::ranges::find(menu_, *entry.shop_id, [](const auto& order) { return *order.shop_id; });
    if (found != menu_.end()) {
        found->num = found->num + 1;
    } else {
        menu_.push_back({.shop_id = entry.shop_id, .num = 1});
    }
    refresh();
}

void FRAME_farm_shop::removePortion(int shopID) {
    const auto found = std::ranges::find(menu_, shopID, [](const auto& order) { return *order.shop_id; });
    if (found == menu_.end()) return;
    // The last portion takes its order with it, so no order of 0 stays behind and an empty `menu_`
    // really means nothing is chosen.
    if (found->num <= 1) {
        menu_.erase(found);
    } else {
        found->num = found->num - 1;
    }
    refresh();
}

void FRAME_farm_shop::say(const std::string& text, double frames) {
    if (const auto cook = npc_.lock()) cook->say(text, frames);
}

void FRAME_farm_shop::confirm() {
    if (menu_.empty()) return say(getSrcText("先选择菜品喵~"), kAskFrames);
    // Taken out before the request, so a second tap finds an empty menu and cannot send it twice.
    // The copy lives on in the callback, for the scene; it is not put back on failure.
    const std::vector<proto::farmOrder> menu = std::exchange(menu_, {});
    kitchen_.buyMenu(
        menu,
        [self = refOf(this), menu](const proto::farm_shop_buy::Reply& reply) {
            // The callback's own reference keeps the object alive, but its interface may have been
            // torn down while the request was under way.
            if (self->isCleanedUp()) return;
            self->refresh();
            self->cook(menu, reply.rewards);
        },
        safeFunc([this](const std::string&) { refresh(); }));
    refresh();
}

void FRAME_farm_shop::countDown() {
    // Runs every frame but goes on just when the whole second changes. With 1.3 seconds to go it
    // shows 1, with 0.4 it shows 0, and once the time has passed it turns to -1.
    const double left = std::floor(expiry() - Time::now());
    if (shownLeft_ == left) return;
    shownLeft_ = left;
    createLabelOnFlag(timeFlag, Time::showMin(std::max(left, 0.0)));
    // 0 still belongs to the last second, so the menu is renewed from -1 on. A kitchen without a
    // time has an expiry of 0 and would look long expired; without a refresh type it is left
    // alone.
    if (left >= 0 || !kitchen_.getRefreshType()) return;
    say(getSrcText("菜单更新啦，喵~"), kRenewFrames);
    clearMenu();
}

void FRAME_farm_shop::cook(const std::vector<proto::farmOrder>& menu, const std::vector<proto::serverReward>& rewards) {
    const auto cookUnit = npc_.lock();
    const auto map = Map::current.lock();
    // Leaves before the blocker is shown, since without the cook's action nothing would call
    // comeBack() to hide it again.
    if (!cookUnit || !map) return;
    UILayout::show("blocker");
    // A panel edge at 400 gives an offset of -200. The offset is kept under a name, and comeBack()
    // has to reset it under the same one.
    map->setPositionOffset(kCookOffset, -component("bg")->getScreenBox().x / 2, 0);
    map->tweenViewZoom(kCookZoom, kZoomFrames);
    runAction(engine::action::fadeTo(kFadeSeconds, 0));
    PopManager::setMaskOpacity(0);
    say(getSrcText("好的喵~"), kAskFrames);
    Sound::playSound("shaocai");

    const int entries = static_cast<int>(menu.size());
    // The scene's frames are shared out among the orders, two steps for each: three orders give
    // floor(170 / 3 / 2) = 28 frames. confirm() does not let an empty menu through, so the divisor
    // is not 0.
    const double step = std::floor(kSceneFrames / entries / 2);
    // Shared by the frame handler and the action's end, which copy their captures: one puts the
    // current dish here and the other takes it away.
    auto shown = std::make_shared<Ref<DropItem>>();
    const auto lift = [](const Ref<DropItem>& dish) {
        if (!dish) return;
        dish->getEffectGen()->zTween(kDishFrames, dish->z, kDishGone);
        dish->getEffectGen()->fadeTo(kDishFrames, 0, engine::Ease::Linear, [dish] { dish->removeFromMap(); });
    };
    // The counter sits behind a pointer because the handler's captures are constant copies.
    auto beat = std::make_shared<int>(0);
    addEnterFrame("cooking", [=](double) {
        const int frame = ++*beat;
        // With more than 85 orders the step rounds down to 0, and the remainder by it would be a
        // division by zero.
        if (step <= 0 || frame % static_cast<int>(step) != 0) return;
        const int k = frame / static_cast<int>(step);
        if (k % 2 != 0 || k / 2 >= entries) return;
        lift(*shown);
        const Row dish = dishOf(static_cast<int>(*menu[k / 2].shop_id));
        const auto figure = make<DropItem>();
        figure->setDrop({DropType::ITEM, ItemCount{dish.integer("product_id"), dish.integer("product_num")}});
        figure->setScale(kDishScale);
        figure->z = kDishStart;
        figure->setOpacity(0);
        figure->display(map, cookUnit->x, cookUnit->y);
        // The dish sinks from 120 to 78 while it fades in; `lift` later raises it from there to
        // 100 while it fades out, and then takes it off the map.
        figure->getEffectGen()->zTween(kDishFrames, kDishStart, kDishRest);
        figure->getEffectGen()->fadeTo(kDishFrames, 255);
        *shown = figure;
    });
    cookUnit->setAction("shaocai", 1, [self = refOf(this), shown, lift, rewards](Clip& unit) {
        unit.setAction("idle");
        self->removeEnterFrame("cooking");
        lift(*shown);
        // 15 / 60 gives 0.25 seconds, the time the last dish needs to fade out at 60 frames a
        // second.
        self->runAfter(kDishFrames / 60, [self, rewards] {
            // Both ways end in comeBack(): at once without rewards, otherwise when the reward
            // pop-up calls back, with the panel hidden meanwhile.
            if (rewards.empty()) return self->comeBack();
            self->setVisible(false);
            POP_reward::openMixed(rewards, [self] { self->comeBack(); }, getSrcText("菜做好了喵~"));
        });
    });
}

// Undoes what cook() set: visibility, blocker, fade, mask, map offset and zoom. A new effect in
// the scene needs its reverse here. The map is looked up again, as it may have gone by now.
void FRAME_farm_shop::comeBack() {
    setVisible(true);
    UILayout::hide("blocker");
    runAction(engine::action::fadeTo(kFadeSeconds, 255));
    PopManager::setMaskOpacity(kMaskBack);
    if (const auto map = Map::current.lock()) {
        map->setPositionOffset(kCookOffset, 0, 0);
        map->tweenViewZoom(kBackZoom, kZoomFrames);
    }
}
