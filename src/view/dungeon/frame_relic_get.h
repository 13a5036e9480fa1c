#pragma once

#include "proto/dungeon.h"
#include "view/common/side_panel.h"

class LIST_bag;
class LIST_relic_get;
class LootBag;
class Npc;

/// The loot of a chest beside the bag. The player arranges the bag, and what is not in it at the confirm is left
/// behind. Closing it otherwise sends nothing.
class FRAME_relic_get final : public SidePanel {
public:
    enum class TYPE { RELIC = 1, GATHER = 2, CHANCE = 3 };

    struct Source {
        TYPE type = TYPE::RELIC;
        Ref<Npc> npc;
        int eventIndex = 0;
        int relicIndex = 0;
        std::optional<int> eventsetIndex;
    };

    /// `onComplete` runs when the server has accepted the bag, and `onClose` however the screen closes.
    static void open(Source source, const proto::eventLoot& loot, Callback<void()> onComplete = {},
                     Callback<void()> onClose = {});
    /// The contents of a chance event's chest.
    static proto::eventLoot lootOf(const proto::chanceResult& reply);

    FRAME_relic_get(Source source, const proto::eventLoot& loot, Callback<void()> onComplete, Callback<void()> onClose);

private:
    void initUI() override;
    void refresh() override;
    double focusX() const override;
    std::vector<engine::Rect> notesOverTheMap() const override;
    void onClose() override { onClose_(); }

    int widen();
    void initBagList();
    void initReadyList(int columns);
    std::optional<int> highlightSlotAt(engine::Vec2 point, bool isReleased);
    void showReadyDetail(int position);
    void showBagDetail(int slot);
    void getAll();
    void confirm();
    void openRelic();
    void onTaken();

    const Source source_;
    const Callback<void()> onComplete_;
    const Callback<void()> onClose_;
    const Ref<LootBag> bag_;
    bool isSending_ = false;
    Ref<LIST_bag> bagList_;
    Ref<LIST_relic_get> readyList_;
};
