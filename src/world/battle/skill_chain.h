#pragma once

#include "base/callback.h"
#include "world/battle/caster.h"
#include "world/battle/skill_pack.h"

/// A strike that sets off the "trigger_skill" of its row from the unit that it struck.
struct SkillChain {
    /// One cast of the follow-up, which is due in `delay` map frames.
    struct Link {
        SkillTarget target;
        Ref<Caster> proxy;
        double delay = 0;
    };

    /// Aims each repeat at somebody new, and hands it over before it aims the next.
    void run(const Callback<void(const Link&)>& onLink) const;

    Row skill;
    Ref<UnitIds> alreadyStruck; ///< by the running cast; may be absent
    Ref<SkillPack> followUp;
    Ref<Caster> source;  ///< whose side and strength the follow-up has
    Ref<Caster> shooter; ///< from whom the strike's missile set out
    SkillTarget struck;
    bool repeats = true; ///< as often as the row's "multiple" says
    std::optional<std::vector<Ref<CombatUnit>>> lockTargets;
};
