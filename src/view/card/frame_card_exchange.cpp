/*
 * Lets the player put two cards into slots, shows what each would become, and sends the exchange.
 * A card dragged from the list passes through onPick, slotUnder and dropInto into cards_, and
 * refresh then redraws the list, both slots and the price from that array. The arrays are indexed
 * by slot number, starting at 1, so element 0 stays unused. Each slot owns two panels on the same
 * spot, a single and a pair, and refreshSlot shows the pair only when both slots are filled.
 */
#include "view/card/frame_card_exchange.h"

#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "view/bag/list_bag.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "world/unit/npc.h"

#include <fmt/format.h>

namespace {

constexpr double kColumnWidth = 100;
constexpr int kBaseColumns = 2;
constexpr double kEmptyOpacity = 150;
constexpr int kHighlightDepth = 2000;
constexpr double kHolderSpace = 5;

int exchangeItem() {
    return CsvParser::getConfig("card_exchange_item").integer();
}

// Layout names count from 1 like the slots: "selected_" with slot 2 gives "selected_2".
std::string slotTag(const char* prefix, int slot) {
    return fmt::format("{}{}", prefix, slot);
}

}

void FRAME_card_exchange::open(const Ref<Npc>& npc) {
    make<FRAME_card_exchange>()->openBeside(npc);
}

proto::cardInfo FRAME_card_exchange::afterExchange(const proto::cardInfo& card, const proto::cardInfo& other) {
    // Starting from a copy keeps the id, the kind and every field not listed below. The two sides
    // of an exchange come from two calls with the arguments swapped.
    proto::cardInfo after = card;
    after.level = other.level;
    after.level_limit = other.level_limit;
    after.star = other.star;
    after.exp = other.exp;
    return after;
}

ItemCount FRAME_card_exchange::priceOf(const CardRef& first, const CardRef& second) {
    // The item is still named with an amount of 0, so the cost list has an entry to show before
    // both slots are filled.
    if (!first || !second) return {exchangeItem(), 0};
    // Ties go to the second slot.
    const proto::cardInfo& higherLevel = first->level > second->level ? *first : *second;
    // Level and star are judged apart, so the two parts of the price can come from different
    // cards. With level 30 and star 1 against level 10 and star 4, the level part is read for the
    // first card and the star part for the second.
    const proto::cardInfo& higherStar = first->star > second->star ? *first : *second;
    return {exchangeItem(), InfoCard::getBase(higherLevel).integer64("level_exchange_num") +
                                InfoCard::getBaseStar(higherStar).integer64("star_exchange_num")};
}

void FRAME_card_exchange::initUI() {
    for (const char* mask : {"mask1", "mask2"}) {
        blockTouches(mask)->setOpacity(0);
    }
    blockTouches("bg1");
    blockTouches("bg2");
    // The layout and the list must grow by the same count. With 2 extra columns the parts widen by
    // 200 and the list gets 4 columns.
    const int extra = extraColumns(kColumnWidth);
    widenForColumns(extra);

    list_ = createListOnFlag<LIST_bag>("flag_list", kBaseColumns + extra);
    list_->setTapGroup();
    list_->setHolders({component("holder")}, false, kHolderSpace);
    list_->setPickable(true, {.oneDirection = true});
    // Every phase of a drag arrives here; onPick tells the release from the rest.
    list_->addPick([this](const auto& pick) { onPick(pick.data, pick.point, pick.state); });
    list_->addTap([](const auto& tap) { FRAME_card::open(tap.data.template record<proto::cardInfo>()); });

    makePanels();
    cost_ = createListOnFlag<CostListH>("flag_cost");
    button("bt_confirm", [this] { confirm(); });
    // The highlights double as the drop areas that slotUnder tests. They start hidden, and onPick
    // shows one while the finger is over it.
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto highlight = component(slotTag("selected_", slot));
        highlight->setDepth(kHighlightDepth);
        highlight->setVisible(false);
    }
}

