#pragma once

#include "model/hero/hero_ref.h"
#include "world/map/map_light_config.h"
#include "world/map/map_point.h"

#include <optional>
#include <string>
#include <vector>

class ClipOnMap;
class Effect;
class Hero;
class Npc;
class UI_base;

/// Where the heroes stand at a camp map's pier, how they face it, and how the boat lies.
struct TravelPier {
    std::vector<MapPoint> starts;
    std::vector<MapPoint> stops;
    double heroFacing = 0;
    double boatHeading = 0;
};

/// The departure on the map after a journey has started: the heroes board a boat at the pier and sail away while a
/// character sees them off. The board is locked meanwhile and comes back when the boat is gone.
class TravelDeparture {
public:
    explicit TravelDeparture(UI_base& board);
    ~TravelDeparture();

    void play(int destination, const std::vector<HeroId>& heroes, const Ref<ClipOnMap>& npc);
    /// Removes whatever is on the map, and gives back the touches, the back key and the light.
    void clear();
    bool isPlaying() const { return playing_; }

    /// The pier of the current map, worked out once for each camp map, by its name. Absent without the pier's events.
    static std::optional<TravelPier> pierOfMap();

private:
    void atBlack(int destination, const std::vector<HeroId>& heroes);
    void glide();
    void board();
    void leave();
    void restore();
    void placeHeroesOnBoat(MapPoint boat);
    void removeUnits();

    UI_base& board_;
    TravelPier pier_;
    MapPoint start_;
    MapPoint stop_;
    MapPoint leave_;
    std::vector<Ref<Hero>> heroes_;
    std::vector<MapPoint> seats_;
    Weak<ClipOnMap> npc_;
    Ref<Npc> farewell_;
    std::string farewellText_;
    Ref<Effect> boat_;
    std::optional<MapLightConfig> savedLight_;
    double boardX_ = 0;
    double boardOffset_ = 0;
    bool playing_ = false;
};
