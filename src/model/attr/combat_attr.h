#pragma once

#include "base/callback.h"
#include "model/hero/hero_ref.h"
#include "rules/attr_set.h"
#include "runtime/row.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proto {
struct artifactInfo;
struct cardInfo;
struct equipInfo;
struct petInfo;
struct sigilInfo;
}

/// The attribute model: what every fighter's numbers are made of. Sets come out raw unless said otherwise; the caller
/// applies its buffs and then calls `finalize`.
namespace CombatAttr {

// ---- The attribute table and the rules that all sets share (combat_attr.cpp)

enum class TYPE { UNIT = 1, MODAO = 2, GLOBAL = 3, ITEM = 4 };
enum class BUFF_TYPE { NORMAL = 1, SHRINE = 2, CARD = 3 };

/// The main attributes, in the order in which they are drawn and shown.
inline constexpr std::array<std::string_view, 3> attrs{"hp", "atk", "def"};
inline constexpr std::array<std::string_view, 4> elements{"fire", "ice", "lightning", "poison"};

/// Reads the attribute table.
void init();
/// After a change of language.
void clearCache();
void clearOnScene();

/// Every attribute, from the unit's column of that name or else at its default. With `zeroOtherKinds`, the default of
/// those that are not of the kind UNIT is 0.
AttrSet defaultData(const Row& unit = {}, bool zeroOtherKinds = false);
/// Level additions, percent scaling, bounds and floor. Without a row of "attr_level", the one in force.
void finalize(AttrSet& set, const Row& levelRow = {}, bool noLevelAdditions = false);

void setAttrLevel(int level);
/// The row of "attr_level" in force: the scene's, or else that of the deepest abyss level reached.
Row getAttrLevel();

/// One change that a buff makes to an attribute. The cells may hold ranges and choices.
struct BuffAttr {
    AttrId attr;
    /// Percent of the attribute's base value.
    Cell mul = {};
    Cell add = {};
    /// `attr_multi` percent of the base value of `attr_index`.
    std::optional<AttrId> attr_index = {};
    Cell attr_multi = {};
};

/// The attribute entries of a row of "buff".
std::vector<BuffAttr> getBuffAttrs(const Row& buff);
/// Applies one buff. `base` is the set as it stood before any.
void attrAddup(const std::vector<BuffAttr>& entries, AttrSet& target, const AttrSet& base, BUFF_TYPE source,
               double seed);

struct LevelAttr {
    AttrSet attrs;
    Row numbers;
};

/// A set from a level number sheet such as "monster_base_num", scaled by the unit's row if there is one.
LevelAttr calculateAttr(std::string_view sheet, int level, const Row& unit = {});
std::vector<AttrId> getBaseFileAttrs(std::string_view sheet);
AttrSet getModaoAttr(int level);
AttrSet getItemAttr(int level);

bool isPercentAttr(AttrId attr);
bool isMainAttr(AttrId attr);
/// Absent for an id that is no row of "attr".
std::optional<TYPE> getAttrType(AttrId attr);
/// The place in the display order, from 1.
std::optional<int> getAttrIndex(AttrId attr);
/// The entries in display order.
std::vector<AttrValue> inDisplayOrder(const AttrSet& set);

std::string getAttrName(AttrId attr);
std::string getAttrDesc(AttrId attr, const Cell& value);
std::string getEnhanceDesc(AttrId attr, const Cell& value);
/// The value as the sigil screens show it.
double getSigilValue(AttrId attr, double value);
std::optional<std::string> getElementEffect(std::string_view element);

/// The score of a hero or pet with this raw set.
std::int64_t getUnitScore(AttrSet set);
/// The score of a piece, sigil or artifact. `valueModify` may replace each attribute's term.
std::int64_t getGearScore(const AttrSet& set, const Callback<double(AttrId, double)>& valueModify = {});

// ---- Heroes (hero_attr.cpp)

/// What gear changes of one skill family. Cool-downs and times are in battle frames, the last two are fractions.
struct SkillProps {
    double skill_cd_reduce = 0;
    /// Added to the time of the buffs that the skill puts on its caster, and on its targets.
    double skill_buff_exist_1 = 0;
    double skill_buff_exist_2 = 0;
    double skill_ignore_def = 0;
    double skill_ignore_res = 0;
};

struct SkillModifier {
    std::optional<SkillProps> props;
    /// For the attack packs of that family; empty when there is none.
    AttrSet attrs;
};

/// A buff for the start of a battle: always with `type` 0, and with 1 when `value` lists the hero's skill family.
struct DustBuff {
    int id = 0;
    int type = 0;
    std::string value;
};

struct HeroAttr {
    AttrSet attrs;
    /// Absent with `noPet`.
    std::optional<AttrSet> petShare;
    /// By the skill's `base_id`, as is `skillChanges`, which holds what to add to the skill's id.
    std::map<int, SkillModifier> skills;
    std::vector<DustBuff> dustBuffs;
    std::map<int, int> skillChanges;
};

struct HeroOptions {
    bool noPet = false;
    /// For the conversions; the row in force when absent.
    Row levelRow = {};
    /// Worked out when not given. Give them when assembling several heroes.
    const AttrSet* petShare = nullptr;
    const AttrSet* codex = nullptr;
    bool noDust = false;
};

using Cards = std::vector<Ref<const proto::cardInfo>>;

/// Growth alone, not floored.
AttrSet getBodyAttr(const proto::heroInfo& hero);
HeroAttr getHeroAttr(const proto::heroInfo& hero, const HeroOptions& options = {});
/// Without cards and conversions, and finalized without level additions.
AttrSet getBaseHeroAttr(const proto::heroInfo& hero, const HeroOptions& options = {});
/// Adds to some attributes a multiple of the derived value of others.
void addPropConvert(AttrSet& set, const Row& levelRow, const std::vector<Row>& suitRows, const Cards& cards,
                    const std::vector<Row>& dustLimitRows = {});

// ---- One piece of equipment (equip_attr.cpp)

struct EquipOptions {
    /// Leaves out gems and enhancement.
    bool noEnhance = false;
    /// Shows the random base and special values at an end of their ranges.
    bool isMin = false;
    bool isMax = false;
    /// Leaves out the dust slots.
    bool noDust = false;
};

struct EquipAttr {
    AttrSet attrs;
    std::vector<Row> dustLimitRows;
    std::optional<AttrValue> dustSpecial;
};

struct EquipDisplay : EquipAttr {
    struct Entry {
        AttrId attr;
        /// The sum of the four that follow.
        double value = 0;
        double base = 0;
        double enhanceUp = 0;
        double dustUp = 0;
        double affixUp = 0;
        bool isSpecial = false;
    };

