#pragma once

#include "engine/input.h"
#include "rules/map_event.h"
#include "ui/ui_base.h"
#include "world/map/map_point.h"

#include <map>
#include <memory>
#include <vector>

class Animation;
class FRAME_td_battle;
class MapDrag;
class Monster;

/// The mark of one deploy spot on the map's floor: a free spot ("block"), one that holds a hero ("disable"), or the
/// free spot under a hero that is being placed ("select"). One picture shows at a time.
struct TdDeployMark {
    MapEventRef eventData;
    Ref<engine::Node> container;
    Ref<engine::Node> blockNode;
    Ref<engine::Node> disableNode;
    Ref<engine::Node> selectNode;
};

/// By the index of the spot's "td-deploy" event. The stage screen owns it; the battle screen reads the same table.
using TdDeployMap = std::map<int, TdDeployMark>;

/// A train of dashes that runs along the monsters' road, from an entrance to a target. Distances are map points, and
/// speeds map points in a sixtieth of a second.
struct TdSign {
    MapEventList path;
    /// The centres of the events of `path`.
    std::vector<MapPoint> points;
    /// The straight lengths between consecutive centres.
    std::vector<double> sections;
    double distance = 0;
    double speed = 0;
    double finalSpeed = 50;
    std::vector<Ref<Animation>> lines;
};

/// The screen of a defence stage, for the whole stage: it places the blockers and the fixed monsters, shows the ready
/// bar until the heroes are chosen, then holds the battle screen above itself. Throughout it drags the map, keeps the
/// deploy marks and draws the path signs. Points are on the screen unless they are `MapPoint`s.
class FRAME_td final : public UI_base {
public:
    FRAME_td();
    ~FRAME_td() override;

    void openPrepare();

    // ---- Path signs (frame_td_signs.cpp)

    /// Starts a sign from a "td-enter" event. An entrance from which no target is reached starts none.
    void showSign(const MapEventRef& entry);
    void stopSign(const std::shared_ptr<TdSign>& sign);
    /// One displayed frame of `dt` seconds.
    void showSignLoop(const std::shared_ptr<TdSign>& sign, double dt);
    /// Its speed and distance after a displayed frame of `dt` seconds.
    static void advanceSign(TdSign& sign, double dt);
    /// The polyline between two distances along the path, `from` <= `to`; empty from the path's end on.
    static std::vector<MapPoint> getPathSection(const std::vector<MapPoint>& path, const std::vector<double>& sections,
                                                double from, double to);
    /// The target's centre at or beyond the path's length.
    static MapPoint getPathPosition(const std::vector<MapPoint>& path, double distance);

    // ---- Map touches and deploy marks (frame_td_marks.cpp)

    void initMapConrol();
    void onMapTouch(engine::TouchPhase event, engine::Vec2 point);
    /// Goes on to the battle screen; before there is one it does nothing.
    void onMapTap(engine::Vec2 point);
    void stopMapScroll();
    void initDeployMark();
    /// "disable", "select", or anything else for "block". An index without a mark is ignored.
    void setDeployMark(int index, const std::string& state);
    /// Each mark "disable" if a hero stands on its spot, else "block".
    void refreshDeployMark();
    /// Showing also refreshes the states.
    void setDeployMarkVisible(bool visible);

    Ref<UILayout> readyUI;
    Ref<FRAME_td_battle> battleUI;
    std::vector<Ref<Monster>> blockMonsters;
    std::vector<Ref<Monster>> fixedMonsters;
    std::vector<std::shared_ptr<TdSign>> signStack;
    Ref<MapDrag> drag;
    TdDeployMap deployMap;

private:
    void initUI() override;
    void subscribe() override;
    void onExit() override;

    void placeFixedUnits();
    Ref<Monster> placeFixedUnit(const MapEventRef& event, const std::string& sheet, int level, bool isBlock);
    void initReady();
    void askGiveUp();
    void startBattlePhase();
    void runSigns(double dt);
    void drawSegment(TdSign& sign, MapPoint from, MapPoint to, double opacity);

    int stageID_ = 0;
};
