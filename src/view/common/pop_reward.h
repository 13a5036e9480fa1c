#pragma once

#include "model/drop/reward_info.h"
#include "ui/ui_base.h"

#include <string>
#include <vector>

namespace proto {
struct serverReward;
}

/// What the pop-ups of things just obtained share: a chime, and no closing by a tap until they have opened.
class GainPopUp : public UI_base {
protected:
    using UI_base::UI_base;

    void present(Callback<void()> onClose);
    /// Balanced rows around "flag_center", as the members "slot[1]", "slot[2]" ... Returns what they are higher than
    /// a single row.
    double layOutSlots(const std::vector<rewardInfo>& rewards);
    /// The mask zooms in with the pop-up, so the pop-up itself takes the touches that it does not reach yet.
    bool hitTest(engine::Vec2) const override { return component("mask")->isVisible(); }
};

/// What the player has just obtained: `POP_reward::openMixed(reply.rewards)`. A title is already translated.
class POP_reward final : public GainPopUp {
public:
    static void open(const std::vector<rewardInfo>& rewardList, Callback<void()> onClose = {},
                     const std::string& title = {});
    /// For a reply's rewards. Medals get pop-ups of their own, and `onClose` runs when all have closed: at once, if
    /// there is nothing to show. With `isStackItems` equal items are summed.
    static void openMixed(const std::vector<proto::serverReward>& rewards, Callback<void()> onClose = {},
                          const std::string& title = {}, bool isStackItems = false);

    explicit POP_reward(std::string uiName) : GainPopUp(std::move(uiName), BIG_TYPE::CENTER) {}

private:
    void growBox(double growth);
    void showList(const std::vector<rewardInfo>& rewards);
};

class POP_medal_get final : public GainPopUp {
public:
    static void open(const ItemCount& itemInfo, Callback<void()> onClose = {});

    POP_medal_get() : GainPopUp("pop_medal_get", BIG_TYPE::POP) {}
};

/// A rare item, just picked up on the map.
class POP_precious final : public GainPopUp {
public:
    static Ref<POP_precious> open(int itemID, Callback<void()> onClose = {});

    POP_precious() : GainPopUp("pop_precious", BIG_TYPE::CENTER) {}
};

/// A row of items, to be confirmed.
class POP_show_item final : public UI_base {
public:
    static void open(const std::vector<ItemCount>& rewardList, const std::string& title = {});

    POP_show_item() : UI_base("pop_show_item", BIG_TYPE::CENTER) {}
};
