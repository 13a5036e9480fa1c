/*
 * Creates the units that a skill summons and keeps their number within the skill's limit.
 * `trySummon` settles the count, asks `getSummonInfo` what to create, places the units, and then
 * lets the oldest die where there are too many. The living summons are held in one queue per
 * skill, found through the caster. Random choices come from the caster's own generator, so the
 * order of the draws is part of the result.
 */
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "world/battle/proxy_casters.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/map/tile.h"
#include "world/unit/summoned.h"

namespace SkillManager {
namespace {

/// The column "summon_type".
enum class SummonType { kSummoned = 0, kMonster = 1, kCastersOwn = 2 };

constexpr int kLargestSeed = 65535;

/// The caster's living summons of that skill, oldest first. A chain adds to those of whoever started it.
WarMachine::Units& queueOf(Caster& caster, int skillID) {
    if (CombatUnit* owner = caster.ownerUnit()) return owner->summonQueueMap[skillID];
    if (const auto* chain = dynamic_cast<ChainCaster*>(&caster)) return queueOf(chain->source(), skillID);
    // A caster without an owner that is neither a chain nor a support caster makes this cast throw
    // `std::bad_cast`.
    return dynamic_cast<SupportCaster&>(caster).summonQueueMap[skillID];
}

void summonOne(const CombatAttr::Summon& info, const Row& skill, Caster& caster, MapPoint at) {
    const auto unit = make<Summoned>();
    // One draw from the caster seeds the summon's own generator, so what the summon draws later
    // does not advance the caster's sequence.
    unit->seed = caster.casterRandom().getInt(1, kLargestSeed);
    unit->random = make<Random>(unit->seed);
    unit->setSummoner(refOf(caster.ownerUnit()));
    unit->setInfo(info);
    unit->display(caster.casterMap(), at.x, at.y);
    unit->startLife();

    const bool isSolid = skill.integer("summon_entity") == 1;
    // Blocking needs both tables to agree: the skill must summon a solid unit, and the unit's own
    // row must not opt out with `no_block`.
    unit->isBlock = isSolid && unit->data.integer("no_block") != 1;
    unit->summonNoBlock = skill.integer("summon_no_block") == 1;
    unit->summonNoTarget = unit->data.integer("ignore") == 1;
    unit->noEntity = !isSolid;
    WarMachine::addSummoned(unit, caster, unit->summonNoTarget || unit->noEntity);
    unit->bornEffect();
    queueOf(caster, skill.id()).push_back(unit);
}

void dismissOverLimit(const Row& skill, Caster& caster) {
    WarMachine::Units& queue = queueOf(caster, skill.id());
    // The dead go first, so that they neither use up the limit nor get dismissed in place of a
    // living summon. This happens even for a skill without a limit.
    std::erase_if(queue, [](const Ref<CombatUnit>& unit) { return unit->isDead(); });
    if (!skill.isSet("summon_max")) return;
    const double limit = skill.number("summon_max") + caster.casterAttrs()["summon_limit"];
    // Only a whole unit of excess costs a summon. With 4 living and a limit of 2.5 the excess is
    // 1.5, so one dies; the remaining 0.5 ends the loop with 3 left.
    for (double excess = static_cast<double>(queue.size()) - limit; excess >= 1 && !queue.empty(); --excess) {
        // The copied reference keeps the unit alive after it leaves the queue, until `die` has
        // run.
        const Ref<CombatUnit> oldest = queue.front();
        queue.erase(queue.begin());
        oldest->die();
    }
}

}

bool isSummon(const Row& skill) {
    return skill.isSet("summon_num") && (skill.isSet("summon_type") || skill.isSet("summon_id"));
}

std::optional<CombatAttr::Summon> getSummonInfo(const Row& skill, Caster& caster) {
    const CombatUnit* owner = caster.ownerUnit();
    const Row own = owner && owner->data ? owner->data : Row::of({});

    CombatAttr::Summon info{.base_type = "monster", .base_id = skill.integer("summon_id")};
    switch (SummonType(skill.integer("summon_type"))) {
    case SummonType::kSummoned: info.base_type = "summoned"; break;
    case SummonType::kMonster: break;
    // The id comes from the caster's own row, while the table stays "monster" as set above.
    case SummonType::kCastersOwn: info.base_id = own.integer("summon"); break;
    default: return std::nullopt;
    }
    if (info.base_id == 0) return std::nullopt;

    const int level = (owner ? owner->infoLevel() : caster.casterLevel().value_or(1)) + own.integer("ex_level");
    // The level must exist in the table of base numbers: 30 with an `ex_level` of 5 gives 35,
    // which becomes 30 if the table ends there. The clamp needs a largest id of at least 1.
    info.level = std::clamp(level, 1, CsvParser::getMaxID(info.base_type + "_base_num").value_or(1));
    const bool isSummoned = owner && owner->type == UnitType::kSummoned;
    // A summon's own summons carry on the type of the first summoner instead of naming the summon
    // as their origin.
    info.summonerType = isSummoned ? owner->summonerType : caster.casterType();
    return info;
}

void trySummon(SUMMON_TIME time, const Row& skill, const Ref<Caster>& caster, const SkillTarget& target, bool onlyOne) {
    if (caster->casterType() == UnitType::kOnlinePlayer) return;
    if (SUMMON_TIME(skill.integer("summon_time")) != time || !isSummon(skill)) return;

    // The count is settled before it is known whether there is anything to summon, so a draw made
    // for it is spent either way.
    const int count = onlyOne ? 1 : SheetUtil::getInteger(skill["summon_num"], caster->casterRandom());
    if (const auto info = getSummonInfo(skill, *caster)) {
        const MapPoint at = target ? target.position() : caster->casterPosition();
        for (int i = 0; i < count; ++i) summonOne(*info, skill, *caster, at);
    }
    // Trimming after the new arrivals favours them: with a limit of 2 and two living, one more
    // summon makes the oldest die.
    dismissOverLimit(skill, *caster);
}

/// It draws also for a skill that summons at its release, whose marks then give nothing: the server does too.
void arrangeSummonTiles(AffectData& affect) {
    Caster& caster = *affect.caster;
    TileList open = getAffectTiles(caster, affect.skillData, affect.targetTile).tiles;
    std::erase_if(open, [](const Ref<Tile>& tile) { return !isTileWalkable(*tile, nullptr, true); });

    Random& random = caster.casterRandom();
    const TileList shuffled = random.order(open);
    // The count is read after the shuffle. Swapping the two would change the results for the same
    // seed.
    const int count = SheetUtil::getInteger(affect.skillData["summon_num"], random);
    const int available = static_cast<int>(open.size());
    for (int i = 0; i < count; ++i) {
        // Distinct tiles are used up first. With 3 open tiles and a count of 5, the first three
        // marks take one each and the last two are drawn again from the same 3.
        if (i < available) {
            affect.summonMap.insert(checkedAt(shuffled, i));
        } else {
            affect.summonMap.insert(open.empty() ? caster.casterTile()
                                                 : checkedAt(open, random.getInt(1, available) - 1));
        }
    }
}

}
