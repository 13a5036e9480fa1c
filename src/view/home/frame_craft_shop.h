#pragma once

#include "view/common/side_panel.h"

#include <optional>

class CraftProvider;
class LIST_craft_cost;
class LIST_craft_shop;
class LIST_craft_shop_tab;
class Npc;
namespace proto {
struct shopItem;
}

/// A crafting station's recipes beside the map: pick one, see what it makes, how long it takes and what it costs, and
/// start a timed craft. At another player's home the station is borrowed, under a plate that names the host.
class FRAME_craft_shop final : public SidePanel {
public:
    /// At the player's own station.
    static void open(CraftProvider& provider, const Ref<Npc>& npc);
    /// At a station of the home that the player visits.
    static void openOther(CraftProvider& provider, const Ref<Npc>& npc);

    FRAME_craft_shop(CraftProvider& provider, Ref<Npc> npc, bool isOther);

private:
    struct Slots {
        int used;
        int limit;
    };

    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void rebuild(const std::vector<Ref<const proto::shopItem>>& entries);
    void showDetail();
    void showSlots();
    Slots slots() const;
    bool canCraft() const;
    void craft();
    void explain() const;
    void showHint() const;
    void selectTabInView();

    CraftProvider& provider_;
    Ref<Npc> npc_;
    bool isOther_;
    Ref<LIST_craft_shop> list_;
    Ref<LIST_craft_shop_tab> tabs_;
    Ref<LIST_craft_cost> costs_;
};