    struct Enhancement {
        AttrId attr;
        double value = 0;
        /// Of the attribute's first base column.
        int index = 0;
    };

    struct DustSlot {
        int id = 0;
        int index = 0;
        int level = 0;
        Row limit;
    };

    /// Base attributes before special ones.
    std::vector<Entry> list;
    /// One for each base column.
    std::vector<AttrValue> mainAttrs;
    /// By rising index.
    std::vector<Enhancement> enhancements;
    std::vector<DustSlot> dustSlots;
    /// By gem class; one that is not listed counts once.
    std::map<int, double> gemMultipliers;
};

EquipAttr getEquipAttr(const proto::equipInfo& piece, const EquipOptions& options = {});
/// `getEquipAttr` with the lists of the detail screens.
EquipDisplay getEquipDisplay(const proto::equipInfo& piece, const EquipOptions& options = {});

// ---- Suits and the enhancement set (suit_attr.cpp)

struct EquipRows {
    /// The thresholds reached: of suits, then of excellent suits.
    std::vector<Row> suits;
    std::vector<Row> dustLimits;
};

/// Adds the worn pieces and their three set bonuses.
EquipRows addEquipAttr(const proto::heroInfo& hero, AttrSet& set, bool noDust = false);
/// The highest threshold that `count` pieces reach; with `isDisplay`, only one of exactly that count.
Row getSuitLevel(int suitId, int count, bool isDisplay = false);
Row getSuitExcellentLevel(int suitId, int count, bool isDisplay = false);
int getSuitNum(const proto::heroInfo& hero, int suitId);
int getSuitExcellentNum(const proto::heroInfo& hero, int suitId);

/// The first levels of a run of enhancement levels with one set bonus, and of the next run.
struct EnhanceBand {
    std::optional<int> start;
    std::optional<int> nextStart;

