#pragma once

#include "proto/records/farm.h"
#include "view/shop/goods_view.h"

#include <map>
#include <vector>

class FarmKitchen;
class LIST_farm_mini;
class LIST_farm_seed;
class LIST_farm_shop;
class Npc;

/// The farm's kitchen: the player puts dishes on a menu, which holds back their ingredients, and one confirmation
/// cooks the whole menu while the cook plays a scene on the map.
class FRAME_farm_shop final : public ShopPanel {
public:
    static void open(FarmKitchen& kitchen, const Ref<Npc>& npc);

    FRAME_farm_shop(FarmKitchen& kitchen, Ref<Npc> npc);

    /// What the menu holds back.
    struct Reserved {
        std::map<int, int> portions;
        std::map<int, std::int64_t> items;
    };
    const Reserved& reserved() const { return reserved_; }
    /// Any number when 0: the dish's `times`, with the season card's perk for a special dish.
    static int stockLimit(const Row& dish);

    /// Adds one portion, or says why it cannot.
    void addPortion(const proto::shopItem& entry);
    void removePortion(int shopID);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double expiry() const override;
    Framing framing() const override { return {.zoom = 1.4, .aim = 48}; }

    void refreshMenu();
    void clearMenu();
    void confirm();
    void countDown();
    void cook(const std::vector<proto::farmOrder>& menu, const std::vector<proto::serverReward>& rewards);
    void comeBack();
    void say(const std::string& text, double frames);

    FarmKitchen& kitchen_;
    Weak<Npc> npc_;
    std::vector<proto::farmOrder> menu_;
    Reserved reserved_;
    Ref<LIST_farm_shop> list_;
    Ref<UILayout> mini_;
    Ref<LIST_farm_mini> menuList_;
    Ref<LIST_farm_seed> seedList_;
    std::optional<double> shownLeft_;
};
