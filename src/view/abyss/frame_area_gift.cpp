/*
 * Offers an area's paid gift, first as a banner and then, on a tap, as a pop-up with its products
 * and a pay button. Both go through unboughtGift, so neither shows an offer that has ended or been
 * bought. The pop-up keeps its own copy of the offer and closes when its order calls back, or when
 * a change in the orders finds the offer gone.
 */
#include "view/abyss/frame_area_gift.h"

#include "model/abyss/info_abyss_area.h"
#include "model/drop/drop_manager.h"
#include "model/order/info_order.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/sheet_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"

namespace {

using InfoAbyssArea::Gift;

constexpr double kProductWidth = 120;

std::optional<Gift> unboughtGift(int areaID) {
    const auto offer = InfoAbyssArea::getGift(areaID);
    return offer && InfoOrder::getOnce(offer->onceOrder.id()) == 0 ? offer : std::nullopt;
}

// Shared by the banner and the pop-up, so both layouts need these three flags.
void showOffer(UILayout& ui, const Gift& offer) {
    ui.createLabelOnFlag("flag_name", offer.onceOrder.text("goods_name"));
    ui.createIconOnFlag("flag_icon", IconManager::getItemPic(offer.gift.text("pic")), {.fit = SCALE_TYPE::SMALL});
    ui.replaceLabelOnFlag("flag_day_left", {offer.daysLeft});
}

class LIST_area_gift final : public ListOf<ItemCount> {
public:
    explicit LIST_area_gift(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_area_gift", .extent = kProductWidth, .direction = DIRECTION_HORIZONTAL}) {}

private:
    void onCellInit(UILayout& ui, const ItemCount& product, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_02");
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, product});
    }
};

class OfferPopUp final : public UI_base {
public:
    OfferPopUp(int areaID, Gift offer)
        : UI_base("frame_area_gift_detail", BIG_TYPE::POP), areaID_(areaID), offer_(std::move(offer)) {}

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        showOffer(*this, offer_);
        showProducts();
        const Row& goods = offer_.onceOrder;
        // The goods row is captured by copy although goods is a reference here, so the tap holds
        // its own row.
        const auto pay =
            button("bt_pay", [this, goods] { InfoOrder::order(goods, safeFunc([this] { closeSelf(); })); });
        const std::string cost = global.pay_open ? InfoOrder::getCost(goods.text("rmb_type"), goods.id()) : "";
        // An empty cost stands for closed payment, but an empty answer from getCost leads to the
        // same text and button frame.
        if (!cost.empty()) {
            replaceLabelOnFlag("flag_rmb_cost", {cost, InfoOrder::getCurrencyCode()});
        } else {
            createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
            pay->setFrame(2);
        }
    }

    void subscribe() override {
        ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] {
            // Asks for the offer afresh instead of using offer_, which would not show that it has
            // been bought or has ended.
            if (!unboughtGift(areaID_)) closeSelf();
        });
    }

    void showProducts() {
        std::vector<ItemCount> products;
        for (const Row& product :
             SheetUtil::getColumnList(offer_.onceOrder, {"product_id", "product_num"}, {"id", "num"}))
            products.push_back({product.id(), product.integer64("num")});
        // The flag has room for the first product and grows by 120 for each further one: three
        // products add 240 and move the left edge by 120, which keeps the middle in place. ssize
        // is signed, so an empty list gives -1, which max turns into 0. The flag must be resized
        // before the list is created on it.
        const double growth = kProductWidth * std::max<int>(0, std::ssize(products) - 1);
        flag("flag_list").x -= growth / 2;
        flag("flag_list").width += growth;
        const auto list = createListOnFlag<LIST_area_gift>("flag_list");
        list->setTapGroup();
        list->addTap([](const auto& tap) { DropManager::popDetail({DropType::ITEM, tap.data}); });
        list->setItems(products);
    }

    const int areaID_;
    const Gift offer_;
};

}

// The banner starts hidden, and a tap does nothing until setGift has stored an area.
void FRAME_area_gift::initUI() {
    setCascadeOpacity(true);
    clearGift();
    tapArea("bg", [this] {
        if (areaID_) FRAME_area_gift_detail::open(*areaID_);
    });
}

void FRAME_area_gift::setGift(int areaID) {
    const auto offer = unboughtGift(areaID);
    if (!offer) return clearGift();
    areaID_ = areaID;
    showOffer(*this, *offer);
    setVisible(true);
}

void FRAME_area_gift_detail::open(int areaID) {
    // Checked again at opening, since the offer may have ended or been bought after the banner was
    // filled.
    if (const auto offer = unboughtGift(areaID)) PopManager::open(make<OfferPopUp>(areaID, *offer));
}
