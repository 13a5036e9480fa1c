#pragma once

#include "runtime/row.h"
#include "ui/route_map.h"
#include "ui/ui_base.h"

#include <map>
#include <string>
#include <vector>

class COM_spot;
class ItemGrowth;
class LIST_wild_spot;
class ScrollMap;

/// The wild map of the chapter, over the camp's map: its stage, fishing and tower spots, the spot list and the growth
/// of the growth items. It shows the state at opening.
class FRAME_wild final : public UI_base {
public:
    enum class Kind { STAGE = 1, FISHING = 2, TOWER = 3 };

    /// A spot that the map shows, under its icon's tag.
    struct Spot {
        Kind kind = Kind::STAGE;
        Row csv;
        /// Of a stage spot with a next star.
        Row star;
        int level = 0;
        int openLevel = 0;
    };

    static void open();
    /// Shows the main map and the HUD again. Every way into a battle map calls it first.
    static void close();
    /// The open screen, or none.
    static Ref<FRAME_wild> ui();

    FRAME_wild();

    ScrollMap& map() const { return *map_; }
    /// As if the player had tapped the spot's icon; taps on tags without a spot do nothing.
    void onSpotTap(const RouteMap::Icon& spot);

protected:
    void onExit() override;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void initMap();
    void initSpots();
    void initGrowth();
    /// The bard's strip stands against the leftmost growth widget, or left of the exit button if the list is there;
    /// only where that covers the growth widgets does it rise onto the bar.
    void placeBard();
    void refreshLiuhai();
    void placeSpot(const std::string& tag, Spot spot);
    /// `from` is where the view's centre was before it glided to the spot: it glides back there when the pop-up closes.
    void openSpot(const std::string& tag, engine::Vec2 popOffset, engine::Vec2 from);
    void exit();

    Ref<ScrollMap> map_;
    Ref<UILayout> main_;
    Ref<UILayout> left_;
    Ref<UILayout> nav_;
    Ref<LIST_wild_spot> list_;
    std::map<std::string, Spot> spots_;
    std::vector<Ref<COM_spot>> markers_;
    std::vector<Ref<ItemGrowth>> growth_;
    double leftX_ = 0;
    bool exiting_ = false;
};
