#pragma once

#include "view/common/side_panel.h"
#include "world/map/map_point.h"

class Map;
class Unit;

/// A side screen with a show on the map: the screen fades away, the party is held and hidden, a figure plays on a
/// stage while the view glides there, and all comes back. The layout's "big_mask" holds back all taps meanwhile.
class StageScreen : public SidePanel {
public:
    StageScreen(std::string layout, Ref<ClipOnMap> npc);
    ~StageScreen() override;

protected:
    /// Fades the screen away and puts `figure` at `spot` of `map`, turned to `angle` when it has one.
    void takeStage(const Ref<Map>& map, const Ref<Unit>& figure, MapPoint spot, std::optional<double> angle = {});
    /// Runs the action `seconds` later, unless the show has been cut short by then.
    void after(double seconds, Callback<void()> action);
    /// Glides back to the character, and then gives the screen back.
    void leaveStage();
    bool isOnStage() const { return static_cast<bool>(figure_); }

    double focusX() const override;
    void onClose() override;

    Ref<ClipOnMap> npc_;

private:
    void fadeScreen(double opacity, double maskOpacity);
    void releaseMap();
    void endShow();

    /// Absent except during a show.
    Ref<Unit> figure_;
};
