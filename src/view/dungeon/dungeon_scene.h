#pragma once

#include "base/value.h"
#include "engine/scene.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "runtime/frame_looper.h"
#include "world/map/map_point.h"

class FRAME_dungeon;
class MapHud;

/// The scene of every walkable map. Each entry builds a new one, with its map, party and two HUDs.
class DungeonScene final : public engine::Scene {
public:
    enum class ENTER_TYPE {
        NEW = 1,
        RECOVER,      ///< An unfinished run after a login: the party stands where it was saved.
        RETRY,        ///< The same after a lost battle or a summons.
        DRAMA_BRANCH, ///< The named map, whichever the run is on.
        CORE,         ///< The wave challenge, which starts in battle.
    };
    using OnlineData = std::optional<InfoDungeon::OnlineData>;

    // ---- The last entry. It outlives the scene, so that others can tell where the player is.

    static inline ENTER_TYPE enterType = ENTER_TYPE::NEW;
    /// Empty until a map has been entered.
    static inline std::string currentMap;
    /// May name the entrance by its `tag`, or a tile by `x` and `y`; a home has `isHome`.
    static inline Value enterInfo;
    /// The `index` of its details chooses the party's entrance.
    static inline OnlineData onlineData;
    /// Forgets where the party stood when it last left the camp, where it would come back to.
    static void forgetCampPlace();

    static void enterMap(ENTER_TYPE type, const std::string& mapName, const Value& info = {},
                         const OnlineData& summons = {});
    /// The first map of the run that the model holds.
    static void enterDungeon(ENTER_TYPE type = ENTER_TYPE::NEW, const OnlineData& summons = {});

    /// Absent while a scene of another kind runs.
    static Ref<DungeonScene> running();

    /// The party talks among itself in the camp, until it walks or this is called (camp_chatter.cpp).
    static void stopChat();

    /// Creates the party. `fixedEnter` ("x,y") chooses among the entrances.
    void initUnits(bool noEnterAction = false, const std::string& fixedEnter = {});
    /// Shows the HUD for walking.
    void enterAdventure();
    /// Lets a player whose party is down watch the others.
    void openOpMode();

    // ---- Weather and light (dungeon_scene_weather.cpp)

    void refreshWeather();
    void clearWeather();
    /// Tints a mutated floor, as strongly as the atmosphere setting says.
    void recoverLight();
    static bool inWeatherCamp();

    Ref<FRAME_dungeon> adventureUI;
    Ref<MapHud> battleUI;
    bool isBattle = false;

private:
    void onEnter() override;
    void onExit() override;

    void init();
    void initMap();
    /// The banner with the map's name, held while a story plays.
    void openMapName();
    void initHuds();
    void initOnline();
    void onBattleStateChange(bool inBattle);
    void enterBattle();
    template <class Hud>
    void addHud(Ref<Hud>& hud);
    template <class Hud>
    void swapHud(Ref<Hud>& hud);
    void addBard();
    static void startChat();

    void initWeather();
    void openWeather(std::optional<int> fixedWeather);
    void setWeather(int weather, engine::Color baseColor = engine::kWhite);
    void startLightning(const Cell& interval);

    bool initIsCamp_ = false;
    /// Where the fallen party stood; only known during the set-up.
    std::optional<MapPoint> observerPosition_;
    std::optional<int> weather_;
    LoopId lightningLoop_;
};
