#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

class FRAME_area_gift;
class LIST_abyss;
class LIST_abyss_area;
class Unit;

/// The abyss map: the areas that are open, their layers and bosses, and the opening of the next area.
class FRAME_abyss final : public UI_base {
public:
    /// Beside the gate of the abyss.
    static void open(const Ref<Unit>& npc);

    explicit FRAME_abyss(Ref<Unit> npc);

private:
    struct BossInfo {
        Row area;
        Row boss;
        Row akasa;
    };

    void initUI() override;
    void subscribe() override;
    void initLists();
    void initBossPanels();
    void initAreas();
    void placeColumn();
    void onOpen();
    void onClose();
    engine::Vec2 mapOffset() const;

    void refreshArea();
    void showLayers(const Row& area);
    void showClosed(const Row& area);
    void refreshGift();
    void openLayer(const Row& abyss, int position);

    // The boss panels (frame_abyss_bosses.cpp)
    void showBoss();
    void showNeo();

    // The opening of an area (frame_abyss_opening.cpp)
    void showOpening(const Row& area);
    void playOpening(int itemID);
    void endOpening();

    const Ref<Unit> npc_;
    bool isWide_ = false;
    /// Of the last area shown that has a boss.
    std::optional<BossInfo> bossInfo_;
    /// The map's, from before the screen opened.
    double lightMin_ = 0;
    double lightRadius_ = 0;
    Ref<LIST_abyss> list_;
    Ref<LIST_abyss_area> areaList_;
    Ref<UILayout> bossUI_;
    Ref<UILayout> neoUI_;
    Ref<UILayout> openUI_;
    Ref<FRAME_area_gift> gift_;
};
