#pragma once

#include "base/callback.h"
#include "engine/geometry.h"
#include "engine/scene.h"
#include "rules/gwar_core.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GwarPlay;
struct GwarBossData;
struct GwarTeamCount;
namespace proto {
struct gwarHeroInfo;
struct unionWarReplay;
struct unionWarUnion;
}

using GwarHeroList = std::vector<std::shared_ptr<const proto::gwarHeroInfo>>;

/// One army of a recorded guild war battle, as the server sends it.
struct GwarSideRecord {
    GwarHeroList heros;
    std::vector<int> support;
    std::shared_ptr<const proto::unionWarUnion> union_info;
};

/// A guild war battle to play: the server's record of it, or a developer's test battle (`isTest`).
struct GwarWarRecord {
    GwarSideRecord battle_side_a;
    GwarSideRecord battle_side_b;
    /// The winning guild's id.
    std::int64_t who_is_win = 0;
    std::int64_t battle_seed = 0;
    std::string battle_hash;
    bool isTest = false;
    /// A test battle's way back to the panel that made it.
    Callback<void()> reopenTest;
};

/// A guild boss fight to play: a challenge, a replay of one, or a practice (`isEmu`).
struct GwarBossRecord {
    int stage_id = 0;
    GwarHeroList heros;
    std::vector<int> buffs;
    std::int64_t battle_seed = 0;
    double score = 0;
    std::string battle_hash;
    bool isReplay = false;
    bool isEmu = false;
    bool isTest = false;
    Callback<void()> reopenTest;
};

/// What the scene plays, kept from one entry to the next: the guild-war screen and the result screen read it.
struct GwarBattleData {
    int type = 0; ///< a `GwarCore::TYPE`
    GwarHeroList team1;
    GwarHeroList team2;
    std::vector<int> buff1;
    std::vector<int> buff2;
    std::shared_ptr<const proto::unionWarUnion> union1;
    std::shared_ptr<const proto::unionWarUnion> union2;
    /// The server's winner of a guild war: 1 for side A, else 2.
    int win = 0;
    std::int64_t seed = 0;
    std::string hash;
    int battle_id = 0;
    double score = 0;
    int zone_id = 0;
    int round = 0;
    bool isReplay = false;
    bool isEmu = false;
    bool isTest = false;
    /// Given by the developer's panel that made a test battle, which the battle screen's exit opens again.
    Callback<void()> reopenTest;
};

/// What the scene tells the guild-war screen: the units left of each camp, each new round, the boss's state.
class GwarSceneScreen {
public:
    virtual ~GwarSceneScreen() = default;
    virtual void onTeamChange(const std::map<int, GwarTeamCount>& teamCount) = 0;
    virtual void onNewRound() = 0;
    virtual void onBossChange([[maybe_unused]] const GwarBossData& bossData) {}
    /// The screen boxes of what it draws over the map, that the view keeps the fighters clear of.
    virtual std::vector<engine::Rect> coveredBoxes() const { return {}; }
};

/// The guild-war screen of a playback, made by the screen's own module; it shows itself.
Ref<GwarSceneScreen> makeGwarScreen();

/// A guild battle played back on a battle map: a round of the guild war, or a fight against a guild boss. The
/// simulation computes it from the record's seed; the playback shows it; the guild-war screen (`ui`) gets its
/// updates through `onTeamChange`, `onNewRound` and, against a boss, `onBossChange`; the result screen ends it.
class GwarScene final : public engine::Scene {
public:
    static constexpr std::string_view kName = "GwarScene";
    static inline GwarBattleData data;
    static inline std::string mapName;

    static void unionWar(const GwarWarRecord& record, int zoneID, int round);
    /// The record of a guild war battle as the server replays it.
    static GwarWarRecord recordOf(const proto::unionWarReplay& replay);
    static void pve(const GwarBossRecord& record);
    /// Plays the stored record from the start.
    static void open();
    /// Absent while a scene of another kind runs.
    static Ref<GwarScene> running();

    GwarScene();
    ~GwarScene() override;

    /// To the guild map or the camp.
    void exit();
    /// The same from anywhere.
    static void exitToMap();

    /// The largest view zoom, of 1 at most, at which every figure drawn now at zoom 1 (screen boxes about the view's
    /// middle) lies whole in the view and clear of the screen's panels; the smallest tried when none is.
    static double fittingZoom(const std::vector<engine::Rect>& figures, const std::vector<engine::Rect>& panels,
                              engine::Size view);

    std::shared_ptr<GwarCore> gcore;
    Ref<GwarPlay> gplay;
    Ref<GwarSceneScreen> ui;

private:
    void onEnter() override;
    void onExit() override;

    void init();
    void initMap();
    void initUnits();
    void fitView();
    std::map<int, TeamArr> getTeamMap() const;
    void onOver(int winCamp);
};