    bool operator==(const EnhanceBand&) const = default;
};

EnhanceBand getEnhanceAttrLevel(int level);

/// In percent points.
struct SuitSkill {
    double skill_dmg_add = 0;
    double skill_critical_add = 0;
};

/// Puts a buff on the hero's unit: with the unit as caster, for the buff's own time, also while no battle is on.
using AddBuff = Callback<void(int buffId)>;

/// At the start of a battle: gives the suits' buffs, and notes their skill bonuses for `getSuitSkill`.
void suitStart(HeroId hero, const AddBuff& addBuff);
/// The hero of a stored copy gets the buffs alone.
void suitStart(const proto::heroInfo& copy, const AddBuff& addBuff);
std::optional<SuitSkill> getSuitSkill(HeroId hero, int skillId);

// ---- Cards, sigils and artifacts (gear_attr.cpp). Nothing is floored.

/// Returns the cards met.
Cards addCardAttr(const proto::heroInfo& hero, AttrSet& set);
AttrSet getCardAttr(const proto::cardInfo& card);
AttrSet getCardExtra(const proto::cardInfo& card);

struct SigilAttr {
    AttrSet attrs;
    bool isEchoActive = false;
    // For display. The echo is listed whether or not it is active.
    std::vector<AttrValue> base;
    std::vector<AttrValue> affixes;
    std::vector<AttrValue> echo;
    /// False for a sigil whose level or quality names no row, such as one that a preview shows before its quality is
    /// drawn: nothing is valued, and `unvalued` names its kind's base attributes in their order.
    bool isDrawn = true;
    std::vector<AttrId> unvalued;
};

/// The echo is judged on `hero`, or else on the sigil's wearer.
SigilAttr getSigilAttr(const proto::sigilInfo& sigil, const proto::heroInfo* hero = nullptr);

struct ArtifactAttr {
    AttrSet attrs;
    /// Absent unless the artifact serves the hero's skill.
    Row matchingStar;
};

/// Without a hero, the three slots alone.
ArtifactAttr getArtifactAttr(const proto::artifactInfo& artifact, const proto::heroInfo* hero = nullptr);

// ---- Pets (pet_attr.cpp)

using Pets = std::vector<Ref<const proto::petInfo>>;

/// Growth alone, not floored.
AttrSet getPetBodyAttr(const proto::petInfo& pet);
AttrSet getPetAttr(const proto::petInfo& pet);
void addPetEquipAttr(const proto::petInfo& pet, AttrSet& set);

struct PetEquipAttr {
    AttrSet attrs;
    /// One for each attribute, in display order.
    std::vector<AttrValue> list;
    /// One for each column.
    std::vector<AttrValue> mainAttrs;
};

PetEquipAttr getPetEquipAttr(int equipId);
int gePetSuitNum(const proto::petInfo& pet, int suitId);
/// What every hero gets of the main attributes of the party's pets, or of these.
AttrSet getPetTohero();
AttrSet getPetTohero(const Pets& pets);
void addPetPercent(const AttrSet& share, AttrSet& set);

// ---- Monsters and summoned units (monster_attr.cpp)

AttrSet getMonsterAttr(int baseId, int level);

struct Summon {
    /// The sheet of the unit's row: "summoned" or "monster".
    std::string base_type;
    int base_id = 0;
    int level = 0;
    /// The kind of unit that started the chain of summons.
    std::string summonerType;
};

/// `topSummoner` is the final set of the unit's `superSummoner`, or else of the last in its chain of summoners.
AttrSet getSummonedAttr(const Summon& summon, const AttrSet* topSummoner);

// ---- What belongs to the party as a whole (party_attr.cpp). All these sets are final.

struct PartyAttr {
    AttrSet attrs;
    std::map<HeroId, AttrSet> heroes;
    std::map<std::int64_t, AttrSet> pets;
};

/// Assembles the whole party anew.
PartyAttr getModaoAndGlobalData(TYPE kind);
PartyAttr getModaoData();
PartyAttr getGlobalData();

struct PartyOverview {
    PartyAttr modao;
    AttrSet global;
};

PartyOverview testModaoAndGlobalData();
/// `attrAddup` for the attributes of one kind.
void attrAddupModaoAndGlobal(TYPE kind, const std::vector<BuffAttr>& entries, AttrSet& target, const AttrSet& base,
                             double seed);

}
