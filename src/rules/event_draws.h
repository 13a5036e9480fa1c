#pragma once

#include "rules/loot.h"
#include "rules/map_event.h"

/// What the events of a map become in a run. The server repeats every draw, so their number and order are part of the
/// contract. Ties are broken by the order in the file.
namespace EventDraws {

/// All that a map's events depend on besides its file and their own seeds.
struct Setting {
    int runType = 0;
    Row runRow;
    Row questMapRow;
    std::int64_t mapSeed = 0;
    int level = 1;
    /// The anchors of the group "battle1" then take the gentler "battle0".
    bool isFirstVisit = false;
    /// By template id.
    Loot::Raises boosts;
};

struct AbyssProgress {
    int maxLayer = 0;
    int maxLevel = 0;
    bool enteredAtBoss = false;
};

bool isFirstVisit(const Row& abyss, const AbyssProgress& progress);

/// The events of the file with their seeds and links, and with templates on their anchors.
MapEventList makeEvents(const MapFile& file, const Setting& setting, const Callback<int(int index)>& seedOf);

struct TypeCount {
    int id = 0;
    int count = 0;

    bool operator==(const TypeCount&) const = default;
};

/// How many of each row of "abyss_event" go on the anchors of a group; never more than there are anchors.
std::vector<TypeCount> getDungeonTypes(const std::string& group, int anchorCount, const Setting& setting,
                                       Random& random);

struct Template {
    std::string tag;
    std::string info;
};

/// The anchor's own keys override the template's.
Template getAnchorTemplete(const MapEvent& anchor, int templateID, int variant);
Template getAnchorIdTemplete(const MapEvent& event);

/// The one linked event that a hub shows; absent if there is none to draw.
MapEventRef drawOfHub(const MapEvent& hub);

// ---- The row that an event shows: its `id`, or else what its seed draws from its `drop_id`. 0 when there is none.

/// What a mirror skill makes of a draw.
struct Luck {
    std::optional<int> maxQuality = 1;
    double rarity = 0;

    /// The plain luck for an absent row.
    static Luck of(const Row& mirrorSkill);
};

/// The types of the mirror skills that count.
inline constexpr int kGatherMirrorSkill = 3;
int shrineMirrorSkill(const Value& info);

int gatherOf(const Value& info, int seed, int level, const Luck& luck = {}, const Loot::Raises& raises = {});
int shrineOf(const Value& info, int seed, int level, const Luck& luck = {});
int chanceOf(const Value& info, int seed, int level);
int eventsetOf(const Value& info, Random& random, int level);

/// One of the things that an event set offers.
struct SetMember {
    std::string tag;
    Value info;
    std::string buttonName;
    int seed = 0;
};

std::vector<SetMember> eventsetMembers(const MapEvent& event, int level);

/// An info key as a cell, for the ranges and choices that it may hold.
Cell cellOf(const Value& key);

}
