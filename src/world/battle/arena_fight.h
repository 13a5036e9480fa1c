#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "model/arena/arena_copy.h"
#include "model/pet/pet_ref.h"
#include "world/map/map_point.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HeroCopy;
class Map;
class Random;
class Tile;
namespace proto {
struct arenaTeam;
}

/// One input of the player's side, at the battle frame when it happened (0 before the first).
struct ArenaInput {
    int frame = 0;
    /// The hero's place in the attacking team, from 1, which is also its combat index.
    int hero = 0;
    std::optional<int> isAuto;
    std::optional<int> switchTo;
    std::optional<MapPoint> atPoint;
    std::optional<int> atUnit;
    bool retreat = false;

    bool operator==(const ArenaInput&) const = default;
};

/// The inputs of a fight in the order in which they happened: what a report carries and a replay plays again.
namespace ArenaInputs {

/// What does not parse is an empty record; an entry that does not read as an input is left out.
std::vector<ArenaInput> decode(std::string_view text);
std::string encode(const std::vector<ArenaInput>& inputs);

}

/// A fight between two stored teams on the arena map that is current, played from the server's seed: the teams
/// built in a fixed order of draws, the player's inputs recorded or replayed by battle frame, and the periodic
/// arena buff, both inside the battle step, so that a replay ends on the same frame with the same winner at any
/// speed.
class ArenaFight {
public:
    using OnOver = Callback<void(bool isWin)>;

    /// The two teams, the player's first; `skillRecord` is what a replay plays again.
    ArenaFight(bool isReplay, int seed, int attrLevel, std::vector<proto::arenaTeam> teams, std::string skillRecord);
    ~ArenaFight();

    /// Sets the attribute levels and starts the combat numbering; then the map may be loaded.
    void begin();
    /// Builds both teams on the map: the player's copies are the first combat units.
    void initTeams(Map& map);
    /// The copies of a camp in team order.
    const std::vector<Ref<HeroCopy>>& team(int camp) const;
    /// The pet that fights for that camp, with its fight id; absent without one.
    PetRef fightingPet(int camp) const;
    bool isReplay() const { return isReplay_; }

    /// In a live fight: records the starting state of each copy at frame 0, then records what follows.
    void recordStart();
    /// Prepares the battle on the map around the centre and starts it; `onOver` runs once, when it ends.
    void start(OnOver onOver);
    /// The player gives up: the retreat is recorded, and the fight ends as a loss.
    void retreat();
    bool isOver() const { return isOver_; }
    /// The record of a live fight as its report sends it.
    std::string recordText() const;
    const std::vector<ArenaInput>& inputs() const { return record_; }

private:
    struct Side {
        std::vector<Ref<HeroCopy>> heroes;
        ArenaCopy copy;
        PetRef pet;
        Ref<Tile> handlerTile;
    };

    void buildSide(Map& map, int camp, Random& random);
    void listen(const Ref<HeroCopy>& hero, int position);
    void append(ArenaInput input);
    void applyDue(int frame);
    void apply(const ArenaInput& input);
    void addDueBuff(int frame);
    void finish(bool isWin);

    bool isReplay_;
    int seed_;
    int attrLevel_;
    std::vector<proto::arenaTeam> teams_;
    std::string skillRecord_;
    std::vector<Side> sides_;
    std::vector<ArenaInput> record_;
    std::vector<ArenaInput> replay_;
    std::size_t replayAt_ = 0;
    bool recordLocked_ = true;
    bool isOver_ = false;
    OnOver onOver_;
    Ref<Tile> centerTile_;
};
