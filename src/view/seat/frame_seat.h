#pragma once

#include "model/drop/reward_info.h"
#include "rules/map_event.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"
#include "world/map/map_point.h"

#include <map>
#include <optional>

class ClipOnMap;
class Unit;

/// Who may sit: the team's heroes, then the party's pet; a second seat's list begins with nobody.
class LIST_seat final : public ListOf<rewardInfo> {
public:
    explicit LIST_seat(const engine::Rect& box);

private:
    void setUp() override;
    void onCellInit(UILayout& ui, const Item& entry, int index) override;
    void onCellSelected(UILayout& ui, const Item& entry, bool selected, bool isInit) override;
};

/// A photo spot: the camera closes in on a seat, bars slide in at the top and the bottom, and one of the player's
/// heroes or the party's pet sits on it, perhaps with a second figure beside it. It sends nothing to the server.
class FRAME_seat final : public UI_base {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_seat(std::string layout, Ref<ClipOnMap> npc);

    /// Where a figure sits, how it faces and how high.
    struct Place {
        MapEventRef event;
        std::optional<MapPoint> offset;
        std::optional<double> angle;
        std::optional<double> height;
    };

private:
    void initUI() override;
    void initLists();
    void initNameLine();
    void onOpen();
    void onClose();

    std::vector<rewardInfo> candidates() const;
    void seat(bool isSub, const rewardInfo& entry, bool withJump);
    void showEmoji(const Row& emoji);
    void showName();
    void toggleHidden();

    Ref<ClipOnMap> npc_;
    Place seat_;
    MapEventRef view_;
    std::optional<Place> sub_;
    std::string unionName_;
    double zoom_ = 1.5;
    MapPoint cameraOffset_;
    engine::Vec2 topAt_;
    engine::Vec2 bottomAt_;
    Ref<Unit> main_;
    Ref<Unit> second_;
    /// The emoji model that each figure shows last.
    std::map<const Unit*, std::string> emojis_;
    int nameIndex_ = 1;
    bool hidden_ = false;
    std::vector<Ref<engine::Node>> fadeList_;
    std::vector<Ref<engine::Node>> hideList_;
};
