#pragma once

#include "net/reply.h"
#include "proto/union.h"
#include "runtime/row.h"
#include "ui/route_map.h"
#include "ui/ui_base.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

class ScrollMap;
class Unit;

/// A stage or a boss of the guild boss month, as the route map stands it on its tag.
struct PveSpotData {
    enum TYPE { NORMAL = 1, BOSS = 2 };

    TYPE type = NORMAL;
    /// Its row of "gwar_stage" or "gwar_boss".
    Row csv;
    std::variant<proto::unionPveStage, proto::unionPveBoss> info;
    /// Its place in its list of the month's data, from 1: for a boss, its number.
    int index = 0;

    const proto::unionPveStage& stage() const { return std::get<proto::unionPveStage>(info); }
    const proto::unionPveBoss& boss() const { return std::get<proto::unionPveBoss>(info); }
};

/// The model of a stage's or a boss's row, dressed in the row's avatar layers.
Ref<Unit> makePveModel(const Row& row);

/// A spot's model on the route map and its label: for a stage its tier, level and whether it is cleared; for a boss
/// whether its window is open and the challenges left.
class COM_pve_spot final : public UILayout {
public:
    COM_pve_spot(PveSpotData spot, engine::Vec2 tagPoint, engine::Size mapSize);

    /// Whether a file point lies on the standing model.
    bool hits(engine::Vec2 filePoint) const;

private:
    void setUp() override;
    void showStageLabel();
    void showBossLabel();
    /// Lowers or raises the label to just over the model's head.
    void standOverModel(UILayout& label) const;

    PveSpotData spot_;
    engine::Vec2 tagPoint_;
    engine::Size mapSize_;
    engine::Size modelSize_;
};

/// The screen of the guild boss month, laid over the running map: the route map with its stages and bosses, and the
/// bar of the guild's support, the member's reward chests and the tries left.
class FRAME_union_pve final : public UI_base {
public:
    /// Queries the month first. A step out of the month calls `onFailure` with an empty error, a failed query with its
    /// own.
    static void open(OnSuccess onSuccess = {}, OnError onFailure = {});
    static void close();
    /// The open screen, or none.
    static Ref<FRAME_union_pve> ui();

    FRAME_union_pve();

    ScrollMap& map() const { return *map_; }
    /// As a tap on the tag would: glides there and opens the spot's pop-up.
    void onSpotTap(const RouteMap::Icon& icon);
    /// Claims every chest that is reached and not claimed, one after another.
    void claimRewards();

protected:
    void onExit() override;

private:
    void initUI() override;
    void subscribe() override;

    void initNav();
    void placeBard();
    void initMap();
    void initSpots();
    void refreshNav();
    void showGuild();
    void showChests();
    void showTimes();
    void openSpot(const std::string& tag, engine::Vec2 popOffset);
    void onOpen();
    void onClose();
    void exit();

    Ref<UILayout> nav_;
    Ref<ScrollMap> map_;
    std::map<std::string, PveSpotData> spotMap_;
    Ref<engine::Node> chests_;
    /// The glide under way; a newer one, or a touch, makes the older one's pop-up stay shut.
    int glide_ = 0;
    bool exiting_ = false;
};
