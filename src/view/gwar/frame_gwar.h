#pragma once

#include "engine/color.h"
#include "engine/geometry.h"
#include "runtime/event_name.h"
#include "ui/ui_base.h"
#include "view/gwar/gwar_scene.h"

#include <optional>
#include <string>
#include <vector>

/// A value that the screen moves towards its target a share of the way in each frame; empty until its first target.
struct GwarEased {
    std::optional<double> current;
    double target = 0;

    /// The first target is taken at once.
    void aim(double value);
    /// current += (target - current) / divisor.
    void step(double divisor);
};

/// The heads-up display of a guild battle: the guilds, the zone and round of the war, the force bar, and against a
/// boss its layered health bar, level and score; the speed-up, retry and exit buttons; drags on the map scroll it.
class FRAME_gwar final : public UI_base, public GwarSceneScreen {
public:
    /// A tap on the map; it carries the screen point, an `engine::Vec2`.
    static constexpr EventName kMapTap{"onMapTap"};
    /// The speed-up outlives the screen: the next guild battle of the run starts in the same mode.
    static inline bool testSpeedup = false;

    /// "巅峰赛区" or "{1}赛区", and the round's name.
    static std::string zoneText(int zone_id);
    static std::string roundText(int round);
    /// The boss bar's colours, from the "config" rows "world_boss_hp_color1", 2 ... up to the first missing one.
    static std::vector<engine::Color> readBossColors();
    /// Colour n of 1 or more: the list repeats. Without rows, red over the grey of `Style`.
    static engine::Color bossColor(const std::vector<engine::Color>& colors, int n, bool isBackground);

    FRAME_gwar();

    void onTeamChange(const std::map<int, GwarTeamCount>& teamCount) override;
    void onNewRound() override;
    void onBossChange(const GwarBossData& bossData) override;
    /// The guilds' banners, the boss's card, the round and its bar, the buttons.
    std::vector<engine::Rect> coveredBoxes() const override;
    /// Raises "onMapTap" with the screen point.
    void onMapTap(engine::Vec2 point);
    void stopMapScroll();

    /// What the bars show now, for the tests.
    double forceFill() const { return forceFill_; }
    double bossFill() const { return bossFill_; }
    int shownScore() const { return shownScore_; }

protected:
    void onExit() override;

private:
    void initUI() override;
    void initPvp();
    void initPve();
    void showGuild(int side, const std::shared_ptr<const proto::unionWarUnion>& guild);
    void showBuffs(int side, const std::vector<int>& buffs);
    void showBoss();
    void widen();
    void initDrag();
    void applySpeedup();
    void playMusic();
    void onFrame();
    void exitBattle();

    // The map drag.
    void beginDrag(engine::Vec2 screen);
    void moveDrag(engine::Vec2 screen);
    void endDrag(engine::Vec2 screen);
    void probeSpeed();

    int type_ = 0;
    std::vector<engine::Color> bossColors_;
    GwarEased force_;
    GwarEased bossPosition_;
    GwarEased bossScore_;
    double forceFill_ = 0;
    double bossFill_ = 1;
    int shownScore_ = 0;

    struct Drag {
        engine::Vec2 start;
        engine::Vec2 startScroll;
        engine::Vec2 previous;
        engine::Vec2 current;
        bool dragging = false;
        double speed = 0;
        double angle = 0;
        double scrolled = 0;
    };
    Drag drag_;
};
