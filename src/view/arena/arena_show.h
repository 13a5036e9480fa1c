#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class UILayout;
class Value;

/// What the arena's screens show alike: a division on its flags, the heroes of a stored team, the area, the counts
/// that a week asks for.
namespace ArenaShow {

/// The tabs of a team's screens, counted from 1: its heroes, then its pets.
enum Tab { HEROES = 1, PETS = 2 };

/// The name, crest and stars of a division row, on the three flags.
struct DivisionFlags {
    std::string name = "flag_division";
    std::string icon = "flag_division_icon";
    std::string star = "flag_division_star";
};
void showDivision(UILayout& ui, const Row& division, const DivisionFlags& flags = {});

/// A stored team as an opponent or ranking entry sums it up: up to three heroes, and the team's power. A snapshot that
/// does not parse shows nobody.
struct Snapshot {
    std::vector<HeroRef> heroes;
    std::int64_t score = 0;
};
Snapshot decodeSnapshot(std::string_view json);
Snapshot snapshotOf(const Value& decoded);
/// The heroes on "slot_1" to "slot_3"; a slot without one is cleared and faint.
void showHeroSlots(UILayout& ui, const std::vector<HeroRef>& heroes);

/// A robot's name in the player's language when the pack has one, else the name that came.
std::string sideName(int type, std::int64_t id, const std::string& name);

/// The area's name on "flag_area" and its hint behind "hint"; both are cleared in no area.
void showArea(UILayout& ui, int area);

/// The fights of the week against the least that its reward asks for, the first figure faint while below it.
void showSeasonBattle(UILayout& ui, const std::string& flag);

/// A number of the sheet "config".
double config(std::string_view key);

}
