#pragma once

#include "runtime/row.h"
#include "view/common/side_panel.h"

#include <map>

class FRAME_area_gift;
class LIST_abyss;
class LIST_abyss_area;
class LIST_abyss_prepare;
class Map;
class Unit;

/// The abyss map: the areas that are open, their layers and bosses, and the opening of the next area.
class FRAME_abyss final : public SidePanel {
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
    void initAreas();
    void selectArea(int position);
    void placeColumn();
    void placeLetters();
    double focusX() const override;
    Framing framing() const override { return {.zoom = zoom_}; }
    void frameParty();
    double badgeColumn() const;
    void onFocused() override;
    /// What stays in sight over the map, the figures first.
    struct InSight {
        std::vector<engine::Rect> kept;
        std::vector<engine::Rect> heads;
        std::size_t figures = 0;
    };
    InSight inSight(const Ref<Map>& map, bool withPlate);
    bool placeBadges();
    bool placeBadges(bool keepsGate);
    void placeOffer();
    std::vector<engine::Vec2> offerMoves(const engine::Rect& box, const std::vector<engine::Rect>& kept,
                                         const std::vector<engine::Rect>& heads) const;
    void placeBoost();
    std::optional<std::pair<engine::Rect, engine::Rect>> gateAndParty() const;
    std::optional<engine::Rect> gateDrawn() const;
    std::vector<engine::Rect> notesOverTheMap() const override;
    engine::Vec2 mapOffset() const;

    void refreshArea();
    void showLayers(const Row& area);
    void showClosed(const Row& area);
    /// Raises the foot of the layer list, its well and the panel by `cut` from where the layout put them.
    void endListAbove(double cut);
    void refreshGift();
    void refreshCallRedot();
    void openLayer(const Row& abyss, int position);
    static bool isBossShut(const Row& abyss);

    // The boss panels (frame_abyss_bosses.cpp)
    void initBossPanels();
    void showBoss();
    void showMapBar();
    void showNeo();

    // The opening of an area (frame_abyss_opening.cpp)
    void showOpening(const Row& area);
    void playOpening(int itemID);
    void endOpening();
    void showOpenedArea();

    const Ref<Unit> npc_;
    /// How close the view comes in, and how far right of the middle of the room beside the panel the gate stands, so
    /// that the party beside it is framed too.
    double zoom_ = Framing{}.zoom;
    double partyShift_ = 0;
    /// The room that the cards' badges take at the view's left, beside the gate and the party; none where they stand
    /// over the map among them.
    double column_ = 0;
    /// Where the layout puts the chip of raised chances, in the screen.
    std::optional<engine::Vec2> boostHome_;
    bool isWide_ = false;
    /// The places and pictures that a short list of layers shortens, as the layout and the view's width made them.
    std::map<std::string, engine::Rect> fullSizes_;
    /// Of the last area shown that has a boss.
    std::optional<BossInfo> bossInfo_;
    /// Where the screen stands while the column of areas shows.
    engine::Vec2 home_;
    /// How far the screen moved right to stand in the middle without the column, in its own units.
    double columnShift_ = 0;
    /// Where the layout puts the letters and their mark across, beside the gift.
    double lettersBesideGift_ = 0;
    double redotBesideGift_ = 0;
    Ref<LIST_abyss> list_;
    Ref<LIST_abyss_area> areaList_;
    Ref<UILayout> bossUI_;
    Ref<UILayout> neoUI_;
    Ref<LIST_abyss_prepare> neoRewards_;
    Ref<UILayout> openUI_;
    Ref<FRAME_area_gift> gift_;
};
