/*
 * Turns one strike into the timed casts of its follow-up skill. run settles whom to leave out,
 * draws the repeats, then searches a target for each through a proxy caster and passes it on with
 * its delay.
 */
#include "world/battle/skill_chain.h"

#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/proxy_casters.h"
#include "world/battle/skill_manager.h"
#include "world/clip/unit_effect.h"
#include "world/unit/combat_unit.h"

namespace {

SkillPack::Multiple drawRepeats(const Cell& multiple, Random& random) {
    SkillPack::Multiple repeats{.leftTimes = 1, .interval = 1};
    // "3,10" means three casts 10 frames apart; "3" alone keeps the interval of 1.
    if (!multiple.isSet()) return repeats;
    const std::vector<std::string> parts = StringUtil::split(multiple.text(), ",");
    repeats.leftTimes = SheetUtil::getInteger(Cell::parse(parts.at(0)), random);
    if (parts.size() > 1) repeats.interval = SheetUtil::getNumber(Cell::parse(parts[1]), random).value_or(0);
    return repeats;
}

double firstDelay(const SkillChain& chain) {
    const double delay = chain.skill.number("trigger_delay");
    // The missile's flight is added, so the follow-up does not precede the impact.
    if (chain.skill.integer("is_fly") != 1 || !chain.skill.isSet("fly_effect")) return delay;
    return delay + UnitEffect::getMissleTime(chain.skill.text("fly_effect"), chain.shooter->casterAnchor(),
                                             chain.struck.anchor());
}

}

void SkillChain::run(const Callback<void(const Link&)>& onLink) const {
    if (alreadyStruck && skill.integer("trigger_other") == 1) {
        // The set is shared, not copied: units found below also count as struck for the running
        // cast.
        followUp->already = alreadyStruck;
    } else {
        followUp->already = make<UnitIds>();
        if (struck.unit()) followUp->already->insert(struck.unit()->id);
    }
    const Ref<Caster> proxy = make<ChainCaster>(source, struck);
    const auto [count, interval] = drawRepeats(repeats ? skill["multiple"] : Cell(), source->casterRandom());
    for (int i = 0; i < count; ++i) {
        const SkillTarget found =
            SkillManager::findAutoSkillTarget(*proxy, followUp->data, struck.unit(), *followUp->already, lockTargets)
                .target;
        // A repeat without a target is dropped, but later ones keep their times.
        if (!found) continue;
        if (found.unit()) followUp->already->insert(found.unit()->id);
        onLink({found, proxy, firstDelay(*this) + interval * i});
    }
}
