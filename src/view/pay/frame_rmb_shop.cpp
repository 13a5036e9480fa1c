/*
 * Fills a pop-up with two lists, the diamond packs in a three-column grid and the cards beside
 * them, from rows that InfoOrder supplies. initUI creates both lists under their flag names, and
 * refresh finds them again by those names, so initUI has to run first. A change on InfoOrder's
 * topic runs refresh again, which hands both lists new rows. A tap on a pack orders it at once,
 * while a tap on a card only opens that card's own offer screen.
 */
#include "view/pay/frame_rmb_shop.h"

#include "model/order/info_order.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/pay/frame_mooncard.h"

namespace {

constexpr double kPackHeight = 235;
constexpr double kCardHeight = 240;
constexpr int kPackColumns = 3;
constexpr int kFirstVariant = 1;

class LIST_rmb_zuan final : public ListOf<Row> {
public:
    explicit LIST_rmb_zuan(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_rmb_zuan", .extent = kPackHeight, .cols = kPackColumns, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& pack, int) override {
        ui.createLabelOnFlag("flag_name", pack.text("name"));
        ui.createIconOnFlag("flag_icon", IconManager::getItemPic(pack.text("pic")), {.fit = SCALE_TYPE::SMALL});
        // What the pack gives, the first purchase's double included.
        ui.replaceLabelOnFlag("flag_count", {pack.integer64("zuan_num")});
        FRAME_mooncard::showPrice(ui, "flag_cost", "bt_buy", pack);
        // The double mark depends on product_replace alone: 1 shows it, and another value hides it
        // again in a cell that had it.
        const bool isDouble = pack.integer("product_replace") == kFirstVariant;
        ui.show("double", isDouble);
        if (isDouble) {
            ui.component("double")->setFrame(Localization::isSourceLang() ? 1 : 2);
            ui.component("double")->setDepth(UILayout::kLabelDepth + 1);
        }
        // The handler keeps its own copy of the row, since the reference is only a parameter of
        // this call.
        ui.button("bt_buy", [pack] { InfoOrder::order(pack); });
    }
};

class LIST_rmb_moon final : public ListOf<Row> {
public:
    explicit LIST_rmb_moon(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_rmb_moon", .extent = kCardHeight, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& card, int) override {
        const bool isMoon = card.id() == InfoOrder::kMoonID;
        // An id other than kMoonID is taken as the season card, here and in the state and tap
        // choices below, so a third kind of card would need its own branch in each.
        const int daysLeft = isMoon ? InfoOrder::getMoonDayLeft() : InfoOrder::getSeasonDayLeft();
        ui.createLabelOnFlag("flag_name", card.text("name"));
        ui.createIconOnFlag("flag_icon", IconManager::getItemPic(card.text("pic")), {.fit = SCALE_TYPE::SMALL});
        FRAME_mooncard::showPrice(ui, "flag_cost", "bt_buy", card);
        ui.replaceLabelOnFlag("flag_duration", {card.integer("duration")});
        // At 0 days the label is removed rather than left out, because a refill after the card
        // runs out could otherwise leave the old count standing.
        daysLeft > 0 ? (void)ui.replaceLabelOnFlag("flag_day_left", {daysLeft}) : ui.removeLabelOnFlag("flag_day_left");
        ui.show("inmoon", isMoon ? InfoOrder::inMoon() : InfoOrder::inSeason());
        const auto openOffer = [isMoon] { isMoon ? FRAME_mooncard::open(true) : FRAME_seasoncard::open(true); };
        ui.button("bt_buy", openOffer);
        ui.tapArea("bg", openOffer);
    }
};

}

void FRAME_rmb_shop::open() {
    PopManager::open(make<FRAME_rmb_shop>(), {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 100});
}

FRAME_rmb_shop::FRAME_rmb_shop() : UI_base("frame_rmb_shop", BIG_TYPE::POP) {}

void FRAME_rmb_shop::initUI() {
    blockTouches("bg");
    closeButton();
    createListOnFlag<LIST_rmb_zuan>("flag_zuan_list");
    createListOnFlag<LIST_rmb_moon>("flag_moon_list")->setTapGroup();
}

void FRAME_rmb_shop::refresh() {
    getMember("flag_zuan_list").as<LIST_rmb_zuan>()->setItems(InfoOrder::getRmbZuanList());
    getMember("flag_moon_list").as<LIST_rmb_moon>()->setItems(InfoOrder::getRmbMoonList());
}

void FRAME_rmb_shop::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] { refresh(); });
}
