#pragma once

#include "model/gacha/info_gacha.h"
#include "view/common/side_panel.h"
#include "world/map/map_light_config.h"
#include "world/map/map_point.h"

#include <optional>
#include <vector>

class ClipOnMap;
class DropItem;
class Effect;
class FRAME_gacha_result;
class LIST_gacha;
class LIST_gacha_cost;
class Map;

/// The lucky stall beside its keeper: the draw options with their costs and free draws, the currencies they use and
/// the score meter. A draw is staged on the map as a boat that brings the goods ashore, and then the result opens.
class FRAME_gacha final : public SidePanel {
public:
    /// The list of options must not be empty.
    static void open(const Ref<ClipOnMap>& npc, std::optional<int> festivalID = {});

    FRAME_gacha(const Ref<ClipOnMap>& npc, std::optional<int> festivalID);
    ~FRAME_gacha() override;

    /// Draws the chosen option after the store and currency checks, asking about a shortage. `onConfirm` runs once a
    /// draw has been sent; with `noFree` the month card's free draw is not used.
    void gacha(Callback<void()> onConfirm = {}, bool noFree = false);

    /// The options' rows and the one last tapped.
    const std::vector<Row>& options() const { return options_; }
    /// From a draw sent until its reply.
    bool isRequesting() const { return isRequesting_; }
    /// The show waits for a tap on the map.
    bool isReady() const { return isReady_; }

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override;
    Framing framing() const override { return {.zoom = kZoom}; }

    void buildScore();
    void placeGuide();
    void refreshScore();
    void tapOption(const Row& option, const Ref<UILayout>& cell, engine::Vec2 point);
    void drawFor(InfoGacha::COST_TYPE costType, const Callback<void()>& onConfirm);
    void askToPay(int zuanID, std::int64_t price, const char* question, InfoGacha::COST_TYPE costType,
                  const Callback<void()>& onConfirm);
    void sayShort(int itemID);

    void doGacha(InfoGacha::COST_TYPE costType);
    void onDrawn(const proto::gacha_gacha::Reply& reply);
    void onRefused();
    std::vector<proto::serverReward> makeGoods() const;
    void playBoat();
    void loadBoat(const Ref<Map>& map, MapPoint start, MapPoint stop);
    void drawBoatAt(MapPoint at);
    void boatOver();
    void onBigMaskTap();
    void showResult();
    void onResult(FRAME_gacha_result& result, int choice);
    void recoverUI();
    void clearAnimation();
    void releaseHeroHold();

    static constexpr double kZoom = 1.5;

    Weak<ClipOnMap> npc_;
    std::optional<int> festivalID_;
    std::vector<Row> options_;
    Row chosen_;
    Ref<LIST_gacha> list_;
    Ref<LIST_gacha_cost> costList_;
    Ref<UILayout> score_;
    Ref<UILayout> guide_;

    bool isRequesting_ = false;
    bool isHoldingHeroes_ = false;
    bool isReady_ = false;
    /// The panel has slid away for a show and not yet come back.
    bool isPanelAway_ = false;
    proto::gacha_gacha::Reply reply_;
    std::vector<proto::serverReward> goods_;
    MapPoint npcCenter_;
    double homeX_ = 0;
    double screenOffset_ = 0;
    /// The map's own light, from the first show after the last recovery.
    std::optional<MapLightConfig> savedLight_;
    Ref<Effect> boat_;
    struct Shown {
        Ref<DropItem> item;
        MapPoint offset;
        MapPoint landing;
    };
    std::vector<Shown> dropItems_;
    int landed_ = 0;
};
