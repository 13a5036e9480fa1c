// The rings of a hatching spot: still to be bought, empty, and with an egg.
#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "model/pet/info_pet_hatch.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "view/pet/frame_pet_hatch.h"
#include "view/ring/ring_parts.h"

namespace Rings {
namespace {

using InfoPetHatch::Haste;

// A double, so that a part of an hour is kept in the division and not cut to whole hours.
constexpr double kSecondsPerHour = 3600;

Row setting(const std::string& key) {
    return CsvParser::getCsvData("config", key);
}

// Having exactly the price is enough.
bool holds(const ItemCount& price) {
    return InfoItem::getNum(price.base_id) >= price.num;
}

void showCount(UILayout& face, const ItemCount& price) {
    face.createLabelOnFlag("flag_num", price.num, holds(price) ? LabelStyle{} : LabelStyle{.color = Style::red});
}

/// The first is free.
ItemCount priceOfNextSpot() {
    // The count of spots already owned picks the row of the price: with two owned it is
    // extra_hatch_price2. With none the result is an empty price, whose count of 0 buySpot takes
    // as free.
    const int owned = InfoPetHatch::getHatchNum();
    if (owned == 0) return {};
    return {setting("extra_hatch_need").integer("value"),
            setting(fmt::format("extra_hatch_price{}", owned)).integer64("value")};
}

// A free spot is created without a question. A priced one is first checked against what the player
// holds, and only then is the question asked, whose confirmation runs the same `create`.
void buySpot(int pos) {
    const auto create = [pos] { InfoPetHatch::create(pos, renewRing); };
    const ItemCount price = priceOfNextSpot();
    if (price.num == 0) return create();
    if (!holds(price)) return Alert::open(getSrcText("开启材料不够"));
    const std::string name = CsvParser::getCsvData("item", price.base_id).text("name");
    const std::string question = getSrcText("要花费[color={1}][{2}x{3}][/color]开启吗？");
    POP_notice::open(StringUtil::replace(question, Style::goldenStr, name, price.num), {.confirmFunc = create});
}

/// With how many of them the player has.
ItemCount speedUpItems() {
    const int item = setting("hatch_speedup_item").integer("value");
    return {item, InfoItem::getNum(item)};
}

/// What the speed-up button shows: the player's speed-up items, or without any the price of hatching at once.
ItemCount speedUpOffer(double secondsLeft) {
    if (const ItemCount items = speedUpItems(); items.num > 0) return items;
    // The price grows with the time left and is rounded up. At a rate of 10 an hour, 5400 seconds
    // cost 15, while 5401 seconds come to just over 15 and cost 16.
    const double price = std::ceil(secondsLeft / kSecondsPerHour * setting("hatch_speedup_need_price").number("value"));
    return {setting("hatch_speedup_need").integer("value"), static_cast<std::int64_t>(price)};
}

// A speed-up that does not finish the egg leaves the ring standing, as refreshEgg shows the new
// time on the next frame. A birth, or a plain hatch without haste, needs a new ring.
void hatch(int pos, Haste haste) {
    InfoPetHatch::born(pos, haste, [haste](const auto& reply) {
        InfoBuilding::playOpenSfx(InfoBuilding::TAG::PET);
        if (reply.is_born == 1 || haste == Haste::None) renewRing();
    });
}

void refreshEgg(const Ring& ring, int pos, int& shownItem) {
    const double progress = InfoPetHatch::getHatchTime(pos);
    const double left = InfoPetHatch::getSecondsLeft(pos);
    UILayout& egg = ring->face(1);
    egg.createLabelOnFlag("flag_timeleft", Time::format(left), {.noLocal = true});
    egg.setBarProgressByTag("progress", progress);
    egg.setBarColorByTag("progress", progress >= 1 ? COLOR::READY : COLOR::PROGRESS);
    // This is reached on every frame once the time is up, but dismissButton acts only on a button
    // still enabled, so the later calls do nothing.
    if (left <= 0) return ring->dismissButton(2);

    const ItemCount offer = speedUpOffer(left);
    // The icon is drawn again only when the offered item changes, as from speed-up items to the
    // paid price once they run out. The exchange records the new item and compares the old one in
    // one step; the count below is drawn each time.
    if (std::exchange(shownItem, offer.base_id) != offer.base_id) showItem(ring->face(2), offer.base_id);
    showCount(ring->face(2), offer);
}

}

Ring NAV_hatch_create(Owner npc, int pos) {
    const Ring ring = openRing(npc, "nav_hatch_create");
    ring->setAction(1, [npc, pos] {
        facePlayerTo(*npc);
        buySpot(pos);
    });
    UILayout& face = ring->face(1);
    // For the free first spot the name and price labels go and the "first" part stays; for the
    // others it is the reverse.
    if (InfoPetHatch::getHatchNum() == 0) {
        face.removeLabelOnFlag("flag_name");
        face.removeLabelOnFlag("flag_num");
        return ring;
    }
    const ItemCount price = priceOfNextSpot();
    showItem(face, price.base_id);
    showCount(face, price);
    face.hide("first");
    return ring;
}

Ring NAV_hatch_put(Owner npc, int pos) {
    return openRing(npc, "nav_hatch_put", {[npc, pos] { FRAME_pet_hatch::open(npc, pos); }});
}

Ring NAV_hatch_get(Owner npc, int pos) {
    const Ring ring = openRing(npc, "nav_hatch_get", {[pos] { hatch(pos, Haste::None); }});
    // The items are counted at the tap, in the same order of preference as speedUpOffer shows
    // them: items first, payment only without any.
    ring->setAction(2, [pos] { hatch(pos, speedUpItems().num > 0 ? Haste::WithItem : Haste::Paid); });
    ring->setButtonVisible(2, InfoPetHatch::getSecondsLeft(pos) > 0);
    ring->face(1).createBarByTag("progress", COLOR::PROGRESS, true);
    // The last shown item lives outside the closure, so the copy handed to the frame loop shares
    // it with the call made at once below, and does not draw the same icon again.
    const auto refresh = [ring, pos, shownItem = make<int>(0)] { refreshEgg(ring, pos, *shownItem); };
    refresh();
    ring->addEnterFrame("fresh", refresh);
    return ring;
}

}
