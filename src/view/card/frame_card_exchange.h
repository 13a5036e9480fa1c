#pragma once

#include "model/card/info_card.h"
#include "view/common/side_panel.h"

#include <array>

class CostListH;
class DropSlot;
class LIST_bag;
class Npc;

/// Beside the gacha's keeper: two cards of one quality swap their levels, tiers, stars and experience. A card is
/// dragged from the list into a slot; with both filled, each slot shows the card now and as it would be after.
class FRAME_card_exchange final : public SidePanel {
public:
    static constexpr int kSlots = 2;

    static void open(const Ref<Npc>& npc);

    FRAME_card_exchange() : SidePanel("frame_card_exchange") {}

    /// The card with the other's progress on its own kind.
    static proto::cardInfo afterExchange(const proto::cardInfo& card, const proto::cardInfo& other);
    /// The price of the exchange, 0 while a slot is empty.
    static ItemCount priceOf(const CardRef& first, const CardRef& second);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double focusX() const override;

    void widenForColumns(int extra);
    void makePanels();
    void refreshSlot(int slot, bool isPair);
    void onPick(const rewardInfo& entry, engine::Vec2 finger, engine::TouchPhase state);
    std::optional<int> slotUnder(engine::Vec2 finger) const;
    void dropInto(int slot, const CardRef& card);
    void confirm();

    Ref<LIST_bag> list_;
    Ref<CostListH> cost_;
    std::array<Ref<UILayout>, kSlots + 1> singles_;
    std::array<Ref<UILayout>, kSlots + 1> pairs_;
    std::array<CardRef, kSlots + 1> cards_;
};