void FRAME_card_exchange::widenForColumns(int extra) {
    if (extra <= 0) return;
    const double amount = kColumnWidth * extra;
    // The backgrounds and the list flag grow to the left, while the holder keeps its size and only
    // moves by the same amount.
    widenLeft({"mask2", "bg2", "right_bg", "flag_list"}, amount);
    moveLeft({"holder", "holder_bg"}, amount);
}

void FRAME_card_exchange::makePanels() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string place = slotTag("flag_ui_", slot);
        // Both panels stand on the same flag, so refreshSlot must never leave the two visible
        // together.
        singles_[slot] = createUIOnFlag(place, "com_card_exchange_1");
        expose(slotTag("single_", slot), singles_[slot]);
        singles_[slot]->show("label_card_1", slot == 1);
        singles_[slot]->show("label_card_2", slot == 2);
        pairs_[slot] = createUIOnFlag(place, "com_card_exchange_2");
        expose(slotTag("pair_", slot), pairs_[slot]);

        // Builds the tap handler for a slot widget. The widget's entry is read at the moment of
        // the tap, so the handler stays right after any number of refreshes, and an empty widget
        // opens nothing.
        const auto previewOf = [this, slot](int shown) {
            return [this, slot, shown] {
                const auto& slots = shown == 1 ? singles_ : pairs_;
                const std::string flag = shown == 1 ? "flag_slot" : "flag_slot_2";
                const auto record = slots[slot]->widgetOnFlag<DropSlot>(flag, "slot_01")->entry();
                // The pair's second slot holds the card as the exchange would leave it.
                if (const auto card = record.record<proto::cardInfo>()) FRAME_card::openPreview({card, shown == 2});
            };
        };
        singles_[slot]->widgetOnFlag<DropSlot>("flag_slot", "slot_01")->addTap(previewOf(1));
        // This widget shows the real card, so the preview takes it straight from cards_.
        pairs_[slot]->widgetOnFlag<DropSlot>("flag_slot_1", "slot_01")->addTap([this, slot] {
            if (cards_[slot]) FRAME_card::openPreview(cards_[slot]);
        });
        pairs_[slot]->widgetOnFlag<DropSlot>("flag_slot_2", "slot_01")->addTap(previewOf(2));
        // Either panel may be the visible one, so both get the button. Removing a card from a pair
        // brings back the single panels and a price of 0, and refresh returns the card to the
        // list.
        for (const auto& panel : {singles_[slot], pairs_[slot]}) {
            panel->button("bt_remove", [this, slot] {
                cards_[slot] = nullptr;
                refresh();
            });
        }
    }
}

void FRAME_card_exchange::subscribe() {
    ManagerInfo::onDataChange(this, InfoCard::kTopic, [this] { refresh(); });
}

double FRAME_card_exchange::focusX() const {
    const auto left = component("bg1");
    const auto right = component("bg2");
    // The middle of the gap between the right edge of bg1 and the left edge of bg2. With bg1 at
    // 100 and 300 wide, and bg2 at 500, the result is 450.
    return (left->x + left->width + right->x) / 2;
}

// ---- Showing

void FRAME_card_exchange::refresh() {
    // A card that changed while it stood in a slot shows its new values; one that is gone leaves its slot.
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (cards_[slot]) cards_[slot] = InfoCard::getCardInfo(cards_[slot]->id);
    }
    // Cards standing in a slot are left out by id, which keeps one card from being dragged into
    // both slots. This has to follow the lookup above, so that a card that just lost its slot is
    // no longer filtered. Entries without a card record stay in.
    list_->setItems(InfoCard::getAllList([this](const rewardInfo& entry) {
                        const auto card = entry.record<proto::cardInfo>();
                        return !card ||
                               ((!cards_[1] || cards_[1]->id != card->id) && (!cards_[2] || cards_[2]->id != card->id));
                    }),
                    true);
    const bool isPair = cards_[1] && cards_[2];
    for (int slot = 1; slot <= kSlots; ++slot) refreshSlot(slot, isPair);
    cost_->setItems({priceOf(cards_[1], cards_[2])});
}

