#pragma once

#include "runtime/event_name.h"

#include <cstdint>
#include <map>
#include <string>

/// What the player's side has dealt and healed in the last battle: for its report, and for the developer's meter.
namespace DmgCount {

/// The damage count was switched on or off.
inline constexpr EventName kSwitched{"tongji_on_off"};

struct Record {
    double a = 0; ///< by normal attacks
    double s = 0; ///< by skills
    double h = 0; ///< healed
};

struct Sums {
    double total = 0; ///< without healing
    double modao = 0;
    std::map<std::int64_t, Record> heroes;
    std::map<std::int64_t, Record> pets;
};

void reset();
// A report for the id 0 is ignored.
void addHeroDmg(std::int64_t heroID, double dmg, bool isSkill);
void addHeroHeal(std::int64_t heroID, double healValue);
void addPetDmg(std::int64_t petID, double dmg, bool isSkill);
void addModaoDmg(double dmg);

/// With its healing, as the server expects.
double getHeroDmg(std::int64_t heroID);
const Sums& getSums();

/// Hand the sums to the battle HUD, and to the map HUD.
void refreshUI();
void refreshAdvUI();
/// "999", "1.5k", "2.3m".
std::string transNumber(double num);

}
