#pragma once

#include "model/item/item_count.h"
#include "proto/dungeon.h"
#include "view/chance/chance_pop_up.h"

/// A chance event's offers, as a fan of cards. Each purchase raises the price of the next, in both currencies.
class FRAME_equip_shop final : public ChancePopUp {
public:
    static void open(const Ref<Npc>& npc, int eventIndex, std::vector<proto::equipOffer> shopList, int bestID);

    FRAME_equip_shop(const Ref<Npc>& object, int eventIndex, std::vector<proto::equipOffer> shopList, int bestID);

private:
    void initUI() override;
    void refresh() override;
    void addCard(int position);
    void placeCard(UILayout& card, double radius, double angle) const;
    void showGreeting();

    int countBought() const;
    ItemCount priceOf(int currency) const;
    void askToBuy(int position, int currency);
    void onBought(int position, const proto::chanceResult& reply);
    void showReward(const proto::serverReward& reward);

    const int eventIndex_;
    const int bestID_;
    std::vector<proto::equipOffer> shopList_;
    /// By position, those that are still on offer.
    std::map<int, Ref<UILayout>> cards_;
};
