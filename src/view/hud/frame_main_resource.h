#pragma once

#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

#include <map>
#include <set>

class Resource;

/// The row of counters at the top, into which picked-up items fly. An item that has no counter gets one for as long as
/// its pieces are in the air.
class FRAME_main_resource final : public UI_base {
public:
    /// That of the map HUD, which sets it.
    static inline Weak<FRAME_main_resource> current;

    /// The columns are made for `count` items, which may be more than are shown.
    FRAME_main_resource(int count, std::vector<int> items, std::string uiName = "frame_main_resource");
    ~FRAME_main_resource() override;

    /// A locked counter ignores pushes, so that it does not run ahead of what is still flying.
    void lockResource(int itemID);
    void unlockResource(int itemID);
    /// Until `unlockAll`, or until the map HUD's bar leaves the scene.
    static void lockAll();
    void unlockAll();

    Ref<Resource> prepareTempResource(int itemID);

    struct Landing {
        Ref<Resource> counter;
        /// On the screen.
        engine::Vec2 iconPosition;
        double iconScale = 1;
    };

    /// Every call is followed by one of `flyOver`.
    Landing readyFly(int itemID);
    void flyOver(int itemID);

    /// Where on the screen the shown counters stand.
    std::vector<engine::Rect> shownBoxes() const;

private:
    struct Counter {
        Landing landing;
        int place = 0;
        bool isTemporary = false;
        int flights = 0;
        TimeoutId removal;
    };

    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onExit() override;

    void layOut();
    engine::Vec2 positionOf(int place) const;
    Counter& addCounter(int itemID, int place, std::optional<double> loopFraction);
    void removeTemporary(int itemID);
    double hiddenY() const;

    const int count_;
    const std::vector<int> items_;
    std::map<int, Counter> counters_;
    std::set<int> takenPlaces_;
    std::set<int> lockedItems_;
    engine::Rect area_;
    double placeWidth_ = 200;
    int columns_ = 1;
};