void FRAME_card_exchange::refreshSlot(int slot, bool isPair) {
    singles_[slot]->setVisible(!isPair);
    pairs_[slot]->setVisible(isPair);
    const CardRef& card = cards_[slot];
    // Name and button are set on the hidden panel too, so it is already right when the pair forms
    // or breaks up. An empty slot drops its old name label.
    for (const auto& panel : {singles_[slot], pairs_[slot]}) {
        panel->show("bt_remove", static_cast<bool>(card));
        if (!card) {
            panel->removeLabelOnFlag("flag_name");
            continue;
        }
        const engine::Color color = InfoHero::getQualityColor(InfoCard::getQuality(*card));
        panel->createLabelOnFlag("flag_name", InfoCard::getNameDisplay(*card), {.color = color, .noLocal = true});
    }
    const auto single = singles_[slot]->widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    if (isPair) {
        // Neither card can be null here: isPair was worked out from both slots after refresh
        // looked them up again.
        const CardRef& other = cards_[slot == 1 ? 2 : 1];
        pairs_[slot]->widgetOnFlag<DropSlot>("flag_slot_1", "slot_01")->setDrop({DropType::CARD, card});
        // The preview is a new record, so the card held in cards_ keeps its real values.
        pairs_[slot]
            ->widgetOnFlag<DropSlot>("flag_slot_2", "slot_01")
            ->setDrop({DropType::CARD, make<proto::cardInfo>(afterExchange(*card, *other))});
        return;
    }
    if (card) {
        single->setDrop({DropType::CARD, card});
        // The opacity has to be set back, as the same widget was dimmed while the slot was empty.
        single->setOpacity(255);
    } else {
        single->clearDrop();
        single->setOpacity(kEmptyOpacity);
    }
}

// ---- Dragging a card into a slot

std::optional<int> FRAME_card_exchange::slotUnder(engine::Vec2 finger) const {
    // The first slot hit wins; no value means that the finger is over neither.
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (hitTestByComponent(slotTag("selected_", slot), finger, true)) return slot;
    }
    return std::nullopt;
}

void FRAME_card_exchange::onPick(const rewardInfo& entry, engine::Vec2 finger, engine::TouchPhase state) {
    const std::optional<int> under = slotUnder(finger);
    if (state != engine::TouchPhase::Ended) {
        // An empty optional equals no slot number, so leaving both areas turns both highlights
        // off.
        for (int slot = 1; slot <= kSlots; ++slot) show(slotTag("selected_", slot), under == slot);
        return;
    }
    // The drag is wound up before the drop is judged, because dropInto may leave early with an
    // alert.
    list_->stopPickAnimation();
    for (int slot = 1; slot <= kSlots; ++slot) hide(slotTag("selected_", slot));
    const auto card = entry.record<proto::cardInfo>();
    // A release outside the slots, or of an entry without a card, changes nothing.
    if (under && card) dropInto(*under, card);
}

void FRAME_card_exchange::dropInto(int slot, const CardRef& card) {
    const CardRef& other = cards_[slot == 1 ? 2 : 1];
    // The new card is compared with the one in the opposite slot, not with the one it replaces.
    // While the opposite slot is empty, any quality is accepted.
    if (other && InfoCard::getQuality(*other) != InfoCard::getQuality(*card)) {
        return Alert::open(getSrcText("只能置换同品质怪物卡片"));
    }
    // A card already in this slot is simply overwritten, and refresh puts it back into the list.
    cards_[slot] = card;
    refresh();
}

// ---- The exchange

void FRAME_card_exchange::confirm() {
    if (!cards_[1] || !cards_[2]) return Alert::open(getSrcText("请先选择两张怪物卡片"));
    // The ids are copied before the question opens, since a data change meanwhile can replace or
    // empty the entries of cards_.
    const CardId first = cards_[1]->id;
    const CardId second = cards_[2]->id;
    POP_notice::open(getSrcText("是否确认卡片的置换操作？"),
                     {.confirmFunc = safeFunc([this, first, second] {
                          InfoCard::exchange(first, second, safeFunc([this] {
                                                 Alert::open(getSrcText("置换成功"));
                                                 // The slots are emptied before the redraw; otherwise
                                                 // refresh would look both cards up again and offer
                                                 // the same pair once more.
                                                 cards_ = {};
                                                 refresh();
                                             }));
                      })});
}
