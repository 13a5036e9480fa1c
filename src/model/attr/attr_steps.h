#pragma once

#include "model/attr/combat_attr.h"

class Random;

/// The steps that several assemblies share. Only for the sources of this folder.
namespace CombatAttr {

/// A row of "attr", parsed once.
struct AttrRule {
    AttrId id;
    TYPE type = TYPE::UNIT;
    double start = 0;
    double min = 0;
    double max = 0;
    std::optional<AttrId> percent;
    std::optional<AttrId> levelSource;
    double levelRatio = 0;
    double baseWeight = 0;
    double multiplierWeight = 0;
};

/// In the sheet's order.
const std::vector<AttrRule>& attrRules();
/// Null for an id that is no row.
const AttrRule* findRule(AttrId attr);

/// The attribute's value after its level addition, which an absent `levelRow` leaves out, and its percent scaling.
double derivedValue(const AttrRule& rule, const AttrSet& set, const Row& levelRow);
void derive(AttrSet& set, const Row& levelRow);
double clampedValue(const AttrRule& rule, double value);
/// Percent attributes keep their fractions.
void floorValues(AttrSet& set);

/// Where a numbered family of (attribute, value) columns ends.
enum class Until { BothEmpty, EitherEmpty, NoAttribute };

struct AttrCell {
    AttrId attr;
    Cell value;
};

std::vector<AttrCell> attrCells(const Row& row, std::string_view attrPrefix, std::string_view valuePrefix,
                                Until end = Until::BothEmpty);
/// `attrCells` for plain numbers, summed by attribute.
AttrSet attrColumns(const Row& row, std::string_view attrPrefix, std::string_view valuePrefix,
                    Until end = Until::BothEmpty);

/// The cell's value at the point of its range that a stored 16-bit seed stands for. No draw is made.
double valueAtSeed(const Cell& cell, double seed);
double drawValue(const Cell& cell, Random& random);
/// Of a list by star, "1,2,3", the entry of that star or else the last.
double valueAtStar(const Cell& list, int star);

/// The default set of a hero's or pet's row, with the main attributes grown from `numbers` by their three seeds.
AttrSet grownBody(const Row& unit, const Row& numbers, const std::array<std::int64_t, 3>& seeds);
/// Scales and raises the main attributes by a row of qualities or personalities.
void drawMainAttrs(AttrSet& set, const Row& row, Random& random);

/// The threshold row that so many pieces of a suit reach, within the suit's maximum.
Row reachedSuitLevel(int suitId, int pieces);
void clearSuitSkills();

/// The hero with nothing but the gear that its record carries: no look-up finds the player's own for it.
proto::heroInfo detached(const proto::heroInfo& hero);

/// A pet's body without the dust season's bonus.
AttrSet plainPetBody(const proto::petInfo& pet);
AttrSet assemblePet(const proto::petInfo& pet, AttrSet body);
AttrSet petShare(const Pets& pets, double bonusPercent, AttrSet (*attrsOf)(const proto::petInfo&));

/// The buff rule, for the entries whose attribute is of that kind; without a kind, for all.
void applyBuff(const std::vector<BuffAttr>& entries, AttrSet& target, const AttrSet& base, std::optional<TYPE> kind,
               double seed);

}
