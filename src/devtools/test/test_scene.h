#pragma once

#include "engine/scene.h"
#include "ui/ui_base.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

class GwarPlay;
class MapDrag;
struct GwarTeamCount;

/// A developer's mass battle: two armies of copies of the team's three heroes fight on the guild-war map.
class TestScene final : public engine::Scene {
public:
    static constexpr std::string_view kName = "TestScene";

    /// The copies of team positions 1, 2 and 3 for each camp; a camp without its list takes 7, 8 and 9.
    struct Data {
        std::optional<std::vector<int>> team1;
        std::optional<std::vector<int>> team2;
    };
    static constexpr std::array<int, 3> TEAM_1{7, 8, 9};
    static constexpr std::array<int, 3> TEAM_2{7, 8, 9};

    static void enter(const Data& data = {});

private:
    void onEnter() override;
    void onExit() override;
    void initMap();
    void initUnits();

    Data data_;
    Ref<GwarPlay> play_;
};

/// A developer's scene that only loads a random map, which the developer drags about.
class TestMapScene final : public engine::Scene {
public:
    static constexpr std::string_view kName = "Test";

private:
    void onEnter() override;
    void onExit() override;
};

/// The test scene's HUD: the balance of the living units, a threefold speed-up, a retry, and the map's drag, whose
/// taps raise `MapDrag::kMapTap`.
class FRAME_test final : public UI_base {
public:
    static inline Weak<FRAME_test> instance;

    explicit FRAME_test(TestScene::Data data);

    /// Per camp, the living units and all of them.
    void onTeamChange(const std::map<int, GwarTeamCount>& counts);
    /// What the bar shows of camp 2's share; absent before the first count.
    std::optional<double> shownFraction() const { return currPercent_; }

private:
    void initUI() override;
    void onExit() override;
    void refreshSpeedup();
    void percentLoop();

    TestScene::Data data_;
    std::optional<double> currPercent_;
    std::optional<double> targetPercent_;
    Ref<MapDrag> drag_;
};
