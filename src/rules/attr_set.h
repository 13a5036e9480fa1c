#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The attributes that code may name by a literal. Each must be a row of the sheet "attr", which may hold more.
// clang-format off
inline constexpr std::string_view kNamedAttributes[] = {
    "hp", "atk", "def",
    "fire_res", "ice_res", "lightning_res", "poison_res", "element_res",
    "fire_atk", "ice_atk", "lightning_atk", "poison_atk",
    "fire_dmgadd", "ice_dmgadd", "lightning_dmgadd", "poison_dmgadd",
    "hit", "dodge", "block_hit", "block_dmgresis",
    "critical", "criticalmp", "critical_resist", "criticalmp_resist", "critical_value",
    "skill_critical", "skill_criticalmp", "skill_critical_resist", "skill_criticalmp_resist",
    "dmgadd", "dmgresis", "attack_dmgadd", "attack_dmgresis", "skill_dmgadd", "skill_dmgresis",
    "heal_dmgadd", "getheal_dmgadd", "normal_dmgadd", "normal_dmgresis", "elite_dmgadd", "elite_dmgresis",
    "shield_dmgadd", "holy_atk", "holy_def", "break_atk", "break_res", "levipower_res",
    "hp_drain_ratio", "hp_drain_value", "mp_drain_value",
    "attack_time", "attack_speed", "skillcd_reduce", "skillcd_division", "range_add", "battle_speed", "shape_change",
    "debuff_res", "toughness", "toughness_time_ratio",
    "hp_resume", "heal_kill", "heal_kill_pro", "dmgref_hit", "dmgref_val", "dmgref_pro", "healball_dmgadd",
    "summon_time", "summon_limit", "summon_attr", "summon_hp", "summon_atk", "summon_critical",
    "summon_critical_value", "summon_dmgadd", "summon_dmgresis", "summon_attack_speed",
    "mp", "mp_resume", "mp_resume_rate", "mp_resume_kill", "mp_resume_getkill", "levipower_dmgadd",
    "magic_farm",
    // Flags that tower-defence units add to their sets. These two are no rows.
    "no_heal", "hit_hp",
};
// clang-format on

/// The name of an attribute, interned. A literal is resolved by the compiler, which rejects a misspelt one, so
/// `attrs["hp"]` is an array access. Any other text costs a hash look-up: keep the `AttrId` of a cell that is read
/// often.
class AttrId {
public:
    template <std::size_t Size>
    consteval AttrId(const char (&literal)[Size])
        : index_(std::ranges::find(kNamedAttributes, std::string_view(literal)) - kNamedAttributes) {
        if (index_ == std::size(kNamedAttributes)) throw "not one of kNamedAttributes";
    }
    AttrId(std::string_view name);
    AttrId(const std::string& name) : AttrId(std::string_view(name)) {}

    const std::string& name() const;
    constexpr std::size_t index() const { return index_; }

    /// The order is that of first use, so it serves as a key and for nothing else.
    constexpr auto operator<=>(const AttrId&) const = default;

private:
    friend class AttrSet;
    constexpr explicit AttrId(std::size_t index) : index_(index) {}

    std::size_t index_;
};

struct AttrValue {
    AttrId attr;
    double value = 0;

    bool operator==(const AttrValue&) const = default;
};

/// A number for each of some attributes. One that the set lacks reads as 0.
class AttrSet {
public:
    AttrSet() = default;
    /// `AttrSet{{"hp", 300}, {"atk", 30}}`. Entries of one attribute add up.
    AttrSet(std::initializer_list<AttrValue> entries);

    double operator[](AttrId attr) const { return attr.index() < values_.size() ? values_[attr.index()] : 0; }
    bool has(AttrId attr) const { return attr.index() < present_.size() && present_[attr.index()]; }
    std::optional<double> find(AttrId attr) const { return has(attr) ? std::optional((*this)[attr]) : std::nullopt; }
    bool empty() const { return values_.empty(); }

    // These create an attribute that the set lacks.
    void set(AttrId attr, double value);
    void add(AttrId attr, double amount) { set(attr, (*this)[attr] + amount); }
    void add(const AttrSet& amounts);

    // These pass over an attribute that the set lacks.
    void addWherePresent(AttrId attr, double amount);
    void addWherePresent(const AttrSet& amounts);

    /// A snapshot, in the order of `AttrId`.
    std::vector<AttrValue> entries() const;

    bool operator==(const AttrSet& other) const { return entries() == other.entries(); }

private:
    std::vector<double> values_;
    std::vector<bool> present_;
};
